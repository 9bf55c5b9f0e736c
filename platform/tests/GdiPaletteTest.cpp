// Logical palettes and the system palette of the true-colour display.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/Gdi.h"

namespace platform {
namespace {

// Tests logical palettes, the twenty fixed colours of the system palette, and palette selection on
// a display that maps nothing. The block below lays out a LOGPALETTE in raw bytes with a chosen
// version and count, including values that CreatePalette must refuse. Its entries form a ramp, so
// a colour tells which entry it was read from.
struct PaletteBlock {
    std::vector<BYTE> bytes;

    // The entries start at byte 4, after version and count; 8 bytes exist even for count 0, enough
    // for a complete LOGPALETTE. Entry i is (i, i + 1, i + 2) cut to bytes, so entry 255 becomes
    // (255, 0, 1).
    PaletteBlock(WORD version, WORD count) : bytes(8 + 4 * static_cast<std::size_t>(count), 0) {
        std::memcpy(bytes.data(), &version, 2);
        std::memcpy(bytes.data() + 2, &count, 2);
        for (WORD i = 0; i < count; ++i) {
            const PALETTEENTRY e{static_cast<BYTE>(i), static_cast<BYTE>(i + 1), static_cast<BYTE>(i + 2), 0};
            std::memcpy(bytes.data() + 4 + 4 * i, &e, 4);
        }
    }
    const LOGPALETTE* palette() const { return reinterpret_cast<const LOGPALETTE*>(bytes.data()); }
};

TEST(GdiPalette, CreateRefusesMalformedTables) {
    EXPECT_EQ(CreatePalette(nullptr), nullptr);
    // The temporary block lives until the end of the full expression, so its pointer stays valid
    // during the call.
    EXPECT_EQ(CreatePalette(PaletteBlock(0x200, 4).palette()), nullptr);
    EXPECT_EQ(CreatePalette(PaletteBlock(0x300, 0).palette()), nullptr);
    EXPECT_EQ(CreatePalette(PaletteBlock(0x300, 1025).palette()), nullptr);
    HPALETTE largest = CreatePalette(PaletteBlock(0x300, 1024).palette());
    EXPECT_NE(largest, nullptr);
    DeleteObject(largest);
}

TEST(GdiPalette, EntriesReadAndWriteWithinTheTable) {
    HPALETTE palette = CreatePalette(PaletteBlock(0x300, 16).palette());
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 16u);

    PALETTEENTRY out[20] = {};
    // Two entries are left from 14 on, so out[1] is entry 15 with red 15 and blue 17.
    EXPECT_EQ(GetPaletteEntries(palette, 14, 20, out), 2u);
    EXPECT_EQ(out[1].peRed, 15);
    EXPECT_EQ(out[1].peBlue, 17);
    EXPECT_EQ(GetPaletteEntries(palette, 16, 1, out), 0u);

    const PALETTEENTRY update[3] = {{200, 201, 202, 0}, {210, 211, 212, 0}, {220, 221, 222, 0}};
    // Just entry 15 fits, and it takes update[0], hence green 201 below.
    EXPECT_EQ(SetPaletteEntries(palette, 15, 3, update), 1u);
    EXPECT_EQ(SetPaletteEntries(palette, 0, 1, nullptr), 0u);
    GetPaletteEntries(palette, 15, 1, out);
    EXPECT_EQ(out[0].peGreen, 201);

    DeleteObject(palette);
    EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 0u);
}

TEST(GdiPalette, SystemPaletteHoldsTheTwentyStaticColours) {
    EXPECT_EQ(GetSystemPaletteEntries(nullptr, 0, 0, nullptr), 256u);
    PALETTEENTRY all[256];
    ASSERT_EQ(GetSystemPaletteEntries(nullptr, 0, 256, all), 256u);
    struct Expected {
        int index;
        BYTE red, green, blue;
    };
    // The colours sit at both ends, 0 to 9 and 246 to 255. Entries 10 and 245 border the range
    // between them and must be black.
    const Expected expected[] = {
        {0, 0, 0, 0},         {1, 128, 0, 0},       {2, 0, 128, 0},       {3, 128, 128, 0},
        {4, 0, 0, 128},       {5, 128, 0, 128},     {6, 0, 128, 128},     {7, 192, 192, 192},
        {8, 192, 220, 192},   {9, 166, 202, 240},   {10, 0, 0, 0},        {245, 0, 0, 0},
        {246, 255, 251, 240}, {247, 160, 160, 164}, {248, 128, 128, 128}, {249, 255, 0, 0},
        {250, 0, 255, 0},     {251, 255, 255, 0},   {252, 0, 0, 255},     {253, 255, 0, 255},
        {254, 0, 255, 255},   {255, 255, 255, 255},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(all[e.index].peRed, e.red) << e.index;
        EXPECT_EQ(all[e.index].peGreen, e.green) << e.index;
        EXPECT_EQ(all[e.index].peBlue, e.blue) << e.index;
        EXPECT_EQ(all[e.index].peFlags, 0) << e.index;
    }
    // Six entries remain from 250 on. They overwrite the start of the array, so all[5] is now
    // system entry 255.
    EXPECT_EQ(GetSystemPaletteEntries(nullptr, 250, 10, all), 6u);
    EXPECT_EQ(all[5].peRed, 255);

    // The default palette of every context is those twenty colours.
    HPALETTE stock = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(GetPaletteEntries(stock, 0, 0, nullptr), 20u);
    PALETTEENTRY defaults[20];
    // The twenty are stored without the gap: entry 9 matches system entry 9, and entry 10 matches
    // system entry 246.
    GetPaletteEntries(stock, 0, 20, defaults);
    EXPECT_EQ(defaults[9].peBlue, 240);
    EXPECT_EQ(defaults[10].peGreen, 251);
}

TEST(GdiPalette, SelectionSwapsAndRealizeMapsNothing) {
    HDC dc = CreateCompatibleDC(nullptr);
    HPALETTE palette = CreatePalette(PaletteBlock(0x300, 4).palette());
    EXPECT_EQ(SelectPalette(dc, palette, 0), GetStockObject(DEFAULT_PALETTE));
    // Zero is a success here, meaning that no entry was mapped; a dead context gives GDI_ERROR
    // instead.
    EXPECT_EQ(RealizePalette(dc), 0u);
    EXPECT_EQ(DeleteObject(palette), 0);  // selected
    // The palette has to be swapped out before it can be deleted, and the stock one takes its
    // place.
    EXPECT_EQ(SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 0), palette);
    EXPECT_NE(DeleteObject(palette), 0);
    EXPECT_EQ(SelectPalette(dc, palette, 0), nullptr);
    DeleteDC(dc);
}

}  // namespace
}  // namespace platform
