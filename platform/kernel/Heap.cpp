/*
 * Gives out malloc memory with a BlockHeader in front of each block, recording its heap and size.
 * HeapReAlloc and HeapFree step back to that header to check the block before they change it. A
 * private heap also keeps its headers in a set and works under its own mutex, while the process
 * heap relies on the atomic byte count alone. Allocation and reallocation pass through one failure
 * hook, whose counters are shared by all heaps.
 */
#include "platform/kernel/Heap.h"
#include "platform/kernel/detail/AllocationFaults.h"

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <unordered_set>

namespace platform {

// The alignment makes the header's size a multiple of the strictest standard alignment, so the
// address just after it, which the caller gets, is as well aligned as malloc's own result.
struct alignas(alignof(std::max_align_t)) BlockHeader {
    std::uint64_t magic;
    HeapObject* owner;
    std::size_t size;
};

struct HeapObject {
    bool isProcessHeap = false;
    std::size_t initialSize = 0;
    std::size_t maximumSize = 0;
    // The process heap counts without a lock; a private heap keeps its
    // blocks in a set under its mutex so that destroying it frees them.
    std::atomic<std::size_t> bytesInUse{0};
    std::mutex lock;
    std::unordered_set<BlockHeader*> blocks;
};

namespace {

constexpr std::uint64_t kLiveMagic = 0x4B4C4248'50414548ull;
// Half the range leaves room to add the header or round up to a page without wrapping around.
constexpr std::size_t kMaxBlock = std::numeric_limits<std::size_t>::max() / 2;

// Allocations left until the one that fails; 0 means that no failure is armed.
std::atomic<DWORD> failCountdown{0};
std::atomic<DWORD> allocations{0};

HeapObject& theProcessHeap() {
    static HeapObject* heap = [] {
        auto* h = new HeapObject;  // never destroyed: blocks may outlive statics
        h->isProcessHeap = true;
        return h;
    }();
    return *heap;
}

// Counts one allocation and tells whether the failure hook claims it.
bool hookFails() {
    allocations.fetch_add(1);
    DWORD c = failCountdown.load();
    // A failed exchange reloads c, so threads racing here each take their own step. Armed with 3,
    // two calls lower it to 1 and pass; the third swaps 1 for 0 and is the one that fails.
    while (c != 0) {
        if (failCountdown.compare_exchange_weak(c, c - 1)) return c == 1;
    }
    return false;
}

std::size_t roundToPages(std::size_t n) {
    std::size_t page = pageSize();
    // Since 0 also stands for a growable heap, HeapCreate checks the raw sizes itself to tell the
    // two apart.
    if (n > kMaxBlock) return 0;
    // With 4096-byte pages, 1 gives 4096, 4096 stays, 4097 gives 8192 and 0 stays 0.
    return (n + page - 1) / page * page;
}

BlockHeader* headerOf(HeapObject* heap, void* block) {
    if (!block) return nullptr;
    auto* h = static_cast<BlockHeader*>(block) - 1;
    // A live block of another heap carries the right magic but a different owner, so it gives null
    // too.
    if (h->magic != kLiveMagic || h->owner != heap) return nullptr;
    return h;
}

// Whether a block of oldSize bytes may become newSize bytes under the maximum.
bool fitsMaximum(HeapObject& heap, std::size_t oldSize, std::size_t newSize) {
    if (heap.maximumSize == 0) return true;
    // The old size is taken out first because the new block replaces it. With a maximum of 8192
    // and 6000 in use, growing 2000 to 4000 leaves used at 4000, within 8192 - 4000 = 4192.
    // Testing newSize first keeps that subtraction from wrapping. Headers are not counted.
    std::size_t used = heap.bytesInUse.load() - oldSize;
    return newSize <= heap.maximumSize && used <= heap.maximumSize - newSize;
}

}  // namespace

std::size_t pageSize() {
    static const std::size_t size = [] {
        long n = sysconf(_SC_PAGESIZE);
        return n > 0 ? static_cast<std::size_t>(n) : std::size_t{4096};
    }();
    return size;
}

HHEAP GetProcessHeap() { return &theProcessHeap(); }

HHEAP HeapCreate(DWORD /*options*/, std::size_t initialSize, std::size_t maximumSize) {
    std::size_t initial = roundToPages(initialSize);
    std::size_t maximum = roundToPages(maximumSize);
    if (initialSize > kMaxBlock || maximumSize > kMaxBlock) return nullptr;
    if (maximum != 0 && initial > maximum) return nullptr;
    auto* heap = new HeapObject;
    heap->initialSize = initial;
    heap->maximumSize = maximum;
    return heap;
}

// Takes no lock, so no other thread may still be using the heap.
BOOL HeapDestroy(HHEAP heap) {
    if (!heap || heap->isProcessHeap) return 0;
    for (BlockHeader* h : heap->blocks) {
        h->magic = 0;
        std::free(h);
    }
    delete heap;
    return 1;
}

void* HeapAlloc(HHEAP heap, DWORD flags, std::size_t size) {
    // The hook comes last, so calls refused for a null heap or an excessive size are neither
    // counted nor use up an armed failure.
    if (!heap || size > kMaxBlock || hookFails()) return nullptr;
    // Deferred because only private heaps lock; there the limit check, the set and the byte count
    // must change as one step.
    std::unique_lock<std::mutex> guard(heap->lock, std::defer_lock);
    if (!heap->isProcessHeap) {
        guard.lock();
        if (!fitsMaximum(*heap, 0, size)) return nullptr;
    }
    void* raw = (flags & HEAP_ZERO_MEMORY) ? std::calloc(1, sizeof(BlockHeader) + size)
                                           : std::malloc(sizeof(BlockHeader) + size);
    if (!raw) return nullptr;
    auto* h = static_cast<BlockHeader*>(raw);
    h->magic = kLiveMagic;
    h->owner = heap;
    h->size = size;
    if (!heap->isProcessHeap) heap->blocks.insert(h);
    heap->bytesInUse.fetch_add(size);
    return h + 1;
}

void* HeapReAlloc(HHEAP heap, DWORD flags, void* block, std::size_t size) {
    // Handed on before the hook runs, so that HeapAlloc counts this call once.
    if (!block) return HeapAlloc(heap, flags, size);
    if (!heap || size > kMaxBlock || hookFails()) return nullptr;
    std::unique_lock<std::mutex> guard(heap->lock, std::defer_lock);
    if (!heap->isProcessHeap) guard.lock();
    BlockHeader* h = headerOf(heap, block);
    if (!h || !fitsMaximum(*heap, h->size, size)) return nullptr;
    std::size_t oldSize = h->size;
    // realloc carries the header along with the data, so magic and owner stay valid. On failure
    // nothing has been changed yet and the old block is still registered.
    auto* moved = static_cast<BlockHeader*>(std::realloc(h, sizeof(BlockHeader) + size));
    if (!moved) return nullptr;
    // The set holds addresses, so a moved block must be entered anew, or HeapDestroy would free
    // the old address.
    if (!heap->isProcessHeap && moved != h) {
        heap->blocks.erase(h);
        heap->blocks.insert(moved);
    }
    moved->size = size;
    if (size > oldSize) {
        if (flags & HEAP_ZERO_MEMORY) {
            // Growing from 100 to 160 bytes clears bytes 100 to 159 and keeps the rest.
            std::memset(reinterpret_cast<char*>(moved + 1) + oldSize, 0, size - oldSize);
        }
        heap->bytesInUse.fetch_add(size - oldSize);
    } else {
        heap->bytesInUse.fetch_sub(oldSize - size);
    }
    return moved + 1;
}

BOOL HeapFree(HHEAP heap, DWORD /*flags*/, void* block) {
    if (!heap || !block) return 0;
    std::unique_lock<std::mutex> guard(heap->lock, std::defer_lock);
    if (!heap->isProcessHeap) guard.lock();
    BlockHeader* h = headerOf(heap, block);
    if (!h) return 0;
    if (!heap->isProcessHeap) heap->blocks.erase(h);
    heap->bytesInUse.fetch_sub(h->size);
    h->magic = 0;
    std::free(h);
    return 1;
}

HeapStatus heapStatus(HHEAP heap) {
    if (!heap) return {};
    return {heap->initialSize, heap->maximumSize, heap->bytesInUse.load()};
}

// 1 makes the next counted allocation fail, on whichever heap it happens; 0 disarms the hook.
void failAllocation(DWORD n) { failCountdown.store(n); }

void clearAllocationFailure() { failCountdown.store(0); }

DWORD allocationCount() { return allocations.load(); }

}  // namespace platform
