// The position editor's target, history entries and pin: the target's text
// form both ways, the history's text form as python3 writes it (a time
// above 2^63 included), texts that lack a form feed or are too long, and
// the pin's unset state.
#include <gtest/gtest.h>

#include <string>

#include "devtools/EdHistory.h"
#include "devtools/EdTarget.h"
#include "devtools/PinPoint.h"
#include "foundation/FCString.h"
#include "host/tests/ShellCommands.h"

namespace {

std::string targetText(const EdTarget& target) {
    FCString text;
    target.toString(text);
    return text.getText();
}

// Each text is read into a fresh target, so a part that the text leaves out shows its default in
// the result and not a leftover of an earlier case.
EdTarget readTarget(const char* text) {
    EdTarget target;
    target.fromString(text);
    return target;
}

}  // namespace

TEST(EdTargetText, ReadsAndWritesEachForm) {
    struct Case {
        const char* text;
        EdTarget expected;
        const char* written;
    };
    // A text with seven parts starts with a 1 before the CG id. The five-part text has no such 1
    // and starts at the CG id itself, so "5,-1,-1,-1,-12345" is CG 5 and gains the leading 1 and a
    // last -1 when written. An empty part keeps its default: "1,,4,,,0," sets just the second and
    // fifth fields, to 4 and 0.
    const Case cases[] = {
        {"1,-1,-1,-1,-1,-12345,-1", EdTarget{}, "1,-1,-1,-1,-1,-12345,-1"},
        {"5,-1,-1,-1,-12345", EdTarget{5, -1, -1, -1, -12345, -1}, "1,5,-1,-1,-1,-12345,-1"},
        {"1,-1,12,3,4,-12346,7", EdTarget{-1, 12, 3, 4, -12346, 7}, "1,-1,12,3,4,-12346,7"},
        {"1,-1,3,1,2,100", EdTarget{-1, 3, 1, 2, 100, -1}, "1,-1,3,1,2,100,-1"},
        // More than seven parts: the seventh reads its first number only.
        {"1,300,1,2,3,4,5,6,7", EdTarget{300, 1, 2, 3, 4, 5}, "1,300,1,2,3,4,5"},
        {"", EdTarget{}, "1,-1,-1,-1,-1,-12345,-1"},
        {"1,,4,,,0,", EdTarget{-1, 4, -1, -1, 0, -1}, "1,-1,4,-1,-1,0,-1"},
        {nullptr, EdTarget{}, "1,-1,-1,-1,-1,-12345,-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        const EdTarget target = readTarget(c.text);
        EXPECT_EQ(target, c.expected);
        EXPECT_EQ(targetText(target), c.written);
        // Whatever form came in, the written form must read back to the same target, so one write
        // is enough to settle a short, cut or overlong text.
        EXPECT_EQ(readTarget(c.written), target);
    }
}

TEST(EdTargetText, KindsAndTests) {
    // The CG id decides first: with 300 set this is a CG target, although the character fields
    // hold values too.
    const EdTarget cg{300, 4, 1, 1, 0, 2};
    EXPECT_TRUE(cg.isCgTarget());
    EXPECT_FALSE(cg.isDrawTarget());
    EXPECT_TRUE(cg.isCg(300));
    EXPECT_FALSE(cg.isCg(301));

    // Without a CG id the fifth field tells the two other kinds apart: kFreePosition makes a draw
    // target, a number such as 5 below makes a character target.
    const EdTarget draw{-1, 4, 1, 2, EdTarget::kFreePosition, 3};
    EXPECT_TRUE(draw.isDrawTarget());
    EXPECT_FALSE(draw.isCharaTarget());
    EXPECT_TRUE(draw.isChara(4, 1, 2, 3));
    // The last field takes part in the comparison, so -1 is no wildcard: it fails against the 3
    // held here.
    EXPECT_FALSE(draw.isChara(4, 1, 2, -1));
    EXPECT_FALSE(draw.isChara(4, 1, 3, 3));

    const EdTarget chara{-1, 4, 1, 2, 5, -1};
    EXPECT_TRUE(chara.isCharaTarget());
    EXPECT_TRUE(chara.isChara(4, 1, 2, -1));

    // Since -1 means unset, asking an empty target for id -1 must not count as a match.
    const EdTarget none;
    EXPECT_FALSE(none.hasTarget());
    EXPECT_FALSE(none.isCg(-1));
    EXPECT_FALSE(none.isChara(-1, -1, -1, -1));
}

TEST(EdHistoryText, ReadsWhatPythonWrites) {
    // The time is 9223372036854788153, too large for a signed 64-bit number, so the reader has to
    // parse it unsigned. The text goes out through write and not print, because a trailing newline
    // would become part of the position text.
    const std::string written = host::test::commandOutput(
        "python3 -c \"import sys; sys.stdout.write('%d\\f%s\\f%s' % (2**63 + 12345, '1,-1,7,2,3,-12345,4', "
        "'4,0;300,0,0,800,600;0;0;0;0'))\"");
    ASSERT_FALSE(written.empty());
    EdHistory entry;
    ASSERT_TRUE(entry.fromText(written.c_str()));
    EXPECT_EQ(entry.getValue(), (1ULL << 63) + 12345);
    EXPECT_EQ(entry.target, (EdTarget{-1, 7, 2, 3, -12345, 4}));
    EXPECT_STREQ(entry.posText.getText(), "4,0;300,0,0,800,600;0;0;0;0");

    FCString again;
    entry.toText(again);
    EXPECT_EQ(std::string(again.getText()), written);
}

TEST(EdHistoryText, WritesWhatPythonReads) {
    EdHistory entry;
    // Both 32-bit halves are full, which gives 2^64 - 1, the largest time the text must carry. The
    // low half comes first, as set(100, 0) in a later test gives 100.
    entry.set(0xFFFFFFFFu, 0xFFFFFFFFu);
    entry.target = EdTarget{512, -1, -1, -1, -12345, -1};
    entry.posText.append("4,0;-1;0;0;0;0");
    FCString text;
    entry.toText(text);
    const std::string path = ::testing::TempDir() + "edhistory.txt";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(text.getText(), 1, static_cast<std::size_t>(text.getLength()), file);
    std::fclose(file);
    // Python unpacks the split text into exactly three names, so a missing or additional form feed
    // would end it with an error instead of the expected line.
    const std::string read = host::test::commandOutput(
        "python3 -c \"import sys; t, g, p = open(sys.argv[1]).read().split('\\f'); "
        "print(int(t) == 2**64 - 1, g, p)\" " + path);
    EXPECT_EQ(read, "True 1,512,-1,-1,-1,-12345,-1 4,0;-1;0;0;0;0\n");
}

TEST(EdHistoryText, TextsWithoutBothFormFeedsReadEmpty) {
    // This text has both form feeds and fails by length alone: its last part already fills
    // kMostTextBytes, and the parts before it push the whole over the limit.
    const std::string tooLong = "1\f1,2,-1,-1,-1,-12345,-1\f" + std::string(EdHistory::kMostTextBytes, '0');
    const char* const texts[] = {
        nullptr, "", "130000000000000000", "130000000000000000\f1,2,-1,-1,-1,-12345,-1", tooLong.c_str(),
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text ? std::string(text).substr(0, 60) : "(null)");
        EdHistory entry;
        // The entry is filled beforehand to show what a refused text does to it: target and
        // position text are emptied, while the time keeps its 100.
        entry.set(100, 0);
        entry.target.cgId = 300;
        entry.posText.append("4,0;300,0,0,1,1;0;0;0;0");
        EXPECT_FALSE(entry.fromText(text));
        EXPECT_FALSE(entry.target.hasTarget());
        EXPECT_TRUE(entry.posText.isEmpty());
        EXPECT_EQ(entry.getValue(), 100u);
    }
}

TEST(EdHistoryText, EmptyPartsAndFurtherFormFeeds) {
    EdHistory entry;
    // Two form feeds with nothing around them are enough for success; the empty time reads as 0.
    ASSERT_TRUE(entry.fromText("\f\f"));
    EXPECT_EQ(entry.getValue(), 0u);
    EXPECT_FALSE(entry.target.hasTarget());
    EXPECT_TRUE(entry.posText.isEmpty());

    // The position text keeps whatever follows the second form feed.
    ASSERT_TRUE(entry.fromText("5\f5,-1,-1,-1,-12345\fa\fb"));
    EXPECT_EQ(entry.getValue(), 5u);
    EXPECT_TRUE(entry.target.isCg(5));
    EXPECT_STREQ(entry.posText.getText(), "a\fb");
}

TEST(PinPointState, StartsUnpinnedAndClears) {
    PinPoint pin;
    EXPECT_FALSE(pin.isPinned());
    pin.x = 400;
    pin.y = 300;
    // A picture coordinate is set too, because clear has to reset it along with the pin itself.
    pin.picX = 123.25;
    EXPECT_TRUE(pin.isPinned());
    pin.clear();
    EXPECT_FALSE(pin.isPinned());
    EXPECT_EQ(pin.picX, 0.0);
}
