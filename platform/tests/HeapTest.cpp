/*
 * Exercises the heap calls on the process heap and on private heaps, together with the hook that
 * makes a chosen allocation fail. The hook and the allocation counter are shared by the whole
 * process, so the tests arm the hook just before the calls they count and compare the counter with
 * an earlier reading. The private heap test works in whole pages, as the limits of a heap are
 * rounded to them.
 */
#include "platform/kernel/Heap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/testing/ScopedAllocationFailure.h"
#include "platform/kernel/detail/AllocationFaults.h"

namespace {

bool allZero(const void* block, std::size_t n) {
    auto* p = static_cast<const unsigned char*>(block);
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] != 0) return false;
    }
    return true;
}

TEST(Heap, ZeroFlagZeroesNewBlocksAndGrownTails) {
    pf::HHEAP heap = pf::GetProcessHeap();
    auto* block = static_cast<char*>(pf::HeapAlloc(heap, pf::HEAP_ZERO_MEMORY, 100));
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(allZero(block, 100));
    std::memset(block, 'a', 100);
    // Growing from 100 to 5000 bytes keeps the first 100 and zeroes the other 4900.
    block = static_cast<char*>(pf::HeapReAlloc(heap, pf::HEAP_ZERO_MEMORY, block, 5000));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(block, 100), std::string(100, 'a'));
    EXPECT_TRUE(allZero(block + 100, 4900));

    void* empty = pf::HeapAlloc(heap, 0, 0);  // a valid empty block
    EXPECT_NE(empty, nullptr);
    EXPECT_EQ(pf::HeapFree(heap, 0, empty), 1);
    EXPECT_EQ(pf::HeapFree(heap, 0, block), 1);
    EXPECT_EQ(pf::HeapFree(heap, 0, nullptr), 0);
    EXPECT_EQ(pf::HeapDestroy(heap), 0);  // the process heap stays
}

TEST(Heap, FailureHookFailsExactlyTheNthAllocation) {
    pf::HHEAP heap = pf::GetProcessHeap();
    void* kept = pf::HeapAlloc(heap, 0, 8);
    std::memcpy(kept, "1234567", 8);
    {
        pf::testing::ScopedAllocationFailure fail(3);
        void* a = pf::HeapAlloc(heap, 0, 8);
        // The second counted allocation: a reallocation counts even when the size stays at 8
        // bytes.
        kept = pf::HeapReAlloc(heap, 0, kept, 8);
        void* failed = pf::HeapReAlloc(heap, 0, kept, 64);  // the third: fails, block kept
        // The fourth allocation succeeds, because the hook fires once and is then spent.
        void* b = pf::HeapAlloc(heap, 0, 8);
        EXPECT_NE(a, nullptr);
        EXPECT_EQ(failed, nullptr);
        EXPECT_STREQ(static_cast<char*>(kept), "1234567");
        EXPECT_NE(b, nullptr);
        pf::HeapFree(heap, 0, a);
        pf::HeapFree(heap, 0, b);
        // Armed but not used up in this scope. If the scope's end left it armed, the next
        // allocation would fail.
        pf::failAllocation(1);
    }
    void* after = pf::HeapAlloc(heap, 0, 8);  // the scope cleared the hook
    EXPECT_NE(after, nullptr);
    pf::HeapFree(heap, 0, after);
    pf::HeapFree(heap, 0, kept);
}

TEST(Heap, FailureHookCountsAcrossThreads) {
    constexpr int kThreads = 8, kEach = 200;
    std::atomic<int> failures{0};
    pf::DWORD before = pf::allocationCount();
    // Call 800 of the 1600 fails, whichever thread happens to make it.
    pf::failAllocation(kThreads * kEach / 2);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&failures] {
            for (int i = 0; i < kEach; ++i) {
                void* p = pf::HeapAlloc(pf::GetProcessHeap(), 0, 16);
                if (p) pf::HeapFree(pf::GetProcessHeap(), 0, p);
                else ++failures;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures.load(), 1);
    // The failed call counts as well, and frees do not, which gives exactly 8 * 200.
    EXPECT_EQ(pf::allocationCount() - before, static_cast<pf::DWORD>(kThreads * kEach));
}

TEST(Heap, PrivateHeapKeepsItsMaximumAndOwnsItsBlocks) {
    const std::size_t page = pf::pageSize();
    ASSERT_GT(page, 0u);
    // A power of two shares no bit with the number below it.
    EXPECT_EQ(page & (page - 1), 0u);

    EXPECT_EQ(pf::HeapCreate(0, 3 * page, page), nullptr);  // initial above maximum

    // Both sizes round up to whole pages: with 4096-byte pages, 1 becomes 4096 and 8182 becomes
    // 8192.
    pf::HHEAP heap = pf::HeapCreate(0, 1, 2 * page - 10);
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(pf::heapStatus(heap).initialSize, page);
    EXPECT_EQ(pf::heapStatus(heap).maximumSize, 2 * page);

    void* a = pf::HeapAlloc(heap, 0, page);
    void* b = pf::HeapAlloc(heap, 0, page);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The two blocks fill the maximum, so neither one more byte nor a longer first block fits. The
    // refused calls leave bytesInUse as it was.
    EXPECT_EQ(pf::HeapAlloc(heap, 0, 1), nullptr);
    EXPECT_EQ(pf::HeapReAlloc(heap, 0, a, page + 1), nullptr);
    EXPECT_EQ(pf::heapStatus(heap).bytesInUse, 2 * page);

    // A block belongs to its heap only.
    void* foreign = pf::HeapAlloc(pf::GetProcessHeap(), 0, 4);
    EXPECT_EQ(pf::HeapFree(heap, 0, foreign), 0);
    EXPECT_EQ(pf::HeapFree(pf::GetProcessHeap(), 0, a), 0);
    EXPECT_EQ(pf::HeapReAlloc(heap, 0, foreign, 8), nullptr);
    EXPECT_EQ(pf::HeapFree(pf::GetProcessHeap(), 0, foreign), 1);

    EXPECT_EQ(pf::HeapFree(heap, 0, a), 1);
    // With the first block freed, this one may take both pages. Its old page is not counted on top
    // of the new size, which would make three.
    EXPECT_NE(pf::HeapReAlloc(heap, 0, b, 2 * page), nullptr);
    // Destroying the heap frees the block still in it (the leak check sees it).
    EXPECT_EQ(pf::HeapDestroy(heap), 1);

    // A maximum of 0 sets no fixed limit, so 16 pages fit.
    pf::HHEAP growable = pf::HeapCreate(0, 0, 0);
    void* big = pf::HeapAlloc(growable, 0, 16 * page);
    EXPECT_NE(big, nullptr);
    EXPECT_EQ(pf::HeapDestroy(growable), 1);
}

}  // namespace
