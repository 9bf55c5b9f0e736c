// FCTickTimer: the millisecond lap timer and frame pacer of every timed
// loop. It measures the time since its origin on the millisecond clock and
// sleeps out the rest of a frame, optionally on an event whose signal ends
// the sleep early. A clock value below the origin (the clock wrapped after
// 49.7 days) counts as no time passed. A timer belongs to one thread.
#pragma once

#include "platform/kernel/Types.h"

class FCTickTimer {
public:
    // now and origin at the current clock.
    FCTickTimer();
    virtual ~FCTickTimer() = default;

    // Reads the clock, returns the milliseconds since the origin and moves
    // the origin to now.
    pf::DWORD lap();
    pf::DWORD lapCentiseconds() { return lap() / 10; }
    pf::DWORD lapTenths() { return lap() / 100; }
    pf::DWORD lapSeconds() { return lap() / 1000; }
    pf::DWORD lapMinutes() { return lap() / 60000; }
    pf::DWORD lapHours() { return lap() / 3600000; }

    // lap; sleeps the rest of `ms` when less has passed; then the origin is
    // the clock as it reads afterwards, which is returned. Called once per
    // step, a loop runs one step per `ms` as long as a step takes less.
    pf::DWORD waitFrame(pf::DWORD ms);
    // With a handle: lap, then waits on the handle for the rest of `ms` (0
    // when it has passed); without: waitFrame and WAIT_TIMEOUT. The origin
    // moves to the clock afterwards. The wait's result (WAIT_OBJECT_0 when
    // the handle was signalled).
    pf::DWORD waitFrameOrEvent(pf::DWORD ms, pf::HANDLE handle);
    // Sleeps until `ms` have passed since the origin; the origin stays.
    void sleepUntil(pf::DWORD ms);
    // WAIT_TIMEOUT at once when `ms` have passed since the origin; else
    // waits the rest on the handle (its result) or, without one, sleeps it
    // and answers WAIT_TIMEOUT. The origin stays.
    pf::DWORD waitUntil(pf::DWORD ms, pf::HANDLE handle);

    // The origin moves to the clock as it reads now.
    void reset();
    pf::DWORD getNow() const { return now_; }
    pf::DWORD getOrigin() const { return origin_; }

private:
    // Reads the clock into now and answers the time since the origin (0
    // when the clock reads below it).
    pf::DWORD elapsed();

    pf::DWORD now_ = 0;
    pf::DWORD origin_ = 0;
};
