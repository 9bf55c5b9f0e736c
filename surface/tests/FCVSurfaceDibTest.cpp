/*
 * Checks how an FCVSurface takes its picture from an FCDib. Each test fills a DIB through
 * pixelAddress, colorTable or the header, passes it to createFromDib or createFromDib8, then
 * compares the surface's size, its indices and its colours. Colours are looked at in two places:
 * the stored table from getColorTable, and the one sectionTable reads back, which shows whether
 * the stored table was also applied. createFromDib gives the surface the DIB's size, while
 * createFromDib8 copies into the pixels already there.
 */
#include <gtest/gtest.h>

#include "surface/FCDib.h"
#include "surface/FCVSurface.h"
#include "surface/tests/SurfaceTestSupport.h"

namespace {

using namespace surface::test;

// Writes the colour's bytes (blue, green, red) at (x, y) of a 24- or 32-bit
// DIB; a fourth byte gets 0xEE so that it shows when it is not skipped.
void setRgb(FCDib& dib, int x, int y, int red, int green, int blue) {
    pf::BYTE* p = dib.pixelAddress(x, y);
    p[0] = static_cast<pf::BYTE>(blue);
    p[1] = static_cast<pf::BYTE>(green);
    p[2] = static_cast<pf::BYTE>(red);
    // In a 24-bit row p[3] is already the next pixel's blue byte, so only 32-bit pixels get the
    // filler.
    if (dib.bitDepth() == 32) p[3] = 0xEE;
}

// The weights add up to 256, so a grey keeps its own value before the two cut-offs apply. Mixed
// case: 151 × 50 + 77 × 100 + 28 × 200 = 20850, and 20850 >> 8 = 81.
TEST(FCVSurfaceDib, TrueColourBecomesGreyIndices) {
    struct Case {
        int red, green, blue;
        int index;
    };
    // L = (151 G + 77 R + 28 B) >> 8; 0 up to 15, 255 above 236.
    const Case cases[] = {
        {15, 15, 15, 0},     {16, 16, 16, 16},   {236, 236, 236, 236}, {237, 237, 237, 255},
        {255, 0, 0, 76},     {0, 255, 0, 150},   {0, 0, 255, 27},      {0, 0, 0, 0},
        {255, 255, 255, 255}, {100, 50, 200, 81},
    };
    for (int depth : {24, 32}) {
        FCDib dib;
        dib.create(static_cast<int>(std::size(cases)), 2, depth);
        for (int x = 0; x < static_cast<int>(std::size(cases)); ++x) {
            setRgb(dib, x, 0, cases[x].red, cases[x].green, cases[x].blue);
        }
        // Starts with another size and a non-zero fill, so leftovers of the old picture would
        // show.
        FCVSurface surface(3, 3, 5);
        surface.createFromDib(dib);
        ASSERT_EQ(surface.getWidth(), static_cast<int>(std::size(cases)));
        ASSERT_EQ(surface.getHeight(), 2);
        for (int x = 0; x < static_cast<int>(std::size(cases)); ++x) {
            EXPECT_EQ(surface.getPixel(x, 0), cases[x].index) << depth << " bits, case " << x;
            // Row 1 is never written after create; its expected index 0 relies on a new DIB
            // holding zero bytes.
            EXPECT_EQ(surface.getPixel(x, 1), 0);
        }
        EXPECT_EQ(colorOf(surface.getColorTable()[81]), 0x515151u) << "grey ramp";
    }
}

TEST(FCVSurfaceDib, IndexedPictureKeepsItsTableAndRows) {
    for (bool topDown : {false, true}) {
        FCDib dib;
        // A negative height makes the DIB top-down. pixelAddress counts y from the top either way,
        // so both passes expect the same indices.
        dib.create(5, topDown ? -3 : 3, 8);
        for (int i = 0; i < 256; ++i) dib.colorTable()[i] = pf::RGBQUAD{static_cast<pf::BYTE>(i), 0, 0x40, 0};
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) *dib.pixelAddress(x, y) = static_cast<pf::BYTE>(10 * y + x);
        }
        dib.getHeader()->biXPelsPerMeter = 2835;

        FCVSurface surface;
        surface.createFromDib(dib);
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        EXPECT_EQ(indices(surface), (std::vector<int>{0, 1, 2, 3, 4, 10, 11, 12, 13, 14, 20, 21, 22, 23, 24}));
        EXPECT_EQ(surface.getHeader()->biHeight, 3) << "the surface stays bottom-up";
        EXPECT_EQ(surface.getHeader()->biXPelsPerMeter, 2835);
        // For an 8-bit picture a count of 0 means the full 256 entries.
        EXPECT_EQ(surface.getHeader()->biClrUsed, 0u);
        // RGBQUAD starts with blue and colorOf puts red highest: blue 200 = 0xC8 and red 0x40 give
        // 0x4000C8.
        EXPECT_EQ(colorOf(surface.getColorTable()[200]), 0x4000C8u);
        EXPECT_EQ(colorOf(sectionTable(surface)[200]), 0x4000C8u) << "applied";
    }
}

TEST(FCVSurfaceDib, ColourCountsAreBounded) {
    FCDib dib;
    dib.create(2, 1, 8);
    for (int i = 0; i < 256; ++i) dib.colorTable()[i] = pf::RGBQUAD{0, 0, 0x11, 0};
    // A DIB of 4 colours gives 4 entries; the others stay grey.
    dib.getHeader()->biClrUsed = 4;
    FCVSurface surface(1, 1, -1);
    surface.createFromDib(dib);
    EXPECT_EQ(colorOf(surface.getColorTable()[3]), 0x110000u);
    EXPECT_EQ(colorOf(surface.getColorTable()[4]), 0x040404u);
    // More than 256 colours fill 256 entries.
    dib.getHeader()->biClrUsed = 300;
    // The same surface is filled again, so entry 255, grey until now, must come from the DIB this
    // time.
    surface.createFromDib(dib);
    EXPECT_EQ(colorOf(surface.getColorTable()[255]), 0x110000u);
}

TEST(FCVSurfaceDib, OneBitPicturesBecomeNearestGreys) {
    FCDib dib;
    // Nine pixels need a second byte per row. The highest bit is the leftmost pixel: 0xA0 is 1010
    // 0000, which sets pixels 0 and 2.
    dib.create(9, 2, 1);
    dib.colorTable()[0] = pf::RGBQUAD{0, 0, 0, 0};
    dib.colorTable()[1] = pf::RGBQUAD{200, 200, 200, 0};
    dib.pixelAddress(0, 0)[0] = 0xA0;  // pixels 0 and 2 of the top row
    dib.pixelAddress(0, 0)[1] = 0x80;  // pixel 8
    FCVSurface surface;
    surface.createFromDib(dib);
    ASSERT_EQ(surface.getWidth(), 9);
    EXPECT_EQ(indices(surface), (std::vector<int>{200, 0, 200, 0, 0, 0, 0, 0, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// Without create the DIB has no pixels. The old 5 × 5 picture is replaced by 32 × 32 pixels of
// index 0, and entry 0 is blue in both tables.
TEST(FCVSurfaceDib, DibWithoutDataGivesTheBluePlaceholder) {
    FCDib empty;
    FCVSurface surface(5, 5, 3);
    surface.createFromDib(empty);
    EXPECT_EQ(surface.getWidth(), 32);
    EXPECT_EQ(surface.getHeight(), 32);
    EXPECT_EQ(indices(surface), std::vector<int>(32 * 32, 0));
    EXPECT_EQ(colorOf(surface.getColorTable()[0]), 0x0000FFu);
    EXPECT_EQ(colorOf(sectionTable(surface)[0]), 0x0000FFu);
}

TEST(FCVSurfaceDib, OtherKindsLeaveTheSurface) {
    for (int depth : {4, 16}) {
        FCDib dib;
        dib.create(3, 3, depth);
        FCVSurface surface(5, 5, 3);
        surface.createFromDib(dib);
        EXPECT_EQ(surface.getWidth(), 5) << depth;
        EXPECT_EQ(surface.getPixel(0, 0), 3) << depth;
    }
    FCDib compressed;
    compressed.create(3, 3, 8);
    // Depth 8 alone would be accepted, so the compression field is what makes the surface keep its
    // picture.
    compressed.getHeader()->biCompression = 1;  // run-length encoded rows
    FCVSurface surface(5, 5, 3);
    surface.createFromDib(compressed);
    EXPECT_EQ(surface.getWidth(), 5);
}

TEST(FCVSurfaceDib, CreateFromDib8CopiesIntoThisSurface) {
    FCDib dib;
    dib.create(3, 2, 8);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) *dib.pixelAddress(x, y) = static_cast<pf::BYTE>(1 + x + 3 * y);
    }
    dib.colorTable()[6] = pf::RGBQUAD{1, 2, 3, 0};
    FCVSurface surface(4, 3, 9);
    surface.createFromDib8(dib);
    EXPECT_EQ(surface.getWidth(), 4) << "keeps its size";
    // The 3 × 2 picture lands in the top left corner; the fourth column and the third row keep the
    // fill 9.
    EXPECT_EQ(indices(surface), (std::vector<int>{1, 2, 3, 9, 4, 5, 6, 9, 9, 9, 9, 9}));
    EXPECT_EQ(colorOf(sectionTable(surface)[6]), 0x030201u);

    FCVSurface small(2, 1, 9);
    small.createFromDib8(dib);
    EXPECT_EQ(indices(small), (std::vector<int>{1, 2})) << "clipped";

    FCDib trueColour;
    trueColour.create(3, 2, 24);
    // A depth other than 8 leaves the earlier pixels as they were.
    small.createFromDib8(trueColour);
    EXPECT_EQ(indices(small), (std::vector<int>{1, 2}));
}

}  // namespace
