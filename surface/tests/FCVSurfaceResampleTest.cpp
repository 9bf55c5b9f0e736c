#include <gtest/gtest.h>

#include <vector>

#include "surface/FCVSurface.h"
#include "surface/tests/IndexPictures.h"
#include "surface/tests/SurfaceTestSupport.h"

namespace {

using namespace surface::test;

TEST(FCVSurfaceResample, HalvingAveragesPairsTruncated) {
    FCVSurface source(10, 10, -1);
    paint(source, [](int x, int) { return x % 2 == 0 ? 0 : 255; });
    FCVSurface destination(5, 5, 0);
    source.resampleTo(destination, 0);
    EXPECT_EQ(indices(destination), std::vector<int>(25, 127));
}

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

TEST(FCVSurfaceResample, GrowingInterpolatesFromTheFirstToTheLastPixel) {
    // 3 → 5 columns: positions 0, 102, 204, 307 and, for the last, 512.
    FCVSurface row = surfaceOf(3, 1, {0, 100, 200});
    FCVSurface wider(5, 1, 0);
    row.resampleTo(wider, 0);
    EXPECT_EQ(indices(wider), (std::vector<int>{0, 39, 79, 119, 200}));

    // Rows only, 2 → 3: positions 0, 682 and 1365 in 10-bit fixed point.
    FCVSurface column = surfaceOf(1, 2, {0, 255});
    FCVSurface taller(1, 3, 0);
    column.resampleTo(taller, 0);
    EXPECT_EQ(indices(taller), (std::vector<int>{0, 169, 255}));
}

TEST(FCVSurfaceResample, SidesOfOneOrTwoPixelsAreReplicated) {
    FCVSurface source = surfaceOf(1, 2, {10, 20});
    FCVSurface destination(3, 4, 0);
    source.resampleTo(destination, 0);
    EXPECT_EQ(indices(destination), (std::vector<int>{10, 10, 10, 10, 10, 10, 20, 20, 20, 20, 20, 20}));
    FCVSurface pair = surfaceOf(2, 1, {10, 20});
    FCVSurface row(3, 1, 0);
    pair.resampleTo(row, 0);
    EXPECT_EQ(indices(row), (std::vector<int>{10, 10, 20}));
}

TEST(FCVSurfaceResample, RectanglesSameSizesAndThePaletteFlag) {
    FCVSurface source = numbered(4, 4);
    source.setPaletteEntry(3, 9, 8, 7);
    FCVSurface destination(2, 2, 0);
    source.resampleTo(destination, FCRect(1, 2, 3, 4), 0);  // same size: a copy
    EXPECT_EQ(indices(destination), (std::vector<int>{21, 22, 31, 32}));
    EXPECT_NE(destination.getPaletteColor(3), source.getPaletteColor(3));
    source.resampleTo(destination, FCRect(3, 3, 9, 9), FCVSurface::kResampleCopyPalette);  // cut to (3, 3, 4, 4)
    EXPECT_EQ(indices(destination), (std::vector<int>{33, 33, 33, 33}));
    EXPECT_EQ(destination.getPaletteColor(3), source.getPaletteColor(3));
    // An empty rectangle is the whole surface: 4 → 2 averages pairs.
    source.resampleTo(destination, FCRect(2, 2, 2, 9), 0);
    EXPECT_EQ(indices(destination), (std::vector<int>{5, 7, 25, 27}));
}

TEST(FCVSurfaceResample, LargeEnlargementsAndTheGdiFlagStretch) {
    FCVSurface source = numbered(2, 2);
    FCVSurface resampled(8, 2, 0);
    FCVSurface stretched(8, 2, 0);
    FCVSurface copy = source;
    copy.resampleTo(resampled, 0);
    copy.stretchDraw(stretched, 0, 0, 8, 2, 0, 0, 2, 2, FCVSurface::kStretchColor | FCVSurface::kStretchAlpha);
    EXPECT_EQ(indices(resampled), indices(stretched));

    FCVSurface viaGdi(6, 6, 0);
    FCVSurface expected(6, 6, 0);
    copy.resampleTo(viaGdi, FCRect(1, 1, 2, 2), FCVSurface::kResampleGdi);
    copy.stretchTo(expected, 1, 1, 1, 1);
    EXPECT_EQ(indices(viaGdi), indices(expected));
}

}  // namespace
