// TimerResolution: holds the finest timer resolution of the multimedia
// timers while a timed thread runs. Construction asks the device's caps and
// begins a period of the minimum; release ends it (once).
#pragma once

#include "platform/sound/MultimediaTimer.h"

class TimerResolution {
public:
    static constexpr pf::DWORD kActive = 1;

    TimerResolution();
    // Releases a period still held.
    virtual ~TimerResolution();
    TimerResolution(const TimerResolution&) = delete;
    TimerResolution& operator=(const TimerResolution&) = delete;

    // Ends the period when one is held and forgets it; the result of
    // timeEndPeriod, or 0 when none was held.
    pf::MMRESULT release();

    bool isActive() const { return (active_ & kActive) != 0; }
    const pf::TIMECAPS& getPeriod() const { return period_; }

private:
    pf::TIMECAPS period_{};
    pf::DWORD active_ = 0;
};
