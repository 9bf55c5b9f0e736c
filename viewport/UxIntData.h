// UxIntData: an integer track, such as the level an overlay is drawn at,
// moved from a start to an end value over a duration.
#pragma once

#include "viewport/UxCalcData.h"

class UxIntData : public UxCalcData {
public:
    // Holds 16, the opaque level.
    UxIntData() { init(16); }
    UxIntData(const UxIntData&) = default;
    UxIntData& operator=(const UxIntData&) = default;

    // current = start = end = value; duration and type 0.
    void init(int value);
    // current = start = from, end = to, over the duration; the type when not
    // negative.
    void set(int duration, int from, int to, int type);
    // From the current value to `to`.
    void moveTo(int duration, int to, int type);
    // Nothing while start equals end; the curve's value until the duration,
    // the end from then on.
    void calc(std::uint32_t t, int type) override;
    bool isAnimating() const { return start_ != end_; }

    int getCurrent() const { return current_; }
    void setCurrent(int value) { current_ = value; }

private:
    int current_ = 0;
    int start_ = 0;
    int end_ = 0;
};
