// Multimedia timers: the timer resolution (counted begin/end pairs) and
// one-shot or periodic callbacks on absolute deadlines. Each timer has a
// thread of its own; its callbacks never overlap, and a tick missed while a
// callback ran long is skipped, not queued. Time is timeGetTime(): under the
// fake clock (platform/kernel/Clock.h) a timer fires when the fake time reaches its
// deadline.
#pragma once

#include "platform/sound/Multimedia.h"

namespace platform {

struct TIMECAPS {
    UINT wPeriodMin;
    UINT wPeriodMax;
};

// The periods the layer accepts, in milliseconds.
constexpr UINT TIME_PERIOD_MIN = 1;
constexpr UINT TIME_PERIOD_MAX = 1000000;

constexpr UINT TIME_ONESHOT = 0x0000;
constexpr UINT TIME_PERIODIC = 0x0001;
constexpr UINT TIME_CALLBACK_FUNCTION = 0x0000;

// (timer id, 0, user value, 0, 0)
using LPTIMECALLBACK = void (*)(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR reserved1,
                                DWORD_PTR reserved2);

// TIMERR_NOCANDO for a null record or a size below sizeof(TIMECAPS).
MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size);

// Counted per period: each begin needs its end. A period outside the caps,
// or an end without its begin, gives TIMERR_NOCANDO. Timers here always keep
// millisecond deadlines, so the count changes nothing else.
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);
// How many begins of `period` are not yet ended.
UINT timePeriodCount(UINT period);

// Starts a timer whose first deadline is `delay` ms from now; periodic
// timers keep deadlines start + n * delay. Returns its id (never 0), or 0
// for a delay outside the caps, no callback, or flags other than
// TIME_ONESHOT / TIME_PERIODIC with TIME_CALLBACK_FUNCTION. `resolution` is
// accepted and not needed.
MMRESULT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags);

// Ends a timer: when it returns no callback of that timer runs any more (it
// waits for a running one), except when called from the timer's own
// callback, which then returns as usual and is the last. A one-shot timer
// that has fired is gone by itself. MMSYSERR_INVALPARAM for an unknown id.
MMRESULT timeKillEvent(UINT timerId);

// For tests: waits until every timer has handled the clock as it stands now
// (under the fake clock: has run the callbacks due by the fake time).
void settleTimers();

}  // namespace platform
