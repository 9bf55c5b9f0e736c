// Settings files: loading, the scrambled header, saving (also from the
// destructor), values that need blocks to read back, and ".configuration"
// files. Japanese fixtures are converted by iconv.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/FCString.h"
#include "foundation/UxZpw.h"
#include "foundation/tests/IconvText.h"
#include "platform/testing/TempDrive.h"
#include "foundation/tests/FCStringText.h"

namespace {

using platform::testing::TempDrive;

using fcstringtest::text;

// A getter leaves its output alone when the key is missing, so "<missing>" tells an absent key
// from one with an empty value.
std::string valueOf(const UxZpw& zpw, const char* key) {
    FCString out("<missing>");
    zpw.get(out, key);
    return text(out);
}

// A value as a table that only reads the file sees it.
std::string storedValue(const char* path, const char* key) {
    UxZpw zpw(path);
    // Without the save flag the destructor writes nothing, so looking at a file cannot change what
    // later checks read.
    zpw.flags = 0;
    return valueOf(zpw, key);
}

// The file as its own key unscrambles it: the first line plain, the rest
// scrambled with the key.
std::string unscrambled(const char* path, int key) {
    FCString loaded;
    loaded.loadText(path, 0, key, 1);
    return text(loaded);
}

class UxZpwFileTest : public ::testing::Test {
protected:
    // The drive is a member of the fixture, so it outlives the tables local to a test body, and
    // their saving destructors still find "T:".
    TempDrive drive_{'T'};
};

TEST_F(UxZpwFileTest, LoadsAJapaneseFileAndRemembersItsName) {
    // The expected value below is converted the same way, so the comparison is byte for byte in
    // CP932: the table hands text out in the encoding of the file.
    const std::string sjis = iconvFromUtf8("; 画面\r\ntitle = 表示テスト\r\nsize = 640, 480\r\n", "CP932");
    drive_.writeFile("screen.zpw", sjis);
    UxZpw zpw("T:\\screen.zpw");
    EXPECT_EQ(text(zpw.getFileName()), "T:\\screen.zpw");
    EXPECT_EQ(valueOf(zpw, "title"), iconvFromUtf8("表示テスト", "CP932"));
    pf::POINT size{};
    EXPECT_TRUE(zpw.getPoint(size, "size"));
    EXPECT_EQ(size.x, 640);
    EXPECT_EQ(size.y, 480);
}

TEST_F(UxZpwFileTest, UnchangedTablesAreNotWrittenBack) {
    // The comment, the blanks around "=" and the unsorted keys would all be lost in a rewrite, so
    // an equal text proves that nothing was written.
    const std::string original = "; kept comment\nb = 2\na = 1\n";
    drive_.writeFile("s.zpw", original);
    { UxZpw zpw("T:\\s.zpw"); }
    EXPECT_EQ(drive_.readFile("s.zpw"), original);
    {
        UxZpw zpw("T:\\s.zpw");
        zpw.set("a", "1");  // the same value
        zpw.remove("absent");
    }
    EXPECT_EQ(drive_.readFile("s.zpw"), original);
    {
        UxZpw zpw("T:\\s.zpw");
        zpw.setInt("c", 3);
        // The flag is cleared after the change, because the destructor looks at it only at the
        // end; the new "c" is dropped with the table.
        zpw.flags = 0;
    }
    EXPECT_EQ(drive_.readFile("s.zpw"), original) << "an owner that only reads clears the flag";
    {
        UxZpw zpw("T:\\s.zpw");
        zpw.setInt("a", 5);
    }
    // A real change rewrites the whole file: sorted, without blanks around "=" and without the
    // comment.
    EXPECT_EQ(drive_.readFile("s.zpw"), "a=5\nb=2\n");
}

TEST_F(UxZpwFileTest, MissingFileGivesFalseAndAnEmptyFileOnDestruction) {
    {
        UxZpw zpw;
        // A failed load still remembers the name, which is why the destructor has a place to
        // create the empty file.
        EXPECT_FALSE(zpw.load("T:\\new.zpw"));
        EXPECT_EQ(text(zpw.getFileName()), "T:\\new.zpw");
    }
    EXPECT_TRUE(drive_.exists("new.zpw"));
    EXPECT_EQ(drive_.readFile("new.zpw"), "");

    UxZpw zpw;
    EXPECT_FALSE(zpw.load(nullptr));
    // A failed load with macros keeps no name, unlike the plain load above. With no name of its
    // own, the table then has nothing to save to when the path is null.
    EXPECT_FALSE(zpw.load("T:\\gone.zpw", FCString("1.x")));
    EXPECT_TRUE(zpw.getFileName().isEmpty());
    EXPECT_FALSE(zpw.save(nullptr, false));
}

TEST_F(UxZpwFileTest, SaveWritesSortedLinesAndDeletesOrCreatesEmptyFiles) {
    UxZpw zpw;
    zpw.set("b", "2");
    zpw.set("B", "upper");
    zpw.set("a", "1");
    EXPECT_TRUE(zpw.save("T:\\out.zpw", true));
    // Keys are case-sensitive and sorted by byte value, so "B" comes before "a".
    EXPECT_EQ(drive_.readFile("out.zpw"), "B=upper\na=1\nb=2\n");
    EXPECT_EQ(text(zpw.getFileName()), "T:\\out.zpw");

    UxZpw empty;
    empty.flags = 0;
    // With true, an empty table deletes a file that exists, but creates an empty one where there
    // was none, as "none.zpw" shows. With false the file stays, even when it is saved a second
    // time.
    EXPECT_TRUE(empty.save("T:\\out.zpw", true));
    EXPECT_FALSE(drive_.exists("out.zpw"));
    EXPECT_TRUE(empty.save("T:\\none.zpw", true));
    EXPECT_EQ(drive_.readFile("none.zpw"), "");
    EXPECT_TRUE(empty.save("T:\\kept.zpw", false));
    EXPECT_TRUE(empty.save("T:\\kept.zpw", false));
    EXPECT_EQ(drive_.readFile("kept.zpw"), "");
}

TEST_F(UxZpwFileTest, SetFileNameMovesTheSaveAndCanSaveFirst) {
    drive_.writeFile("one.zpw", "k = 1\n");
    {
        UxZpw zpw("T:\\one.zpw");
        zpw.setInt("k", 2);
        // The true saves the pending k=2 under the old name before the name changes; the
        // destructor then writes the same table to the new one.
        zpw.setFileName("T:\\two.zpw", true);
        EXPECT_EQ(drive_.readFile("one.zpw"), "k=2\n");
    }
    EXPECT_EQ(drive_.readFile("two.zpw"), "k=2\n") << "a new file does not hold the table yet";
    {
        UxZpw zpw("T:\\two.zpw");
        zpw.setInt("k", 3);
        // A null name leaves the destructor without a target, so k=3 is lost and the file keeps 2.
        zpw.setFileName(nullptr, false);
    }
    EXPECT_EQ(drive_.readFile("two.zpw"), "k=2\n");
}

// Values that a plain line would change are written as blocks and read
// back as they were.
TEST_F(UxZpwFileTest, ValuesWithLineBreaksOrTabsReadBackUnchanged) {
    // Each value has something that a plain line or a careless block might alter: breaks, tabs, a
    // leading "=" or ";", or block marks inside the text. The last one uses a double-byte
    // character whose second byte equals a backslash.
    const std::vector<std::string> values{
        "first\nsecond\nthird", "\nafter a break", "a\tb", "tab at end\t", "=starts with equals",
        "==\tx", ";looks like a comment\tx", "x\n-->y\n<--\nz", "\nnext\tline",
        "plain", "", "\x95\x5C\n\x95\x5C\t\x95\x5C",
    };
    UxZpw zpw;
    // The index becomes part of the key, giving "v0" to "v11", so each value is stored under a key
    // of its own.
    for (std::size_t i = 0; i < values.size(); ++i) zpw.set("v", values[i].c_str(), static_cast<int>(i));
    zpw.set("after", "last");
    ASSERT_TRUE(zpw.save("T:\\blocks.zpw", false));
    UxZpw back("T:\\blocks.zpw");
    back.flags = 0;
    // Twelve values and "after" make 13 entries; a block that ended too early or too late would
    // change the count.
    EXPECT_EQ(back.getCount(), static_cast<int>(values.size()) + 1);
    for (std::size_t i = 0; i < values.size(); ++i) {
        FCString out;
        EXPECT_TRUE(back.get(out, "v", static_cast<int>(i)));
        EXPECT_EQ(text(out), values[i]) << i;
    }
    EXPECT_EQ(valueOf(back, "after"), "last");
    const std::string written = drive_.readFile("blocks.zpw");
    // A value with breaks but no tab uses a type 0 block: the first line stands after the "=", and
    // the breaks between lines are kept.
    EXPECT_NE(written.find("<--=0\nv0=first\nsecond\nthird\n-->\n"), std::string::npos) << written;
    // The text beside the key is cut at a tab, so this value moves to the next line. Type 1 joins
    // lines without a break, which keeps one from appearing before the "a".
    EXPECT_NE(written.find("<--=1\nv2\na\tb\n-->\n"), std::string::npos) << written;
}

// What no line or block can hold exactly keeps what the grammar allows, and
// never spills into other entries.
TEST_F(UxZpwFileTest, ValuesNoBlockHoldsNeverSpillIntoOtherKeys) {
    // Breaks of any kind come back as "\n". A line that is just "-->" would end the block, so it
    // gains a blank. Inside a block, empty lines, leading blanks and lines starting with ";" are
    // not kept. The last value needs a type 0 block for its break, and there the first line is cut
    // at its tab.
    const struct {
        std::string value;
        std::string readBack;
    } cases[] = {
        {"a\r\nb\rc", "a\nb\nc"},
        {"a\n-->\nb", "a\n--> \nb"},
        {"a\n\nb", "a\nb"},
        {"a\n  indented", "a\nindented"},
        {"a\n;hidden\nb", "a\nb"},
        {" leading", "leading"},
        {"two\tcells\nnext\tline", "two\nnext\tline"},
    };
    for (const auto& c : cases) {
        UxZpw zpw;
        zpw.flags = 0;
        zpw.set("k", c.value.c_str());
        // "z" sorts after "k" and is written behind it, so a block left open by "k" would swallow
        // it.
        zpw.set("z", "end");
        ASSERT_TRUE(zpw.save("T:\\lossy.zpw", false));
        UxZpw back("T:\\lossy.zpw");
        back.flags = 0;
        EXPECT_EQ(back.getCount(), 2) << c.value;
        EXPECT_EQ(valueOf(back, "k"), c.readBack) << c.value;
        EXPECT_EQ(valueOf(back, "z"), "end") << c.value;
    }
}

TEST_F(UxZpwFileTest, ScrambledHeaderIsRecognisedOnlyRightBeforeTheEquals) {
    const struct {
        std::string header;
        bool scrambled;
    } cases[] = {
        {"zpwtype=1,1234", true},
        {"  ZpwType=1, 1234", true},
        {"ZPWTYPE= 1 ,1234", true},
        {"zpwtype =1,1234", false},
        {"zpwtype=2,1234", false},
    };
    for (const auto& c : cases) {
        FCString file(c.header.c_str());
        file.append("\nwidth = 640\n");
        // The body is scrambled just where the header should be recognised, and stays plain with
        // key 0 otherwise. Either wrong decision would garble "width". The 1 leaves the header
        // line itself readable.
        file.saveText("T:\\h.zpw", c.scrambled ? 1234 : 0, 1);
        EXPECT_EQ(storedValue("T:\\h.zpw", "width"), "640") << c.header;
    }
    // The file is still the one from the last case, whose unrecognised header is read as an
    // ordinary entry.
    EXPECT_EQ(storedValue("T:\\h.zpw", "zpwtype"), "2,1234");
}

TEST_F(UxZpwFileTest, ScrambledFilesAreSavedScrambledWithTheirOwnHeader) {
    FCString file("ZpwType=1, 77\r\nb = 2\na = 1\n");
    file.saveText("T:\\sc.zpw", 77, 1);
    const std::string before = drive_.readFile("sc.zpw");
    {
        UxZpw zpw("T:\\sc.zpw");
        // The header line is also an entry of the table, and its value keeps the blank after the
        // comma.
        EXPECT_EQ(valueOf(zpw, "ZpwType"), "1, 77");
        EXPECT_EQ(valueOf(zpw, "a"), "1");
    }
    EXPECT_EQ(drive_.readFile("sc.zpw"), before) << "unchanged: not rewritten";
    {
        UxZpw zpw("T:\\sc.zpw");
        zpw.setInt("c", 3);
    }
    const std::string after = drive_.readFile("sc.zpw");
    // The first 14 characters are the header line with its break, now "\n" instead of "\r\n"; the
    // key 77 is unchanged.
    EXPECT_EQ(after.substr(0, 14), "ZpwType=1, 77\n");
    EXPECT_EQ(after.find("a=1"), std::string::npos) << "the body is not plain";
    EXPECT_EQ(unscrambled("T:\\sc.zpw", 77), "ZpwType=1, 77\na=1\nb=2\nc=3\n");
    EXPECT_EQ(storedValue("T:\\sc.zpw", "c"), "3");
}

TEST_F(UxZpwFileTest, KeyedLoadUnscramblesTheWholeFileAndNeverSaves) {
    FCString file("a = 1\nb = 2\n");
    // With 0 plain lines even the first line is scrambled, so no header can give the key away and
    // the caller has to pass it to load.
    file.saveText("T:\\k.zpw", 99, 0);
    const std::string stored = drive_.readFile("k.zpw");
    {
        UxZpw zpw;
        zpw.set("old", "x");
        zpw.load("T:\\k.zpw", 99);
        EXPECT_EQ(valueOf(zpw, "b"), "2");
        EXPECT_FALSE(zpw.contains("old"));
        EXPECT_FALSE(zpw.isSaveEnabled());
        EXPECT_TRUE(zpw.getFileName().isEmpty());
        zpw.setInt("b", 5);
        // Turning saving back on changes nothing here, because the keyed load left the table
        // without a file name.
        zpw.enableSave();
    }
    EXPECT_EQ(drive_.readFile("k.zpw"), stored);
    UxZpw plain;
    // A key of 0 counts as an ordinary load and keeps the name. The entries read from the
    // scrambled text are not checked.
    plain.load("T:\\k.zpw", 0);
    EXPECT_EQ(text(plain.getFileName()), "T:\\k.zpw");
}

TEST_F(UxZpwFileTest, LoadWithMacrosReadsTheFileAndNeverSaves) {
    drive_.writeFile("m.zpw", "path = %1%\\btn.gyu\n");
    {
        // "1.res\c" defines macro 1 as "res\c", which replaces "%1%". The later change is not
        // saved, so the mark survives in the file.
        UxZpw zpw("T:\\m.zpw", FCString("1.res\\c"));
        EXPECT_EQ(valueOf(zpw, "path"), "res\\c\\btn.gyu");
        zpw.set("path", "changed");
    }
    EXPECT_EQ(drive_.readFile("m.zpw"), "path = %1%\\btn.gyu\n");
}

TEST_F(UxZpwFileTest, ConfigurationFilesAddressKeysBySection) {
    // Keys before the first section or after "[]" get an empty section name, as in ".width".
    // Blanks are dropped at the start of a section name but kept at its end, hence "sound
    // .volume". A repeated key takes the later value, whereas in a ".zpw" text the first one wins.
    drive_.writeFile("app.configuration",
                     "width = 1\r\n"
                     "; comment\r\n"
                     "[view]\r\n"
                     "width = 640\r\n"
                     "width = 800\t; later wins\r\n"
                     "[ \t sound ]\r\n"
                     "volume\r\n"
                     "[]\r\n"
                     "tail = end\r\n");
    UxZpw zpw;
    zpw.set("kept", "yes");
    EXPECT_TRUE(zpw.loadConfiguration("T:\\app.configuration"));
    EXPECT_EQ(valueOf(zpw, ".width"), "1");
    EXPECT_EQ(valueOf(zpw, "view.width"), "800");
    EXPECT_EQ(valueOf(zpw, "sound .volume"), "");
    EXPECT_EQ(valueOf(zpw, ".tail"), "end");
    EXPECT_EQ(valueOf(zpw, "kept"), "yes");
    // The two widths of "view" count once, and "kept" is still there because this load adds to the
    // table: four keys from the file and one from before.
    EXPECT_EQ(zpw.getCount(), 5);
    EXPECT_EQ(text(zpw.getFileName()), "T:\\app.configuration");
    zpw.flags = 0;

    UxZpw missing;
    EXPECT_FALSE(missing.loadConfiguration("T:\\none.configuration"));
    EXPECT_TRUE(missing.getFileName().isEmpty());
}

TEST_F(UxZpwFileTest, ConfigurationLoadedUnchangedIsNotRewritten) {
    const std::string original = "[view]\nwidth = 640\n";
    drive_.writeFile("app.configuration", original);
    { UxZpw zpw; zpw.loadConfiguration("T:\\app.configuration"); }
    EXPECT_EQ(drive_.readFile("app.configuration"), original);
}

// An owner-only table replaces a file that others could read by one that
// only its owner may read.
TEST_F(UxZpwFileTest, AnOwnerOnlyTableWritesAFileOnlyItsOwnerMayRead) {
    drive_.writeFile("settings.dat", "a=1\n");
    UxZpw zpw("T:\\settings.dat");
    // The flag is added with |= so that the save flag stays set.
    zpw.flags |= UxZpw::kOwnerOnlyFlag;
    zpw.set("b", "2");
    ASSERT_TRUE(zpw.save(nullptr, false));
    struct stat written {};
    ASSERT_EQ(::stat(drive_.hostPath("settings.dat").c_str(), &written), 0);
    // The mask removes the file type bits from st_mode; 0600 is read and write for the owner
    // alone.
    EXPECT_EQ(written.st_mode & 0777, 0600u);
    EXPECT_EQ(drive_.readFile("settings.dat"), "a=1\nb=2\n");
}

}  // namespace
