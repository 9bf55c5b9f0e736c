// Raw heap blocks. The static operations work on the process heap; an
// FCHeap object owns a private heap behind a lock and falls back on the
// process heap while it has none. Flag 4 turns an allocation failure into a
// NotEnoughMemoryException (the flag itself is not passed on), flag 8 zeroes
// the block; the flags in use are 0, 4, 8 and 12.
#pragma once

#include <cstddef>

#include "foundation/FCCriticalSection.h"
#include "platform/kernel/Heap.h"
#include "platform/kernel/Types.h"

class FCHeap {
public:
    static constexpr pf::DWORD kThrowOnFailure = pf::HEAP_GENERATE_EXCEPTIONS;
    static constexpr pf::DWORD kZeroMemory = pf::HEAP_ZERO_MEMORY;

    // Caption of the failure: "FCHeap - malloc".
    static void* malloc(std::size_t size, pf::DWORD flags);
    // Caption of the failure: "FCHeap - mrealloc". A null block is allocated.
    static void* mrealloc(void* block, std::size_t size, pf::DWORD flags);
    // The heap's result; a null block returns 0 and does nothing.
    static pf::BOOL free(void* block, pf::DWORD flags = 0);

    FCHeap() = default;
    // Destroys the private heap and every block still in it.
    ~FCHeap();

    FCHeap(const FCHeap&) = delete;
    FCHeap& operator=(const FCHeap&) = delete;

    // Creates the private heap once (maximum 0: growable; initial 0: one
    // page). True when this call created it.
    bool create(std::size_t maximumSize, pf::DWORD options, std::size_t initialSize);
    void destroy();
    // As malloc and mrealloc on the private heap (the process heap while
    // there is none); captions "FCHeap - alloc" and "FCHeap - realloc".
    void* alloc(std::size_t size, pf::DWORD flags);
    void* realloc(void* block, std::size_t size, pf::DWORD flags);
    pf::HHEAP getHeap() const;
    bool usesProcessHeap() const;

private:
    mutable FCCriticalSection lock_;
    pf::HHEAP heap_ = nullptr;
};

// Owns one block from FCHeap::malloc; frees it on destruction.
class FCHeapPtr {
public:
    FCHeapPtr() = default;
    // zeroed false: a block of n bytes from FCHeap::malloc(n, 0).
    // zeroed true: for n not 0 a zeroed block, for n = 0 nothing.
    explicit FCHeapPtr(std::size_t n, bool zeroed = false);
    ~FCHeapPtr();

    FCHeapPtr(const FCHeapPtr&) = delete;
    FCHeapPtr& operator=(const FCHeapPtr&) = delete;

    void* get() const { return block_; }
    // Frees the block; the heap's result, 0 when nothing was held.
    pf::BOOL free();
    // Free the held block and take a new one; true when a block was had.
    bool allocate(std::size_t n);
    bool allocateZeroed(std::size_t n);

private:
    void* block_ = nullptr;
};
