// A movie's decoded picture as the decoder gave it, and its writing into a
// caller's pixels. The movie decoder hands its pictures out unconverted;
// whoever shows one writes it straight into its own picture, converted and
// scaled in one step, so that a frame is converted once, where it is shown.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/kernel/Types.h"

namespace platform {

// The layouts a picture can be written in.
enum class MoviePixels {
    Bgr24,  // three bytes a pixel: blue, green, red
    Bgr32,  // a DWORD a pixel, 0x00RRGGBB (the top byte 0)
};

// Where a picture is written: the first pixel of its top row, the bytes
// from one row to the row below it (negative for rows stored bottom-up),
// and the layout.
struct MovieTarget {
    BYTE* top = nullptr;
    std::ptrdiff_t pitch = 0;
    MoviePixels pixels = MoviePixels::Bgr32;
};

// What writing keeps from one picture to the next: the conversion set up
// for a picture's form and a target's. Used by one thread at a time.
class MovieScaler {
public:
    MovieScaler();
    ~MovieScaler();
    MovieScaler(const MovieScaler&) = delete;
    MovieScaler& operator=(const MovieScaler&) = delete;

private:
    friend class MoviePicture;
    struct State;
    std::unique_ptr<State> state_;
};

class MoviePicture {
public:
    // The decoded frame, held by reference (inside the layer).
    struct Frame;

    // Takes the frame over; width x height is the size it is shown at.
    MoviePicture(std::unique_ptr<Frame> frame, LONG width, LONG height);
    ~MoviePicture();
    MoviePicture(const MoviePicture&) = delete;
    MoviePicture& operator=(const MoviePicture&) = delete;

    LONG width() const { return width_; }
    LONG height() const { return height_; }

    // Writes the picture, scaled to its size, to width() x height() pixels
    // of the target. False, the target left undefined, when it cannot be
    // converted.
    bool writeTo(const MovieTarget& target, MovieScaler& scaler) const;
    // The same into a vector of width() x height() 0x00RRGGBB pixels, top
    // row first (its buffer reused when it has that size).
    bool writeTo(std::vector<DWORD>& pixels, MovieScaler& scaler) const;

private:
    std::unique_ptr<Frame> frame_;
    LONG width_ = 0;
    LONG height_ = 0;
};

}  // namespace platform
