// Register ranges read from their text form and written back by kind name.
#include <gtest/gtest.h>

#include <string>

#include "foundation/FCNList.h"
#include "foundation/FCString.h"
#include "system/RegArea.h"

namespace {

TEST(RegAreaParse, KindsAndRanges) {
    struct Case {
        const char* text;
        int kind;
        int first;
        int last;
    };
    // The kind comes from the first part alone, so "S3-X9" stays a system register range. The ends
    // are kept as written: "R10-R5" is not put in order, and "f35" is not cut to its low five
    // bits. Each end may have its own base, so "R0x10-0b11" is 16 to 3. In "S-7" the first part
    // has no digit, which makes the range 0 to 7.
    const Case cases[] = {
        {"S5", RegArea::kSystemRegister, 5, 5},
        {"mg3-MG7", RegArea::kCgCounter, 3, 7},
        // T is not read as a prefix; an M needs one of G, M, S, V after it.
        {"T1-T4", RegArea::kRegister, 1, 4},
        {"Mx2", RegArea::kRegister, 2, 2},
        {"R10-R5", RegArea::kRegister, 10, 5},
        {"r10 \t- -\t20", RegArea::kRegister, 10, 20},
        {"S3-X9", RegArea::kSystemRegister, 3, 9},
        {"42", RegArea::kRegister, 42, 42},
        {" \tL7", RegArea::kLocalRegister, 7, 7},
        {"f35", RegArea::kFlag, 35, 35},
        {"mm1", RegArea::kSoundCounter, 1, 1},
        {"Ms2", RegArea::kSceneCounter, 2, 2},
        {"mV3", RegArea::kMessageMark, 3, 3},
        {"@4", RegArea::kAt, 4, 4},
        {"c40", RegArea::kC, 40, 40},
        {"Q1", RegArea::kQ, 1, 1},
        {"BR2", RegArea::kB, 2, 2},
        {"x11", RegArea::kRegister, 11, 11},
        {"R0x10-0b11", RegArea::kRegister, 16, 3},
        {"r0x10-r0x20", RegArea::kRegister, 16, 32},
        {"@3", RegArea::kAt, 3, 3},
        {"BR7", RegArea::kB, 7, 7},
        {"C1 - 2", RegArea::kC, 1, 2},
        {"MG12", RegArea::kCgCounter, 12, 12},
        // Parts without a digit read 0.
        {"R", RegArea::kRegister, 0, 0},
        {"S-7", RegArea::kSystemRegister, 0, 7},
        {"", RegArea::kRegister, 0, 0},
    };
    for (const Case& c : cases) {
        RegArea area(FCString(c.text));
        // Kind and both ends are compared at once, so the message prints the three parts to show
        // which one differs.
        EXPECT_EQ(area, RegArea(c.kind, c.first, c.last))
            << c.text << ": " << area.getKind() << " " << area.getFirst() << "-" << area.getLast();
    }
}

TEST(RegAreaParse, RereadsFromTheStartAndReplacesTheRange) {
    FCString text("Q1-Q9");
    // The cursor is put on the second part. Parsing from there would give 9 to 9, not 1 to 9.
    text.seek(3, 0);
    // Starts with another kind and range, so anything left over from them would show after the
    // parse.
    RegArea area(FCString("mg3-MG7"));
    area.parse(text);
    EXPECT_EQ(area, RegArea(RegArea::kQ, 1, 9));
    area.parse(FCString("S5"));
    EXPECT_EQ(area, RegArea(RegArea::kSystemRegister, 5, 5));
    EXPECT_EQ(RegArea(), RegArea(0, 0, 0));
}

TEST(RegAreaKind, KindOfReadsAtTheCursor) {
    // Offset 3 is the M of MG5 and offset 4 its G. From the G on there is no prefix left that
    // names a kind, so the answer falls back to the plain register, as it does for a lone m.
    FCString text("x, MG5");
    EXPECT_EQ(RegArea::kindOf(text), RegArea::kRegister);
    text.seek(3, 0);
    EXPECT_EQ(RegArea::kindOf(text), RegArea::kCgCounter);
    text.seek(4, 0);
    EXPECT_EQ(RegArea::kindOf(text), RegArea::kRegister);
    EXPECT_EQ(RegArea::kindOf(FCString("m")), RegArea::kRegister);
}

TEST(RegAreaKind, NamesOfEveryKind) {
    // Indexed by the kind's number, so the order here has to follow the kinds' own. T has a name
    // to write although it is not read as a prefix.
    const char* const names[] = {"R", "S", "T", "L", "F", "MM", "MS", "MG", "MV", "@", "C", "Q", "BR"};
    for (int kind = 0; kind < RegArea::kKinds; ++kind) {
        // The mark in front shows that the name is added to the text and does not replace it.
        FCString text(">");
        EXPECT_TRUE(RegArea(kind, 1, 1).appendKindName(text)) << kind;
        EXPECT_EQ(std::string(text.getText()), std::string(">") + names[kind]);
    }
    // The numbers just outside both ends: the call must return false and leave the text as it was.
    for (int kind : {-1, RegArea::kKinds}) {
        FCString text(">");
        EXPECT_FALSE(RegArea(kind, 1, 1).appendKindName(text)) << kind;
        EXPECT_STREQ(text.getText(), ">");
    }
}

TEST(RegAreaKind, ListsFindAreasByKindAndRange) {
    FCNList<RegArea> areas;
    areas.append(RegArea(FCString("S5")));
    areas.append(RegArea(FCString("R10-R20")));
    // The list is searched with a new area, so the match is by value: kind, first and last all
    // have to agree. The last check has the right range under the wrong kind.
    EXPECT_TRUE(areas.contains(RegArea(RegArea::kRegister, 10, 20)));
    EXPECT_FALSE(areas.contains(RegArea(RegArea::kRegister, 5, 5)));
    EXPECT_FALSE(areas.contains(RegArea(RegArea::kSystemRegister, 10, 20)));
}

}  // namespace
