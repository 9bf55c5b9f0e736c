/*
 * Begins the minimum timer period and pairs it with one end: the flag is set only after both calls
 * succeed, and release clears it.
 */
#include "viewport/TimerResolution.h"

TimerResolution::TimerResolution() {
    if (pf::timeGetDevCaps(&period_, sizeof(period_)) != pf::TIMERR_NOERROR) return;
    if (pf::timeBeginPeriod(period_.wPeriodMin) == pf::TIMERR_NOERROR) active_ |= kActive;
}

TimerResolution::~TimerResolution() { release(); }

pf::MMRESULT TimerResolution::release() {
    if ((active_ & kActive) == 0) return 0;
    active_ &= ~kActive;
    return pf::timeEndPeriod(period_.wPeriodMin);
}
