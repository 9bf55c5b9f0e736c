/*
 * Checks the arithmetic on 8-bit alpha planes, which hold either levels from 0 to 16 or values
 * from 0 to 255. Conversions and additions are tested on plain surfaces first, then through the
 * plane attached to a surface, where the plane's kind and the off switch decide whether anything
 * happens. The later tests combine a plane with a mask or with another surface's bytes, and they
 * reuse one plane from call to call, so the order of the calls matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/tests/Surface24TestSupport.h"
#include "surface/tests/SurfaceTestSupport.h"

namespace {

using namespace surface::test;

TEST(FCVSurfaceAlphaPlane, LevelAndValueTables) {
    // Levels become values by multiplying by 16, except that 16 gives 255; bytes above 16 are no
    // levels and give 0. The other way is a division by 16 rounded down, with two exceptions in
    // the table: 8 and 15 give 1 instead of 0, and 248 and 255 give 16 instead of 15.
    struct Case {
        int in, value, level;  // in through levelsToValues and valuesToLevels
    };
    const Case cases[] = {{0, 0, 0},      {1, 16, 0},     {7, 112, 0},    {8, 128, 1},   {15, 240, 1},
                          {16, 255, 1},   {17, 0, 1},     {31, 0, 1},     {32, 0, 2},    {247, 0, 15},
                          {248, 0, 16},   {255, 0, 16}};
    for (const Case& c : cases) {
        FCVSurface a(1, 1, c.in);
        a.levelsToValues();
        EXPECT_EQ(a.getPixel(0, 0), c.value) << c.in;
        FCVSurface b(1, 1, c.in);
        b.valuesToLevels();
        EXPECT_EQ(b.getPixel(0, 0), c.level) << c.in;
    }
    // The padding bytes are mapped too.
    FCVSurface padded(5, 1, 0);
    // A row of 5 pixels is padded to 8 bytes, so byte 6 lies outside the picture.
    padded.getBits()[6] = 16;
    padded.levelsToValues();
    EXPECT_EQ(padded.getBits()[6], 255);
}

// The steps build on each other, and clamping loses the original differences: after adding 1, both
// 254 and 255 are 255, and subtracting 2 leaves 253 for both. The amounts 300 and −254 show that
// sums beyond a byte must not wrap.
TEST(FCVSurfaceAlphaPlane, AddValueClamps) {
    FCVSurface surface(4, 1, -1);
    paint(surface, [](int x, int) { return std::vector<int>{0, 1, 254, 255}[x]; });
    surface.addValue(1);
    EXPECT_EQ(indices(surface), (std::vector<int>{1, 2, 255, 255}));
    surface.addValue(-2);
    EXPECT_EQ(indices(surface), (std::vector<int>{0, 0, 253, 253}));
    surface.addValue(-254);
    EXPECT_EQ(indices(surface), (std::vector<int>{0, 0, 0, 0}));
    surface.addValue(300);
    EXPECT_EQ(indices(surface), (std::vector<int>(4, 255)));
    surface.addValue(-255);
    EXPECT_EQ(indices(surface), (std::vector<int>(4, 0)));
}

TEST(FCVSurfaceAlphaPlane, PlaneOperationsNeedAnEnabledValuesPlane) {
    FCVSurface surface(2, 1, 0);
    // With false the plane holds levels, to which addAlphaValue() must not add. The next
    // createAlpha() passes true and makes a plane of values.
    surface.createAlpha(FCVSurface::kNoKey, false, 10);
    surface.addAlphaValue(5);  // levels: nothing
    EXPECT_EQ(indices(*surface.getAlphaSurface()), (std::vector<int>{10, 10}));
    surface.createAlpha(FCVSurface::kNoKey, true, 10);
    surface.setFlags(FCVSurface::kAlphaOff);
    surface.addAlphaValue(5);  // switched off: nothing
    EXPECT_EQ(indices(*surface.getAlphaSurface()), (std::vector<int>{10, 10}));
    surface.setFlags(0);
    surface.addAlphaValue(5);
    EXPECT_EQ(indices(*surface.getAlphaSurface()), (std::vector<int>{15, 15}));

    surface.fillAlpha(7);
    EXPECT_EQ(indices(*surface.getAlphaSurface()), (std::vector<int>{7, 7}));
    // The right and bottom edges are exclusive, so this rectangle covers only column 1.
    const FCRect right(1, 0, 2, 1);
    surface.fillAlpha(9, &right);
    EXPECT_EQ(indices(*surface.getAlphaSurface()), (std::vector<int>{7, 9}));
}

TEST(FCVSurfaceAlphaPlane, MultiplyAlphaByAMask) {
    FCVSurface surface(3, 1, 0);
    surface.createAlpha(FCVSurface::kNoKey, true, 100);
    FCVSurface mask(3, 1, -1);
    paint(mask, [](int x, int) { return std::vector<int>{0, 100, 255}[x]; });
    // The product is (alpha + 1) × (mask + 1) >> 8. A mask of 255 needs its own case, because the
    // formula would turn 100 into 101 × 256 >> 8 = 101.
    surface.multiplyAlpha(mask, 0, 0, 0);
    // 0 clears; 101 × 101 >> 8 = 39; 255 leaves.
    EXPECT_EQ(indices(*surface.getAlphaSurface()), (std::vector<int>{0, 39, 100}));
    // A mask placed at (1, 0): where it does not reach, the fill stands in.
    surface.fillAlpha(100);
    FCVSurface small(1, 1, 255);
    // Columns 0 and 2 lie outside the mask and use the fill: 101 × 128 >> 8 = 50. Column 1 meets
    // mask value 255 and keeps 100.
    surface.multiplyAlpha(small, 1, 0, 127);
    EXPECT_EQ(indices(*surface.getAlphaSurface()), (std::vector<int>{50, 100, 50}));
}

TEST(FCVSurfaceAlphaPlane, AlphaFromValuesIntoAnEightBitPlane) {
    FCVSurface values(3, 1, -1);
    paint(values, [](int x, int) { return std::vector<int>{0, 100, 250}[x]; });
    FCVSurface destination(4, 1, 0);
    // Fetches the plane anew on each call, because createAlpha() below may replace it.
    const auto plane = [&] { return indices(*destination.getAlphaSurface()); };

    values.alphaFromValues(destination, nullptr, 10, 0, 0, 0, 0, 0, 0);  // no plane: nothing
    EXPECT_EQ(destination.getAlphaSurface(), nullptr);
    destination.createAlpha(FCVSurface::kNoKey, false, 3);
    values.alphaFromValues(destination, nullptr, 10, 0, 0, 0, 0, 0, 0);  // levels: nothing
    EXPECT_EQ(plane(), (std::vector<int>(4, 3)));

    destination.createAlpha(FCVSurface::kNoKey, true, 3);
    // Width 0: this surface's width; clamped to 0..255.
    values.alphaFromValues(destination, nullptr, 10, 1, 0, 0, 0, 0, 0);
    EXPECT_EQ(plane(), (std::vector<int>{3, 10, 110, 255}));
    // 0 and 100 minus 150 are cut to 0, and 250 becomes 100. The width of 3 leaves column 3 alone.
    values.alphaFromValues(destination, nullptr, -150, 0, 0, 0, 0, 3, 1);
    EXPECT_EQ(plane(), (std::vector<int>{0, 0, 100, 255}));
    values.alphaFromValues(destination, nullptr, 255, 1, 0, 0, 0, 2, 1);
    EXPECT_EQ(plane(), (std::vector<int>{0, 255, 255, 255}));
    // The block is only one pixel at column 3, but an amount of −255 clears all four columns.
    values.alphaFromValues(destination, nullptr, -255, 3, 0, 0, 0, 1, 1);  // the whole plane
    EXPECT_EQ(plane(), (std::vector<int>(4, 0)));

    // With a mask read at the destination position:
    // (clamp(byte + amount, 0, 256) × mask) >> 8.
    FCVSurface mask(4, 1, -1);
    paint(mask, [](int x, int) { return std::vector<int>{200, 128, 128, 64}[x]; });
    // Columns 1 to 3 give 6 × 128 >> 8 = 3, 106 × 128 >> 8 = 53 and 256 × 64 >> 8 = 64. Clamping
    // at 256 instead of 255 lets a full byte pass the mask value through unchanged.
    values.alphaFromValues(destination, &mask, 6, 1, 0, 0, 0, 3, 1);
    EXPECT_EQ(plane(), (std::vector<int>{0, 3, 53, 64}));
    // Amount ≥ 255: the mask's block at (sx, sy) is copied.
    values.alphaFromValues(destination, &mask, 255, 0, 0, 1, 0, 2, 1);
    EXPECT_EQ(plane(), (std::vector<int>{128, 128, 53, 64}));
}

TEST(FCVSurfaceAlphaPlane, AlphaFromValuesIntoAThirtyTwoBitPlane) {
    FCVSurface values(2, 2, 40);
    FCVSurface24 destination(2, 2);
    values.alphaFromValues(destination, nullptr, 1, 0, 0, 0, 0, 0, 0);  // no plane: nothing
    EXPECT_EQ(destination.getAlphaSurface(), nullptr);
    destination.createAlpha(0);
    // Placed one row down, the 2 × 2 block covers only the bottom row: 40 + 1 = 41. Its second row
    // falls below the plane and is cut off.
    values.alphaFromValues(destination, nullptr, 1, 0, 1, 0, 0, 0, 0);
    EXPECT_EQ(alphaBytes(destination), (std::vector<int>{0, 0, 41, 41}));
}

TEST(FCVSurfaceAlphaPlane, LoadAlphaMakesALevelPlaneOfTheFill) {
    FCVSurface surface(2, 2, 0);
    // Starts with a plane of values, so the checks below also show that loadAlpha() replaces it
    // with one of levels.
    surface.createAlpha(FCVSurface::kNoKey, true, 1);
    // Whatever the resource loads as, it lands outside the plane at (2, 0).
    surface.loadAlpha(reinterpret_cast<const char*>(1), 2, 0, 12);
    ASSERT_NE(surface.getAlphaSurface(), nullptr);
    EXPECT_EQ(indices(*surface.getAlphaSurface()), (std::vector<int>(4, 12)));
    EXPECT_TRUE(surface.isAlphaLevels());
}

}  // namespace
