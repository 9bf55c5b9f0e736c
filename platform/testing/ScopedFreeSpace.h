// Makes every disk report a chosen number of free bytes for the lifetime of
// the object, so that a test can stand the program on a nearly full disk.
#pragma once

#include "platform/files/detail/FileFaults.h"

namespace platform::testing {

class ScopedFreeSpace {
public:
    explicit ScopedFreeSpace(UINT64 bytes) { overrideFreeSpace(bytes); }
    ~ScopedFreeSpace() { clearFreeSpaceOverride(); }

    ScopedFreeSpace(const ScopedFreeSpace&) = delete;
    ScopedFreeSpace& operator=(const ScopedFreeSpace&) = delete;
};

}  // namespace platform::testing
