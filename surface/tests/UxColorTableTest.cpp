/*
 * Checks a table of RGBQUAD colours that either owns its entries or borrows the caller's: the ways
 * to fill it, copies bounded by the smaller count, and a stream form of a 32-bit count followed by
 * four bytes per entry.
 */
#include "surface/UxColorTable.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/FCFile.h"
#include "foundation/LittleEndian.h"

namespace {

// Reads only the red byte, which stands for the whole entry just where all three colours are
// equal.
std::vector<int> greys(const UxColorTable& table) {
    std::vector<int> out;
    for (int i = 0; i < table.getCount(); ++i) out.push_back(table.getEntries()[i].rgbRed);
    return out;
}

TEST(UxColorTable, CreateMakesRampsAndZeros) {
    UxColorTable table;
    ASSERT_TRUE(table.create(1, UxColorTable::kCreateGreyRamp));
    EXPECT_EQ(greys(table), std::vector<int>{255}) << "one entry is white";
    ASSERT_TRUE(table.create(4, UxColorTable::kCreateGreyRamp));
    // Entry i is 255 * i / 3, so this ramp reaches 255 at its last entry.
    EXPECT_EQ(greys(table), (std::vector<int>{0, 85, 170, 255}));
    EXPECT_TRUE(table.isOwned());
    ASSERT_TRUE(table.create(3, UxColorTable::kCreateZero));
    EXPECT_EQ(greys(table), (std::vector<int>{0, 0, 0}));
    // A count of 0 succeeds and leaves no entries.
    EXPECT_TRUE(table.create(0, UxColorTable::kCreateGreyRamp));
    EXPECT_EQ(table.getEntries(), nullptr);
}

TEST(UxColorTable, CopiesAttachesAndFillsFromTriples) {
    pf::RGBQUAD caller[3] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}};
    UxColorTable borrowed;
    borrowed.attach(3, caller);
    EXPECT_FALSE(borrowed.isOwned());
    EXPECT_EQ(borrowed.getEntries(), caller);

    UxColorTable table;
    table.setCopy(3, caller);
    EXPECT_NE(table.getEntries(), caller);
    pf::RGBQUAD out[3] = {};
    // With a limit of 2 the third entry of out keeps its zero.
    EXPECT_EQ(table.copyTo(out, 2), 2);
    EXPECT_EQ(out[1].rgbGreen, 5);
    EXPECT_EQ(out[2].rgbGreen, 0);
    EXPECT_EQ(table.copyTo(out, 0), 3) << "0 means all";
    EXPECT_EQ(UxColorTable().copyTo(out, 0), 0);

    UxColorTable two;
    two.allocate(2);
    two.copyFrom(table);
    EXPECT_EQ(two.getEntries()[1].rgbRed, 6) << "min of both counts";

    const pf::BYTE triples[] = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    two.setFromBgr(3, triples);
    EXPECT_EQ((std::vector<int>{two.getEntries()[1].rgbBlue, two.getEntries()[1].rgbGreen,
                                two.getEntries()[1].rgbRed}),
              (std::vector<int>{40, 50, 60}));
    // The first triple is now read red first: 10 becomes red and 30 blue.
    two.setFromRgb(1, triples);
    EXPECT_EQ(two.getEntries()[0].rgbBlue, 30);
    EXPECT_EQ(two.getEntries()[0].rgbRed, 10);
    borrowed.clear();
    EXPECT_EQ(caller[0].rgbBlue, 1) << "a borrowed table never frees";
}

TEST(UxColorTable, GreyscaleAndGradientsStopShortOfTheEnd) {
    UxColorTable full;
    full.allocate(256);
    full.makeGreyscale();
    EXPECT_EQ(full.getEntries()[200].rgbBlue, 200);

    UxColorTable four;
    four.allocate(4);
    four.makeGreyscale();
    // Here entry i is 255 * i / 4 rounded down, so white is not reached, unlike in the ramp that
    // create makes.
    EXPECT_EQ(greys(four), (std::vector<int>{0, 63, 127, 191}));

    pf::RGBQUAD ramp[4];
    // Each step covers a quarter of the way: blue goes 100, 75, 50, 25. The end colour would be
    // the fifth entry, and the reserved byte becomes 0 whatever the two ends hold.
    UxColorTable::fillGradient(ramp, 4, pf::RGBQUAD{100, 0, 200, 9}, pf::RGBQUAD{0, 40, 0, 9});
    EXPECT_EQ((std::vector<int>{ramp[3].rgbBlue, ramp[3].rgbGreen, ramp[3].rgbRed, ramp[3].rgbReserved}),
              (std::vector<int>{25, 30, 50, 0}));
}

TEST(UxColorTable, StreamFormRoundTripsAndRefusesCountsPastTheEnd) {
    UxColorTable table;
    table.create(3, UxColorTable::kCreateGreyRamp);
    table.getEntries()[1].rgbReserved = 7;
    FCFile file;
    ASSERT_EQ(file.openMemory(64, nullptr), 0);
    table.write(file);
    // Four bytes of count and 3 * 4 bytes of entries.
    EXPECT_EQ(file.getPosition(), 16u);
    file.seek(pf::FILE_BEGIN, 0);
    UxColorTable back;
    ASSERT_TRUE(back.read(file));
    EXPECT_EQ(greys(back), (std::vector<int>{0, 127, 255}));
    EXPECT_EQ(back.getEntries()[1].rgbReserved, 7);

    // A count larger than the file holds allocates nothing.
    std::vector<pf::BYTE> bytes;
    // 0x40000000 entries of four bytes come to 2^32, which wraps to 0 in 32 bits, so a size
    // computed that narrowly would seem to fit.
    appendU32(bytes, 0x40000000);
    appendU32(bytes, 0x01020304);
    FCFile lying;
    ASSERT_EQ(lying.openMemory(64, nullptr), 0);
    lying.write(bytes.data(), static_cast<pf::DWORD>(bytes.size()));
    lying.seek(pf::FILE_BEGIN, 0);
    EXPECT_FALSE(back.read(lying));
    // The refused read also drops the three entries that back held before.
    EXPECT_EQ(back.getCount(), 0);

    // Counts below 1 mean no entries.
    std::vector<pf::BYTE> none;
    // Read as a signed number this count is -1.
    appendU32(none, 0xFFFFFFFF);
    FCFile empty;
    ASSERT_EQ(empty.openMemory(64, nullptr), 0);
    empty.write(none.data(), 4);
    empty.seek(pf::FILE_BEGIN, 0);
    EXPECT_TRUE(back.read(empty));
    EXPECT_EQ(back.getCount(), 0);
}

}  // namespace
