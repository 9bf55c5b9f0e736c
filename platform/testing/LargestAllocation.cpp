/*
 * Keeps the maximum block size in one process-wide atomic, fed by the sanitizer's allocation hook
 * while at least one object lives. The objects share that maximum, so a new one also restarts the
 * count of an older one.
 */
#include "platform/testing/LargestAllocation.h"

#include <atomic>

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
#endif

namespace platform::testing {
namespace {

std::atomic<int> watchers{0};
std::atomic<std::size_t> largest{0};

#if defined(__SANITIZE_ADDRESS__)
void noteAllocation(const volatile void*, std::size_t size) {
    if (watchers.load(std::memory_order_relaxed) == 0) return;
    std::size_t seen = largest.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once this size is stored or another thread
    // has recorded one at least as large.
    while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
}

void noteFree(const volatile void*) {}

// The sanitizer keeps hooks for the life of the process: installed once.
void installHooks() {
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(noteAllocation, noteFree) != 0;
    (void)installed;
}
#else
void installHooks() {}
#endif

}  // namespace

LargestAllocation::LargestAllocation() {
    installHooks();
    // The reset precedes the count of watchers, so that the first object starts from 0.
    largest.store(0);
    watchers.fetch_add(1);
}

LargestAllocation::~LargestAllocation() { watchers.fetch_sub(1); }

std::size_t LargestAllocation::bytes() const { return largest.load(); }

}  // namespace platform::testing
