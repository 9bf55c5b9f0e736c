// The message table: loading table files of each language from the
// program's folder (fixtures converted by iconv) and replacing the keys.
#include "foundation/FCMessageTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/tests/IconvText.h"
#include "foundation/tests/FCStringText.h"

namespace {

using fcstringtest::text;

// The message table is reached through static calls and so is shared by all tests. It is emptied
// before and after each one, and no slot or code page carries over from one test to the next.
class FCMessageTableTest : public ::testing::Test {
protected:
    void SetUp() override { FCMessageTable::clear(); }

    void TearDown() override {
        // The fixtures lie beside the test program rather than in a temporary folder, so each one
        // written has to be deleted here.
        for (const std::string& file : files_) std::remove(file.c_str());
        FCMessageTable::clear();
    }

    // A table file beside the test program, named after the running test so
    // that tests running side by side never share one.
    std::string writeTable(const char* language, const std::string& bytes) {
        const std::string name = std::string("MT_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // On Linux this link names the running executable, and load looks for its files in that
        // program's folder, whatever the current folder is.
        const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
        const std::string path = (folder / (name + "." + language)).string();
        // The unnamed stream closes at the end of this statement, so the bytes are in the file
        // before a test calls load.
        std::ofstream(path, std::ios::binary) << bytes;
        files_.push_back(path);
        // The name goes back without folder or extension, because load finds both itself: 932
        // leads to NAME.JP, 1252 to NAME.EN and 936 to NAME.CNS.
        return name;
    }

    static std::string cp932(const std::string& utf8) { return iconvFromUtf8(utf8, "CP932"); }

private:
    std::vector<std::string> files_;
};

TEST_F(FCMessageTableTest, LoadsSectionsContinuationsAndDropsOutOfRangeSlots) {
    // .M starts messages, with slots 0 to 127, and .V starts numbers, with slots 0 to 15; the
    // section letter may be lower case. A + line continues the entry above it, and text after a
    // second tab is dropped. Slots and values may be hexadecimal: 0x7F is slot 127 and 0x80 is the
    // value 128.
    const std::string name = writeTable("JP", cp932(
        "; 見出し\r\n"
        ".M\r\n"
        "1\tこんにちは、%1さん\r\n"
        "+\t二行目\r\n"
        "2\t%1-%2\r\n"
        "3\t表示\t末尾の注釈\r\n"
        "  4\t  字下げ\r\n"
        "200\t捨てる\r\n"
        "ignored line\r\n"
        ".V\r\n"
        "5\t10\r\n"
        "16\t99\r\n"
        "+\t無視\r\n"
        "0\t0x80\r\n"
        ".m\r\n"
        "0x7F\t最後\r\n"));
    // Code page 0 picks the Japanese file, and the table then reports 932.
    FCMessageTable::load(0, name.c_str());
    EXPECT_EQ(FCMessageTable::getCodePage(), 932u);
    EXPECT_EQ(text(FCMessageTable::get(1, 0)), cp932("こんにちは、%1さん\n二行目"));
    EXPECT_EQ(text(FCMessageTable::get(3, 0)), cp932("表示"));
    EXPECT_EQ(text(FCMessageTable::get(4, 0)), cp932("字下げ"));
    EXPECT_EQ(text(FCMessageTable::get(127, 0)), cp932("最後"));
    // Slot 200 must be dropped, not wrapped round: 200 - 128 = 72 would show the text if only the
    // low seven bits were kept.
    EXPECT_EQ(text(FCMessageTable::get(200 - 128, 0)), "");
    EXPECT_EQ(FCMessageTable::getNumber(5), 10);
    EXPECT_EQ(FCMessageTable::getNumber(0), 128);
    // Slot 16 is one past the last number. Both it and its neighbour 15 read 0, so the entry was
    // not moved into the last slot either.
    EXPECT_EQ(FCMessageTable::getNumber(16), 0);
    EXPECT_EQ(FCMessageTable::getNumber(15), 0);

    // The second parameter is the count of the arguments that follow. With 0, as above, the keys
    // stay in the text.
    EXPECT_EQ(text(FCMessageTable::get(1, 1, cp932("太郎").c_str())), cp932("こんにちは、太郎さん\n二行目"));

    // A second load replaces only the slots its file names.
    const std::string again = writeTable("EN", ".V\n5\t-3\n");
    // This file holds one number and ends its line with a bare line feed. Message 3 from the first
    // load has to survive it.
    FCMessageTable::load(1252, again.c_str());
    EXPECT_EQ(FCMessageTable::getNumber(5), -3);
    EXPECT_EQ(text(FCMessageTable::get(3, 0)), cp932("表示"));

    FCMessageTable::clear();
    EXPECT_EQ(FCMessageTable::getNumber(0), 0);
    EXPECT_EQ(text(FCMessageTable::get(1, 0)), "");
}

TEST_F(FCMessageTableTest, MissingFilesAndNamesLeaveTheTable) {
    const std::string name = writeTable("CNS", "1\tkept\n");
    FCMessageTable::load(936, name.c_str());
    // A failed load must not switch the code page either: the table keeps 936 along with its text.
    FCMessageTable::load(932, name.c_str());  // no JP file
    FCMessageTable::load(936, nullptr);
    FCMessageTable::load(437, name.c_str());
    EXPECT_EQ(text(FCMessageTable::get(1, 0)), "kept");
    EXPECT_EQ(FCMessageTable::getCodePage(), 936u);
}

// The table is read and searched in its own code page while the code page
// global stays: an accented 1252 letter (a 932 lead byte) neither swallows
// the line end nor the key after it.
TEST_F(FCMessageTableTest, EnglishTableUsesItsOwnCodePage) {
    const std::string name = writeTable("EN", iconvFromUtf8("1\tcafé\n2\tcafé%1\n3\tnext\n", "CP1252"));
    FCMessageTable::load(1252, name.c_str());
    EXPECT_EQ(FCString::getCodePage(), 932u);
    EXPECT_EQ(text(FCMessageTable::get(1, 0)), "caf\xE9");
    EXPECT_EQ(text(FCMessageTable::get(2, 1, "!")), "caf\xE9!");
    EXPECT_EQ(text(FCMessageTable::get(3, 0)), "next");
}

TEST_F(FCMessageTableTest, KeysAreWholeNumbersAndArgumentsAreNeverSearched) {
    const std::string name = writeTable("JP", "1\t%1-%2\n2\t%10/%1/%01/%0/%\n3\t%2%1%3\n");
    FCMessageTable::load(932, name.c_str());
    // With ten arguments %10 is the tenth, "j", and not the first followed by a 0. A leading zero,
    // the number 0 and a lone percent sign make no key and stay as written.
    EXPECT_EQ(text(FCMessageTable::get(2, 10, "a", "b", "c", "d", "e", "f", "g", "h", "i", "j")),
              "j/a/%01/%0/%");
    // With a single argument there is no tenth, so %10 is read as %1 followed by the character 0,
    // which gives "a0".
    EXPECT_EQ(text(FCMessageTable::get(2, 1, "a")), "a0/a/%01/%0/%");
    // The inserted "%2" is not searched again; otherwise the result would be "x-x".
    EXPECT_EQ(text(FCMessageTable::get(1, 2, "%2", "x")), "%2-x");
    // A null argument counts as empty text and still uses up its key.
    EXPECT_EQ(text(FCMessageTable::get(1, 2, nullptr, "x")), "-x");
    // %3 lies beyond the two arguments given and stays in the text.
    EXPECT_EQ(text(FCMessageTable::get(3, 2, "A", "B")), "BA%3");
    EXPECT_EQ(text(FCMessageTable::get(128, 0)), "");
    EXPECT_EQ(text(FCMessageTable::get(-1, 0)), "");
}

TEST_F(FCMessageTableTest, FormatLettersTypeTheArguments) {
    const std::string name = writeTable("JP", "1\t%1-%2\n");
    FCMessageTable::load(932, name.c_str());
    EXPECT_EQ(text(FCMessageTable::getFormat(1, "Ix", 5, 255u)), "5-ff");
    EXPECT_EQ(text(FCMessageTable::getFormat(1, "iX", -7, 0xABCu)), "-7-ABC");
    EXPECT_EQ(text(FCMessageTable::getFormat(1, "Ss", "a", "b")), "a-b");
    EXPECT_EQ(text(FCMessageTable::getFormat(1, "?I", 7)), "-7");
    // An empty or null format still replaces %1 with empty text, while %2 stays as a key.
    EXPECT_EQ(text(FCMessageTable::getFormat(1, "")), "-%2");
    EXPECT_EQ(text(FCMessageTable::getFormat(1, nullptr)), "-%2");
    EXPECT_EQ(text(FCMessageTable::getFormat(128, "I", 1)), "");
}

}  // namespace
