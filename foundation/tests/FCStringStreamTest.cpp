/*
 * Checks how an FCString is written to an FCFile and read back. The tests build records by hand
 * from little-endian words and raw text, put them in a file on a temporary drive, and run load or
 * peekLength on them; one round trip uses a memory file instead. A current record is the word
 * 0x7FFFFFFF, an encoding word, a byte count that includes the final zero, and the text; an older
 * record has only the count and the text. A refused load must change neither the string nor the
 * file position.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/FCFile.h"
#include "foundation/FCString.h"
#include "platform/text/CodePage.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::TempDrive;

// Puts the low byte first whatever the host's byte order, so word(0x100) gives the bytes 00 01 00
// 00.
std::string word(pf::DWORD v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
}

class FCStringStreamTest : public ::testing::Test {
protected:
    // A file on the test drive holding the bytes, opened for reading.
    FCFile& fileWith(const std::string& bytes) {
        // Later calls rewrite the same s.bin and reopen the one file_ member, so a reference from
        // an earlier call names the same object.
        drive_.writeFile("s.bin", bytes);
        EXPECT_EQ(file_.openRead("T:\\s.bin"), 0u);
        return file_;
    }

    // Declared before file_ and therefore destroyed after it: the drive outlasts the file opened
    // on it.
    TempDrive drive_{'T'};
    FCFile file_;
};

TEST_F(FCStringStreamTest, SavesCurrentFormByteForByte) {
    FCFile out;
    ASSERT_EQ(out.openAlways("T:\\out.bin"), 0u);
    FCString().save(out);
    FCString("abc").save(out);
    out.close();
    // The explicit sizes keep the embedded zeros, which would otherwise end the literals. An empty
    // string still stores its final zero, so its count is 1 and its record 4 + 4 + 4 + 1 = 13
    // bytes.
    const std::string expected = std::string("\xFF\xFF\xFF\x7F\0\0\0\0\x01\0\0\0\0", 13) +
                                 std::string("\xFF\xFF\xFF\x7F\0\0\0\0\x04\0\0\0abc\0", 16);
    EXPECT_EQ(drive_.readFile("out.bin"), expected);
}

TEST_F(FCStringStreamTest, LoadsWhatWasSaved) {
    FCFile file;
    ASSERT_EQ(file.openMemory(64, nullptr), 0);
    FCString("first").save(file);
    FCString().save(file);
    FCString("\x95\x5C\x8E\xA6").save(file);  // "表示" in code page 932
    file.seek(pf::FILE_BEGIN, 0);
    FCString s("old");
    EXPECT_TRUE(s.load(file));
    EXPECT_STREQ(s.getText(), "first");
    EXPECT_TRUE(s.load(file));
    EXPECT_STREQ(s.getText(), "");
    EXPECT_TRUE(s.load(file));
    EXPECT_STREQ(s.getText(), "\x95\x5C\x8E\xA6");
    // Ending exactly at the file's size shows that each load consumed its whole record, final zero
    // included.
    EXPECT_EQ(file.getPosition(), file.getSize());
}

TEST_F(FCStringStreamTest, LoadsOlderForm) {
    FCFile& file = fileWith(word(4) + std::string("xyz\0", 4) + word(1) + std::string(1, '\0'));
    FCString s;
    EXPECT_TRUE(s.load(file));
    EXPECT_STREQ(s.getText(), "xyz");
    EXPECT_TRUE(s.load(file));
    EXPECT_TRUE(s.isEmpty());
}

TEST_F(FCStringStreamTest, ConvertsUtf8RecordToActiveCodePage) {
    const std::string utf8 = "日本語";
    FCFile& file = fileWith(word(0x7FFFFFFF) + word(1) + word(static_cast<pf::DWORD>(utf8.size()) + 1) + utf8 +
                            std::string(1, '\0') +
                            // Only the low byte of the encoding counts: 0x100 is the code page.
                            word(0x7FFFFFFF) + word(0x100) + word(3) + std::string("\x93\xFA\0", 3));
    FCString s;
    EXPECT_TRUE(s.load(file));
    EXPECT_STREQ(s.getText(), "\x93\xFA\x96\x7B\x8C\xEA");  // code page 932
    EXPECT_TRUE(s.load(file));
    EXPECT_STREQ(s.getText(), "\x93\xFA");

    pf::setActiveCodePage(pf::CP_WESTERN);
    // The count is 4: two bytes for the accented letter, one for the t and one for the zero.
    FCFile& again = fileWith(word(0x7FFFFFFF) + word(1) + word(4) + std::string("\xC3\xA9t\0", 4));
    EXPECT_TRUE(s.load(again));
    EXPECT_STREQ(s.getText(), "\xE9t");  // "ét" in code page 1252
}

TEST_F(FCStringStreamTest, BadRecordsLeaveStringAndPositionAlone) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"count 0", word(0x7FFFFFFF) + word(0) + word(0) + "abc"},
        {"older count 0", word(0) + "abc"},
        {"count past the end", word(0x7FFFFFFF) + word(0) + word(10) + std::string("abc\0", 4)},
        {"older count past the end", word(0x7FFFFFF0) + "abcd"},
        {"huge count", word(0x7FFFFFFF) + word(0) + word(0xFFFFFFFF) + "abcd"},
        {"header cut", word(0x7FFFFFFF) + word(0) + "\x01"},
        {"word cut", std::string("\x05\0", 2)},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The three bytes of padding put the record at offset 3, so a load that rewound to the
        // start of the file would be caught.
        FCFile& file = fileWith("pad" + c.bytes);
        file.seek(pf::FILE_BEGIN, 3);
        FCString s("kept");
        EXPECT_FALSE(s.load(file));
        EXPECT_STREQ(s.getText(), "kept");
        EXPECT_EQ(file.getPosition(), 3u);
    }
}

TEST_F(FCStringStreamTest, LoadForcesFinalZero) {
    // The count covers "abc" with no zero after it: the last byte becomes it.
    FCFile& file = fileWith(word(0x7FFFFFFF) + word(0) + word(3) + "abc" + "tail");
    FCString s;
    EXPECT_TRUE(s.load(file));
    EXPECT_STREQ(s.getText(), "ab");
    // Twelve header bytes plus the three counted ones; the tail stays unread.
    EXPECT_EQ(file.getPosition(), 15u);
}

TEST_F(FCStringStreamTest, PeekLengthReadsOlderCountAndKeepsPosition) {
    // The first count is at offset 1, its six bytes fill 5 to 10, and the second count is at 11.
    // The length reported is the count less its final zero, 6 - 1 = 5.
    FCFile& file = fileWith("p" + word(6) + "hello" + std::string(1, '\0') + word(0));
    file.seek(pf::FILE_BEGIN, 1);
    EXPECT_EQ(FCString::peekLength(file), 5);
    EXPECT_EQ(file.getPosition(), 1u);
    file.seek(pf::FILE_BEGIN, 11);
    // A count of 0 gives 0, not -1.
    EXPECT_EQ(FCString::peekLength(file), 0);
    file.seek(pf::FILE_END, 0);
    EXPECT_EQ(FCString::peekLength(file), 0);
}

TEST_F(FCStringStreamTest, ClosedFileIsLeftAlone) {
    FCFile closed;
    FCString s("kept");
    s.save(closed);
    EXPECT_FALSE(s.load(closed));
    EXPECT_STREQ(s.getText(), "kept");
    EXPECT_EQ(FCString::peekLength(closed), 0);
}

}  // namespace
