#pragma once

#include "platform/kernel/Types.h"

namespace platform {

// Failure hook for tests. Every HeapAlloc and HeapReAlloc call, on any heap,
// counts as one allocation.
// failAllocation(n): the nth allocation from now fails (1: the next); once.
void failAllocation(DWORD n);
void clearAllocationFailure();
// Allocations made since the process started (wraps at 2^32).
DWORD allocationCount();

}  // namespace platform
