/*
 * Tests the operations on a surface's 256 colours: setting, reading, saving, inverting, fading and
 * tinting. Two tables matter throughout: the stored one from getColorTable and the applied one
 * that sectionTable reads back. Some calls change both, fillPalette changes only the stored one,
 * and applyPalette changes only the applied one until its last step. A new surface holds a grey
 * ramp, entry i being (i, i, i), so an untouched entry is recognised by its value.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "surface/FCVSurface.h"
#include "surface/tests/SurfaceTestSupport.h"

namespace {

using namespace surface::test;
using Table = std::array<pf::RGBQUAD, 256>;

// Arguments follow the RGBQUAD order, blue first, so filled(0, 0, 200) is a red table.
Table filled(pf::BYTE blue, pf::BYTE green, pf::BYTE red, pf::BYTE reserved = 0) {
    Table t;
    t.fill(pf::RGBQUAD{blue, green, red, reserved});
    return t;
}

// Adds the reserved byte above the colour, for checks where colorOf alone would hide a change to
// it.
pf::DWORD word(const pf::RGBQUAD& e) {
    return pf::DWORD{e.rgbReserved} << 24 | colorOf(e);
}

TEST(FCVSurfacePaletteTable, SetPaletteCutsToTheTable) {
    FCVSurface surface(1, 1, 0);
    const Table red = filled(0, 0, 200);
    // The start is limited to 255 first, which leaves room for just one of the ten entries.
    surface.setPalette(red.data(), 300, 10);  // start 255, one entry
    EXPECT_EQ(colorOf(surface.getColorTable()[255]), 0xC80000u);
    EXPECT_EQ(colorOf(surface.getColorTable()[254]), 0xFEFEFEu);
    EXPECT_EQ(colorOf(sectionTable(surface)[255]), 0xC80000u);
    // A negative start moves to 0 without shortening the count, so entries 0 and 1 are both
    // written.
    surface.setPalette(red.data(), -5, 2);  // start 0, two entries
    EXPECT_EQ(colorOf(surface.getColorTable()[1]), 0xC80000u);
    EXPECT_EQ(colorOf(surface.getColorTable()[2]), 0x020202u);
    // A null source has to be tolerated; coming back from the call is the whole check.
    surface.setPalette(nullptr, 0, 256);
}

TEST(FCVSurfacePaletteTable, ReadingEntries) {
    FCVSurface surface(1, 1, 0);
    surface.setPaletteEntry(5, 1, 2, 3);
    // getPaletteColor has red in the lowest byte, the reverse of colorOf; an index outside 0 to
    // 255 yields 0.
    EXPECT_EQ(surface.getPaletteColor(5), 3u * 65536 + 2 * 256 + 1);
    EXPECT_EQ(surface.getPaletteColor(256), 0u);
    EXPECT_EQ(surface.getPaletteColor(-1), 0u);

    // The header's colour count limits getPalette to 16 entries, so out[16] keeps its 9s. The walk
    // with nextPaletteEntry below ignores that count and visits all 256.
    surface.getHeader()->biClrUsed = 16;
    Table out = filled(9, 9, 9);
    EXPECT_EQ(surface.getPalette(out.data()), 16);
    EXPECT_EQ(colorOf(out[15]), 0x0F0F0Fu);
    EXPECT_EQ(colorOf(out[16]), 0x090909u);

    int index = 7;
    surface.firstPaletteEntry(index);
    EXPECT_EQ(index, 0);
    int seen = 0;
    // nextPaletteEntry returns the entry at index and moves index on. At the end it returns null,
    // and does so again when asked once more.
    while (pf::RGBQUAD* e = surface.nextPaletteEntry(index)) {
        EXPECT_EQ(e, surface.getColorTable() + seen);
        ++seen;
    }
    EXPECT_EQ(seen, 256);
    EXPECT_EQ(surface.nextPaletteEntry(index), nullptr);
}

TEST(FCVSurfacePaletteTable, FillPaletteTakesAColorRef) {
    FCVSurface surface(1, 1, 0);
    // RGB takes red first and stores it in the lowest byte, while the expected colorOf value has
    // red on top: 10, 20, 30 becomes 0x0A141E.
    surface.fillPalette(pf::RGB(10, 20, 30), 250, 20);  // cut to six entries
    for (int i = 250; i < 256; ++i) EXPECT_EQ(colorOf(surface.getColorTable()[i]), 0x0A141Eu) << i;
    EXPECT_EQ(colorOf(surface.getColorTable()[249]), 0xF9F9F9u);
    // Not applied.
    EXPECT_EQ(colorOf(sectionTable(surface)[250]), 0xFAFAFAu);
}

TEST(FCVSurfacePaletteTable, SaveAndRestore) {
    FCVSurface surface(1, 1, 0);
    // Without a backup, restoring fails and the table stays as it was.
    EXPECT_FALSE(surface.restorePalette(nullptr));
    EXPECT_EQ(colorOf(surface.getColorTable()[3]), 0x030303u);
    // With null the backup is kept inside the surface; with a buffer, as in the last savePalette
    // call, the colours go to the caller and no backup is made.
    EXPECT_EQ(surface.savePalette(nullptr), 256);
    surface.setPaletteEntry(3, 9, 9, 9);
    Table copy{};
    // Given a buffer, restorePalette copies the backup there and leaves the surface's own table
    // alone; only null puts it back into the surface and applies it.
    EXPECT_TRUE(surface.restorePalette(copy.data()));
    EXPECT_EQ(colorOf(copy[3]), 0x030303u);
    EXPECT_EQ(colorOf(surface.getColorTable()[3]), 0x090909u);
    EXPECT_TRUE(surface.restorePalette(nullptr));
    EXPECT_EQ(colorOf(surface.getColorTable()[3]), 0x030303u);
    EXPECT_EQ(colorOf(sectionTable(surface)[3]), 0x030303u);
    surface.deletePaletteBackup();
    EXPECT_FALSE(surface.restorePalette(nullptr));
    EXPECT_EQ(surface.savePalette(copy.data()), 256);
    EXPECT_EQ(surface.getPaletteBackup(), nullptr);
}

TEST(FCVSurfacePaletteTable, InvertAndLogic) {
    FCVSurface surface(1, 1, 0);
    surface.getColorTable()[1] = pf::RGBQUAD{0x10, 0x20, 0x30, 0x40};
    // With false the colours are inverted and the indices are left to the other mode. 0x30, 0x20,
    // 0x10 become 0xCF, 0xDF, 0xEF, while the reserved byte 0x40 is kept.
    surface.invert(false);
    EXPECT_EQ(word(surface.getColorTable()[1]), 0x40CFDFEFu);
    EXPECT_EQ(colorOf(sectionTable(surface)[1]), 0xCFDFEFu);
    // Operation 0 is AND, 1 is OR, 2 is XOR, and 3 changes nothing. The operand covers the
    // reserved byte too, so the 0x40 is cleared here. Each check builds on the result before it.
    surface.paletteLogic(0, 0x00F0F00F);
    EXPECT_EQ(word(surface.getColorTable()[1]), 0x00C0D00Fu);
    surface.paletteLogic(1, 0x00000101);
    EXPECT_EQ(word(surface.getColorTable()[1]), 0x00C0D10Fu);
    surface.paletteLogic(2, 0x00FF0000);
    EXPECT_EQ(word(surface.getColorTable()[1]), 0x003FD10Fu);
    surface.paletteLogic(3, 0);
    EXPECT_EQ(word(surface.getColorTable()[1]), 0x003FD10Fu);

    FCVSurface pixels(2, 1, -1);
    paint(pixels, [](int x, int) { return x * 200; });
    // With true the indices themselves are inverted: 0 becomes 255 and 200 becomes 55.
    pixels.invert(true);
    EXPECT_EQ(indices(pixels), (std::vector<int>{255, 55}));
}

TEST(FCVSurfaceFade, FadeBetweenTwoPalettes) {
    struct Case {
        int step, steps, expected;  // -1: nothing happens
    };
    // Steps at or past the end give the target, steps at or below 0 give the start, and a step
    // count of 0 leaves the table alone. In between, 255 × 1 / 3 = 85.
    const Case cases[] = {{1, 3, 85}, {2, 3, 170}, {3, 3, 255}, {5, 3, 255}, {0, 3, 0}, {-4, 3, 0}, {1, 0, -1}};
    const Table black = filled(0, 0, 0, 7);
    const Table white = filled(255, 255, 255, 7);
    for (const Case& c : cases) {
        FCVSurface surface(1, 1, 0);
        surface.fadePalette(black.data(), white.data(), c.step, c.steps);
        const pf::RGBQUAD e = surface.getColorTable()[100];
        if (c.expected < 0) {
            // Entry 100 still has its ramp grey, 0x64 in each channel.
            EXPECT_EQ(colorOf(e), 0x646464u);
            continue;
        }
        EXPECT_EQ(colorOf(e), static_cast<pf::DWORD>(c.expected) * 0x010101u) << c.step << "/" << c.steps;
        EXPECT_EQ(colorOf(sectionTable(surface)[100]), colorOf(e));
        // The reserved byte is 0 in the mixed tables, the target's at the end.
        EXPECT_EQ(e.rgbReserved, c.step >= c.steps ? 7 : 0);
    }
    // Channels fall as well as rise, truncating towards zero.
    FCVSurface surface(1, 1, 0);
    // The temporary table lives until the end of this statement, so its data pointer is valid for
    // the whole call.
    surface.fadePalette(white.data(), filled(0, 100, 254).data(), 1, 3);
    EXPECT_EQ(colorOf(surface.getColorTable()[0]), 0xFFCCAAu);  // 255 − 0.33, 255 − 51.67, 255 − 85
}

TEST(FCVSurfaceFade, ApplyPaletteShowsWithoutStoring) {
    FCVSurface surface(1, 1, 0);
    // A count of 2 separates the two modes: linear steps touch entries 0 and 1, eased ones the
    // whole table.
    surface.getHeader()->biClrUsed = 2;
    Table target = filled(200, 200, 200, 9);

    // Eased at step 3 of 4: k = sqrt(3 × 5) / 4.
    surface.applyPalette(target.data(), 3, 4, false);
    const double k = std::sqrt(15.0) / 4;
    auto shown = sectionTable(surface);
    EXPECT_EQ(shown[10].rgbBlue, static_cast<int>(k * (200 - 10) + 10));
    EXPECT_EQ(shown[10].rgbBlue, 193);  // 10 + 183.97
    EXPECT_EQ(colorOf(surface.getColorTable()[10]), 0x0A0A0Au) << "the stored table stays";
    // Step 0 shows the stored table.
    surface.applyPalette(target.data(), 0, 4, false);
    EXPECT_EQ(colorOf(sectionTable(surface)[10]), 0x0A0A0Au);

    // Linear at step 1 of 4, over the entry count's entries only.
    surface.applyPalette(target.data(), 1, 4, true);
    shown = sectionTable(surface);
    EXPECT_EQ(colorOf(shown[1]), 0x323232u);  // 1 + 199 / 4 = 1 + 49.75 → 1 + 49
    // Outside the two counted entries the stored colour is shown, not a leftover of the eased
    // step.
    EXPECT_EQ(colorOf(shown[10]), 0x0A0A0Au);

    // Beyond the last step the target is stored: two entries when linear,
    // all of them when eased.
    surface.applyPalette(target.data(), 4, 4, true);
    EXPECT_EQ(colorOf(surface.getColorTable()[1]), 0xC8C8C8u);
    EXPECT_EQ(colorOf(surface.getColorTable()[2]), 0x020202u);
    surface.applyPalette(target.data(), 9, 4, false);
    EXPECT_EQ(colorOf(surface.getColorTable()[2]), 0xC8C8C8u);
    EXPECT_EQ(colorOf(sectionTable(surface)[255]), 0xC8C8C8u);
}

TEST(FCVSurfaceFade, FadeTowardsAColour) {
    // Red moves towards 255, green towards 0, blue towards 128; the shift is
    // arithmetic, so falling channels round down.
    FCVSurface surface(1, 1, 0);
    surface.setPaletteEntry(0, 100, 100, 100);
    Table out{};
    // The colour is 0xRRGGBB here, unlike the COLORREF that fillPalette takes. Level 128 of 256
    // goes half the way.
    EXPECT_EQ(surface.getFadedPalette(out.data(), 0x00FF0080, 128), 256);
    EXPECT_EQ(out[0].rgbRed, 100 + ((128 * 155) >> 8));
    EXPECT_EQ(out[0].rgbGreen, 100 - 50);   // (128 × −100) >> 8 = −50
    EXPECT_EQ(out[0].rgbBlue, 100 + 14);    // 128 × 28 >> 8
    EXPECT_EQ(out[0].rgbReserved, 0);

    Table source = filled(255, 255, 255, 3);
    source[1] = pf::RGBQUAD{0, 0, 0, 0};
    Table faded{};
    EXPECT_EQ(FCVSurface::fadePaletteToColor(source.data(), faded.data(), 0x00000000, 128), 256);
    EXPECT_EQ(colorOf(faded[0]), 0x7F7F7Fu);  // 255 + floor(−127.5)
    // At level 256 the shift cancels the factor, so every source colour, white or black, lands
    // exactly on the target.
    EXPECT_EQ(FCVSurface::fadePaletteToColor(source.data(), faded.data(), 0x00102030, 256), 256);
    EXPECT_EQ(colorOf(faded[0]), 0x102030u);
    EXPECT_EQ(colorOf(faded[1]), 0x102030u);
    FCVSurface::fadePaletteToColor(source.data(), faded.data(), 0x00102030, 0);
    // Level 0 keeps the colours, yet the source's reserved byte 3 comes out as 0.
    EXPECT_EQ(word(faded[0]), 0x00FFFFFFu);
    // Levels beyond 256 stop at the colour.
    FCVSurface::fadePaletteToColor(source.data(), faded.data(), 0x00102030, 1000);
    // Without the limit red would become 255 + ((1000 × -239) >> 8), far below 0.
    EXPECT_EQ(colorOf(faded[0]), 0x102030u);
}

TEST(FCVSurfaceFade, TintByLuminance) {
    FCVSurface surface(1, 1, 0);
    surface.setPaletteEntry(0, 100, 100, 100);
    surface.setPaletteEntry(1, 100, 100, 100);
    surface.setPaletteEntry(2, 255, 0, 0);
    // The last two arguments are the first entry and the count, so only entry 0 changes. The
    // weights add up to 100: a grey of 100 has e = 100 × 100, and a white tint returns it
    // unchanged.
    surface.tint(255, 255, 255, 0, 1);
    EXPECT_EQ(colorOf(surface.getColorTable()[0]), 0x646464u);  // e = 10000 keeps a grey
    // Each tint channel is used as its value plus one, so 127 counts as 128 and halves exactly.
    // Entries 1 and 2 are tinted; entry 3 stays on the ramp.
    surface.tint(255, 127, 0, 1, 2);
    // e = 10000: red 100, green (128 × 10000 >> 8) / 100 = 50, blue 39 / 100 = 0.
    EXPECT_EQ(colorOf(surface.getColorTable()[1]), 0x643200u);
    // e = 30 × 255 = 7650: red 76, green 38.
    EXPECT_EQ(colorOf(surface.getColorTable()[2]), 0x4C2600u);
    EXPECT_EQ(colorOf(sectionTable(surface)[2]), 0x4C2600u);
    EXPECT_EQ(colorOf(surface.getColorTable()[3]), 0x030303u);
}

}  // namespace
