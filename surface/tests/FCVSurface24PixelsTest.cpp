/*
 * Paints small surfaces with known pixels, runs an operation on them and compares the result with
 * values worked out by hand. The first group covers fills, word transforms, mosaic, scrolling, row
 * shifts and the copy of the blue byte; the second covers creating, switching off and deleting the
 * alpha plane and the arithmetic done on it. Colours are words of the form 0x00RRGGBB, while the
 * plane is a separate 8-bit surface, so several tests also check that it stays as it was when only
 * the colours should change.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/Diagnostic.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/tests/Surface24TestSupport.h"

namespace {

using namespace surface::test;

TEST(FCVSurface24Pixels, FillTakesAColorrefAndIsClipped) {
    FCVSurface24 surface(4, 3);
    paintAlpha(surface, [](int, int) { return 9; });
    // A COLORREF has red in its low byte, while a surface word has blue there, so fill has to swap
    // the two: 0x000000FF becomes the word 0xFF0000.
    surface.fill(0x000000FF);
    std::vector<pf::BYTE> bytes(4);
    std::memcpy(bytes.data(), surface.pixelAddress(2, 1), 4);
    // The word lies in memory low byte first: blue, green, red, then the fourth byte.
    EXPECT_EQ(bytes, (std::vector<pf::BYTE>{0, 0, 255, 0})) << "pure red";

    // Right and bottom are exclusive. Clipped to the 4 x 3 surface, the area covers columns 0 and
    // 1 of rows 1 and 2.
    const FCRect area(-2, 1, 2, 9);
    surface.fill(0x00332211, &area);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(*surface.pixelAddress(x, y), x < 2 && y >= 1 ? 0x112233u : 0xFF0000u) << x << "," << y;
        }
    }
    const FCRect outside(10, 10, 12, 12);
    surface.fill(0, &outside);
    EXPECT_EQ(*surface.pixelAddress(3, 0), 0xFF0000u);
    for (int a : alphaBytes(surface)) EXPECT_EQ(a, 9) << "the alpha plane is not touched";
}

TEST(FCVSurface24Pixels, WordTransforms) {
    struct Case {
        const char* what;
        void (*apply)(FCVSurface24&);
        pf::DWORD before;
        pf::DWORD after;
    };
    // Tint first turns the pixel into a weighted grey, then scales each channel by grey / 255.
    // Pure blue has grey 28 (0x1C), not the plain average 85; white has 255, so a tint of 128, 64,
    // 0 gives 0x804000. The bit operations work on all four bytes, and binarize tests the whole
    // word, so 0x01000000 counts as other than zero although its colour is black. Effect 16 takes
    // its two result words from the fourth and fifth arguments.
    const Case cases[] = {
        {"tint red of grey 100", [](FCVSurface24& s) { s.tint(255, 0, 0); }, 0x646464, 0x640000},
        {"tint white turns grey", [](FCVSurface24& s) { s.tint(255, 255, 255); }, 0x0000FF, 0x1C1C1C},
        {"tint halves", [](FCVSurface24& s) { s.tint(128, 64, 0); }, 0xFFFFFF, 0x804000},
        {"tint clamps channels", [](FCVSurface24& s) { s.tint(300, -4, 0); }, 0xFFFFFF, 0xFF0000},
        {"tint writes a fourth byte of 0", [](FCVSurface24& s) { s.tint(255, 255, 255); }, 0xAA000000, 0},
        {"invert keeps the fourth byte", [](FCVSurface24& s) { s.invert(); }, 0xAB102030, 0xABEFDFCF},
        {"and", [](FCVSurface24& s) { s.bitOp(0, 0xF0F0F0F0); }, 0x12345678, 0x10305070},
        {"or", [](FCVSurface24& s) { s.bitOp(1, 0x0F000001); }, 0x12345678, 0x1F345679},
        {"xor", [](FCVSurface24& s) { s.bitOp(2, 0xFFFFFFFF); }, 0x12345678, 0xEDCBA987},
        {"unknown operation", [](FCVSurface24& s) { s.bitOp(3, 0); }, 0x12345678, 0x12345678},
        {"binarize zero", [](FCVSurface24& s) { s.binarize(0, 7, 0x111111, 0x222222); }, 0, 0x111111},
        {"binarize other", [](FCVSurface24& s) { s.binarize(0, 7, 0x111111, 0x222222); }, 0x01000000, 0x222222},
        {"binarize flag 1", [](FCVSurface24& s) { s.binarize(1, 7, 0x111111, 0x222222); }, 0x5, 0x5},
        {"effect 4 tints", [](FCVSurface24& s) { s.applyEffect(4, 255, 0, 0, 0, 0); }, 0x646464, 0x640000},
        {"effect 16 binarizes", [](FCVSurface24& s) { s.applyEffect(16, 0, 0, 3, 4, 0); }, 0, 3},
        {"effect 8 does nothing", [](FCVSurface24& s) { s.applyEffect(8, 0, 0, 3, 4, 0); }, 0x77, 0x77},
    };
    for (const Case& c : cases) {
        FCVSurface24 surface(2, 1);
        paint24(surface, [&](int, int) { return c.before; });
        c.apply(surface);
        EXPECT_EQ(*surface.pixelAddress(1, 0), c.after) << c.what;
    }

    // Effects 1 and 2 flip the block (b, c, d, e).
    FCVSurface24 surface(3, 1);
    paint24(surface, [](int x, int y) { return marker(x, y); });
    // Zeros for the block mean the whole surface here: the row of three comes back in reverse
    // order.
    surface.applyEffect(2, 0, 0, 0, 0, 0);
    EXPECT_EQ(words(surface), (std::vector<pf::DWORD>{marker(2, 0), marker(1, 0), marker(0, 0)}));
}

TEST(FCVSurface24Pixels, MosaicFillsBlocksFromTheirTopLeftPixel) {
    FCVSurface24 surface(10, 10);
    paint24(surface, [](int x, int y) { return marker(x, y); });
    FCVSurface24 destination(10, 10);
    surface.mosaic(destination, 4, 4);
    for (int y = 0; y < 10; ++y) {
        // Integer division rounds down to the block's corner. The blocks at the right and bottom
        // edges are cut to 2 pixels, so (9, 5) takes the colour of (8, 4).
        for (int x = 0; x < 10; ++x) ASSERT_EQ(*destination.pixelAddress(x, y), marker(x / 4 * 4, y / 4 * 4)) << x << "," << y;
    }
    // In place gives the same picture.
    surface.mosaic(surface, 4, 4);
    EXPECT_EQ(words(surface), words(destination));

    // Block sizes below 1 and destinations of another size do nothing.
    FCVSurface24 untouched(10, 10);
    paint24(untouched, [](int x, int y) { return marker(x, y); });
    const std::vector<pf::DWORD> before = words(untouched);
    for (auto [bw, bh] : {std::pair{0, 4}, std::pair{4, 0}, std::pair{-1, -1}}) {
        untouched.mosaic(untouched, bw, bh);
        EXPECT_EQ(words(untouched), before) << bw << " x " << bh;
    }
    FCVSurface24 other(9, 10);
    untouched.mosaic(other, 2, 2);
    EXPECT_EQ(*other.pixelAddress(1, 1), 0u);
}

TEST(FCVSurface24Pixels, ScrollMovesRowsAndFillsTheBand) {
    auto rowsOf = [](const FCVSurface24& s) {
        std::vector<pf::DWORD> out;
        for (int y = 0; y < s.getHeight(); ++y) out.push_back(*s.pixelAddress(0, y));
        return out;
    };
    struct Case {
        int rows;
        int flags;
        std::vector<pf::DWORD> expected;  // column 0, top row first
    };
    const pf::DWORD r0 = marker(0, 0), r1 = marker(0, 1), r2 = marker(0, 2), r3 = marker(0, 3);
    // The calls below pass 0xFFABCDEF, and the band must hold it with a fourth byte of 0.
    const pf::DWORD c = 0x00ABCDEF;
    // Positive rows move the picture up, negative ones down, and flag 0x10 fills the rows left
    // free. With 1, rows 1 to 3 become rows 0 to 2 and row 3 is the band. Moves of the full height
    // or more keep no row, so without the flag nothing changes. The last case is the smallest int,
    // which has no positive counterpart.
    const Case cases[] = {
        {-1, 0x10, {c, r0, r1, r2}},
        {1, 0x10, {r1, r2, r3, c}},
        {2, 0, {r2, r3, r2, r3}},  // the band keeps what it held
        {-3, 0x10, {c, c, c, r0}},
        {0, 0x10, {c, c, c, c}},   // nothing moved: all of it is the band
        {4, 0x10, {c, c, c, c}},
        {-4, 0, {r0, r1, r2, r3}},
        {-2147483647 - 1, 0, {r0, r1, r2, r3}},
    };
    for (const Case& k : cases) {
        FCVSurface24 surface(2, 4);
        paint24(surface, [](int x, int y) { return marker(x, y); });
        surface.scroll(k.rows, k.flags, 0xFFABCDEF);
        EXPECT_EQ(rowsOf(surface), k.expected) << "rows " << k.rows << " flags " << k.flags;
    }

    // The alpha plane moves with flag 1, and its band takes bits 16..23.
    FCVSurface24 surface(1, 3);
    paint24(surface, [](int x, int y) { return marker(x, y); });
    paintAlpha(surface, [](int, int y) { return 10 + y; });
    // 0x4D0011 combines the plane's band value 0x4D (77), the fill flag 0x10 and flag 1. The plane
    // 10, 11, 12 becomes 11, 12, 77.
    surface.scroll(1, 0x4D0011, 0);
    EXPECT_EQ(alphaBytes(surface), (std::vector<int>{11, 12, 0x4D}));
    surface.scroll(1, 0x4D0010, 0);
    EXPECT_EQ(alphaBytes(surface), (std::vector<int>{11, 12, 0x4D})) << "without flag 1 the plane stays";
}

TEST(FCVSurface24Pixels, RasterShiftMovesBandsCountedFromTheBottom) {
    FCVSurface24 source(4, 5);
    paint24(source, [](int x, int y) { return marker(x, y); });
    FCVSurface24 destination(4, 5);
    // A recognisable value that no shift produces, so pixels left unwritten can be told apart.
    paint24(destination, [](int, int) { return 0xEE; });
    // Bands of 2 rows from the bottom: rows 4-3 shift 1, rows 2-1 shift -2,
    // row 0 (the partial band) shift 9; a table of 3 entries.
    const int shifts[] = {1, -2, 9};
    // Row y uses entry (4 - y) / 2 of the table, so rows 4 and 3 use entry 0 and row 0 uses entry
    // 2.
    source.rasterShift(destination, shifts, 3, 2);
    auto row = [&](int y) {
        std::vector<pf::DWORD> out;
        for (int x = 0; x < 4; ++x) out.push_back(*destination.pixelAddress(x, y));
        return out;
    };
    // A shift to the right repeats the row's first pixel in the gap. A shift to the left leaves
    // the gap on the right as the destination had it, and a shift of 9, wider than the row,
    // repeats the first pixel all the way.
    EXPECT_EQ(row(4), (std::vector<pf::DWORD>{marker(0, 4), marker(0, 4), marker(1, 4), marker(2, 4)}));
    EXPECT_EQ(row(1), (std::vector<pf::DWORD>{marker(2, 1), marker(3, 1), 0xEE, 0xEE}));
    EXPECT_EQ(row(0), (std::vector<pf::DWORD>(4, marker(0, 0))));

    // Rows beyond the table keep what they held; in place works too.
    const int one[] = {-1};
    source.rasterShift(source, one, 1, 2);
    EXPECT_EQ(*source.pixelAddress(0, 4), marker(1, 4));
    // The last pixel has no right neighbour to take, so it keeps its own value.
    EXPECT_EQ(*source.pixelAddress(3, 4), marker(3, 4));
    EXPECT_EQ(*source.pixelAddress(0, 2), marker(0, 2));

    // Another height, or no band, does nothing.
    FCVSurface24 shorter(4, 4);
    source.rasterShift(shorter, shifts, 3, 2);
    EXPECT_EQ(*shorter.pixelAddress(1, 1), 0u);
    source.rasterShift(destination, shifts, 3, 0);
}

TEST(FCVSurface24Pixels, RasterShiftWithAlphaMovesThePlaneAlongWithZeroAtTheRepeatedEdge) {
    FCVSurface24 source(4, 2);
    paint24(source, [](int x, int y) { return marker(x, y); });
    source.createAlpha(0);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) *source.getAlphaSurface()->pixelAddress(x, y) = static_cast<pf::BYTE>(50 + 10 * y + x);
    }
    FCVSurface24 destination(4, 2);
    destination.createAlpha(99);
    // The bottom row shifts right by 1, the top row left by 2.
    const int shifts[] = {1, -2};
    source.rasterShift(destination, shifts, 2, 1, true);
    const std::vector<int> shifted = alphaBytes(destination);
    // The top row 50..53 moves left and leaves 99 in its gap. The bottom row 60..63 moves right
    // and gets 0 in its gap, where the colour below repeats the edge pixel instead.
    EXPECT_EQ(shifted, (std::vector<int>{52, 53, 99, 99, 0, 60, 61, 62}));
    EXPECT_EQ(*destination.pixelAddress(0, 1), marker(0, 1));
    // Without the flag, or without a plane on either side, the plane stays.
    destination.getAlphaSurface()->fill(7);
    source.rasterShift(destination, shifts, 2, 1, false);
    EXPECT_EQ(alphaBytes(destination), std::vector<int>(8, 7));
    FCVSurface24 plain(4, 2);
    // The source has no plane here, so only the colours can move, even with the flag set.
    plain.rasterShift(destination, shifts, 2, 1, true);
    EXPECT_EQ(alphaBytes(destination), std::vector<int>(8, 7));
}

TEST(FCVSurface24Pixels, BlueTo8TakesTheBlueByte) {
    FCVSurface24 surface(3, 2);
    // Red and green are all ones, so taking the wrong byte would give 255 instead of 10 * y + x.
    paint24(surface, [](int x, int y) { return 0xFFFF00 | (10 * y + x); });
    // Narrower and taller than the surface, so only the 2 x 2 corner that both share is copied.
    FCVSurface plane(2, 3, 0);
    surface.blueTo8(plane);
    EXPECT_EQ(plane.getPixel(1, 1), 11);
    EXPECT_EQ(plane.getPixel(0, 2), 0) << "outside the surface";
}

// ---- Alpha plane ----

TEST(FCVSurface24Alpha, CreateKeepsAPlaneOfTheRightSize) {
    FCVSurface24 surface(3, 2);
    EXPECT_EQ(surface.alphaMode(), 0);
    surface.createAlpha(40);
    ASSERT_NE(surface.getAlphaSurface(), nullptr);
    EXPECT_EQ(alphaBytes(surface), std::vector<int>(6, 40));
    EXPECT_EQ(surface.alphaMode(), 2);
    // The size already fits, so the plane is kept and 90 is not written into it.
    surface.createAlpha(90);
    EXPECT_EQ(alphaBytes(surface), std::vector<int>(6, 40)) << "kept as it is";

    surface.setFlags(FCVSurface24::kAlphaOff);
    EXPECT_FALSE(surface.isAlphaEnabled());
    EXPECT_TRUE(surface.isAlphaOff());
    EXPECT_EQ(surface.alphaMode(), 0);
    surface.createAlpha(1);
    EXPECT_EQ(surface.getFlags(), FCVSurface24::kAlphaOff) << "the switch is not changed";

    surface.deleteAlpha();
    EXPECT_EQ(surface.getAlphaSurface(), nullptr);
    FCVSurface24 empty(false);
    // A surface built with false has no picture to size a plane by, so none is made.
    empty.createAlpha(0);
    EXPECT_EQ(empty.getAlphaSurface(), nullptr);
}

TEST(FCVSurface24Alpha, ArithmeticOnThePlane) {
    FCVSurface24 surface(4, 1);
    const int start[4] = {0, 1, 200, 255};
    paintAlpha(surface, [&](int x, int) { return start[x]; });
    surface.addAlphaValue(-1);
    EXPECT_EQ(alphaBytes(surface), (std::vector<int>{0, 0, 199, 254}));
    surface.addAlphaValue(100);
    // Sums stop at the ends of the byte range: 199 + 100 would be 299 and becomes 255.
    EXPECT_EQ(alphaBytes(surface), (std::vector<int>{100, 100, 255, 255}));
    surface.addAlphaValue(-1000);
    EXPECT_EQ(alphaBytes(surface), (std::vector<int>{0, 0, 0, 0}));

    // Multiplying by a mask of the same size at (0, 0).
    paintAlpha(surface, [&](int x, int) { return std::vector<int>{0, 100, 255, 100}[x]; });
    FCVSurface mask(4, 1, -1);
    const pf::BYTE bytes[4] = {50, 0, 127, 255};
    // Each of the four bytes is set here, so the mask's starting contents do not matter.
    for (int x = 0; x < 4; ++x) *mask.pixelAddress(x, 0) = bytes[x];
    surface.multiplyAlpha(mask, 0, 0, 0);
    // The product is divided by 255, so a mask byte of 255 changes nothing and 0 clears: 255 * 127
    // / 255 = 127.
    EXPECT_EQ(alphaBytes(surface), (std::vector<int>{0, 0, 127, 100}));

    // Placed elsewhere, the fill byte stands in where the mask is not.
    paintAlpha(surface, [](int, int) { return 200; });
    FCVSurface small(1, 1, 127);
    surface.multiplyAlpha(small, 2, 0, 255);
    // 200 * 127 / 255 is 99.6 and must come out as 100, so the division rounds to the nearest
    // value. Elsewhere the fill byte 255 keeps 200.
    EXPECT_EQ(alphaBytes(surface), (std::vector<int>{200, 200, 100, 200}));

    // Adding the plane into an 8-bit surface saturates and is clipped.
    FCVSurface destination(3, 1, 100);
    // The plane's first pixel lands on column 1, so column 0 keeps 100. The width of 9 is cut to
    // the two columns left, where 100 + 200 stops at 255.
    surface.addAlphaTo(destination, 1, 0, 0, 0, 9, 1);
    EXPECT_EQ(destination.getPixel(0, 0), 100);
    EXPECT_EQ(destination.getPixel(1, 0), 255);
    EXPECT_EQ(destination.getPixel(2, 0), 255);

    // A plane that is switched off is left alone.
    surface.setFlags(FCVSurface24::kAlphaOff);
    surface.addAlphaValue(-50);
    // Switched on again before the comparison; the values are those from before the call, with no
    // 50 taken off.
    surface.setFlags(0);
    EXPECT_EQ(alphaBytes(surface), (std::vector<int>{200, 200, 100, 200}));
}

}  // namespace
