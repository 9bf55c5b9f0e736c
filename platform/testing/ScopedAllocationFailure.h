// Makes the Nth heap allocation from now fail (1: the next one) for the
// lifetime of the object; the hook is cleared on destruction.
#pragma once

#include "platform/kernel/Heap.h"
#include "platform/kernel/detail/AllocationFaults.h"

namespace platform::testing {

class ScopedAllocationFailure {
public:
    explicit ScopedAllocationFailure(DWORD n = 1) { failAllocation(n); }
    ~ScopedAllocationFailure() { clearAllocationFailure(); }

    ScopedAllocationFailure(const ScopedAllocationFailure&) = delete;
    ScopedAllocationFailure& operator=(const ScopedAllocationFailure&) = delete;
};

}  // namespace platform::testing
