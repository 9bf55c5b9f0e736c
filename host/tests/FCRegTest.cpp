// Integer registers: creation, bad indices, the stream form behind its tag
// and the reading of one register out of a stored stream.
#include "host/FCReg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::messageBoxScript;
using Bytes = std::vector<unsigned char>;

// Builds register streams byte by byte and checks FCReg against them in both directions. A stream
// is a tag record followed by little-endian 32-bit words, first a count and then the values:
// record() and stream() assemble it, fill() puts it into a memory file behind optional lead bytes,
// and contentOf() reads a whole file back for comparison. kThreeRegisters is the reference for the
// writing test and, cut short, for the rejection test. Tests that use a bad index queue the
// expected message boxes before the access that raises them.
Bytes contentOf(FCFile& file) {
    Bytes bytes(file.getSize());
    // The read would otherwise begin where the last write ended. The old position is not restored,
    // so a test that goes on reading seeks again.
    file.seek(pf::FILE_BEGIN, 0);
    file.read(bytes.data(), static_cast<pf::DWORD>(bytes.size()));
    return bytes;
}

// Marker bytes, four zeros, the length as a 32-bit word, then the text with its terminating zero,
// which the length includes. "FCReg" gives n = 6 and a record of 12 + 6 = 18 bytes.
Bytes record(const std::string& text) {
    // One byte of the length word is filled in, so a tag may have at most 254 characters.
    const auto n = static_cast<unsigned char>(text.size() + 1);
    Bytes bytes{0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, n, 0, 0, 0};
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

// A register stream: the tag, then the raw words that follow it.
Bytes stream(const std::string& tag, const Bytes& words) {
    Bytes bytes = record(tag);
    bytes.insert(bytes.end(), words.begin(), words.end());
    return bytes;
}

// Leaves the position on the tag, behind the lead. The assertion returns from this helper alone;
// the calling test runs on.
void fill(FCFile& file, const Bytes& lead, const Bytes& bytes) {
    ASSERT_EQ(file.openMemory(64, nullptr), 0);
    if (!lead.empty()) file.write(lead.data(), static_cast<pf::DWORD>(lead.size()));
    file.write(bytes.data(), static_cast<pf::DWORD>(bytes.size()));
    file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(lead.size()));
}

// Count 3, then the values 1, -2 (FE FF FF FF in two's complement) and 3.
const Bytes kThreeRegisters = stream("FCReg", {3, 0, 0, 0, 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0});

TEST(FCReg, CreateZeroesAndIgnoresCountsBelowOne) {
    FCReg reg;
    EXPECT_FALSE(reg.isCreated());
    reg.create(3);
    *reg.item(2) = 42;
    // The 42 tells an ignored call from one that makes three fresh registers, which the count
    // alone would not show.
    reg.create(0);
    reg.create(-3);
    EXPECT_EQ(reg.getCount(), 3);
    EXPECT_EQ(*reg.item(2), 42);
    // A valid count replaces the array instead of growing it, so the 42 is gone too.
    reg.create(4);
    EXPECT_EQ(reg.getCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(*reg.item(i), 0);
    reg.destroy();
    EXPECT_FALSE(reg.isCreated());
    EXPECT_EQ(reg.getCount(), 0);
    reg.destroy();
}

TEST(FCReg, AHugeCreateFailsAndLeavesNoArray) {
    FCReg reg;
    reg.create(2);
    try {
        // 2^30 registers of four bytes come to 2^32 bytes, one more than a 32-bit size can
        // express.
        reg.create(1 << 30);
        FAIL() << "no exception";
    } catch (const NotEnoughMemoryException& failure) {
        EXPECT_STREQ(failure.getTitle(), "FCReg - create");
    }
    // The two earlier registers are gone as well: a failed create does not bring the old array
    // back.
    EXPECT_FALSE(reg.isCreated());
    EXPECT_EQ(reg.getCount(), 0);
}

TEST(FCReg, BadIndexShowsTheRangeAndWritesNoRegister) {
    FCReg reg;
    reg.create(3);
    *reg.item(0) = 7;
    // Queued in the order of the accesses below: one index under the range 0 to 2, then one above
    // it.
    messageBoxScript().expect(pf::IDOK, "FCReg - item()", "インデックス-1は");
    messageBoxScript().expect(pf::IDOK, "FCReg - item()", "インデックス3は");
    // A bad index yields a pointer to a spare register outside the array, so the caller can still
    // write through it.
    std::int32_t* spare = reg.item(-1);
    *spare = 99;
    EXPECT_EQ(*reg.item(3), 0) << "the spare register is zeroed on every bad index";
    EXPECT_EQ(*reg.item(0), 7);
    for (int i = 1; i < 3; ++i) EXPECT_EQ(*reg.item(i), 0);

    const auto shown = messageBoxScript().shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].textUtf8,
              "指定されたインデックス-1は\n本レジスタの範囲 0 ～ 2を越えています。\n"
              "０番インデックスが指定されたと仮定して処理を継続します。");
    EXPECT_EQ(shown[0].style, pf::MB_OK | pf::MB_TASKMODAL | pf::MB_SETFOREGROUND);
    EXPECT_EQ(shown[0].owner, nullptr);
}

TEST(FCReg, NeverCreatedRegisterMakesOneEntry) {
    FCReg reg;
    messageBoxScript().expect(pf::IDOK, "FCReg - item()",
                              "レジスタ領域は、まだ create されていません\n代入時の悪影響をさけるため、"
                              "１つの要素を持った領域を作成して\n処理を継続します。");
    messageBoxScript().expect(pf::IDOK, "FCReg - item()", "インデックス5は\n本レジスタの範囲 0 ～ 0を越えて");
    *reg.item(5) = 11;
    EXPECT_EQ(reg.getCount(), 1);
    // The access to an array that did not exist was led to the new register 0. The next one at
    // index 5 is an ordinary range error and leaves that register at 11.
    EXPECT_EQ(*reg.item(0), 11);
    *reg.item(5) = 12;
    EXPECT_EQ(*reg.item(0), 11);
}

TEST(FCReg, StreamFormIsTagCountAndValues) {
    FCReg reg;
    reg.create(3);
    *reg.item(0) = 1;
    *reg.item(1) = -2;
    *reg.item(2) = 3;
    FCFile file;
    ASSERT_EQ(file.openMemory(64, nullptr), 0);
    reg.write(file);
    // 18 bytes of tag record, 4 of count and 3 × 4 of values: 34 in all.
    EXPECT_EQ(contentOf(file), kThreeRegisters);

    // Reading takes the stored count over the configured one.
    file.seek(pf::FILE_BEGIN, 0);
    FCReg back;
    back.create(2048);
    back.read(file);
    ASSERT_EQ(back.getCount(), 3);
    EXPECT_EQ(*back.item(1), -2);
    // Reading stops right behind the last value, where a following record would begin.
    EXPECT_EQ(file.getPosition(), file.getSize());

    // An array never created writes a count of 0; reading it leaves none.
    FCReg none;
    FCFile empty;
    ASSERT_EQ(empty.openMemory(64, nullptr), 0);
    none.write(empty);
    EXPECT_EQ(contentOf(empty), stream("FCReg", {0, 0, 0, 0}));
    empty.seek(pf::FILE_BEGIN, 0);
    // back still holds three registers here, so the check below shows that a stored count of 0
    // discards them.
    back.read(empty);
    EXPECT_FALSE(back.isCreated());
}

TEST(FCReg, AStreamOfManyRegistersKeepsEveryOne) {
    FCReg reg;
    reg.create(4096);
    for (int i = 0; i < 4096; ++i) *reg.item(i) = i * 7 - 2000;
    FCFile file;
    ASSERT_EQ(file.openMemory(32768, nullptr), 0);
    reg.write(file);
    // 18 + 4 + 16384 = 16406 bytes, within the 32768 opened above.
    ASSERT_EQ(file.getPosition(), record("FCReg").size() + 4 + 4096u * 4);
    file.seek(pf::FILE_BEGIN, 0);
    FCReg back;
    back.read(file);
    ASSERT_EQ(back.getCount(), 4096);
    for (int i : {0, 4, 5, 4095}) EXPECT_EQ(*back.item(i), i * 7 - 2000) << i;
    file.seek(pf::FILE_BEGIN, 0);
    EXPECT_EQ(FCReg::readItem(file, 4000), 4000 * 7 - 2000);
}

TEST(FCReg, ForeignTruncatedOrHugeStreamsLeaveRegistersAndPosition) {
    // The count promises 12 bytes of values, but 10 are left.
    const Bytes cut(kThreeRegisters.begin(), kThreeRegisters.end() - 2);
    const std::vector<Bytes> streams{
        stream("FCStrReg", {1, 0, 0, 0, 5, 0, 0, 0}),
        stream("FCReg", {0xFF, 0xFF, 0xFF, 0xFF}),             // negative count
        stream("FCReg", {0xFF, 0xFF, 0xFF, 0x3F, 1, 0, 0, 0}),  // 2^30 - 1 registers in 4 bytes
        stream("FCReg", {3, 0}),                               // a cut count
        cut,
    };
    for (const Bytes& bytes : streams) {
        FCFile file;
        // With the stream at offset 2, a position put back to its start can be told from one
        // rewound to 0.
        fill(file, {'.', '.'}, bytes);
        FCReg reg;
        reg.create(1);
        *reg.item(0) = 5;
        reg.read(file);
        // The stream has to be found bad before the array is replaced, so count and value are the
        // old ones.
        EXPECT_EQ(reg.getCount(), 1);
        EXPECT_EQ(*reg.item(0), 5);
        EXPECT_EQ(file.getPosition(), 2u);
        // Seeks again so that readItem() is judged on its own, even if read() left the position
        // elsewhere.
        file.seek(pf::FILE_BEGIN, 2);
        // -1 reports failure, and a stored register of -1 would give the same result.
        EXPECT_EQ(FCReg::readItem(file, 0), -1);
    }
}

TEST(FCReg, ClosedFilesAreLeftAlone) {
    FCReg reg;
    reg.create(1);
    *reg.item(0) = 3;
    FCFile closed;
    reg.write(closed);
    reg.read(closed);
    EXPECT_EQ(*reg.item(0), 3);
    EXPECT_EQ(FCReg::readItem(closed, 0), -1);
}

TEST(FCReg, ReadItemTakesOneRegisterOfAStoredStream) {
    platform::testing::TempDrive drive('T');
    const Bytes four = stream("FCReg", {4, 0, 0, 0, 9, 0, 0, 0, 8, 0, 0, 0, 7, 0, 0, 0, 0xFA, 0xFF, 0xFF, 0xFF});
    drive.writeFile("regs.dat", std::string(four.begin(), four.end()));
    struct Case {
        int index;
        std::int32_t expected;
    };
    // The first and last valid index, then one past either end; -6 is stored as FA FF FF FF.
    for (const Case& c : {Case{0, 9}, Case{3, -6}, Case{4, -1}, Case{-1, -1}}) {
        EXPECT_EQ(FCReg::readItem("T:\\regs.dat", c.index), c.expected) << c.index;
        FCFile file;
        fill(file, {}, four);
        EXPECT_EQ(FCReg::readItem(file, c.index), c.expected) << c.index;
    }
    EXPECT_EQ(FCReg::readItem("T:\\missing.dat", 0), -1);
    EXPECT_EQ(drive.readFile("regs.dat"), std::string(four.begin(), four.end()));
}

}  // namespace
