// Makes the Nth waveOutWrite from now, and count - 1 after it, fail with a
// chosen error for the lifetime of the object. A failure that never happened by the end of the
// scope fails the running test.
#pragma once

#include <gtest/gtest.h>

#include "platform/sound/detail/WaveOutFaults.h"

namespace platform::testing {

class ScopedWaveOutFailure {
public:
    ScopedWaveOutFailure(DWORD n, MMRESULT code, DWORD count = 1) { failWaveOutWrite(n, code, count); }
    ~ScopedWaveOutFailure() {
        if (waveOutFailurePending()) ADD_FAILURE() << "a wave-out failure was set up but never happened";
        clearWaveOutFailures();
    }

    ScopedWaveOutFailure(const ScopedWaveOutFailure&) = delete;
    ScopedWaveOutFailure& operator=(const ScopedWaveOutFailure&) = delete;
};

}  // namespace platform::testing
