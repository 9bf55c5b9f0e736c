/*
 * Advances a moving speed before the interval test, so it keeps moving through ticks that are not
 * due.
 */
#include "effects/ScrollPace.h"

#include <cstdint>

bool ScrollPace::due(pf::DWORD now, int& percent) {
    if (speed_.isMoving()) speed_.update(now);
    if (static_cast<std::int32_t>(now - lastUpdate_) < static_cast<std::int32_t>(minInterval_)) return false;
    percent = speed_.getValue();
    return true;
}
