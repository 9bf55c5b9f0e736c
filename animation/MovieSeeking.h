// MovieSeeking: what a movie clip asks of the player that plays it: where the
// movie stands and where it stops, and a jump to an absolute position. Times
// are media times (viewport/MediaTime.h), 100-ns units.
#pragma once

#include <cstdint>

class MovieSeeking {
public:
    // The current position and the stop position; false when nothing is open.
    virtual bool getPositions(std::int64_t& current, std::int64_t& stop) = 0;
    // Goes to the position; false when it cannot.
    virtual bool setPosition(std::int64_t position) = 0;

protected:
    ~MovieSeeking() = default;
};
