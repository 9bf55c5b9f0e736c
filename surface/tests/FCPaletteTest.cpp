/*
 * Checks how FCPalette makes, replaces, fills and drops a platform palette handle. The tests build
 * a palette from a logical palette, a bitmap header, a dib, a surface or the system colours, then
 * read it back through the platform's own entry query, so what counts is the content of the
 * handle. A palette that could not be made shows as an invalid object. A refused or failed call
 * must leave the held handle alone.
 */
#include "surface/FCPalette.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/Diagnostic.h"
#include "platform/testing/ScopedAllocationFailure.h"
#include "surface/FCDib.h"
#include "surface/FCVSurface.h"

namespace {

using platform::testing::ScopedAllocationFailure;

// Asks twice: a null buffer makes the platform return only the number of entries, which sizes the
// vector for the second call.
std::vector<pf::PALETTEENTRY> entriesOf(const FCPalette& palette) {
    const pf::UINT count = pf::GetPaletteEntries(palette.getHandle(), 0, 0, nullptr);
    std::vector<pf::PALETTEENTRY> entries(count);
    pf::GetPaletteEntries(palette.getHandle(), 0, count, entries.data());
    return entries;
}

bool sameEntry(const pf::PALETTEENTRY& e, int red, int green, int blue) {
    return e.peRed == red && e.peGreen == green && e.peBlue == blue && e.peFlags == 0;
}

// A header followed by `colors` entries (and masks when asked), in one
// block as a bitmap information block lies in memory.
struct InfoBlock {
    // The 12 mask bytes are reserved for every compression, so the block is 40 + 12 + 1024 = 1076
    // bytes for 256 colours; without masks the last 12 stay unused.
    InfoBlock(int bitCount, pf::DWORD used, pf::DWORD compression = pf::BI_RGB, int colors = 256)
        : bytes(sizeof(pf::BITMAPINFOHEADER) + 12 + 4 * colors) {
        pf::BITMAPINFOHEADER h{};
        h.biSize = 40;
        h.biWidth = 1;
        h.biHeight = 1;
        h.biPlanes = 1;
        h.biBitCount = static_cast<pf::WORD>(bitCount);
        h.biCompression = compression;
        h.biClrUsed = used;
        std::memcpy(bytes.data(), &h, sizeof h);
        // The table starts at byte 40, or at 52 when three 4-byte masks lie between header and
        // colours.
        const std::size_t table = 40 + (compression == pf::BI_BITFIELDS ? 12 : 0);
        for (int i = 0; i < colors; ++i) {
            // blue, green, red, reserved
            bytes[table + 4 * i] = static_cast<pf::BYTE>(i);
            bytes[table + 4 * i + 1] = 1;
            // Red falls while blue rises, so each entry names its own index and swapped channels
            // are noticed: entry 20 is blue 20, green 1, red 235.
            bytes[table + 4 * i + 2] = static_cast<pf::BYTE>(255 - i);
            bytes[table + 4 * i + 3] = 9;
        }
    }
    const pf::BITMAPINFOHEADER* header() const {
        return reinterpret_cast<const pf::BITMAPINFOHEADER*>(bytes.data());
    }
    std::vector<pf::BYTE> bytes;
};

TEST(FCPalette, CreateKeepsTheOldHandleWhenRefused) {
    FCPalette palette;
    EXPECT_FALSE(palette.isValid());
    EXPECT_EQ(palette.release(), 0);
    palette.createFromSystem();
    pf::HPALETTE held = palette.getHandle();
    ASSERT_NE(held, nullptr);

    // A logical palette has to carry version 0x300; with 0x200 create reports false and the handle
    // held before stays in place.
    pf::LOGPALETTE wrongVersion{0x200, 1, {{1, 2, 3, 0}}};
    EXPECT_FALSE(palette.create(&wrongVersion));
    EXPECT_EQ(palette.getHandle(), held);

    pf::LOGPALETTE one{0x300, 1, {{1, 2, 3, 0}}};
    EXPECT_TRUE(palette.create(&one));
    EXPECT_NE(palette.getHandle(), held);
    EXPECT_EQ(pf::GetPaletteEntries(held, 0, 0, nullptr), 0u) << "the old handle was deleted";
    EXPECT_EQ(palette.release(), 1);
    EXPECT_FALSE(palette.isValid());
}

TEST(FCPalette, EntryCountFromBitmapHeaders) {
    struct Case {
        int bitCount;
        pf::DWORD used;
        pf::DWORD compression;
        int expected;  // 0: no palette made
    };
    // With no count given, up to 8 bits mean 2 to the power of the bit count, and 24 bits mean no
    // palette. A given count is capped at 256 and loses 3 with bit fields: 10 gives 7, and 3 gives
    // none.
    const Case cases[] = {
        {4, 0, pf::BI_RGB, 16},       {8, 0, pf::BI_RGB, 256},       {1, 0, pf::BI_RGB, 2},
        {8, 20, pf::BI_RGB, 20},      {24, 0, pf::BI_RGB, 0},        {24, 7, pf::BI_RGB, 7},
        {32, 10, pf::BI_BITFIELDS, 7}, {32, 3, pf::BI_BITFIELDS, 0}, {8, 300, pf::BI_RGB, 256},
    };
    for (const Case& c : cases) {
        InfoBlock block(c.bitCount, c.used, c.compression);
        FCPalette palette;
        palette.createFromBitmapInfo(block.header());
        SCOPED_TRACE(testing::Message() << c.bitCount << " bits, " << c.used << " used");
        if (c.expected == 0) {
            EXPECT_FALSE(palette.isValid());
            continue;
        }
        const auto entries = entriesOf(palette);
        ASSERT_EQ(entries.size(), static_cast<std::size_t>(c.expected));
        // Colours come from behind the header (and the masks): red 255 - i,
        // green 1, blue i, flags 0 whatever the reserved byte held.
        EXPECT_TRUE(sameEntry(entries[0], 255, 1, 0));
        EXPECT_TRUE(sameEntry(entries.back(), 255 - (c.expected - 1), 1, c.expected - 1));
    }
    FCPalette none;
    none.createFromBitmapInfo(nullptr);
    EXPECT_FALSE(none.isValid());
}

TEST(FCPalette, FromDibSurfaceAndSystem) {
    FCDib dib;
    dib.create(2, 2, 8);
    dib.colorTable()[7] = pf::RGBQUAD{30, 20, 10, 0};
    FCPalette fromDib(dib);
    auto entries = entriesOf(fromDib);
    ASSERT_EQ(entries.size(), 256u);
    EXPECT_TRUE(sameEntry(entries[7], 10, 20, 30));

    FCDib trueColour;
    trueColour.create(2, 2, 24);
    FCPalette none(trueColour);
    EXPECT_FALSE(none.isValid());

    FCVSurface surface(4, 4, -1);
    surface.setPaletteEntry(3, 200, 100, 50);
    FCPalette shifted;
    // A shift of 2 quarters each channel, rounding down: 200, 100, 50 become 50, 25, 12, and a 255
    // becomes 63.
    shifted.createFromSurface(surface, 2);
    entries = entriesOf(shifted);
    ASSERT_EQ(entries.size(), 256u);
    EXPECT_TRUE(sameEntry(entries[3], 50, 25, 12));
    EXPECT_TRUE(sameEntry(entries[255], 63, 63, 63));

    FCVSurface empty{FCVSurface::NoBitmap{}};
    FCPalette fromEmpty;
    fromEmpty.createFromSurface(empty);
    EXPECT_FALSE(fromEmpty.isValid());

    FCPalette system;
    system.createFromSystem();
    entries = entriesOf(system);
    ASSERT_EQ(entries.size(), 256u);
    // The system palette has fixed colours in its first ten and last ten places; indices 9 and 246
    // are the inner ends of those two runs, and index 100, between them, is black.
    EXPECT_TRUE(sameEntry(entries[9], 166, 202, 240));
    EXPECT_TRUE(sameEntry(entries[100], 0, 0, 0));
    EXPECT_TRUE(sameEntry(entries[246], 255, 251, 240));
}

TEST(FCPalette, AppendSetsEntriesAloneOrTogether) {
    FCPalette palette;
    palette.createFromSystem();
    const pf::RGBQUAD colors[3] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}};

    palette.append(colors, nullptr, 10, 3);
    auto entries = entriesOf(palette);
    EXPECT_TRUE(sameEntry(entries[10], 3, 2, 1));
    EXPECT_TRUE(sameEntry(entries[12], 9, 8, 7));

    // A nonzero flag leaves its entry as it was, here the black of the system palette; a null
    // array, as above, sets them all.
    const pf::DWORD skip[3] = {1, 0, 1};
    palette.append(colors, skip, 20, 3);
    entries = entriesOf(palette);
    EXPECT_TRUE(sameEntry(entries[20], 0, 0, 0)) << "skipped";
    EXPECT_TRUE(sameEntry(entries[21], 6, 5, 4));
    EXPECT_TRUE(sameEntry(entries[22], 0, 0, 0)) << "skipped";

    FCPalette none;
    none.append(colors, nullptr, 0, 3);
    EXPECT_FALSE(none.isValid());
}

TEST(FCPalette, AllocationFailuresKeepTheHandle) {
    FCPalette palette;
    palette.createFromSystem();
    pf::HPALETTE held = palette.getHandle();
    const pf::RGBQUAD color{1, 2, 3, 0};
    {
        ScopedAllocationFailure fail;
        try {
            palette.append(&color, nullptr, 0, 1);
            ADD_FAILURE() << "no exception";
        } catch (const NotEnoughMemoryException& e) {
            // The title tells which allocation gave out: append reports its own, while
            // createFromSystem fails in the heap wrapper.
            EXPECT_STREQ(e.getTitle(), "FCPalette - append");
        }
    }
    {
        ScopedAllocationFailure fail;
        try {
            palette.createFromSystem();
            ADD_FAILURE() << "no exception";
        } catch (const NotEnoughMemoryException& e) {
            EXPECT_STREQ(e.getTitle(), "FCHeap - malloc");
        }
    }
    EXPECT_EQ(palette.getHandle(), held);
    // Had the failed append gone through, entry 0 would now be 3, 2, 1.
    EXPECT_TRUE(sameEntry(entriesOf(palette)[0], 0, 0, 0));
}

}  // namespace
