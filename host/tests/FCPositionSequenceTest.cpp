// The offset text of the shakes: the points each text yields in one pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/FCPositionSequence.h"

namespace {

std::string onePass(FCPositionSequence& sequence) {
    std::string points;
    FCPoint point;
    for (int guard = 0; guard < 100 && sequence.next(point) != 0; ++guard)
        points += "(" + std::to_string(point.x) + "," + std::to_string(point.y) + ")";
    return points;
}

TEST(PositionSequence, EachTextYieldsItsPointsThenEndsThePass) {
    struct Case {
        const char* text;
        const char* points;
    };
    const Case cases[] = {
        {FCPositionSequence::kDefaultText, "(2,0)(-2,0)"},
        {"3(1,1)", "(1,1)(1,1)(1,1)"},
        {"(4,-5)2(0,7)(1,1)", "(4,-5)(0,7)(0,7)(1,1)"},
        {"x (1 ; 2) and [ 3 , 4 ]", "(1,2)"},           // letters, spaces and brackets are skipped
        {"a(1,b2)", "(1,2)"},
        {"(1,1)-(2,2)", "(1,1)"},                          // a "-" where a point should start ends the pass
        {"(1,1),(2,2)", "(1,1)"},
        {")(1,1)", ""},
        {"(12, 34", "(12,34)"},                            // the text ends with the number
        {"(5,", ""},                                       // the text ends inside the point
        {"", ""},
    };
    for (const Case& c : cases) {
        FCPositionSequence sequence(c.text);
        EXPECT_EQ(onePass(sequence), c.points) << c.text;
        // The next pass starts again from the beginning.
        EXPECT_EQ(onePass(sequence), c.points) << c.text << " (second pass)";
    }
}

TEST(PositionSequence, SetTextAndRewindStartAFreshPass) {
    FCPositionSequence sequence("2(3,3)(4,4)");
    FCPoint point;
    ASSERT_EQ(sequence.next(point), 1);
    sequence.rewind();
    EXPECT_EQ(onePass(sequence), "(3,3)(3,3)(4,4)") << "rewinding drops the pending repeat";
    ASSERT_EQ(sequence.next(point), 1);
    sequence.setText("(9,9)");
    EXPECT_EQ(onePass(sequence), "(9,9)");
    sequence.setText(nullptr);
    EXPECT_EQ(sequence.next(point), 0);
    EXPECT_STREQ(sequence.getText().getText(), "");

    // Numbers too long for an int are held at its largest value.
    sequence.setText("99999999999(1,99999999999)");
    ASSERT_EQ(sequence.next(point), 1);
    EXPECT_EQ(point.y, 2147483647);
    ASSERT_EQ(sequence.next(point), 1);
    EXPECT_EQ(point.x, 1);
}

}  // namespace
