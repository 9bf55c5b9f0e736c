// The millisecond clock (GetTickCount / timeGetTime): 32 bits, wrapping.
// Tests can replace it with a fake clock that only moves when told.
#pragma once

#include <chrono>

#include "platform/kernel/Types.h"

namespace platform {

// Milliseconds since an arbitrary start, wrapping at 2^32.
DWORD timeGetTime();

// Sleeps the calling thread; with the fake clock on, advances it instead.
void Sleep(DWORD ms);

// Fake clock for tests: while installed, timeGetTime() returns its value.
// An advance wakes the threads blocked in the layer, so that their timers
// fire as the fake clock passes them.
void installFakeClock(DWORD start);
void advanceFakeClock(DWORD ms);
void removeFakeClock();
bool fakeClockInstalled();

// While the fake clock is installed, Sleep() advances it; a test that moves
// the clock itself, in steps, may have sleepers wait for it to pass their
// time instead, so that a thread that polls in a loop of sleeps never runs
// the clock ahead of the threads that follow it. Installing or removing the
// fake clock goes back to advancing; turning the waits off ends the sleeps
// that wait, as removing the clock does. While the sleeps wait, the finite
// time-outs (other than 0) of the layer's waits begun meanwhile run on the
// fake clock too: such a wait times out once the clock has passed its
// time-out, and on the real clock again once the waits are turned off or
// the clock is removed.
void setFakeSleepWaits(bool waits);

// For such a test, after each move: blocks until every thread in a fake sleep
// has looked at the clock since its last move and is asleep again, or has
// left its sleep; every thread that was blocked in a wait of the layer (an
// event, its message queue) has looked at the move and blocked again, so that
// the timers the move made due have been handled and the waits whose
// time-out the move passed have ended; every paced thread (below) is in a
// fake sleep; and every message that a paced thread sent to another thread
// has been served (the caller serves those sent to it meanwhile). A thread
// that never gets there (a stuck one) makes it give up after `guard` of
// real time and answer false, so that the test fails instead of hanging.
[[nodiscard]] bool settleFakeSleepers(std::chrono::milliseconds guard = std::chrono::seconds(30));

// Marks the calling thread, while the object lives, as one that the test
// paces: settling waits for it to reach its next fake sleep (or to end the
// scope) too, not only for it to leave the one it was in, so that the test
// never moves the clock on while the thread works between its sleeps. A
// paced thread blocked in a wait of the layer (an event, a message) counts
// as settled once it has looked at the last move there too.
class PacedThreadScope {
public:
    PacedThreadScope();
    ~PacedThreadScope();
    PacedThreadScope(const PacedThreadScope&) = delete;
    PacedThreadScope& operator=(const PacedThreadScope&) = delete;
};

}  // namespace platform
