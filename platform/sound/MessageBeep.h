// MessageBeep: the system's warning sounds. Each beep plays a short tone
// (about a tenth of a second) on a wave output of its own, without
// blocking the caller; the beeps of each kind are counted so that tests can
// see them.
#pragma once

#include "platform/kernel/Types.h"

namespace platform {

// Plays the tone of the kind (its pitch differs by kind); TRUE.
BOOL MessageBeep(UINT type);
// The beeps of that kind so far in this process.
int messageBeepCount(UINT type);

}  // namespace platform
