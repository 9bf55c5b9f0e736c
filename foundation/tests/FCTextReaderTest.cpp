// The whole-file line reader: normalising, trimming, counting lines, and
// reading text of another code page than the global one.
#include "foundation/FCTextReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/FCFile.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::TempDrive;

// A line with the number the reader gave it; the defaulted comparison lets whole vectors be
// compared at once.
struct Line {
    std::string text;
    pf::DWORD number;
    bool operator==(const Line&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Line& line) {
    return os << line.number << ":" << line.text;
}

// Reads to the end and copies each text into a string, since the reader reuses its current line
// for the next one. Code page 0 stands for the global one.
std::vector<Line> readAll(FCTextReader& reader, int flags, pf::UINT codePage = 0) {
    std::vector<Line> lines;
    while (reader.readLine(flags, codePage)) lines.push_back({reader.getLine().getText(), reader.getLineNumber()});
    return lines;
}

std::vector<Line> readAllRaw(FCTextReader& reader, bool trim) {
    std::vector<Line> lines;
    while (reader.readRawLine(trim)) lines.push_back({reader.getLine().getText(), reader.getLineNumber()});
    return lines;
}

TEST(FCTextReader, ReadLineSkipsEmptyLinesButCountsThem) {
    FCTextReader reader;
    reader.setText("first\n\n  \nlast\n");
    // The third line holds only blanks and is skipped like the empty second one, so trimming comes
    // before the test for emptiness. Both still count, which makes "last" number 4. The final LF
    // starts no further line.
    EXPECT_EQ(readAll(reader, 3), (std::vector<Line>{{"first", 1}, {"last", 4}}));
    EXPECT_FALSE(reader.readLine(3));

    // A new text restarts the numbering at 1.
    reader.setText("a\n\n\tb");
    EXPECT_EQ(readAll(reader, FCTextReader::kKeepEmptyLines | 3),
              (std::vector<Line>{{"a", 1}, {"", 2}, {"b", 3}}));
}

TEST(FCTextReader, TrimFlagsChooseTheCharacters) {
    // Trimming stops at the first character outside the chosen set. For blank, tab, blank, x, the
    // space flag alone removes one blank and stops at the tab, while the tab flag alone removes
    // nothing because a blank comes first.
    const struct {
        int flags;
        std::string line;
    } cases[] = {
        {0, " \t x"},
        {FCTextReader::kTrimSpace, "\t x"},
        {FCTextReader::kTrimTab, " \t x"},
        {FCTextReader::kTrimTab | FCTextReader::kTrimSpace, "x"},
        {FCTextReader::kTrimOwnSet, "x"},
    };
    for (const auto& c : cases) {
        FCTextReader reader;
        reader.setText(" \t x");
        ASSERT_TRUE(reader.readLine(c.flags));
        EXPECT_EQ(std::string(reader.getLine().getText()), c.line) << c.flags;
    }
}

// The full-width space is that of the code page the text is read in: in
// 1252 the same two bytes are two letters and stay.
TEST(FCTextReader, FullWidthSpaceFollowsTheCodePage) {
    const struct {
        const char* text;
        pf::UINT codePage;
        std::string line;
    } cases[] = {
        {"\x81\x40\x81\x40x", 932, "x"},
        {"\xA1\xA1x", 936, "x"},
        {"\x81\x40x", 1252, "\x81\x40x"},
        {"\x81\x40x", 0, "x"},
    };
    for (const auto& c : cases) {
        FCTextReader reader;
        reader.setText(c.text);
        ASSERT_TRUE(reader.readLine(FCTextReader::kTrimFullWidthSpace, c.codePage));
        EXPECT_EQ(std::string(reader.getLine().getText()), c.line) << c.codePage;
    }
}

// An accented letter of 1252 is a lead byte in 932; read in its own code
// page the LF after it still ends the line.
TEST(FCTextReader, LinesOfAnotherCodePageSplitAtTheirOwnLineEnds) {
    FCTextReader reader;
    // In the first line a lone lead byte stands right before the line end, where 932 would look
    // for its second byte. In the second line EF and E9 could pair with each other.
    reader.setText("caf\xE9\r\nna\xEF\xE9\nend");
    EXPECT_EQ(readAll(reader, 3, 1252),
              (std::vector<Line>{{"caf\xE9", 1}, {"na\xEF\xE9", 2}, {"end", 3}}));
}

TEST(FCTextReader, NormaliseTurnsCrLfIntoLfAndLoneCrOnRequest) {
    FCTextReader reader;
    reader.setText("a\r\nb\rc\r");
    // Setting the text already turns CR LF into LF; a CR on its own stays until normalize is
    // called with the flag.
    EXPECT_STREQ(reader.getText().getText(), "a\nb\rc\r");
    reader.normalize(FCTextReader::kLoneCrToLf);
    EXPECT_STREQ(reader.getText().getText(), "a\nb\nc\n");

    // Without the rewind the reader goes on from the same character.
    reader.setText("one\r\ntwo\rthree");
    ASSERT_TRUE(reader.readLine(3));
    reader.normalize(FCTextReader::kLoneCrToLf);
    EXPECT_EQ(readAll(reader, 3), (std::vector<Line>{{"two", 2}, {"three", 3}}));
    reader.normalize(FCTextReader::kRewind);
    EXPECT_EQ(reader.getLineNumber(), 0u);
    EXPECT_TRUE(reader.getLine().isEmpty());
    ASSERT_TRUE(reader.readLine(3));
    EXPECT_STREQ(reader.getLine().getText(), "one");
}

TEST(FCTextReader, RawLinesCountTheEmptyLinesBeforeThem) {
    FCTextReader reader;
    reader.setText("a\n\n\n  b\nc");
    EXPECT_EQ(readAllRaw(reader, true), (std::vector<Line>{{"a", 1}, {"b", 4}, {"c", 5}}));
    reader.setText("\n x \n");
    EXPECT_EQ(readAllRaw(reader, false), (std::vector<Line>{{" x ", 2}}));
}

TEST(FCTextReader, OpenAndLoadReadFiles) {
    TempDrive drive('T');
    drive.writeFile("list.txt", "head\r\nbody\r\ntail");
    FCTextReader reader;
    reader.open("T:\\list.txt");
    EXPECT_EQ(readAll(reader, 3), (std::vector<Line>{{"head", 1}, {"body", 2}, {"tail", 3}}));

    FCFile file("T:\\list.txt", pf::OPEN_EXISTING, pf::GENERIC_READ, pf::FILE_SHARE_READ);
    // "head" and its CR LF take 6 bytes, so the next 6 are "body" with its line end. The loaded
    // part is numbered from 1 and "tail" stays outside it.
    file.seek(pf::FILE_BEGIN, 6);
    reader.load(file, 6);
    EXPECT_EQ(readAll(reader, 3), (std::vector<Line>{{"body", 1}}));
}

}  // namespace
