// Texts with numbers and the small integer tuples.
#include <gtest/gtest.h>

#include "foundation/FCIdString.h"
#include "foundation/FCPosString.h"
#include "foundation/UxPairInt.h"
#include "foundation/UxPairString.h"

namespace {

// A copy shares its text with the source until one of them is changed; the number beside the text
// is copied at once.
TEST(StringVariants, IdStringStartsAtMinusOneAndCopiesShareTheText) {
    FCIdString fresh;
    EXPECT_EQ(fresh.getId(), -1);
    EXPECT_TRUE(fresh.isEmpty());
    EXPECT_EQ(fresh.getBlockSize(), 256);

    FCIdString a;
    a = "macro";
    a.setId(7);
    FCIdString b(a);
    EXPECT_EQ(b.getId(), 7);
    // Comparing the pointers, not the characters, is what proves that the text is shared.
    EXPECT_EQ(b.getText(), a.getText());  // shared representation
    FCIdString c;
    c = a;
    EXPECT_EQ(c.getId(), 7);
    // The append has to give c its own text first; if it wrote into the shared one, a would read
    // "macro!" as well.
    c.append("!");
    EXPECT_STREQ(a.getText(), "macro");
    EXPECT_STREQ(c.getText(), "macro!");
}

TEST(StringVariants, PositionedTexts) {
    FCPosString pos;
    EXPECT_EQ(pos.getX(), 0);
    EXPECT_EQ(pos.getY(), 0);
    pos = "label";
    pos.setX(3);
    pos.setY(-4);
    FCPosString posCopy(pos);
    EXPECT_EQ(posCopy.getX(), 3);
    EXPECT_EQ(posCopy.getY(), -4);
    // The pointers are compared here too, so the position is copied while the text stays shared.
    EXPECT_EQ(posCopy.getText(), pos.getText());

    UxPosString value;
    value.setX(10);
    UxPosString valueCopy(value);
    EXPECT_EQ(valueCopy.getX(), 10);

    UxPosPairStrings pair;
    pair = "first";
    pair.getSecond() = "second";
    pair.setY(9);
    UxPosPairStrings pairCopy(pair);
    EXPECT_STREQ(pairCopy.getText(), "first");
    // The second text follows the same sharing rule as the first, which takes a copy of its own
    // member and not only of the base.
    EXPECT_EQ(pairCopy.getSecond().getText(), pair.getSecond().getText());
    EXPECT_EQ(pairCopy.getY(), 9);
    EXPECT_EQ(UxPosPairStrings().getSecond().getBlockSize(), 256);
}

TEST(StringVariants, PairStrings) {
    // The argument sets the block size of the first text only; the second keeps 256.
    UxPairString pair(512);
    EXPECT_EQ(pair.getBlockSize(), 512);
    EXPECT_EQ(pair.getSecond().getBlockSize(), 256);
    pair = "key";
    pair.getSecond() = "value";
    UxPairString copy(pair);
    EXPECT_STREQ(copy.getSecond().getText(), "value");
    // Changing the second text of the copy must not reach the original, although both may hold the
    // same text before the append.
    copy.getSecond().append("2");
    EXPECT_STREQ(pair.getSecond().getText(), "value");

    UxPairIntString entry;
    entry = "file.gyu";
    entry.setValue(1234);
    UxPairIntString entryCopy(entry);
    EXPECT_EQ(entryCopy.getValue(), 1234);
    EXPECT_STREQ(entryCopy.getText(), "file.gyu");
}

TEST(StringVariants, PairIntOrdering) {
    struct Case {
        int first, second;
        bool ordered;
        int expectFirst, expectSecond;
    };
    const Case cases[] = {
        {5, 2, true, 2, 5}, {5, 2, false, 5, 2}, {2, 5, true, 2, 5}, {-1, -1, true, -1, -1},
    };
    for (const Case& c : cases) {
        // With the ordered switch on, 5 and 2 are swapped to 2 and 5; with it off they stay as
        // given. Equal values pass through unchanged.
        UxPairInt pair(c.first, c.second, c.ordered);
        EXPECT_EQ(pair.getFirst(), c.expectFirst);
        EXPECT_EQ(pair.getSecond(), c.expectSecond);
        // The setter has to apply the same ordering as the constructor, so each row runs through
        // both.
        UxPairInt viaSet;
        viaSet.set(c.first, c.second, c.ordered);
        EXPECT_EQ(viaSet.getFirst(), c.expectFirst);
        EXPECT_EQ(viaSet.getSecond(), c.expectSecond);
    }
    UxPairInt zero;
    EXPECT_EQ(zero.getFirst(), 0);
    EXPECT_EQ(zero.getSecond(), 0);
}

TEST(StringVariants, PosIntTuples) {
    UxPosInt6 six;
    // The setter takes seven values, read back at indexes 0 to 6. They are all non-zero, so the
    // zeros expected after the next call show that it cleared them.
    six.set(1, 2, 3, 4, 5, 6, 7);
    UxPosInt4& base = six;
    // The three-value setter goes through the derived class's slot.
    base.set(PosInt3{10, 20, 30});
    // Setting three values clears all the others, including the two that only the derived class
    // holds, even through a reference to the base.
    const int expected[] = {10, 20, 30, 0, 0, 0, 0};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(six.get(i), expected[i]) << i;
    // An index outside the tuple, on either side, reads as 0 and is no error.
    EXPECT_EQ(six.get(7), 0);
    EXPECT_EQ(six.get(-1), 0);

    six.set(1, 2, 3, 4, 5, 6, 7);
    // Unlike the three-value setter, this one leaves indexes 5 and 6 alone, so 6 and 7 remain from
    // the call before.
    six.set(11, 12, 13, 14, 15);  // the five base values only
    const int afterFive[] = {11, 12, 13, 14, 15, 6, 7};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(six.get(i), afterFive[i]) << i;
    UxPosInt6 copy(six);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(copy.get(i), afterFive[i]) << i;

    UxPosInt4 four;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(four.get(i), 0);
    four.set(9, 8, 7, 6, 5);
    // In the base class the three-value setter likewise clears indexes 3 and 4, which held 6 and
    // 5.
    four.set(PosInt3{1, 2, 3});
    EXPECT_EQ(four.get(3), 0);
    EXPECT_EQ(four.get(4), 0);
    EXPECT_EQ(four.get(2), 3);
}

}  // namespace
