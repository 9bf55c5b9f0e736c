/*
 * Checks the in-place transforms of FCVSurface (pattern fill, index replacement, flip, effects,
 * scroll) and its drawing into a second surface (raster and tile) against hand-worked pixels. Many
 * tests start from a picture whose index is 10 * y + x, so an expected 21 tells which source pixel
 * landed there, while a constant such as 3, 9 or 99 marks what was filled or left alone. Expected
 * lists run from the top row, except those taken from memory(), where the bottom row comes first.
 * An alpha plane is painted and checked as a surface of its own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "surface/tests/IndexPictures.h"
#include "surface/tests/SurfaceTestSupport.h"

namespace {

using namespace surface::test;

// The bytes of every memory row, padding included, the bottom row first.
std::vector<int> memory(const FCVSurface& s) {
    const pf::BYTE* bits = s.getBits();
    // The length is stride times height, so a 6 × 3 surface with a stride of 8 gives 24 values.
    return std::vector<int>(bits, bits + s.getStride() * s.getHeight());
}

TEST(FCVSurfaceFillPattern, RowsRepeatFromTheBottomRowOverTheStride) {
    FCVSurface s(6, 3, 0);  // stride 8
    const pf::BYTE pattern[] = {1, 2, 3, 4, 5, 6};  // two rows of three
    s.fillPattern(pattern, 3, 2);
    // The first pattern row lands in the bottom memory row, and the third memory row starts over
    // with it. The three columns run on through the padding: bytes 6 and 7 of a row hold columns 0
    // and 1 again.
    EXPECT_EQ(memory(s), (std::vector<int>{1, 2, 3, 1, 2, 3, 1, 2,  //
                                           4, 5, 6, 4, 5, 6, 4, 5,  //
                                           1, 2, 3, 1, 2, 3, 1, 2}));
    // A pattern without width or height changes nothing.
    const std::vector<int> before = memory(s);
    s.fillPattern(pattern, 0, 2);
    s.fillPattern(pattern, 3, 0);
    s.fillPattern(nullptr, 3, 2);
    EXPECT_EQ(memory(s), before);
}

TEST(FCVSurfaceReplace, RangesIndicesAndOthers) {
    FCVSurface s = surfaceOf(5, 1, {99, 100, 150, 200, 201});
    // The bounds come high first and still mean 100 to 200, both ends included; 99 and 201 stay.
    s.replaceRange(200, 100, 5);
    EXPECT_EQ(indices(s), (std::vector<int>{99, 5, 5, 5, 201}));
    s.replaceIndex(5, 7);
    EXPECT_EQ(indices(s), (std::vector<int>{99, 7, 7, 7, 201}));
    // Here 7 is the index that is kept; pixels with another value become 0.
    s.replaceOthers(7, 0);
    EXPECT_EQ(indices(s), (std::vector<int>{0, 7, 7, 7, 0}));
    // Only pixels change: the padding stays 0.
    EXPECT_EQ(memory(s)[5], 0);
}

TEST(FCVSurfaceFlip, MirrorsTheClippedBlockAndTheAlphaPlane) {
    struct Case {
        int flags, x, y, w, h;
        std::vector<int> expected;  // 3 × 2, top row first
    };
    // Flag 1 swaps rows, flag 2 mirrors columns, and 3 does both. A width or height of 0 stands
    // for the whole extent. In the fourth case x 1 with width 5 is cut to columns 1 and 2 of the
    // top row, so 1, 2 becomes 2, 1.
    const Case cases[] = {
        {1, 0, 0, 0, 0, {10, 11, 12, 0, 1, 2}},
        {2, 0, 0, 0, 0, {2, 1, 0, 12, 11, 10}},
        {3, 0, 0, 0, 0, {12, 11, 10, 2, 1, 0}},
        {2, 1, 0, 5, 1, {0, 2, 1, 10, 11, 12}},  // cut at the right edge
        {1, -1, -1, 2, 0, {0, 1, 2, 10, 11, 12}},  // one row left after the cut: nothing to swap
        {0, 0, 0, 0, 0, {0, 1, 2, 10, 11, 12}},
    };
    for (const Case& c : cases) {
        FCVSurface s = numbered(3, 2);
        s.createAlpha(FCVSurface::kNoKey, true, 0);
        // The plane gets the same numbers as the colour pixels, so one expected list serves both.
        paint(*s.getAlphaSurface(), [](int x, int y) { return 10 * y + x; });
        s.flip(c.flags, c.x, c.y, c.w, c.h);
        EXPECT_EQ(indices(s), c.expected) << c.flags << " at " << c.x;
        EXPECT_EQ(indices(*s.getAlphaSurface()), c.expected);
    }
}

TEST(FCVSurfaceApplyEffect, FlipsTintsOrReturnsTheType) {
    FCVSurface s = numbered(3, 1);
    // A handled type returns 0. Type 2 mirrors the columns as flag 2 of flip does, and the zero
    // arguments cover the whole surface.
    EXPECT_EQ(s.applyEffect(2, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(indices(s), (std::vector<int>{2, 1, 0}));
    // Type 7 is handed back as the result and the pixels stay as the flip left them.
    EXPECT_EQ(s.applyEffect(7, 1, 2, 3, 4, 5), 7);
    EXPECT_EQ(indices(s), (std::vector<int>{2, 1, 0}));
    // Type 4 tints the colour table: grey 255 scaled by (255, 0, 0) is red.
    EXPECT_EQ(s.applyEffect(4, 255, 0, 0, 255, 1), 0);
    EXPECT_EQ(s.getPaletteColor(255), pf::COLORREF{0x0000FF});
}

TEST(FCVSurfaceScroll, MovesRowsAndFillsWhatIsLeft) {
    struct Case {
        int rows, flags;
        std::vector<int> expected;  // 2 × 4, top row first
    };
    // Positive rows move the picture up, negative rows move it down. Flag 0x10 fills the rows that
    // were vacated with 3; without it they keep their old pixels, which is why row 0 appears twice
    // in the third case. A distance equal to the height moves nothing, so only the fill flag makes
    // a difference.
    const Case cases[] = {
        {1, 0x10, {10, 11, 20, 21, 30, 31, 3, 3}},
        {-2, 0x10, {3, 3, 3, 3, 0, 1, 10, 11}},
        {-1, 0, {0, 1, 0, 1, 10, 11, 20, 21}},  // the top row keeps what it held
        {4, 0x10, {3, 3, 3, 3, 3, 3, 3, 3}},    // nothing moves, all of it is left
        {4, 0, {0, 1, 10, 11, 20, 21, 30, 31}},
        {0, 0x10, {0, 1, 10, 11, 20, 21, 30, 31}},
    };
    for (const Case& c : cases) {
        FCVSurface s = numbered(2, 4);
        s.scroll(c.rows, c.flags, 3);
        EXPECT_EQ(indices(s), c.expected) << c.rows;
    }
}

TEST(FCVSurfaceScroll, TheAlphaPlaneFollowsWithItsOwnFill) {
    FCVSurface s = numbered(2, 3);
    s.createAlpha(FCVSurface::kNoKey, true, 0);
    paint(*s.getAlphaSurface(), [](int x, int y) { return 100 + 10 * y + x; });
    // Flag 0x1 takes the alpha plane along, and the bits from 16 upwards carry its fill, 77,
    // separate from the colour fill of 3.
    s.scroll(1, 0x10 | 0x1 | (77 << 16), 3);
    EXPECT_EQ(indices(s), (std::vector<int>{10, 11, 20, 21, 3, 3}));
    EXPECT_EQ(indices(*s.getAlphaSurface()), (std::vector<int>{110, 111, 120, 121, 77, 77}));
    // Without the alpha flag the plane stays.
    s.scroll(1, 0x10, 3);
    EXPECT_EQ(indices(*s.getAlphaSurface()), (std::vector<int>{110, 111, 120, 121, 77, 77}));
}

TEST(FCVSurfaceRaster, ShiftsBandsCountedFromTheBottomRow) {
    // Three rows 1 2 3 4 5; bands of two rows: the bottom two rows shift
    // by the first offset, the top row by the second.
    FCVSurface source = surfaceOf(5, 3, {1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5});
    FCVSurface destination(5, 3, 9);
    const int offsets[] = {2, -2};
    source.raster(destination, offsets, 2, 2, false);
    // A positive offset moves a row right and repeats its leftmost pixel in the gap: 1 2 3 4 5 by
    // 2 gives 1 1 1 2 3. A negative one moves it left and leaves the gap alone, so the top row
    // ends in the destination's own 9 9.
    EXPECT_EQ(indices(destination), (std::vector<int>{3, 4, 5, 9, 9,  //
                                                      1, 1, 1, 2, 3,  //
                                                      1, 1, 1, 2, 3}));
    // Shifts beyond the width.
    const int far[] = {7, -7};
    destination.fill(9);
    source.raster(destination, far, 2, 2, false);
    // By 7 to the right nothing but the repeated edge pixel is left in a row of 5; by 7 to the
    // left no source pixel arrives and the 9s remain.
    EXPECT_EQ(indices(destination), (std::vector<int>{9, 9, 9, 9, 9, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
}

TEST(FCVSurfaceRaster, AlphaGoesAlongWithZeroAtTheRepeatedEdge) {
    FCVSurface source = surfaceOf(4, 1, {1, 2, 3, 4});
    source.createAlpha(FCVSurface::kNoKey, true, 0);
    paint(*source.getAlphaSurface(), [](int x, int) { return 50 + x; });
    FCVSurface destination(4, 1, 9);
    destination.createAlpha(FCVSurface::kNoKey, true, 8);
    const int right[] = {1};
    source.raster(destination, right, 1, 1, true);
    // The colour edge is repeated at x 0, but its alpha is 0, so the repeated pixel does not take
    // the 50 of its source.
    EXPECT_EQ(indices(*destination.getAlphaSurface()), (std::vector<int>{0, 50, 51, 52}));
    const int left[] = {-1};
    source.raster(destination, left, 1, 1, true);
    // The last 52 was written by the previous call: a shift to the left does not touch the vacated
    // pixel's alpha either.
    EXPECT_EQ(indices(*destination.getAlphaSurface()), (std::vector<int>{51, 52, 53, 52}));
    // Without the flag the destination plane is left.
    source.raster(destination, right, 1, 1, false);
    EXPECT_EQ(indices(*destination.getAlphaSurface()), (std::vector<int>{51, 52, 53, 52}));
}

TEST(FCVSurfaceRaster, ZeroBandsAmplitudesAndMissingOffsetsDoNothing) {
    FCVSurface source = numbered(4, 3);
    FCVSurface destination(4, 3, 9);
    const int offsets[] = {1};
    source.raster(destination, offsets, 1, 0, false);
    source.rasterRandom(destination, 0, 1);
    source.rasterRandom(destination, 2, 0);
    EXPECT_EQ(indices(destination), std::vector<int>(12, 9));
    // Only the bottom band has an offset.
    source.raster(destination, offsets, 1, 1, false);
    // One offset for bands of one row reaches row 2 only: 20 21 22 23 moved right by 1 becomes 20
    // 20 21 22, and the rows above keep their 9s.
    EXPECT_EQ(indices(destination), (std::vector<int>{9, 9, 9, 9, 9, 9, 9, 9, 20, 20, 21, 22}));
}

TEST(FCVSurfaceRaster, RandomOffsetsStayWithinTheAmplitude) {
    FCVSurface source = numbered(6, 8);
    FCVSurface destination(6, 8, 99);
    source.rasterRandom(destination, 1, 3);
    // Each row is shifted by −1 or 0, whole bands alike.
    std::vector<int> shifts;
    for (int y = 0; y < 8; ++y) {
        const int first = destination.getPixel(0, y);
        // With amplitude 1 a row either stays, starting with 10 * y, or moves one pixel left,
        // starting with 10 * y + 1.
        ASSERT_TRUE(first == 10 * y || first == 10 * y + 1) << y;
        shifts.push_back(first - 10 * y);
        // Column 5 is left out because a row moved left keeps the destination's 99 there.
        for (int x = 1; x < 5; ++x) EXPECT_EQ(destination.getPixel(x, y), 10 * y + x + shifts.back());
    }
    EXPECT_EQ(shifts[7], shifts[5]);  // rows 7, 6 and 5 are the bottom band
    EXPECT_EQ(shifts[6], shifts[5]);
}

TEST(FCVSurfaceTile, RepeatsFromTheRectangleCornerAndCutsTheLastTiles) {
    FCVSurface tile = numbered(3, 2);
    // A distinctive entry makes it visible whether the colour table was copied.
    tile.setPaletteEntry(1, 1, 2, 3);
    struct Case {
        FCRect rect;
        bool useRect;
    };
    // The second rectangle overhangs the destination on the left and top, yet the pattern still
    // counts from its corner: pixel (0, 0) takes tile pixel (2, 1), index 12.
    const Case cases[] = {
        {FCRect(1, 1, 7, 5), true},
        {FCRect(-2, -1, 8, 6), true},
        {FCRect(), false},
    };
    for (const Case& c : cases) {
        FCVSurface destination(8, 6, 99);
        tile.tile(destination, c.useRect ? &c.rect : nullptr, c.useRect);
        const FCRect area = c.useRect ? c.rect : FCRect(0, 0, 8, 6);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 8; ++x) {
                const bool inside = area.containsPoint(x, y);
                const int expected = inside ? tile.getPixel((x - area.getLeft()) % 3, (y - area.getTop()) % 2) : 99;
                EXPECT_EQ(destination.getPixel(x, y), expected) << x << "," << y;
            }
        }
        // useRect is also passed as the last argument of tile(), and the colour table is copied
        // exactly when that is true.
        EXPECT_EQ(destination.getPaletteColor(1) == tile.getPaletteColor(1), c.useRect);
    }
}

TEST(FCVSurfaceTile, OntoLayerSurfacesOfEitherKind) {
    FCVSurface tile = numbered(3, 2);
    tile.setPaletteEntry(11, 1, 2, 3);
    const FCRect area(1, 1, 7, 5);
    FCVSurface expected(8, 6, 99);
    tile.tile(expected, &area, true);

    UxLayerSurface eight;
    eight.create(UxLayerSurface::k8Bit, 8, 6, nullptr);
    // The background must match that of the expected surface, since the pixels outside the area
    // are compared too.
    eight.surface8()->fill(99);
    tile.tile(eight, &area, true);
    EXPECT_EQ(indices(*eight.surface8()), indices(expected));
    EXPECT_EQ(eight.surface8()->getPaletteColor(11), tile.getPaletteColor(11));

    // Into 32 bits each index becomes its colour-table entry.
    UxLayerSurface full;
    full.create(UxLayerSurface::k32Bit, 8, 6, nullptr);
    tile.tile(full, nullptr, false);
    EXPECT_EQ(*full.surface24()->pixelAddress(4, 1), 0x00010203u);  // index 11 at (1, 1) of the second tile
    EXPECT_EQ(*full.surface24()->pixelAddress(0, 0), 0u);
    UxLayerSurface empty;
    // No create() has been called on this layer; the call only has to return.
    tile.tile(empty, nullptr, true);
}

}  // namespace
