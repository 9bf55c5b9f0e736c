// Heaps in the shape of the Windows heap functions: the process heap and
// private heaps with an optional maximum size. Blocks carry a small header,
// so a block handed to the wrong heap is refused instead of corrupting it.
// Tests can make the Nth allocation from now fail.
#pragma once

#include <cstddef>

#include "platform/kernel/Types.h"

namespace platform {

struct HeapObject;
using HHEAP = HeapObject*;

// Allocation flags; other bits are accepted and ignored.
constexpr DWORD HEAP_NO_SERIALIZE = 0x1;
constexpr DWORD HEAP_GENERATE_EXCEPTIONS = 0x4;
constexpr DWORD HEAP_ZERO_MEMORY = 0x8;

// The system's memory page size.
std::size_t pageSize();

HHEAP GetProcessHeap();

// A private heap. maximumSize 0 makes it growable; otherwise both sizes are
// rounded up to whole pages, an initial size above the maximum fails, and an
// allocation that would take the blocks in use past the maximum fails.
// Failures return null; nothing here raises an exception.
HHEAP HeapCreate(DWORD options, std::size_t initialSize, std::size_t maximumSize);
// Frees every block still held by the heap. The process heap is never destroyed.
BOOL HeapDestroy(HHEAP heap);

// A size of 0 gives a valid, empty block.
void* HeapAlloc(HHEAP heap, DWORD flags, std::size_t size);
// With HEAP_ZERO_MEMORY the bytes added by growing are zeroed. A null block
// is allocated afresh. On failure the old block stays valid and unchanged.
void* HeapReAlloc(HHEAP heap, DWORD flags, void* block, std::size_t size);
// FALSE for a null block or one that this heap did not hand out.
BOOL HeapFree(HHEAP heap, DWORD flags, void* block);

struct HeapStatus {
    std::size_t initialSize = 0;
    std::size_t maximumSize = 0;  // 0: growable
    std::size_t bytesInUse = 0;
};
HeapStatus heapStatus(HHEAP heap);

}  // namespace platform
