/*
 * Keeps one planned run of write failures under a mutex: failWaveOutWrite sets it, and each
 * takeWaveOutWriteFailure call counts it down.
 */
#include "platform/sound/detail/WaveOutFaults.h"

#include <mutex>

namespace platform {

namespace {

std::mutex writeFailureLock;
DWORD writesLeft = 0;     // the place of the first failing write (1: the next)
DWORD failingWrites = 0;  // the failing writes still to come
MMRESULT writeFailureCode = MMSYSERR_NOERROR;

}  // namespace

void failWaveOutWrite(DWORD n, MMRESULT code, DWORD count) {
    std::lock_guard<std::mutex> hold(writeFailureLock);
    writesLeft = n;
    // An n of 0 plans nothing, whatever the count.
    failingWrites = n != 0 ? count : 0;
    writeFailureCode = code;
}

void clearWaveOutFailures() {
    std::lock_guard<std::mutex> hold(writeFailureLock);
    writesLeft = 0;
    failingWrites = 0;
}

bool waveOutFailurePending() {
    std::lock_guard<std::mutex> hold(writeFailureLock);
    return failingWrites != 0;
}

bool takeWaveOutWriteFailure(MMRESULT& code) {
    std::lock_guard<std::mutex> hold(writeFailureLock);
    if (failingWrites == 0) return false;
    // With n = 3 and count = 2, two calls pass and the next two fail: once writesLeft is down to 1
    // or 0, only failingWrites decides.
    if (writesLeft > 1) {
        --writesLeft;
        return false;
    }
    writesLeft = 0;
    --failingWrites;
    code = writeFailureCode;
    return true;
}

}  // namespace platform
