/*
 * Replays the generator's arithmetic beside FCRandom and compares draw by draw, then checks
 * ranges, chances and shuffled sequences by their properties. A sequence goes through
 * createSequence, then readSequence until it yields -1, then rewind to read it again. A copy and a
 * failed allocation are tried on the same path.
 */
#include "foundation/FCRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "foundation/Diagnostic.h"
#include "platform/kernel/Clock.h"
#include "platform/testing/ScopedAllocationFailure.h"

namespace {

// Bit i moves to bit 31 - i, so 1 becomes 0x80000000.
std::uint32_t reversed(std::uint32_t v) {
    std::uint32_t r = 0;
    for (int i = 0; i < 32; ++i) r |= ((v >> i) & 1u) << (31 - i);
    return r;
}

TEST(FCRandom, DrawsThroughTheShuffleTableWithBitReversal) {
    // The clock must be set before the constructor runs, since the replay below starts from the
    // same 1234.
    pf::installFakeClock(1234);
    FCRandom r(99);
    // Replay the generator independently: 32 table values, then one draw.
    std::uint32_t seed = 1234, table[32];
    auto step = [&] { return seed = seed * FCRandom::kMultiplier + FCRandom::kIncrement; };
    for (auto& t : table) t = step();
    for (int i = 0; i < 50; ++i) {
        std::uint32_t raw = step();
        // The top five bits pick one of the 32 slots. The old entry is the result and the new
        // value replaces it, so it has to be read first.
        std::uint32_t v = table[raw >> 27];
        table[raw >> 27] = raw;
        ASSERT_EQ(r.getRandom(), reversed(v) % 100) << "draw " << i;
    }
    // The full range takes the reversed value as it is.
    std::uint32_t raw = step();
    EXPECT_EQ(r.getRandom(0xFFFFFFFFu), reversed(table[raw >> 27]));
}

TEST(FCRandom, RangesAndChances) {
    FCRandom r;
    for (int i = 0; i < 500; ++i) {
        std::uint32_t v = r.getRandomBetween(10, 5);
        EXPECT_GE(v, 5u);
        EXPECT_LE(v, 10u);
        EXPECT_FALSE(r.chance(0));
    }
    std::uint32_t before = r.getSeed();
    EXPECT_TRUE(r.chance(100));
    EXPECT_EQ(r.getSeed(), before) << "a certain chance draws nothing";
    // The span 0xFFFFFFFF + 1 wraps to 0 in 32 bits and cannot serve as a modulus.
    EXPECT_NO_THROW(r.getRandomBetween(0, 0xFFFFFFFFu));
}

TEST(FCRandom, SequenceIsAPermutationEndedByMinusOne) {
    FCRandom r;
    for (int count : {0, 1, 5, 64}) {
        r.createSequence(count);
        std::vector<int> got;
        for (std::int32_t v; (v = r.readSequence()) != -1;) got.push_back(v);
        EXPECT_EQ(r.readSequence(), -1);
        std::sort(got.begin(), got.end());
        ASSERT_EQ(static_cast<int>(got.size()), count);
        for (int i = 0; i < count; ++i) EXPECT_EQ(got[i], i);
        r.rewind();
        if (count > 0) {
            EXPECT_NE(r.readSequence(), -1);
        }
    }
}

TEST(FCRandom, CopiesShareTheSequenceSafely) {
    auto* original = new FCRandom;
    original->createSequence(5);
    FCRandom copy(*original);
    delete original;  // the copy still holds the array
    int n = 0;
    while (copy.readSequence() != -1) ++n;
    EXPECT_EQ(n, 5);
}

TEST(FCRandom, SequenceOutOfMemory) {
    FCRandom r;
    pf::testing::ScopedAllocationFailure fail(1);
    try {
        r.createSequence(10);
        FAIL() << "expected NotEnoughMemoryException";
    } catch (const NotEnoughMemoryException& e) {
        EXPECT_STREQ(e.getTitle(), "random");
    }
    // A failed createSequence leaves nothing to read rather than a partly built sequence.
    EXPECT_EQ(r.readSequence(), -1);
}

}  // namespace
