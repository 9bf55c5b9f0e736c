/*
 * Checks a Mersenne Twister generator against known outputs in both of its implementations.
 * Further tests cover separate instances producing the same default sequence, range and percent
 * helpers, and skipping by a count taken from the clock.
 */
#include "foundation/UxStaticRandom.h"

#include <gtest/gtest.h>

#include "platform/kernel/Clock.h"

namespace {

// Outputs of the 1998 reference generator (sgenrand/genrand), computed with
// an independent implementation.
struct Vector {
    // The index counts outputs from 0, so index 2 is the third call to next after seeding.
    std::uint32_t seed;
    int index;
    std::uint32_t value;
};
// Indexes 623 and 624 lie on either side of the point where the 624-word state is regenerated.
constexpr Vector kVectors[] = {
    {4357, 0, 0xaae64ac3u},   {4357, 1, 0x5e7c47dau},  {4357, 2, 0xb98e8121u},
    {4357, 3, 0xb010f327u},   {4357, 4, 0x92da86b4u},  {4357, 623, 0x23219742u},
    {4357, 624, 0x3e44719du}, {4357, 1299, 0x4d76db12u}, {1, 0, 0xd3f6b9e5u},
    {1, 1, 0xef284157u},      {1, 2, 0x0d3639c7u},
};

TEST(UxStaticRandom, MatchesReferenceOutputsInBothImplementations) {
    for (int impl : {0, 1}) {
        for (const Vector& v : kVectors) {
            UxStaticRandom r(0, impl);
            // The default seed is not set explicitly, so these rows also check what the
            // constructor seeds with.
            if (v.seed != UxStaticRandom::kDefaultSeed) r.seed(v.seed);
            std::uint32_t got = 0;
            for (int i = 0; i <= v.index; ++i) got = r.next();
            EXPECT_EQ(got, v.value) << "impl " << impl << " seed " << v.seed << " index " << v.index;
        }
    }
}

TEST(UxStaticRandom, InstancesShareTheDefaultSequenceAndDiscardSkips) {
    // The argument 3 discards three outputs, which the loop below draws from the other two by
    // hand.
    UxStaticRandom a, b, skipped(3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a.next(), b.next());
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.next(), skipped.next());
}

TEST(UxStaticRandom, RangesAndPercent) {
    UxStaticRandom r;
    EXPECT_EQ(r.getRandom(0), 0u);
    EXPECT_EQ(r.getRandom(-5), 0u);
    EXPECT_EQ(r.next(), 0xaae64ac3u) << "getRandom(0) must not consume an output";
    // The second output of the default sequence, reduced to the range 0 to 99.
    EXPECT_EQ(r.getRandom(100), 0x5e7c47dau % 100);
    for (int i = 0; i < 1000; ++i) {
        // Both bounds are included, and getPercent likewise may return 100.
        int v = r.getRandom(-3, 3);
        EXPECT_GE(v, -3);
        EXPECT_LE(v, 3);
        int p = r.getPercent();
        EXPECT_GE(p, 0);
        EXPECT_LE(p, 100);
    }
}

TEST(UxStaticRandom, SkipWithoutCountDrawsFromTheClock) {
    pf::installFakeClock(0x35);  // (0x35 >> 4) % 256 + 1 = 4 draws
    UxStaticRandom a, b;
    // skip returns the last output it drew, the fourth here, so b needs three draws before its
    // next one matches.
    std::uint32_t last = a.skip(0);
    for (int i = 0; i < 3; ++i) b.next();
    EXPECT_EQ(last, b.next());
    EXPECT_EQ(a.next(), b.next());
    // The fake clock is shared by the process and has to be removed for later tests.
    pf::removeFakeClock();
}

}  // namespace
