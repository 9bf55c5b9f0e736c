// The millisecond clock (GetTickCount / timeGetTime): 32 bits, wrapping.
// Tests can replace it with a fake clock that only moves when told.
#pragma once

#include "platform/kernel/Types.h"

namespace platform {

// Milliseconds since an arbitrary start, wrapping at 2^32.
DWORD timeGetTime();

// Sleeps the calling thread; with the fake clock on, advances it instead.
void Sleep(DWORD ms);

// Fake clock for tests: while installed, timeGetTime() returns its value.
void installFakeClock(DWORD start);
void advanceFakeClock(DWORD ms);
void removeFakeClock();
bool fakeClockInstalled();

// While the fake clock is installed, Sleep() advances it; a test that moves
// the clock itself, in steps, may have sleepers wait for it to pass their
// time instead, so that a thread that polls in a loop of sleeps never runs
// the clock ahead of the threads that follow it. Installing or removing the
// fake clock goes back to advancing.
void setFakeSleepWaits(bool waits);

}  // namespace platform
