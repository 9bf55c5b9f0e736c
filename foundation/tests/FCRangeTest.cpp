/*
 * Checks FCRange with a table of signed cases, with unsigned bounds, and by changing a range
 * through the references its getters return.
 */
#include "foundation/FCRange.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(FCRange, ClampedClampAndContains) {
    struct Case {
        int min, max, value, clamped;
        bool contained;
    };
    // For min 10 and max 0, 5 is below min and gives 10, while 15 passes that test, exceeds max
    // and gives 0.
    const Case cases[] = {
        {0, 10, -5, 0, false}, {0, 10, 15, 10, false}, {0, 10, 7, 7, true},
        {0, 10, 0, 0, true},   {0, 10, 10, 10, true},  {-3, -1, -2, -2, true},
        // Inverted bounds: the test against min comes first.
        {10, 0, 5, 10, false}, {10, 0, -5, 10, false}, {10, 0, 15, 0, false},
    };
    for (const Case& c : cases) {
        FCRange<int> range(c.min, c.max);
        EXPECT_EQ(range.clamped(c.value), c.clamped) << c.min << ".." << c.max << " " << c.value;
        EXPECT_EQ(range.contains(c.value), c.contained) << c.min << ".." << c.max << " " << c.value;
        int v = c.value;
        // clamp changes its argument in place and reports whether it had to.
        EXPECT_EQ(range.clamp(v), c.clamped != c.value);
        EXPECT_EQ(v, c.clamped);
    }
}

TEST(FCRange, UnsignedBoundsCompareUnsigned) {
    // Read as signed, 0x80000000 would be negative and lie below min 1.
    FCRange<std::uint32_t> range(1, 0x80000000u);
    EXPECT_TRUE(range.contains(0x7FFFFFFFu));
    EXPECT_EQ(range.clamped(0xFFFFFFFFu), 0x80000000u);
    EXPECT_EQ(range.clamped(0u), 1u);
}

TEST(FCRange, SetCopyAndBoundReferences) {
    FCRange<int> range;
    EXPECT_EQ(range.getMin(), 0);
    EXPECT_EQ(range.getMax(), 0);
    range.set(2, 8);
    FCRange<int> copy(range);
    // Writing through the reference changes this range only; the copy keeps max 8.
    range.getMax() = 4;
    EXPECT_EQ(range.clamped(6), 4);
    EXPECT_EQ(copy.clamped(6), 6);
    copy = range;
    EXPECT_EQ(copy.getMax(), 4);
}

}  // namespace
