// UxCache: a buffer filled by a reader and emptied into strings.
#include "foundation/UxCache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/FCString.h"
#include "platform/testing/ScopedAllocationFailure.h"

namespace {

// The characters go in without their terminating zero, and advance() then counts them. memcpy
// checks nothing, so the cache must be allocated and have at least strlen(bytes) free, as with 11
// bytes in a buffer of 16.
void fill(UxCache& cache, const char* bytes) {
    auto n = static_cast<int>(std::strlen(bytes));
    std::memcpy(cache.getWritePointer(), bytes, static_cast<std::size_t>(n));
    cache.advance(n);
}

TEST(UxCache, TakesPiecesAndRewindsWhenEmptied) {
    UxCache cache;
    EXPECT_EQ(cache.getBuffer(), nullptr);
    ASSERT_TRUE(cache.allocate(16));
    EXPECT_EQ(cache.getSize(), 16);
    EXPECT_EQ(cache.getSpace(), 16);
    fill(cache, "hello world");
    FCString out;
    EXPECT_EQ(cache.take(out, 5), 5);
    EXPECT_STREQ(out.getText(), "hello");
    EXPECT_EQ(cache.getCount(), 6);
    // The byte zeroed for the copy was restored.
    EXPECT_EQ(std::string(cache.getReadPointer(), 6), " world");
    // n equal to the count behaves as n below 0.
    EXPECT_EQ(cache.take(out, 6), 6);
    // take() appends to the string: "hello" from the first call is still there in front of "
    // world".
    EXPECT_STREQ(out.getText(), "hello world");
    EXPECT_EQ(cache.getCount(), 0);
    // Emptying the cache moves the read pointer back to the start, so the next fill has the whole
    // buffer again.
    EXPECT_EQ(cache.getReadPointer(), cache.getBuffer());
    EXPECT_EQ(cache.take(out, -1), 0);

    fill(cache, "abc");
    EXPECT_EQ(cache.take(out, -1), 3);
    EXPECT_STREQ(out.getText(), "hello worldabc");
}

TEST(UxCache, AdvanceStopsAtTheEndOfTheBuffer) {
    UxCache cache;
    ASSERT_TRUE(cache.allocate(4));
    // The count is held at the size: 100 on a buffer of 4 gives 4. A negative step changes
    // nothing.
    cache.advance(100);
    EXPECT_EQ(cache.getCount(), 4);
    EXPECT_EQ(cache.getSpace(), 0);
    cache.advance(-3);
    EXPECT_EQ(cache.getCount(), 4);
}

TEST(UxCache, FailedAllocationLeavesEverythingZero) {
    UxCache cache;
    ASSERT_TRUE(cache.allocate(8));
    {
        pf::testing::ScopedAllocationFailure fail;
        // The failing call hits a cache that already owns 8 bytes, so the checks below show that
        // the old buffer is not kept either.
        EXPECT_FALSE(cache.allocate(8));
    }
    EXPECT_EQ(cache.getBuffer(), nullptr);
    EXPECT_EQ(cache.getSize(), 0);
    EXPECT_EQ(cache.getCount(), 0);
    EXPECT_EQ(cache.getWritePointer(), nullptr);
    FCString out("x");
    EXPECT_EQ(cache.take(out, 1), 0);
    cache.release();
    EXPECT_FALSE(cache.allocate(-1));
}

}  // namespace
