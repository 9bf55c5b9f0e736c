/*
 * Checks three layers of memory handling: static functions on the process heap, an FCHeap object
 * that can own a private heap, and FCHeapPtr, which holds one block. Flag bits passed with a
 * request decide whether new memory is zeroed (8) and whether failure throws (4) or returns null.
 * Failures are produced either by a scoped object that makes allocation fail or by asking a
 * size-limited heap for too much. The caption of the exception tells which function threw.
 */
#include "foundation/FCHeap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <string>

#include "foundation/Diagnostic.h"
#include "platform/text/CodePage.h"
#include "platform/testing/ScopedAllocationFailure.h"

namespace {

using pf::testing::ScopedAllocationFailure;

bool allZero(const void* block, std::size_t n) {
    auto* p = static_cast<const unsigned char*>(block);
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] != 0) return false;
    }
    return true;
}

// Runs an allocation that must throw and returns the caption it threw with.
template <typename F>
std::string thrownCaption(F&& allocate) {
    try {
        allocate();
    } catch (const NotEnoughMemoryException& e) {
        // The message is held in the Japanese code page and is converted to UTF-8 to match the
        // literal.
        EXPECT_EQ(pf::toUtf8(pf::CP_JAPANESE, e.getMessage()).value(), "メモリが足りません！");
        return e.getTitle();
    }
    ADD_FAILURE() << "no NotEnoughMemoryException";
    return {};
}

TEST(FCHeap, ProcessHeapFlags) {
    // 12 is 8 and 4 together: zero the block and throw on failure.
    void* block = FCHeap::malloc(64, 12);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(allZero(block, 64));
    // Fills the old part with ones before growing. Only the 256 - 64 = 192 added bytes must be
    // zero after it.
    std::memset(block, 1, 64);
    block = FCHeap::mrealloc(block, 256, 8);
    EXPECT_TRUE(allZero(static_cast<char*>(block) + 64, 192));
    EXPECT_EQ(FCHeap::free(block), 1);
    EXPECT_EQ(FCHeap::free(nullptr), 0);

    {
        // Each forced failure sits in its own braces, so that it ends before the next ordinary
        // allocation.
        ScopedAllocationFailure fail;
        EXPECT_EQ(FCHeap::malloc(16, 0), nullptr);
    }
    {
        ScopedAllocationFailure fail;
        EXPECT_EQ(thrownCaption([] { FCHeap::malloc(16, 12); }), "FCHeap - malloc");
    }
    // Allocated before the failures begin. A failed mrealloc leaves the old block valid and still
    // owned by the caller, which is why freeing it at the end must return 1.
    void* kept = FCHeap::malloc(8, 0);
    {
        ScopedAllocationFailure fail;
        EXPECT_EQ(thrownCaption([kept] { FCHeap::mrealloc(kept, 32, 4); }), "FCHeap - mrealloc");
    }
    {
        ScopedAllocationFailure fail;
        EXPECT_EQ(FCHeap::mrealloc(kept, 32, 8), nullptr);
    }
    EXPECT_EQ(FCHeap::free(kept), 1);
}

TEST(FCHeap, ObjectCreatesItsHeapOnce) {
    FCHeap heap;
    EXPECT_TRUE(heap.usesProcessHeap());
    EXPECT_EQ(heap.getHeap(), pf::GetProcessHeap());
    void* early = heap.alloc(8, 0);  // on the process heap while there is no private one
    EXPECT_EQ(FCHeap::free(early), 1);

    EXPECT_TRUE(heap.create(0, 0, 0));
    pf::HHEAP first = heap.getHeap();
    EXPECT_NE(first, pf::GetProcessHeap());
    EXPECT_FALSE(heap.usesProcessHeap());
    // An initial size of zero, the third argument, gives one page.
    EXPECT_EQ(pf::heapStatus(first).initialSize, pf::pageSize());
    // A second create is refused and keeps the first heap, so blocks already in it stay valid.
    EXPECT_FALSE(heap.create(0, 0, 0));
    EXPECT_EQ(heap.getHeap(), first);

    void* block = heap.alloc(100, 8);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(allZero(block, 100));
    block = heap.realloc(block, 1000, 0);
    EXPECT_NE(block, nullptr);
    // The count is 1000, not 1100: the resized block replaces the old one, and the early block was
    // never in this heap.
    EXPECT_EQ(pf::heapStatus(first).bytesInUse, 1000u);

    heap.destroy();  // also frees the block left in it
    EXPECT_TRUE(heap.usesProcessHeap());
    // destroy returns the object to its starting state, so it can create a heap again.
    EXPECT_TRUE(heap.create(0, 0, 3 * pf::pageSize()));
    EXPECT_EQ(pf::heapStatus(heap.getHeap()).initialSize, 3 * pf::pageSize());
}

TEST(FCHeap, ObjectFailuresReleaseTheLock) {
    FCHeap heap;
    // The first argument is the maximum size. With a limit of one page, a request for two fails
    // without any forced failure.
    ASSERT_TRUE(heap.create(pf::pageSize(), 0, 0));
    EXPECT_EQ(heap.alloc(2 * pf::pageSize(), 0), nullptr);  // beyond the maximum
    EXPECT_EQ(thrownCaption([&heap] { heap.alloc(2 * pf::pageSize(), 4); }), "FCHeap - alloc");
    void* block = heap.alloc(16, 0);
    EXPECT_EQ(thrownCaption([&] { heap.realloc(block, 2 * pf::pageSize(), 12); }), "FCHeap - realloc");

    // Another thread can still take the lock after the throws.
    auto other = std::async(std::launch::async, [&heap] { return heap.usesProcessHeap(); });
    // If a throw had left the lock held, this would wait forever. A different thread is used
    // because a lock that its owner may take again would hide the problem.
    EXPECT_FALSE(other.get());
}

TEST(FCHeapPtr, HoldsOneBlock) {
    FCHeapPtr none;
    EXPECT_EQ(none.get(), nullptr);
    EXPECT_EQ(none.free(), 0);

    FCHeapPtr plainEmpty(0);
    EXPECT_NE(plainEmpty.get(), nullptr);  // malloc(0, 0) is a valid block
    // For size zero the two ways differ: a plain request yields a block, a zeroed one yields null.
    FCHeapPtr zeroedEmpty(0, true);
    EXPECT_EQ(zeroedEmpty.get(), nullptr);
    FCHeapPtr zeroed(32, true);
    ASSERT_NE(zeroed.get(), nullptr);
    EXPECT_TRUE(allZero(zeroed.get(), 32));
    // Freeing also clears the pointer, so the holder does not keep the address of a released
    // block.
    EXPECT_EQ(zeroed.free(), 1);
    EXPECT_EQ(zeroed.get(), nullptr);

    FCHeapPtr p(8);
    EXPECT_TRUE(p.allocate(64));
    // A new request replaces the block held before. When it fails, as with zero bytes below, the
    // holder ends up empty and does not fall back to the old block.
    EXPECT_TRUE(p.allocateZeroed(16));
    EXPECT_TRUE(allZero(p.get(), 16));
    EXPECT_FALSE(p.allocateZeroed(0));
    EXPECT_EQ(p.get(), nullptr);
    {
        ScopedAllocationFailure fail;
        EXPECT_FALSE(p.allocate(64));
        EXPECT_EQ(p.get(), nullptr);
    }
    // A failure does not spoil the holder; it can allocate again.
    EXPECT_TRUE(p.allocate(64));
}

}  // namespace
