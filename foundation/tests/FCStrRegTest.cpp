// String registers: creation, bad indices, and the stream form behind its
// tag.
#include "foundation/FCStrReg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/FCFile.h"
#include "platform/testing/MessageBoxScript.h"

namespace {

using platform::testing::messageBoxScript;

// Reads the whole file from its beginning and leaves the position at the end, so a caller must
// seek before reading again.
std::vector<unsigned char> contentOf(FCFile& file) {
    std::vector<unsigned char> bytes(file.getSize());
    file.seek(pf::FILE_BEGIN, 0);
    file.read(bytes.data(), static_cast<pf::DWORD>(bytes.size()));
    return bytes;
}

// A string record of the current form.
std::vector<unsigned char> record(const std::string& text) {
    // The length includes the terminator and is written as a single byte with three zeros behind
    // it, which limits text to 254 bytes.
    const auto n = static_cast<unsigned char>(text.size() + 1);
    std::vector<unsigned char> bytes{0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, n, 0, 0, 0};
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

// The count comes as raw bytes, so that a test can also pass a negative or cut one.
std::vector<unsigned char> stream(const std::string& tag, std::vector<unsigned char> count,
                                  const std::vector<std::string>& items) {
    std::vector<unsigned char> bytes = record(tag);
    bytes.insert(bytes.end(), count.begin(), count.end());
    for (const std::string& item : items) {
        const std::vector<unsigned char> r = record(item);
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    return bytes;
}

TEST(FCStrReg, CreateMakesEmptyStringsAndIgnoresCountsBelowOne) {
    FCStrReg reg;
    EXPECT_FALSE(reg.isCreated());
    reg.create(3);
    reg.item(2) = "kept";
    // Counts below one neither resize nor empty the register: three strings remain and "kept"
    // survives.
    reg.create(0);
    reg.create(-4);
    EXPECT_EQ(reg.getCount(), 3);
    EXPECT_STREQ(reg.item(2).getText(), "kept");
    reg.create(2);
    EXPECT_EQ(reg.getCount(), 2);
    EXPECT_TRUE(reg.item(1).isEmpty());
    reg.destroy();
    EXPECT_FALSE(reg.isCreated());
    EXPECT_EQ(reg.getCount(), 0);
}

TEST(FCStrReg, BadIndexShowsTheRangeAndWritesNoRegister) {
    FCStrReg reg;
    reg.create(3);
    reg.item(0) = "zero";
    // The expected boxes are queued before the calls that show them, each with its answer, title
    // and a part of its text.
    messageBoxScript().expect(pf::IDOK, "FCStrReg - item()", "指定されたインデックス5は\n本レジスタの範囲 0 ");
    messageBoxScript().expect(pf::IDOK, "FCStrReg - item()", "インデックス-1は");
    // The reference returned for a bad index is to a spare string, so this assignment reaches none
    // of the three registers.
    reg.item(5) = "lost";
    FCString& spare = reg.item(-1);
    EXPECT_TRUE(spare.isEmpty()) << "the spare string starts empty on every bad index";
    EXPECT_STREQ(reg.item(0).getText(), "zero");
    for (int i = 1; i < 3; ++i) EXPECT_TRUE(reg.item(i).isEmpty());

    const auto shown = messageBoxScript().shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].textUtf8,
              "指定されたインデックス5は\n本レジスタの範囲 0 ～ 2を越えています。\n"
              "０番インデックスが指定されたと仮定して処理を継続します。");
    EXPECT_EQ(shown[0].style, pf::MB_OK | pf::MB_TASKMODAL | pf::MB_SETFOREGROUND);
    EXPECT_EQ(shown[0].owner, nullptr);
}

TEST(FCStrReg, NeverCreatedRegisterMakesOneString) {
    FCStrReg reg;
    messageBoxScript().expect(pf::IDOK, "FCStrReg - item()",
                              "レジスタ領域は、まだ create されていません\n代入時の悪影響をさけるため、");
    // With no array yet, a single string is created and returned whatever the index: 3 lands in
    // item 0.
    reg.item(3) = "first";
    EXPECT_EQ(reg.getCount(), 1);
    EXPECT_STREQ(reg.item(0).getText(), "first");
}

TEST(FCStrReg, StreamFormIsTagCountAndStrings) {
    FCStrReg reg;
    reg.create(2);
    reg.item(0) = "ab";
    FCFile file;
    ASSERT_EQ(file.openMemory(64, nullptr), 0);
    reg.write(file);
    // The tag takes 21 bytes, the count 4, "ab" 15 and the empty string 13, since an empty string
    // is still a full record with its terminator.
    EXPECT_EQ(contentOf(file), stream("FCStrReg", {2, 0, 0, 0}, {"ab", ""}));

    file.seek(pf::FILE_BEGIN, 0);
    FCStrReg back;
    // Reading replaces the register as a whole, so the five strings give way to the two stored.
    back.create(5);
    back.read(file);
    EXPECT_EQ(back.getCount(), 2);
    EXPECT_STREQ(back.item(0).getText(), "ab");
    EXPECT_TRUE(back.item(1).isEmpty());
    EXPECT_EQ(file.getPosition(), file.getSize());

    // A stored count of 0 leaves no array.
    FCFile empty;
    ASSERT_EQ(empty.openMemory(64, nullptr), 0);
    const std::vector<unsigned char> none = stream("FCStrReg", {0, 0, 0, 0}, {});
    empty.write(none.data(), static_cast<pf::DWORD>(none.size()));
    empty.seek(pf::FILE_BEGIN, 0);
    // back still holds two strings from the first read, which a stored count of 0 must remove.
    back.read(empty);
    EXPECT_FALSE(back.isCreated());
}

TEST(FCStrReg, ForeignOrBadStreamsLeaveRegistersAndPosition) {
    const std::vector<unsigned char> whole = stream("FCStrReg", {2, 0, 0, 0}, {"one", "two"});
    // Losing three bytes leaves only "t" of the last string. The first string is still readable,
    // so this catches a read that changes the register before the whole stream has been checked.
    const std::vector<unsigned char> cut(whole.begin(), whole.end() - 3);
    const std::vector<std::vector<unsigned char>> streams{
        stream("FCStrRex", {1, 0, 0, 0}, {"x"}),
        stream("FCStrReg", {0xFF, 0xFF, 0xFF, 0xFF}, {"x"}),  // negative count
        stream("FCStrReg", {0x00, 0x00, 0x01, 0x00}, {"x"}),  // 65,536 strings in 17 bytes
        stream("FCStrReg", {1, 0}, {}),  // a cut count
        cut,
    };
    for (const auto& bytes : streams) {
        FCFile file;
        ASSERT_EQ(file.openMemory(64, nullptr), 0);
        // Two bytes in front of the stream make its start differ from the file's, so a rewind to 0
        // would not pass for a restored position.
        file.write("..", 2);
        file.write(bytes.data(), static_cast<pf::DWORD>(bytes.size()));
        file.seek(pf::FILE_BEGIN, 2);
        FCStrReg reg;
        reg.create(1);
        reg.item(0) = "mine";
        // A failed read reports nothing; it shows only in the unchanged register and in the
        // position, back at 2, where another reader can try.
        reg.read(file);
        EXPECT_EQ(reg.getCount(), 1);
        EXPECT_STREQ(reg.item(0).getText(), "mine");
        EXPECT_EQ(file.getPosition(), 2u);
    }
}

TEST(FCStrReg, ClosedFilesAreLeftAlone) {
    FCStrReg reg;
    reg.create(1);
    FCFile closed;
    // On a file that was never opened, write and read return without effect and the register keeps
    // its string.
    reg.write(closed);
    reg.read(closed);
    EXPECT_EQ(reg.getCount(), 1);
}

}  // namespace
