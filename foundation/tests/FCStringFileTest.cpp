// FCString whole-file text: loadText and saveText, with and without the
// scramble after plain leading lines. Scrambled bytes come from
// tools/text-scramble-vector.py.
#include <gtest/gtest.h>

#include <string>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/FCString.h"
#include "foundation/FCTextFileParam.h"
#include "platform/kernel/LastError.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/ScopedFileFailure.h"
#include "platform/testing/TempDrive.h"
#include "foundation/tests/FCStringText.h"

namespace {

using platform::testing::messageBoxScript;
using platform::testing::ScopedFileFailure;
using platform::testing::TempDrive;

using fcstringtest::text;

// Each test gets a fresh temporary T: drive and moves whole texts between FCString and files, by
// path, through an open FCFile or through a FCTextFileParam record. Saving and loading must use
// the same key and the same number of plain lines, because the scramble begins after those lines.
// Saved bytes are mostly checked through drive_ and not just by loading them back, so an error
// made alike in both directions would still show. Failing calls need their message box answer
// queued beforehand.
class FCStringFileTest : public ::testing::Test {
protected:
    TempDrive drive_{'T'};
};

TEST_F(FCStringFileTest, PlainTextRoundTrip) {
    // The pair 95 5C ends in a backslash byte and the lines end in CR LF, so any translation on
    // the way would change the bytes.
    const std::string content = "first line\r\n\x95\x5C\r\nlast";
    FCString s(content.c_str());
    s.saveText("T:\\plain.txt");
    EXPECT_EQ(drive_.readFile("plain.txt"), content);
    FCString loaded("old");
    loaded.loadText("T:\\plain.txt");
    EXPECT_EQ(text(loaded), content);
    EXPECT_EQ(loaded.getCursor(), loaded.getText());
}

// Two plain lines and nothing after them: nothing to scramble. With more
// text the first two lines stay readable and the rest is scrambled from its
// own first byte.
TEST_F(FCStringFileTest, KeyedSaveScramblesAfterThePlainLines) {
    struct Case {
        std::string content;
        // When the text has no more lines than this, nothing is scrambled, as the row with 5
        // shows.
        int plainLines;
        // The scramble keeps the length: after two plain lines the ten bytes of "three\nfour" are
        // again ten bytes on disk.
        std::string onDisk;
    };
    const Case cases[] = {
        {"one\ntwo\n", 2, "one\ntwo\n"},
        {"one\ntwo", 2, "one\ntwo"},
        {"one\ntwo\nthree\nfour", 2, "one\ntwo\n\xD1\xD0\xE4\x2B\x56\x05\x66\xDB\x5D\xC9"},
        {"one\ntwo\nthree\nfour", 0,
         "\xBD\xDC\xCA\x50\x47\xBB\xF6\x82\x1D\xA1\x39\x59\xB2\x82\x99\xED\x5D\x27"},
        {"one\ntwo\nthree\nfour", 5, "one\ntwo\nthree\nfour"},
    };
    for (const Case& c : cases) {
        FCString s(c.content.c_str());
        s.saveText("T:\\keyed.txt", 99, c.plainLines);
        EXPECT_EQ(drive_.readFile("keyed.txt"), c.onDisk) << c.plainLines;
        EXPECT_EQ(text(s), c.content);
        FCString loaded;
        // The 0 is the length and means everything up to the end of the file; the key comes after
        // it.
        loaded.loadText("T:\\keyed.txt", 0, 99, c.plainLines);
        EXPECT_EQ(text(loaded), c.content) << c.plainLines;
    }
}

TEST_F(FCStringFileTest, KeyedSaveNeverChangesTheCallersText) {
    FCString s("head\nsecret part");
    // The copy would show it if saving scrambled text that both strings use, and the pointer check
    // below shows that the caller's text was not moved either.
    FCString shared(s);
    const char* before = s.getText();
    s.saveText("T:\\k.txt", 5, 1);
    EXPECT_EQ(s.getText(), before);
    EXPECT_STREQ(s.getText(), "head\nsecret part");
    EXPECT_STREQ(shared.getText(), "head\nsecret part");
}

// A write that fails leaves the string as it was, the old file whole and no
// temporary file behind.
TEST_F(FCStringFileTest, FailedSaveLeavesTextAndOldFile) {
    drive_.writeFile("keep.txt", "old contents of the file");
    FCString s("head\nsecret part");
    {
        // The first write call fails with a full disk. The queued cancel answer to the write box
        // then turns the failure into the exception.
        ScopedFileFailure failure(pf::FileCall::Write, 1, pf::ERROR_DISK_FULL);
        messageBoxScript().expect(pf::IDCANCEL, "FCFile - write");
        EXPECT_THROW(s.saveText("T:\\keep.txt", 5, 1), CannotWriteException);
    }
    EXPECT_STREQ(s.getText(), "head\nsecret part");
    EXPECT_EQ(drive_.readFile("keep.txt"), "old contents of the file");
    EXPECT_FALSE(drive_.exists("keep.txt.~0"));
}

TEST_F(FCStringFileTest, SaveReplacesALongerFileOfAnyCase) {
    drive_.writeFile("Data/Scene.TXT", "a much longer old text");
    FCString s("short");
    // The path differs from the existing name in case. The save must find that file and keep its
    // spelling, not create a second one beside it; the shorter text must also leave no tail of the
    // old one.
    s.saveText("T:\\DATA\\scene.txt");
    EXPECT_EQ(drive_.readFile("Data/Scene.TXT"), "short");
    EXPECT_FALSE(drive_.exists("Data/scene.txt"));
    EXPECT_FALSE(drive_.exists("Data/Scene.TXT.~0"));
}

TEST_F(FCStringFileTest, OpenFileFormsWorkAtThePositionAndLeaveTheFileOpen) {
    drive_.writeFile("f.txt", "0123456789");
    FCFile file;
    ASSERT_EQ(file.openAlways("T:\\f.txt"), 0u);
    // FCFile::seek takes the origin first, the reverse of FCString::seek.
    file.seek(pf::FILE_BEGIN, 2);
    FCString s;
    // Three bytes are read from position 2, which leaves the position at 5 for the next load.
    s.loadText(file, 3);
    EXPECT_STREQ(s.getText(), "234");
    EXPECT_EQ(file.getPosition(), 5u);
    // Length 0 reads from the position to the end, not an empty text.
    s.loadText(file, 0);
    EXPECT_STREQ(s.getText(), "56789");
    s.loadText(file, 100);  // at the end: empty
    EXPECT_STREQ(s.getText(), "");

    // Saving writes at the position and cuts the file there.
    file.seek(pf::FILE_BEGIN, 4);
    // Two bytes go in at position 4 and the file ends there, so "456789" is replaced by "ab".
    FCString("ab").saveText(file, 0, 0);
    ASSERT_TRUE(file.isOpen());
    file.close();
    EXPECT_EQ(drive_.readFile("f.txt"), "0123ab");
}

TEST_F(FCStringFileTest, ClosedFileAndNegativeLengthDoNothing) {
    FCFile closed;
    FCString s("kept");
    s.loadText(closed, 0, 0, 0);
    s.saveText(closed, 0, 0);
    EXPECT_STREQ(s.getText(), "kept");

    drive_.writeFile("n.txt", "data");
    FCFile file;
    ASSERT_EQ(file.openRead("T:\\n.txt"), 0u);
    // A negative length leaves the string alone, unlike a read at the end of the file, which
    // empties it.
    s.loadText(file, -1);
    EXPECT_STREQ(s.getText(), "kept");
}

TEST_F(FCStringFileTest, MissingFileShowsTheOpenBoxAndCancelThrows) {
    FCString s("kept");
    messageBoxScript().expect(pf::IDCANCEL, "FCFile - open", "見付かりません");
    // Cancelling the open box raises the exception before the string is touched.
    EXPECT_THROW(s.loadText("T:\\missing.txt"), CannotOpenException);
    EXPECT_STREQ(s.getText(), "kept");
}

TEST_F(FCStringFileTest, TextEndsAtAZeroByte) {
    // The explicit length 7 is needed to get the zero byte and the text after it into the file.
    drive_.writeFile("z.txt", std::string("abc\0def", 7));
    FCString s;
    s.loadText("T:\\z.txt");
    EXPECT_STREQ(s.getText(), "abc");
}

TEST_F(FCStringFileTest, Utf8RecordIsConverted) {
    drive_.writeFile("u.txt", "\xE8\xA1\xA8\xE7\xA4\xBA");  // "表示" in UTF-8
    FCTextFileParam param;
    EXPECT_EQ(param.getFlags(), 0x20000000u);
    EXPECT_FALSE(param.isUtf8());
    // The encoding has to be set before loadText, which uses it to choose the conversion; the
    // record starts out as not UTF-8.
    param.setEncoding(FCTextFileParam::kEncodingUtf8);
    param.openOwnFile("T:\\u.txt", pf::OPEN_EXISTING, pf::GENERIC_READ, pf::FILE_SHARE_READ,
                      pf::FILE_ATTRIBUTE_NORMAL);
    FCString s;
    s.loadText(param);
    // Six UTF-8 bytes become the four bytes of the same two characters in code page 932.
    EXPECT_STREQ(s.getText(), "\x95\x5C\x8E\xA6");
    EXPECT_TRUE(param.getFlags() & FCTextFileParam::kOwnsFile);
}

TEST_F(FCStringFileTest, RecordFlags) {
    FCTextFileParam param;
    param.setSpareFlag(true);
    EXPECT_TRUE(param.hasSpareFlag());
    EXPECT_EQ(param.getFlags(), 0x20000002u);
    // Encoding 0 clears the bit a new record starts with, yet getEncoding still reports multibyte.
    // Once the spare flag is dropped too, no bits remain.
    param.setEncoding(0);
    EXPECT_EQ(param.getEncoding(), FCTextFileParam::kEncodingMultibyte);
    param.setSpareFlag(false);
    EXPECT_EQ(param.getFlags(), 0u);
}

TEST_F(FCStringFileTest, MemoryFileRoundTrip) {
    FCFile file;
    ASSERT_EQ(file.openMemory(4096, nullptr), 0);
    FCString("plain\nhidden").saveText(file, 42, 1);
    // Saving leaves the position behind the written text, so it must go back to the start before
    // loading.
    file.seek(pf::FILE_BEGIN, 0);
    FCString s;
    s.loadText(file, 0, 42, 1);
    EXPECT_STREQ(s.getText(), "plain\nhidden");
}

}  // namespace
