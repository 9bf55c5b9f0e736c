// Bit arrays: the length rule, bit order, index tests, searches, and the
// stream and text forms.
#include "foundation/FCBit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/FCString.h"

namespace {

// Takes the full storage length, so the spare bits behind the count are compared too.
std::vector<unsigned char> bytesOf(const FCBit& bits) {
    return std::vector<unsigned char>(bits.getData(), bits.getData() + bits.getLength());
}

// The whole content of a memory file.
std::vector<unsigned char> contentOf(FCFile& file) {
    // Reading moves the position to the end, so a caller that wants to read again has to seek back
    // first.
    std::vector<unsigned char> bytes(file.getSize());
    file.seek(pf::FILE_BEGIN, 0);
    file.read(bytes.data(), static_cast<pf::DWORD>(bytes.size()));
    return bytes;
}

// Rewinds after writing, so that a following read starts at the first byte and position 0 can
// serve as the unchanged position.
void writeBytes(FCFile& file, const std::vector<unsigned char>& bytes) {
    file.write(bytes.data(), static_cast<pf::DWORD>(bytes.size()));
    file.seek(pf::FILE_BEGIN, 0);
}

// Storage is the count rounded up to whole 32-bit words: 32 bits take 4 bytes, 33 take 8 and 65
// take 12. A count of 0 is raised to 1, so an array always has a bit, and new storage is all zero.
TEST(FCBit, LengthIsAWholeNumberOfWordsWithASpareByteUnlessFull) {
    const struct {
        pf::DWORD count;
        pf::DWORD length;
    } cases[] = {{1, 4}, {8, 4}, {24, 4}, {31, 4}, {32, 4}, {33, 8}, {64, 8}, {65, 12}, {0, 4}};
    for (const auto& c : cases) {
        FCBit bits(c.count);
        EXPECT_EQ(bits.getLength(), c.length) << c.count;
        EXPECT_EQ(bits.getCount(), c.count == 0 ? 1u : c.count);
        EXPECT_EQ(bytesOf(bits), std::vector<unsigned char>(c.length, 0)) << c.count;
    }
    EXPECT_EQ(FCBit().getCount(), 1u);
    EXPECT_TRUE(FCBit().isCreated());
}

// Bit i lies in byte i / 8 under the mask 0x80 >> (i % 8). Bit 9 is therefore 0x40 in byte 1, and
// bit 15 is 0x01 in the same byte.
TEST(FCBit, BitZeroIsTheHighBitOfTheFirstByte) {
    FCBit bits(16);
    bits.set(9);
    bits.set(0);
    EXPECT_EQ(bytesOf(bits), (std::vector<unsigned char>{0x80, 0x40, 0, 0}));
    EXPECT_EQ(bits.get(9), 1);
    EXPECT_EQ(bits.get(8), 0);
    bits.toggle(9);
    bits.toggle(15);
    bits.reset(0);
    EXPECT_EQ(bytesOf(bits), (std::vector<unsigned char>{0x00, 0x01, 0, 0}));
}

TEST(FCBit, CheckedAccessThrowsAtTheCountWhileTheFastFormsReachSpareBits) {
    FCBit bits(10);
    // The plus signs turn the lambdas into plain function pointers; without them the list would
    // hold four different types and not compile. Index 0xFFFFFFFF would pass a signed comparison
    // as -1, so it checks that the test is unsigned.
    for (auto call : {+[](FCBit& b) { b.get(10); }, +[](FCBit& b) { b.set(10); },
                      +[](FCBit& b) { b.reset(10); }, +[](FCBit& b) { b.toggle(0xFFFFFFFF); }}) {
        try {
            call(bits);
            ADD_FAILURE() << "no exception";
        } catch (const OutOfBoundException& e) {
            EXPECT_STREQ(e.getTitle(), "FCBit");
        }
    }
    // Bit 10 is beyond the count but still inside the 4 bytes of storage, at 0x80 >> 2 = 0x20 in
    // byte 1. The fast forms do not check the count, so staying inside the storage is up to the
    // caller.
    bits.setFast(10);
    EXPECT_EQ(bits.test(10), 1);
    EXPECT_EQ(bits.getData()[1], 0x20);
}

// The start index is part of the search, so findNextSet(3) gives 3 when bit 3 is set. Starting at
// the count itself gives -1 and does not throw, which lets a loop continue from the last hit plus
// one.
TEST(FCBit, SearchesStopAtTheCountAndIgnoreSpareBits) {
    FCBit bits(20);
    for (pf::DWORD i = 0; i < 10; ++i) bits.set(i);
    EXPECT_EQ(bits.findNextClear(0), 10);
    EXPECT_EQ(bits.findNextClear(3), 10);
    EXPECT_EQ(bits.findNextSet(3), 3);
    EXPECT_EQ(bits.findNextSet(10), -1);
    EXPECT_EQ(bits.findNextSet(20), -1);
    EXPECT_EQ(bits.findNextClear(20), -1);
    bits.set(17);
    EXPECT_EQ(bits.findNextSet(10), 17);
    EXPECT_EQ(bits.findNextSet(18), -1);

    // All 20 bits set: the clear spare bits behind them are not found.
    for (pf::DWORD i = 0; i < 20; ++i) bits.set(i);
    EXPECT_EQ(bits.findNextClear(0), -1);
    bits.setAll();
    bits.reset(19);
    EXPECT_EQ(bits.findNextClear(0), 19);
    bits.clearAll();
    EXPECT_EQ(bits.findNextSet(0), -1);
    EXPECT_EQ(bytesOf(bits), std::vector<unsigned char>(4, 0));
    // setAll and clearAll work on whole bytes: with 20 bits, the 12 spare ones change as well.
    // Searches must therefore stop by the count and not by the content.
    bits.setAll();
    EXPECT_EQ(bytesOf(bits), std::vector<unsigned char>(4, 0xFF));
}

TEST(FCBit, CopiesTakeCountAndBytes) {
    FCBit bits(40);
    // Bit 39 lies in the fifth byte, so a copy of the first word alone would be noticed. The
    // assigned array starts with 4 bytes and has to grow to 8.
    bits.set(39);
    FCBit copy(bits);
    FCBit assigned;
    assigned = bits;
    for (const FCBit* b : {&copy, &assigned}) {
        EXPECT_EQ(b->getCount(), 40u);
        EXPECT_EQ(bytesOf(*b), bytesOf(bits));
    }
    copy.reset(39);
    EXPECT_EQ(bits.get(39), 1);
}

TEST(FCBit, StreamFormIsTheCountThenEveryByte) {
    FCBit bits(33);
    bits.set(0);
    bits.set(32);
    FCFile file;
    ASSERT_EQ(file.openMemory(64, nullptr), 0);
    bits.write(file);
    // The count 33 comes first as four bytes, low byte first (0x21). Then follow all 8 storage
    // bytes, with bit 0 in the first and bit 32 in the fifth.
    const std::vector<unsigned char> expected{0x21, 0, 0, 0, 0x80, 0, 0, 0, 0x80, 0, 0, 0};
    EXPECT_EQ(contentOf(file), expected);

    file.seek(pf::FILE_BEGIN, 0);
    FCBit read(3);
    read.read(file);
    EXPECT_EQ(read.getCount(), 33u);
    EXPECT_EQ(bytesOf(read), bytesOf(bits));
    // Exactly 4 + 8 bytes are consumed, so whatever follows in the file can be read next.
    EXPECT_EQ(file.getPosition(), 12u);
}

// A read either succeeds whole or changes nothing: the count must be complete and its bytes must
// all be there before the array is touched. The largest count also guards the rounding, as adding
// 31 to it in 32 bits would wrap to 30.
TEST(FCBit, BadStreamsLeaveTheArrayAndThePosition) {
    const std::vector<std::vector<unsigned char>> streams{
        {0x00, 0x04, 0, 0, 1, 2, 3, 4},  // 1024 bits, 4 bytes
        {0x21, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // 33 bits, 5 of 8 bytes
        {0xFF, 0xFF, 0xFF, 0xFF},  // the largest count, no bytes
        {0x21, 0},  // a cut count
    };
    for (const auto& stream : streams) {
        FCFile file;
        ASSERT_EQ(file.openMemory(64, nullptr), 0);
        writeBytes(file, stream);
        FCBit bits(8);
        bits.set(3);
        bits.read(file);
        EXPECT_EQ(bits.getCount(), 8u);
        EXPECT_EQ(bytesOf(bits), (std::vector<unsigned char>{0x10, 0, 0, 0}));
        EXPECT_EQ(file.getPosition(), 0u);
    }
}

// The text is the count and then each storage byte in decimal, so bit 0 reads as 128. toString
// appends to the text it is given.
TEST(FCBit, TextFormRoundTripsAndIgnoresCountsBelowOne) {
    FCBit bits(16);
    bits.set(0);
    FCString text("bits:");
    bits.toString(text);
    EXPECT_STREQ(text.getText(), "bits:16,128,0,0,0");

    FCBit wide(70);
    wide.set(1);
    wide.set(69);
    FCString form;
    wide.toString(form);
    FCBit back;
    back.fromString(form);
    EXPECT_EQ(back.getCount(), 70u);
    EXPECT_EQ(bytesOf(back), bytesOf(wide));

    // None of these starts with a count of at least 1, so the 70-bit array stays as it is.
    for (const char* ignored : {"0,255", "-5,255", "", "x"}) {
        back.fromString(ignored);
        EXPECT_EQ(back.getCount(), 70u) << ignored;
    }

    // Missing bytes stay 0; numbers beyond the array are not read.
    back.fromString("40,255");
    EXPECT_EQ(back.getCount(), 40u);
    EXPECT_EQ(bytesOf(back), (std::vector<unsigned char>{0xFF, 0, 0, 0, 0, 0, 0, 0}));
    // A count of 8 still has 4 storage bytes, so the values 1 to 4 are taken, three of them into
    // spare bytes, and 5 and 6 are dropped.
    back.fromString("8,1,2,3,4,5,6");
    EXPECT_EQ(bytesOf(back), (std::vector<unsigned char>{1, 2, 3, 4}));
}

}  // namespace
