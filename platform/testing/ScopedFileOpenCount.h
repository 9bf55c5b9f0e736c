// Counts the opens of one file (every CreateFileA naming it, failed ones
// included) for the lifetime of the object, so that a test can tell how
// often an operation opens the file it works on.
#pragma once

#include "platform/files/detail/FileFaults.h"

namespace platform::testing {

class ScopedFileOpenCount {
public:
    explicit ScopedFileOpenCount(const char* path) { countFileOpens(path); }
    ~ScopedFileOpenCount() { stopCountingFileOpens(); }

    ScopedFileOpenCount(const ScopedFileOpenCount&) = delete;
    ScopedFileOpenCount& operator=(const ScopedFileOpenCount&) = delete;

    // The opens since the object was made.
    DWORD opens() const { return countedFileOpens(); }
};

}  // namespace platform::testing
