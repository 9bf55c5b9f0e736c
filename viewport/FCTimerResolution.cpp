/*
 * Requests the finest multimedia timer period the system reports, and ends it once at most, since
 * release clears the flag before calling timeEndPeriod.
 */
#include "viewport/FCTimerResolution.h"

FCTimerResolution::FCTimerResolution() {
    if (pf::timeGetDevCaps(&period_, sizeof(period_)) != pf::TIMERR_NOERROR) return;
    if (pf::timeBeginPeriod(period_.wPeriodMin) == pf::TIMERR_NOERROR) active_ |= kActive;
}

FCTimerResolution::~FCTimerResolution() { release(); }

pf::MMRESULT FCTimerResolution::release() {
    if ((active_ & kActive) == 0) return 0;
    active_ &= ~kActive;
    return pf::timeEndPeriod(period_.wPeriodMin);
}
