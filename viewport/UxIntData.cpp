/*
 * Keeps an integer moving from a start to an end value, with calc writing the current value from
 * the time since the motion was set.
 */
#include "viewport/UxIntData.h"

void UxIntData::init(int value) {
    current_ = start_ = end_ = value;
    duration_ = 0;
    type_ = 0;
}

void UxIntData::set(int duration, int from, int to, int type) {
    current_ = start_ = from;
    end_ = to;
    duration_ = duration;
    setType(type);
}

void UxIntData::moveTo(int duration, int to, int type) {
    // Starting from the value reached so far lets a new motion interrupt a running one without a
    // jump.
    start_ = current_;
    end_ = to;
    duration_ = duration;
    setType(type);
}

void UxIntData::calc(std::uint32_t t, int type) {
    if (start_ == end_) return;
    if (t < static_cast<std::uint32_t>(duration_)) {
        current_ = curveValue(typeFor(type), start_, end_, 0, static_cast<std::uint32_t>(duration_), t);
    } else {
        current_ = end_;
    }
}
