/*
 * Converts between slider values, positions counted from 0, and pixel edges, doing the sums in
 * long long and clamping the results to int. The owner sets the range and the pixel ends, then
 * place stores a position and tells where to draw the knob, while pointerToPosition turns a drag
 * into a position without storing it. Movable limits are kept twice, as positions and as edges, so
 * changing the ends calls for resetPixelLimits or for setting the limits again.
 */
#include "widgets/FCLSISliderTrack.h"

#include <algorithm>
#include <climits>

namespace {

// The difference of two ints may not fit an int: from INT_MIN to INT_MAX it is 4294967295, which
// is held at INT_MAX.
int sliderTrackClampInt(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

}  // namespace

void FCLSISliderTrack::setRange(int first, int second) {
    if (second < first) {
        flags_ |= kReversed;
        min_ = second;
        range_ = sliderTrackClampInt(static_cast<long long>(first) - second);
    } else {
        flags_ &= ~kReversed;
        min_ = first;
        range_ = sliderTrackClampInt(static_cast<long long>(second) - first);
    }
    // The position is not touched, so it can lie outside the new range until the owner calls
    // place.
    lowLimit_ = 0;
    highLimit_ = range_;
}

void FCLSISliderTrack::setEnds(int minLead, int maxLead) {
    minLead_ = minLead;
    maxLead_ = maxLead;
}

void FCLSISliderTrack::resetPixelLimits() {
    lowLimitLead_ = minLead_;
    highLimitLead_ = maxLead_;
}

int FCLSISliderTrack::valueToPosition(int value) const {
    const long long p = static_cast<long long>(value) - min_;
    return sliderTrackClampInt(isReversed() ? range_ - p : p);
}

int FCLSISliderTrack::positionToValue(int position) const {
    const long long p = isReversed() ? static_cast<long long>(range_) - position : position;
    return sliderTrackClampInt(p + min_);
}

// With ends 10 and 110 and a range of 4, position 1 gives 10 + 100 * 1 / 4 = 35. A range of 0 is
// answered first, as it would divide by zero.
int FCLSISliderTrack::leadOf(long long position) const {
    if (range_ == 0) return minLead_;
    return sliderTrackClampInt(minLead_ + (static_cast<long long>(maxLead_) - minLead_) * position / range_);
}

// The edge is written for Between alone; at an end the caller's lead stays as it was. A limit
// inside the track counts as Between: with range 10 and low limit 3, position 1 becomes 3 and gets
// an interpolated edge.
FCLSISliderTrack::Place FCLSISliderTrack::place(int position, int& lead) {
    if (position <= lowLimit_) {
        position_ = lowLimit_;
        if (position_ == 0) return Place::MinEnd;
    } else if (position >= highLimit_) {
        position_ = highLimit_;
        if (position_ == range_) return Place::MaxEnd;
    } else {
        position_ = position;
    }
    lead = leadOf(position_);
    return Place::Between;
}

// With ends 0 and 100 and a range of 4, the half step is 100 / 4 / 2 = 12: an edge at 37 gives 49
// * 4 / 100 = 1, and one at 40 gives 52 * 4 / 100 = 2.
int FCLSISliderTrack::pointerToPosition(int& lead, int delta, bool& held) const {
    held = false;
    const long long span = static_cast<long long>(maxLead_) - minLead_;
    if (range_ == 0 || span == 0) return position_;
    long long moved = static_cast<long long>(lead) + delta;
    if (moved < lowLimitLead_) {
        moved = lowLimitLead_;
        held = true;
    } else if (moved > highLimitLead_) {
        moved = highLimitLead_;
        held = true;
    }
    lead = static_cast<int>(moved);
    // Half a step in pixels added before the division picks the nearest
    // position.
    return sliderTrackClampInt((span / range_ / 2 + moved - minLead_) * range_ / span);
}

void FCLSISliderTrack::setLowPosition(long long p) {
    if (p > 0 && p < range_) {
        lowLimit_ = static_cast<int>(p);
        lowLimitLead_ = leadOf(p);
    } else if (p == 0) {
        lowLimit_ = 0;
        lowLimitLead_ = minLead_;
    }
}

void FCLSISliderTrack::setHighPosition(long long p) {
    if (p > 0 && p < range_) {
        highLimit_ = static_cast<int>(p);
        highLimitLead_ = leadOf(p);
    } else if (p == range_) {
        highLimit_ = range_;
        highLimitLead_ = maxLead_;
    }
}

bool FCLSISliderTrack::setLowLimit(int value) {
    const long long p = static_cast<long long>(value) - min_;
    if (isReversed()) {
        // Mirrored, the low value bounds the high position: with min 0 and range 10, a low limit
        // of 3 becomes high position 7, which reads back as value 3.
        setHighPosition(range_ - p);
    } else {
        setLowPosition(p);
    }
    return outsideLimits();
}

bool FCLSISliderTrack::setHighLimit(int value) {
    const long long p = static_cast<long long>(value) - min_;
    if (isReversed()) {
        setLowPosition(range_ - p);
    } else {
        setHighPosition(p);
    }
    return outsideLimits();
}
