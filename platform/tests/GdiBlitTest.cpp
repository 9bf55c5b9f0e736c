// Block copies and stretches: pixel-exact results between depths, clipping,
// the sampling rule and contexts over outside framebuffers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/tests/GdiTestSurface.h"

namespace platform {
namespace {

using test::greyRamp;
using test::TestSurface;

// A table whose entries 10..245 are all black, as on a palette device.
std::vector<RGBQUAD> sparseTable() {
    // RGBQUAD lists blue, green, red and a reserved byte, so entry 1 is dark red. Apart from
    // entries 1 and 255 the table is black, so a copy that matched by colour would lose the index.
    std::vector<RGBQUAD> table(256, RGBQUAD{0, 0, 0, 0});
    table[1] = RGBQUAD{0, 0, 128, 0};
    table[255] = RGBQUAD{255, 255, 255, 0};
    return table;
}

// Gives each pixel base + 16 * y + x, which is unique while the picture is at most 16 wide. With
// base 0 the value reads as hex coordinates: 0x23 is row 2, column 3.
void numberPixels(TestSurface& s, DWORD base) {
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) s.setPixel(x, y, base + static_cast<DWORD>(y * 16 + x));
    }
}

TEST(GdiBlit, SameDepthCopiesMovePixelsUnchanged) {
    // 32 to 32 keeps the fourth byte; bottom-up into top-down changes nothing.
    TestSurface src(5, 3, 32);
    numberPixels(src, 0xAB102000);
    TestSurface dst(5, 3, 32, true);
    ASSERT_NE(BitBlt(dst.dc(), 0, 0, 5, 3, src.dc(), 0, 0, SRCCOPY), 0);
    EXPECT_EQ(dst.pixels(), src.pixels());

    // 8 to 8 with one table keeps indices, even where entries repeat a colour.
    TestSurface src8(7, 2, 8, false, sparseTable());
    // The indices run from 100 to 106 and from 116 to 122, all black in this table. Mapping them
    // by colour would send them all to one black entry, so equality shows that the indices
    // themselves were copied.
    numberPixels(src8, 100);
    TestSurface dst8(7, 2, 8, true, sparseTable());
    ASSERT_NE(BitBlt(dst8.dc(), 0, 0, 7, 2, src8.dc(), 0, 0, SRCCOPY), 0);
    EXPECT_EQ(dst8.pixels(), src8.pixels());
}

TEST(GdiBlit, EightBitSourceGoesThroughItsColourTable) {
    std::vector<RGBQUAD> table = greyRamp();
    table[3] = RGBQUAD{0x33, 0x22, 0x11, 0x99};  // the reserved byte is not copied
    TestSurface src(3, 1, 8, false, table);
    src.setPixel(0, 0, 3);
    src.setPixel(1, 0, 200);
    src.setPixel(2, 0, 0);
    TestSurface dst(3, 1, 32);
    // Starts with every bit set, so the zero fourth byte expected below must have been written by
    // the copy.
    dst.fill(0xFFFFFFFF);
    ASSERT_NE(BitBlt(dst.dc(), 0, 0, 3, 1, src.dc(), 0, 0, SRCCOPY), 0);
    EXPECT_EQ(dst.pixels(), (std::vector<DWORD>{0x00112233, 0x00C8C8C8, 0x00000000}));
}

TEST(GdiBlit, TrueColourIntoEightBitsTakesTheNearestEntry) {
    std::vector<RGBQUAD> table(256, RGBQUAD{0, 0, 0, 0});
    table[5] = RGBQUAD{0, 0, 200, 0};      // red 200
    table[6] = RGBQUAD{0, 0, 200, 0};      // the same colour again
    table[7] = RGBQUAD{100, 100, 100, 0};  // grey 100
    table[8] = RGBQUAD{255, 255, 255, 0};
    struct Case {
        DWORD colour;
        DWORD index;
    };
    // Nearest means the smallest sum of squared channel differences. 0x00B40A00 is red 180, green
    // 10: 20² + 10² = 500 from entry 5, but 80² + 90² + 100² = 24500 from the grey at 7.
    const Case cases[] = {
        {0x00C80000, 5},  // exact: the first of two equal entries
        {0x00B40A00, 5},  // near red
        {0x00646464, 7},  // exact grey
        {0x00707070, 7},  // near grey
        {0x00F0F0F0, 8},  // near white
        {0x00000000, 0},  // black: the first black entry
        {0xFF000000, 0},  // the fourth byte plays no part
    };
    TestSurface src(7, 1, 32);
    for (int i = 0; i < 7; ++i) src.setPixel(i, 0, cases[i].colour);
    TestSurface dst(7, 1, 8, false, table);
    ASSERT_NE(BitBlt(dst.dc(), 0, 0, 7, 1, src.dc(), 0, 0, SRCCOPY), 0);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(dst.pixel(i, 0), cases[i].index) << i;
}

TEST(GdiBlit, EightBitTablesThatDifferMapByColour) {
    // Source index 1 is dark red; the destination has it at 9 and index 1 is
    // something else. Index 2 holds the same colour in both and stays.
    std::vector<RGBQUAD> from(256, RGBQUAD{0, 0, 0, 0});
    from[1] = RGBQUAD{0, 0, 128, 0};
    from[2] = RGBQUAD{0, 128, 0, 0};
    // White fills the unused entries so that black has no exact match in the destination.
    std::vector<RGBQUAD> to(256, RGBQUAD{255, 255, 255, 0});
    to[1] = RGBQUAD{255, 0, 0, 0};
    to[2] = RGBQUAD{0, 128, 0, 0};
    to[9] = RGBQUAD{0, 0, 128, 0};
    TestSurface src(3, 1, 8, false, from);
    src.setPixel(0, 0, 1);
    src.setPixel(1, 0, 2);
    src.setPixel(2, 0, 200);  // black, which the destination lacks
    TestSurface dst(3, 1, 8, false, to);
    ASSERT_NE(BitBlt(dst.dc(), 0, 0, 3, 1, src.dc(), 0, 0, SRCCOPY), 0);
    EXPECT_EQ(dst.pixel(0, 0), 9u);
    EXPECT_EQ(dst.pixel(1, 0), 2u);
    // The dark red at 9 is exactly as far from black, so this also fixes the tie rule: the lower
    // index wins.
    EXPECT_EQ(dst.pixel(2, 0), 2u);  // black is nearest to the dark green at 2 (distance 128²)
}

TEST(GdiBlit, ClipsToBothPictures) {
    struct Case {
        const char* name;
        int x, y, width, height, sourceX, sourceY;
    };
    const Case cases[] = {
        {"destination off the left top", -2, -1, 4, 3, 0, 0},
        {"destination off the right bottom", 4, 3, 4, 4, 0, 0},
        {"source off the left top", 1, 1, 4, 3, -2, -1},
        {"source off the right bottom", 0, 0, 5, 5, 2, 3},
        {"wholly outside", 10, 0, 3, 3, 0, 0},
        {"source wholly outside", 0, 0, 3, 3, 0, -9},
    };
    TestSurface src(4, 4, 32);
    numberPixels(src, 0x100);
    for (const Case& c : cases) {
        TestSurface dst(6, 5, 32);
        // The filler lies outside the source's values, 0x100 to 0x133, so an untouched pixel
        // cannot pass for a copied one. The call must report success even when nothing is left to
        // draw.
        dst.fill(0xDEAD);
        ASSERT_NE(BitBlt(dst.dc(), c.x, c.y, c.width, c.height, src.dc(), c.sourceX, c.sourceY, SRCCOPY), 0)
            << c.name;
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 6; ++x) {
                // Clipping must not shift the picture: each destination pixel keeps the source
                // pixel it had in the unclipped rectangle. For "source off the left top", column 3
                // shows source column 3 - 1 - 2 = 0, and columns 1 and 2 keep the filler.
                const int sx = x - c.x + c.sourceX;
                const int sy = y - c.y + c.sourceY;
                const bool inside = x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height &&
                                    sx >= 0 && sx < 4 && sy >= 0 && sy < 4;
                EXPECT_EQ(dst.pixel(x, y), inside ? src.pixel(sx, sy) : 0xDEADu)
                    << c.name << " at " << x << "," << y;
            }
        }
    }
}

TEST(GdiBlit, CopiesWithinOnePictureReadTheOriginal) {
    struct Case {
        int dx, dy;
    };
    // The shifts go both ways because a plain copy in place fails in one direction only. Moving
    // down by one row from the top would read row 0 after it had been written to row 1, and so
    // repeat it all the way down.
    for (const Case c : {Case{0, 1}, Case{0, -1}, Case{1, 0}, Case{-1, 0}, Case{2, 2}}) {
        for (int bits : {8, 32}) {
            TestSurface s(6, 5, bits);
            numberPixels(s, 1);
            // The expected values come from this snapshot, since the blit overwrites its own
            // source.
            const std::vector<DWORD> before = s.pixels();
            ASSERT_NE(BitBlt(s.dc(), c.dx, c.dy, 6, 5, s.dc(), 0, 0, SRCCOPY), 0);
            for (int y = 0; y < 5; ++y) {
                for (int x = 0; x < 6; ++x) {
                    const int sx = x - c.dx;
                    const int sy = y - c.dy;
                    const bool moved = sx >= 0 && sx < 6 && sy >= 0 && sy < 5;
                    // Pixels that the shifted source does not reach keep their own old value: with
                    // shift 0,1 row 0 stays and row 1 shows the old row 0.
                    EXPECT_EQ(s.pixel(x, y), before[(moved ? sy : y) * 6 + (moved ? sx : x)])
                        << bits << " bits, shift " << c.dx << "," << c.dy << " at " << x << "," << y;
                }
            }
        }
    }
}

// Which source column each destination column shows.
std::vector<DWORD> stretchedColumns(int sourceWidth, int destWidth) {
    TestSurface src(sourceWidth, 1, 32);
    // Each source pixel holds its own column number, so the pixels returned are the sampled
    // columns themselves.
    for (int x = 0; x < sourceWidth; ++x) src.setPixel(x, 0, static_cast<DWORD>(x));
    TestSurface dst(destWidth, 1, 32);
    SetStretchBltMode(dst.dc(), COLORONCOLOR);
    EXPECT_NE(StretchBlt(dst.dc(), 0, 0, destWidth, 1, src.dc(), 0, 0, sourceWidth, 1, SRCCOPY), 0);
    return dst.pixels();
}

TEST(GdiStretch, SamplesTheSourcePixelUnderEachCentre) {
    // Destination pixel i of n shows source pixel floor((2i + 1) * m / (2n)).
    EXPECT_EQ(stretchedColumns(3, 5), (std::vector<DWORD>{0, 0, 1, 2, 2}));
    EXPECT_EQ(stretchedColumns(4, 8), (std::vector<DWORD>{0, 0, 1, 1, 2, 2, 3, 3}));
    EXPECT_EQ(stretchedColumns(5, 2), (std::vector<DWORD>{1, 3}));
    EXPECT_EQ(stretchedColumns(8, 4), (std::vector<DWORD>{1, 3, 5, 7}));
    EXPECT_EQ(stretchedColumns(3, 3), (std::vector<DWORD>{0, 1, 2}));
    EXPECT_EQ(stretchedColumns(7, 1), (std::vector<DWORD>{3}));

    // Rows follow the same rule, in every stretch mode.
    TestSurface src(2, 3, 8);
    numberPixels(src, 0);
    TestSurface dst(4, 2, 8);
    // Even HALFTONE must pick single pixels here and not average them. Three rows into two take
    // rows 1 * 3 / 4 = 0 and 3 * 3 / 4 = 2, hence the values 0 and 1, then 32 and 33.
    SetStretchBltMode(dst.dc(), HALFTONE);
    ASSERT_NE(StretchBlt(dst.dc(), 0, 0, 4, 2, src.dc(), 0, 0, 2, 3, SRCCOPY), 0);
    EXPECT_EQ(dst.pixels(), (std::vector<DWORD>{0, 0, 1, 1, 32, 32, 33, 33}));
}

TEST(GdiStretch, ClippingKeepsTheSampling) {
    // The visible part of a stretch that runs off the picture shows what the
    // whole stretch would show there.
    TestSurface src(5, 5, 32);
    numberPixels(src, 0);
    TestSurface whole(13, 11, 32);
    ASSERT_NE(StretchBlt(whole.dc(), 0, 0, 13, 11, src.dc(), 0, 0, 5, 5, SRCCOPY), 0);
    TestSurface part(8, 6, 32);
    // The same stretch moved by -5, -5, so exactly its last 8 columns and 6 rows land on the
    // surface. Working out the scale from the clipped rectangle instead of the full one would
    // choose other source pixels.
    ASSERT_NE(StretchBlt(part.dc(), -5, -5, 13, 11, src.dc(), 0, 0, 5, 5, SRCCOPY), 0);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) EXPECT_EQ(part.pixel(x, y), whole.pixel(x + 5, y + 5)) << x << "," << y;
    }
    // A source rectangle that overhangs the picture leaves the overhang's
    // destination pixels alone.
    TestSurface overhang(6, 1, 32);
    overhang.fill(0xDEAD);
    // Three source columns from 3 on are doubled into six, but the source is 5 wide. Column 5 does
    // not exist, so the last two destination pixels keep the filler.
    ASSERT_NE(StretchBlt(overhang.dc(), 0, 0, 6, 1, src.dc(), 3, 0, 3, 1, SRCCOPY), 0);
    EXPECT_EQ(overhang.pixels(), (std::vector<DWORD>{3, 3, 4, 4, 0xDEAD, 0xDEAD}));
}

TEST(GdiBlit, RefusesWhatItCannotDo) {
    TestSurface src(4, 4, 32);
    TestSurface dst(4, 4, 32);
    dst.fill(7);
    EXPECT_EQ(BitBlt(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 0x00EE0086 /* SRCPAINT */), 0);
    EXPECT_EQ(StretchBlt(dst.dc(), 3, 0, -4, 4, src.dc(), 0, 0, 4, 4, SRCCOPY), 0);  // mirroring
    EXPECT_EQ(StretchBlt(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 4, -4, SRCCOPY), 0);
    EXPECT_EQ(BitBlt(dst.dc(), 0, 0, 4, 4, nullptr, 0, 0, SRCCOPY), 0);
    // An empty rectangle counts as success, unlike the refusals above.
    EXPECT_NE(BitBlt(dst.dc(), 0, 0, 0, 4, src.dc(), 0, 0, SRCCOPY), 0);  // nothing to do
    // Neither the refused calls nor the empty one may have changed a pixel.
    for (DWORD p : dst.pixels()) EXPECT_EQ(p, 7u);
}

// A packed DIB built for StretchDIBits: a header, colour entries or masks,
// then rows of the given bytes.
struct Dib {
    std::vector<BYTE> info;
    std::vector<BYTE> bits;

    // Takes the rows from top to bottom whichever way they are stored, so the cases can be written
    // as they look. A row may be shorter than the stride, the rest staying zero, but must not be
    // longer. The table holds colours for up to 8 bits and the three channel masks for
    // BI_BITFIELDS.
    Dib(int width, int height, int bitCount, DWORD compression, const std::vector<DWORD>& table,
        const std::vector<std::vector<BYTE>>& rowsTopDown, bool topDown = false) {
        BITMAPINFOHEADER h{};
        h.biSize = sizeof h;
        h.biWidth = width;
        // A negative height marks a picture whose first stored row is the top one.
        h.biHeight = topDown ? -height : height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(bitCount);
        h.biCompression = compression;
        // For deeper pictures the table holds masks or nothing, so no colours are announced.
        h.biClrUsed = bitCount <= 8 ? static_cast<DWORD>(table.size()) : 0;
        info.resize(sizeof h + 4 * table.size());
        std::memcpy(info.data(), &h, sizeof h);
        if (!table.empty()) std::memcpy(info.data() + sizeof h, table.data(), 4 * table.size());
        // Rows are padded to whole 32-bit words: 4 pixels of 24 bits are 96 bits, so 12 bytes, and
        // 4 pixels of 1 bit still take 4 bytes.
        const std::size_t stride = ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4;
        bits.assign(stride * height, 0);
        for (int y = 0; y < height; ++y) {
            // Bottom-up storage reverses the rows: of two rows, the top one is stored at 1 and the
            // bottom one at 0.
            const int storedRow = topDown ? y : height - 1 - y;
            std::memcpy(bits.data() + stride * storedRow, rowsTopDown[y].data(), rowsTopDown[y].size());
        }
    }
    // Points into info, so it is valid only while this Dib lives and info is not resized.
    const BITMAPINFO* header() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
};

std::vector<DWORD> greyRampWords() {
    std::vector<DWORD> table;
    // A word 0x00RRGGBB lies in little-endian memory as blue, green, red, zero, which is the
    // layout of RGBQUAD. Entry 20 is 0x141414.
    for (DWORD i = 0; i < 256; ++i) table.push_back(i * 0x010101);
    return table;
}

TEST(GdiStretchDIBits, DrawsEveryPackedDepth) {
    // Each DIB is 4 x 2: top row red, green, blue, white; bottom row black,
    // grey, yellow, dark cyan (as far as the depth can say them).
    const std::vector<DWORD> table = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF,
                                      0x00000000, 0x00808080, 0x00FFFF00, 0x00008080};
    const std::vector<DWORD> expected = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF,
                                         0x00000000, 0x00808080, 0x00FFFF00, 0x00008080};
    struct Case {
        const char* name;
        Dib dib;
        std::vector<DWORD> expected;
    };
    // Row bytes are in memory order: blue comes first at 24 and 32 bits, 16-bit words have the low
    // byte first, and the leftmost pixel is in the high bits, so 0xA0 at 1 bit reads 1, 0, 1, 0.
    // Short channels widen to the full range: 16 of 31 becomes 0x84 and 32 of 63 becomes 0x82. A
    // fourth byte survives in plain 32-bit pictures but not with masks, as the 9 and the 7 in the
    // data show.
    const Case cases[] = {
        {"8 bits", Dib(4, 2, 8, BI_RGB, table, {{0, 1, 2, 3}, {4, 5, 6, 7}}), expected},
        {"4 bits", Dib(4, 2, 4, BI_RGB, table, {{0x01, 0x23}, {0x45, 0x67}}), expected},
        {"1 bit", Dib(4, 2, 1, BI_RGB, {0x00000000, 0x00FFFFFF}, {{0xA0}, {0x50}}),
         {0x00FFFFFF, 0, 0x00FFFFFF, 0, 0, 0x00FFFFFF, 0, 0x00FFFFFF}},
        {"24 bits",
         Dib(4, 2, 24, BI_RGB, {},
             {{0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255},
              {0, 0, 0, 128, 128, 128, 0, 255, 255, 128, 128, 0}}),
         expected},
        {"32 bits (the fourth byte kept)",
         Dib(4, 2, 32, BI_RGB, {},
             {{0, 0, 255, 9, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0},
              {0, 0, 0, 0, 128, 128, 128, 0, 0, 255, 255, 0, 128, 128, 0, 0}}),
         {0x09FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF, 0x00000000, 0x00808080, 0x00FFFF00,
          0x00008080}},
        {"32-bit fields in the usual places",
         Dib(4, 2, 32, BI_BITFIELDS, {0x00FF0000, 0x0000FF00, 0x000000FF},
             {{0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0},
              {0, 0, 0, 0, 128, 128, 128, 0, 0, 255, 255, 0, 128, 128, 0, 0}}),
         expected},
        {"32-bit fields swapped red and blue",
         Dib(4, 2, 32, BI_BITFIELDS, {0x000000FF, 0x0000FF00, 0x00FF0000},
             {{255, 0, 0, 7, 0, 255, 0, 0, 0, 0, 255, 0, 255, 255, 255, 0},
              {0, 0, 0, 0, 128, 128, 128, 0, 255, 255, 0, 0, 0, 128, 128, 0}}),
         expected},
        {"16 bits 5-5-5",
         Dib(4, 2, 16, BI_RGB, {},
             {{0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0xFF, 0x7F},
              {0x00, 0x00, 0x10, 0x42, 0xE0, 0x7F, 0x10, 0x02}}),
         {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF, 0x00000000, 0x00848484, 0x00FFFF00,
          0x00008484}},
        {"16-bit fields 5-6-5",
         Dib(4, 2, 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F},
             {{0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF},
              {0x00, 0x00, 0x10, 0x84, 0xE0, 0xFF, 0x10, 0x04}}),
         {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF, 0x00000000, 0x00848284, 0x00FFFF00,
          0x00008284}},
    };
    for (const Case& c : cases) {
        TestSurface dst(4, 2, 32);
        dst.fill(0xDEAD);
        // The return value is the number of rows drawn, here 2, and 0 stands for a refusal.
        EXPECT_EQ(StretchDIBits(dst.dc(), 0, 0, 4, 2, 0, 0, 4, 2, c.dib.bits.data(), c.dib.header(),
                                DIB_RGB_COLORS, SRCCOPY),
                  2)
            << c.name;
        EXPECT_EQ(dst.pixels(), c.expected) << c.name;
    }
}

TEST(GdiStretchDIBits, BottomUpSourcesCountRowsFromTheBottom) {
    const std::vector<std::vector<BYTE>> rows = {{10}, {20}, {30}, {40}};  // top to bottom
    const Dib bottomUp(1, 4, 8, BI_RGB, greyRampWords(), rows);
    const Dib topDown(1, 4, 8, BI_RGB, greyRampWords(), rows, true);
    TestSurface dst(1, 2, 8);
    // The source y counts from the bottom row, 40, so y = 1 with height 2 covers 30 and 20. They
    // still appear the right way up, as 20 above 30.
    ASSERT_EQ(StretchDIBits(dst.dc(), 0, 0, 1, 2, 0, 1, 1, 2, bottomUp.bits.data(), bottomUp.header(),
                            DIB_RGB_COLORS, SRCCOPY),
              2);
    EXPECT_EQ(dst.pixels(), (std::vector<DWORD>{20, 30}));
    // For a top-down picture y = 0 is the top row, so this gives 10 and 20 where the bottom-up
    // call below gives 30 and 40.
    ASSERT_EQ(StretchDIBits(dst.dc(), 0, 0, 1, 2, 0, 0, 1, 2, topDown.bits.data(), topDown.header(),
                            DIB_RGB_COLORS, SRCCOPY),
              2);
    EXPECT_EQ(dst.pixels(), (std::vector<DWORD>{10, 20}));
    ASSERT_EQ(StretchDIBits(dst.dc(), 0, 0, 1, 2, 0, 0, 1, 2, bottomUp.bits.data(), bottomUp.header(),
                            DIB_RGB_COLORS, SRCCOPY),
              2);
    EXPECT_EQ(dst.pixels(), (std::vector<DWORD>{30, 40}));
}

TEST(GdiStretchDIBits, OneBitPicturesBecomeTheNearestGrey) {
    // An 8-bit grey surface takes a 1-bit picture 1:1 as greys 0 and 255, and
    // a two-colour table of other colours as their nearest greys.
    const Dib dib(8, 1, 1, BI_RGB, {0x00202020, 0x00E0E0D0}, {{0xF0}});
    TestSurface dst(8, 1, 8);
    ASSERT_EQ(StretchDIBits(dst.dc(), 0, 0, 8, 1, 0, 0, 8, 1, dib.bits.data(), dib.header(),
                            DIB_RGB_COLORS, SRCCOPY),
              1);
    EXPECT_EQ(dst.pixels(), (std::vector<DWORD>{219, 219, 219, 219, 32, 32, 32, 32}));
}

TEST(GdiStretchDIBits, RefusesPicturesItCannotRead) {
    TestSurface dst(2, 2, 32);
    const Dib good(2, 2, 8, BI_RGB, {0, 0x00FFFFFF}, {{0, 1}, {1, 0}});
    auto draw = [&](const Dib& dib, UINT usage = DIB_RGB_COLORS, DWORD rop = SRCCOPY) {
        return StretchDIBits(dst.dc(), 0, 0, 2, 2, 0, 0, 2, 2, dib.bits.data(), dib.header(), usage, rop);
    };
    EXPECT_EQ(draw(good, DIB_PAL_COLORS), 0);
    EXPECT_EQ(draw(good, DIB_RGB_COLORS, 0x00EE0086), 0);
    // Each bad picture is a copy of the good one with only its header patched, so the refusal can
    // come from nothing but that header field.
    Dib rle = good;
    BITMAPINFOHEADER h;
    std::memcpy(&h, rle.info.data(), sizeof h);
    h.biCompression = 1;  // BI_RLE8
    std::memcpy(rle.info.data(), &h, sizeof h);
    EXPECT_EQ(draw(rle), 0);
    Dib odd = good;
    // h still carries the RLE value, so it is reset to leave the depth of 2 as the only reason to
    // refuse.
    h.biCompression = BI_RGB;
    h.biBitCount = 2;
    std::memcpy(odd.info.data(), &h, sizeof h);
    EXPECT_EQ(draw(odd), 0);
    EXPECT_EQ(StretchDIBits(dst.dc(), 0, 0, 2, 2, 0, 0, 2, 2, nullptr, good.header(), DIB_RGB_COLORS, SRCCOPY),
              0);
    EXPECT_EQ(StretchDIBits(dst.dc(), 0, 0, 2, 2, 0, 0, 2, 2, good.bits.data(), nullptr, DIB_RGB_COLORS, SRCCOPY),
              0);
    for (DWORD p : dst.pixels()) EXPECT_EQ(p, 0u);
    // The unpatched picture draws through the same lambda, which shows that the refusals above
    // were due to what each call changed.
    EXPECT_EQ(draw(good), 2);
}

TEST(GdiFrameContext, DrawsThroughItsOriginAndClip) {
    // A top-down framebuffer 8 x 6 and a bottom-up one with the same pixels
    // seen from the other end; the context's (0, 0) is at (2, 1) and only
    // (2, 1)-(6, 5) may change.
    for (bool bottomUp : {false, true}) {
        std::vector<DWORD> buffer(8 * 6, 0xDEAD);
        // The clip is given in framebuffer coordinates, not relative to the origin: its corner (2,
        // 1) is the context's (0, 0).
        HDC frame = createFrameDC(test::frameOver(buffer, 8, 6, POINT{2, 1}, RECT{2, 1, 6, 5}, bottomUp));
        ASSERT_NE(frame, nullptr);

        TestSurface src(10, 10, 32);
        numberPixels(src, 0);
        // The rectangle overhangs the clip on every side. Its corner falls on framebuffer pixel
        // (1, 0), so the first visible pixel, (2, 1), shows source pixel (1, 1), which is 0x11.
        ASSERT_NE(BitBlt(frame, -1, -1, 10, 10, src.dc(), 0, 0, SRCCOPY), 0);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 8; ++x) {
                // x and y count from the top left as seen; in the bottom-up buffer the row seen at
                // the top is stored last, at 5.
                const int row = bottomUp ? 5 - y : y;
                const bool inside = x >= 2 && x < 6 && y >= 1 && y < 5;
                const DWORD want = inside ? static_cast<DWORD>((y - 1 + 1) * 16 + (x - 2 + 1)) : 0xDEADu;
                EXPECT_EQ(buffer[row * 8 + x], want) << bottomUp << " at " << x << "," << y;
            }
        }

        // Reading back goes through the origin as well.
        TestSurface copy(2, 2, 32);
        // Context (1, 1) is framebuffer (3, 2), which received source pixel (2, 2), so the first
        // value read back is 0x22.
        ASSERT_NE(BitBlt(copy.dc(), 0, 0, 2, 2, frame, 1, 1, SRCCOPY), 0);
        EXPECT_EQ(copy.pixels(), (std::vector<DWORD>{0x22, 0x23, 0x32, 0x33}));

        EXPECT_EQ(SelectObject(frame, copy.bitmap()), nullptr);  // no bitmaps here
        EXPECT_NE(DeleteDC(frame), 0);
    }
}

TEST(GdiFrameContext, RefusesTargetsWithoutRoom) {
    std::vector<DWORD> buffer(16);
    FrameTarget target;
    target.width = 4;
    target.height = 4;
    target.pitch = 16;
    EXPECT_EQ(createFrameDC(target), nullptr);  // no pixels
    // From here on each target has one fault only: the pixels are now set, and the pitch of 12 is
    // less than the 16 bytes that four 32-bit pixels need.
    target.pixels = reinterpret_cast<BYTE*>(buffer.data());
    target.pitch = 12;
    EXPECT_EQ(createFrameDC(target), nullptr);  // rows overlap
    // The pitch is valid again, so the zero width alone must cause the last refusal.
    target.pitch = 16;
    target.width = 0;
    EXPECT_EQ(createFrameDC(target), nullptr);
}

}  // namespace
}  // namespace platform
