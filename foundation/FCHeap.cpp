/*
 * Allocates, resizes and frees raw blocks on the process heap or on an object's private heap. Each
 * allocation passes its result through one check, which throws if the caller asked for that and
 * otherwise hands back null. The object's methods pick the heap under the lock, so creating or
 * destroying the private heap cannot fall in the middle of an allocation. FCHeapPtr builds on the
 * static functions and so uses the process heap.
 */
#include "foundation/FCHeap.h"

#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"

namespace {

void* checked(void* block, pf::DWORD flags, const char* caption) {
    if (!block && (flags & FCHeap::kThrowOnFailure)) throw NotEnoughMemoryException(caption);
    return block;
}

// With this flag the heap would raise its own exception instead of returning null, and the check
// would not be reached. Flags 12 become 8.
pf::DWORD heapFlags(pf::DWORD flags) { return flags & ~FCHeap::kThrowOnFailure; }

}  // namespace

void* FCHeap::malloc(std::size_t size, pf::DWORD flags) {
    return checked(pf::HeapAlloc(pf::GetProcessHeap(), heapFlags(flags), size), flags, "FCHeap - malloc");
}

void* FCHeap::mrealloc(void* block, std::size_t size, pf::DWORD flags) {
    return checked(pf::HeapReAlloc(pf::GetProcessHeap(), heapFlags(flags), block, size), flags,
                   "FCHeap - mrealloc");
}

pf::BOOL FCHeap::free(void* block, pf::DWORD flags) {
    if (!block) return 0;
    return pf::HeapFree(pf::GetProcessHeap(), flags, block);
}

FCHeap::~FCHeap() { destroy(); }

bool FCHeap::create(std::size_t maximumSize, pf::DWORD options, std::size_t initialSize) {
    FCLock hold(lock_);
    if (heap_) return false;
    if (initialSize == 0) initialSize = pf::pageSize();
    heap_ = pf::HeapCreate(options, initialSize, maximumSize);
    return heap_ != nullptr;
}

void FCHeap::destroy() {
    FCLock hold(lock_);
    if (heap_) pf::HeapDestroy(heap_);
    heap_ = nullptr;
}

void* FCHeap::alloc(std::size_t size, pf::DWORD flags) {
    void* block;
    {
        FCLock hold(lock_);
        block = pf::HeapAlloc(heap_ ? heap_ : pf::GetProcessHeap(), heapFlags(flags), size);
    }
    // Checked after the lock's scope has ended, so an exception is thrown with the lock already
    // released.
    return checked(block, flags, "FCHeap - alloc");
}

void* FCHeap::realloc(void* block, std::size_t size, pf::DWORD flags) {
    void* resized;
    {
        FCLock hold(lock_);
        resized = pf::HeapReAlloc(heap_ ? heap_ : pf::GetProcessHeap(), heapFlags(flags), block, size);
    }
    return checked(resized, flags, "FCHeap - realloc");
}

pf::HHEAP FCHeap::getHeap() const {
    FCLock hold(lock_);
    return heap_ ? heap_ : pf::GetProcessHeap();
}

bool FCHeap::usesProcessHeap() const {
    FCLock hold(lock_);
    return heap_ == nullptr;
}

FCHeapPtr::FCHeapPtr(std::size_t n, bool zeroed) {
    if (!zeroed) block_ = FCHeap::malloc(n, 0);
    else if (n != 0) block_ = FCHeap::malloc(n, FCHeap::kZeroMemory);
}

FCHeapPtr::~FCHeapPtr() { free(); }

pf::BOOL FCHeapPtr::free() {
    pf::BOOL result = FCHeap::free(block_);
    // Cleared so that the destructor does not free the block again.
    block_ = nullptr;
    return result;
}

bool FCHeapPtr::allocate(std::size_t n) {
    // The old block goes first, so after a failed allocation nothing is held.
    free();
    block_ = FCHeap::malloc(n, 0);
    return block_ != nullptr;
}

bool FCHeapPtr::allocateZeroed(std::size_t n) {
    free();
    if (n != 0) block_ = FCHeap::malloc(n, FCHeap::kZeroMemory);
    return block_ != nullptr;
}
