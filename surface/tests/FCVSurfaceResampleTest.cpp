/*
 * Checks resampleTo, which chooses its method by the two sizes: shrinking averages by covered
 * area, growing interpolates, and some shapes fall back to the nearest pixel. The arithmetic runs
 * on the index values themselves, not on the colours behind them, and results are truncated. A
 * source rectangle and flags can narrow the source, copy the colour table or hand the work to the
 * stretch through GDI. The expected numbers are worked out by hand, except where two routes must
 * agree with each other.
 */
#include <gtest/gtest.h>

#include <vector>

#include "surface/FCVSurface.h"
#include "surface/tests/IndexPictures.h"
#include "surface/tests/SurfaceTestSupport.h"

namespace {

using namespace surface::test;

// Each 2 × 2 block holds two 0 and two 255: 510 / 4 = 127.5, truncated to 127.
TEST(FCVSurfaceResample, HalvingAveragesPairsTruncated) {
    FCVSurface source(10, 10, -1);
    paint(source, [](int x, int) { return x % 2 == 0 ? 0 : 255; });
    FCVSurface destination(5, 5, 0);
    source.resampleTo(destination, 0);
    EXPECT_EQ(indices(destination), std::vector<int>(25, 127));
}

// Each destination pixel covers source width / destination width pixels, and a pixel on the border
// counts by its share. For 3 → 2 that gives (2 × 0 + 30) / 3 = 10 and (30 + 2 × 60) / 3 = 50. For
// 7 → 2 each half covers 3.5 pixels: 255 × 0.5 / 3.5 = 36.4, so 36.
TEST(FCVSurfaceResample, AreaWeightsCoverEverySourcePixel) {
    struct Case {
        std::vector<int> row;
        int width;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{0, 30, 60}, 2, {10, 50}},                      // weights 2, 1 and 1, 2 over 3
        {{0, 0, 0, 255, 0, 0, 0}, 2, {36, 36}},          // the middle pixel is shared half and half
        {{10, 20, 30, 40, 50, 60, 70, 80}, 2, {25, 65}},  // four pixels each
        {{100, 200, 0, 50, 90}, 1, {88}},
    };
    for (const Case& c : cases) {
        FCVSurface source = surfaceOf(static_cast<int>(c.row.size()), 1, c.row);
        FCVSurface destination(c.width, 1, 0);
        source.resampleTo(destination, 0);
        EXPECT_EQ(indices(destination), c.expected) << c.row.size() << " → " << c.width;
    }
    // The same weights down the columns.
    FCVSurface column = surfaceOf(1, 7, {0, 0, 0, 255, 0, 0, 0});
    FCVSurface shorter(1, 2, 0);
    column.resampleTo(shorter, 0);
    EXPECT_EQ(indices(shorter), (std::vector<int>{36, 36}));
}

TEST(FCVSurfaceResample, GrowingInterpolatesUpToTheLastButOnePixel) {
    // 4 × 3 → 6 × 4: column positions j × 512 / 6 (0, 85, 170, 256, 341 and,
    // for the last, 512) and row positions i × 256 / 4 (0, 64, 128 and, for
    // the last, 256): the last source column and row are only ever the
    // right or lower neighbour.
    const int columns[] = {0, 100, 200, 240};
    const int rows[] = {0, 8, 40};
    FCVSurface source(4, 3, -1);
    // Column and row parts simply add up, so each axis can be checked alone: position 85 gives 100
    // × 85 / 256 = 33 in the top row, and row position 64 adds 8 × 64 / 256 = 2. The values 240
    // and 40 are never reached.
    paint(source, [&](int x, int y) { return columns[x] + rows[y]; });
    FCVSurface destination(6, 4, 0);
    source.resampleTo(destination, 0);
    EXPECT_EQ(indices(destination), (std::vector<int>{0, 33, 66, 100, 133, 200,  //
                                                      2, 35, 68, 102, 135, 202,  //
                                                      4, 37, 70, 104, 137, 204,  //
                                                      8, 41, 74, 108, 141, 208}));

    // Rows only, 2 → 3: positions 0, 682 and 1365 in 10-bit fixed point.
    FCVSurface column = surfaceOf(1, 2, {0, 255});
    FCVSurface taller(1, 3, 0);
    column.resampleTo(taller, 0);
    // Position 682 gives 255 × 682 / 1024 = 169.8, so 169. Position 1365 lies beyond the last row,
    // which is taken as it is.
    EXPECT_EQ(indices(taller), (std::vector<int>{0, 169, 255}));
}

// When both sides grow from a source this small, pixels are repeated instead of mixed. From 2 to 3
// the positions 0, 0.67 and 1.33 read pixels 0, 0 and 1, hence 10, 10, 20.
TEST(FCVSurfaceResample, SidesOfOneOrTwoPixelsAreReplicated) {
    FCVSurface source = surfaceOf(1, 2, {10, 20});
    FCVSurface destination(3, 4, 0);
    source.resampleTo(destination, 0);
    EXPECT_EQ(indices(destination), (std::vector<int>{10, 10, 10, 10, 10, 10, 20, 20, 20, 20, 20, 20}));
    FCVSurface pair = surfaceOf(2, 2, {10, 20, 30, 40});
    FCVSurface square(3, 3, 0);
    pair.resampleTo(square, 0);
    EXPECT_EQ(indices(square), (std::vector<int>{10, 10, 20, 10, 10, 20, 30, 30, 40}));
}

TEST(FCVSurfaceResample, RectanglesSameSizesAndThePaletteFlag) {
    FCVSurface source = numbered(4, 4);
    source.setPaletteEntry(3, 9, 8, 7);
    FCVSurface destination(2, 2, 0);
    // The colour table stays behind unless the palette flag is given; the next call has it.
    source.resampleTo(destination, FCRect(1, 2, 3, 4), 0);  // same size: a copy
    EXPECT_EQ(indices(destination), (std::vector<int>{21, 22, 31, 32}));
    EXPECT_NE(destination.getPaletteColor(3), source.getPaletteColor(3));
    // The part left after cutting is the single pixel 33, which fills the destination.
    source.resampleTo(destination, FCRect(3, 3, 9, 9), FCVSurface::kResampleCopyPalette);  // cut to (3, 3, 4, 4)
    EXPECT_EQ(indices(destination), (std::vector<int>{33, 33, 33, 33}));
    EXPECT_EQ(destination.getPaletteColor(3), source.getPaletteColor(3));
    // An empty rectangle is the whole surface: 4 → 2 averages pairs.
    source.resampleTo(destination, FCRect(2, 2, 2, 9), 0);
    EXPECT_EQ(indices(destination), (std::vector<int>{5, 7, 25, 27}));
}

// These shapes must match stretchDraw pixel for pixel: the same number of rows with more columns,
// four times the height, and four times the width.
TEST(FCVSurfaceResample, RowsKeptOrFourfoldSidesAndTheGdiFlagStretch) {
    // Wider with as many rows, and four times as high: the nearest pixel.
    struct Case {
        int sw, sh, dw, dh;
    };
    const Case cases[] = {{3, 2, 5, 2}, {3, 2, 5, 8}, {2, 2, 8, 3}};
    for (const Case& c : cases) {
        FCVSurface source = numbered(c.sw, c.sh);
        FCVSurface resampled(c.dw, c.dh, 0);
        FCVSurface stretched(c.dw, c.dh, 0);
        source.resampleTo(resampled, 0);
        source.stretchDraw(stretched, 0, 0, c.dw, c.dh, 0, 0, c.sw, c.sh,
                           FCVSurface::kStretchColor | FCVSurface::kStretchAlpha);
        EXPECT_EQ(indices(resampled), indices(stretched)) << c.dw << " x " << c.dh;
    }

    FCVSurface copy = numbered(2, 2);
    FCVSurface viaGdi(6, 6, 0);
    FCVSurface expected(6, 6, 0);
    // The GDI flag sends the rectangle on as corner (1, 1) and size 1 × 1, so both calls enlarge
    // the same pixel.
    copy.resampleTo(viaGdi, FCRect(1, 1, 2, 2), FCVSurface::kResampleGdi);
    copy.stretchTo(expected, 1, 1, 1, 1);
    EXPECT_EQ(indices(viaGdi), indices(expected));
}

}  // namespace
