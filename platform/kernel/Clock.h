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

}  // namespace platform
