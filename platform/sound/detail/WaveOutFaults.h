// Failure hook for tests: makes the Nth waveOutWrite from now fail with a
// chosen error, the buffer left as it was (prepared, not queued), so that a
// caller's handling of a refused write can be driven.
#pragma once

#include "platform/sound/Multimedia.h"

namespace platform {

// The nth write from now (1: the next) on any wave-out device and the
// count - 1 writes after it fail with `code`. A new failure replaces one
// still pending.
void failWaveOutWrite(DWORD n, MMRESULT code, DWORD count = 1);
void clearWaveOutFailures();
// Whether a failing write is still to come.
bool waveOutFailurePending();

// Called by waveOutWrite at the start of each call: true when this call is
// the one to fail, with the error to answer.
bool takeWaveOutWriteFailure(MMRESULT& code);

}  // namespace platform
