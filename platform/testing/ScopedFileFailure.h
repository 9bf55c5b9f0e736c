// Makes the Nth open, read or write from now fail with a chosen Win32 error
// code for the lifetime of the object. A failure that never happened by the
// end of the scope fails the running test.
#pragma once

#include <gtest/gtest.h>

#include "platform/files/detail/FileFaults.h"

namespace platform::testing {

class ScopedFileFailure {
public:
    ScopedFileFailure(FileCall call, DWORD n, DWORD code) : call_(call) { failFileCall(call, n, code); }
    ~ScopedFileFailure() {
        if (fileFailurePending(call_)) ADD_FAILURE() << "a file failure was set up but never happened";
        clearFileFailures();
    }

    ScopedFileFailure(const ScopedFileFailure&) = delete;
    ScopedFileFailure& operator=(const ScopedFileFailure&) = delete;

private:
    FileCall call_;
};

}  // namespace platform::testing
