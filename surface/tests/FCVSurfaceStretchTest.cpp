/*
 * Checks the nearest-pixel stretches and the rotation of the 8-bit surface. stretchRect walks the
 * destination with steps in 10-bit fixed point, where 1024 is one source pixel; stretch,
 * stretchByWidth and stretchByHeight work out those steps from the sizes. Rotation reads the
 * source through a caller's sine table with 256 steps to the turn. Both skip pixels that fall
 * outside the source rectangle and leave a last drawn rectangle on the destination, which the
 * tests check along with the pixels. Destinations start at 99, a value the numbered sources do not
 * contain.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "surface/FCVSurface.h"
#include "surface/tests/IndexPictures.h"
#include "surface/tests/SurfaceTestSupport.h"

namespace {

using namespace surface::test;

std::vector<int> rectOf(const FCRect& r) { return {r.getLeft(), r.getTop(), r.getRight(), r.getBottom()}; }

// ---- Nearest-neighbour stretches ----

TEST(FCVSurfaceStretchRect, ReadsTenBitPositionsInsideTheSourceRectangle) {
    // Positions count from the destination's left edge even where that edge is cut off. With dl =
    // -2 and step 512, column 0 is already two steps in and reads 2 × 512 / 1024 = pixel 1. The
    // right edges dr and sr are exclusive.
    struct Case {
        int dl, dr, sl, sr, step;
        std::vector<int> expected;  // one row of 6
    };
    const Case cases[] = {
        {0, 6, 0, 3, 512, {0, 0, 1, 1, 2, 2}},          // 3 → 6 columns
        {0, 6, 0, 2, 512, {0, 0, 1, 1, 99, 99}},        // source column 2 lies outside the rectangle
        {0, 3, 1, 3, 2048, {1, 99, 99, 99, 99, 99}},    // every other column; 3 is outside
        {-2, 4, 0, 3, 512, {1, 1, 2, 2, 99, 99}},       // starts left of the destination
        {4, 10, 0, 3, 512, {99, 99, 99, 99, 0, 0}},     // ends right of it
        {0, 6, -1, 3, 512, {-1, -1, 0, 0, 1, 1}},       // columns before the picture are skipped
    };
    for (const Case& c : cases) {
        const FCVSurface source = numbered(3, 1);
        FCVSurface destination(6, 1, 99);
        source.stretchRect(destination, c.dl, 0, c.dr, 1, c.sl, 0, c.sr, 1, c.step, 1024);
        std::vector<int> expected = c.expected;
        // A negative entry stands for a position left of the picture, where the destination keeps
        // its 99.
        for (int& v : expected) v = v < 0 ? 99 : v;
        EXPECT_EQ(indices(destination), expected) << c.dl << " " << c.sl;
        // The rectangle is recorded as requested, not as clipped: the fourth case stores -2 to 4.
        EXPECT_EQ(rectOf(destination.getLastDrawnRect()), (std::vector<int>{c.dl, 0, c.dr, 1}));
    }
}

// Reversed destination corners draw nothing, yet the rectangle is still recorded, with its corners
// in order.
TEST(FCVSurfaceStretchRect, TheLastDrawnRectangleIsNormalised) {
    const FCVSurface source = numbered(3, 3);
    FCVSurface destination(4, 4, 99);
    source.stretchRect(destination, 3, 4, 1, 0, 0, 0, 3, 3, 1024, 1024);
    EXPECT_EQ(indices(destination), std::vector<int>(16, 99));
    EXPECT_EQ(rectOf(destination.getLastDrawnRect()), (std::vector<int>{1, 0, 3, 4}));
}

TEST(FCVSurfaceStretch, StepsComeFromTheSizes) {
    const FCVSurface source = numbered(2, 2);
    FCVSurface destination(4, 4, 99);
    // Two pixels onto four give a step of 2 × 1024 / 4 = 512, so each pixel appears twice in both
    // directions.
    source.stretch(destination, 0, 0, 4, 4, 0, 0, 2, 2);
    EXPECT_EQ(indices(destination), (std::vector<int>{0, 0, 1, 1, 0, 0, 1, 1, 10, 10, 11, 11, 10, 10, 11, 11}));

    // By width: the x step (1024: 2 → 2) serves the rows too, which then
    // read source rows 0 .. 3, all but the first outside the source
    // rectangle.
    destination.fill(99);
    source.stretchByWidth(destination, 0, 0, 2, 4, 0, 0, 2, 1);
    EXPECT_EQ(indices(destination), (std::vector<int>{0, 1, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99}));
    destination.fill(99);
    // One source row onto two gives 512; used for the columns as well, it spreads two pixels over
    // four.
    source.stretchByHeight(destination, 0, 0, 4, 2, 0, 0, 2, 1);  // y step 512 on both axes
    EXPECT_EQ(indices(destination), (std::vector<int>{0, 0, 1, 1, 0, 0, 1, 1, 99, 99, 99, 99, 99, 99, 99, 99}));
}

// A destination size of zero leaves no step to work out. Such a call returns early and keeps even
// the earlier last drawn rectangle.
TEST(FCVSurfaceStretch, ZeroSizesDoNothing) {
    const FCVSurface source = numbered(2, 2);
    FCVSurface destination(4, 4, 99);
    const FCRect before(1, 1, 2, 2);
    destination.setLastDrawnRect(before);
    source.stretch(destination, 0, 0, 0, 4, 0, 0, 2, 2);
    source.stretch(destination, 0, 0, 4, 0, 0, 0, 2, 2);
    source.stretchByWidth(destination, 0, 0, 0, 4, 0, 0, 2, 2);
    source.stretchByHeight(destination, 0, 0, 4, 0, 0, 0, 2, 2);
    EXPECT_EQ(indices(destination), std::vector<int>(16, 99));
    EXPECT_EQ(destination.getLastDrawnRect(), before);
}

TEST(FCVSurfaceStretch, WidePicturesScaleWithoutOverflow) {
    // Positions x × 2048 pass 2^31 from x = 2^20 on.
    constexpr int kWide = 3'000'000;
    FCVSurface source(kWide, 1, -1);
    // 251 shares no factor with a power of two, so a position shifted by a wrapped bit cannot read
    // the expected value by chance.
    paint(source, [](int x, int) { return x % 251; });
    FCVSurface destination(kWide / 2, 1, 0);
    source.stretch(destination, 0, 0, kWide / 2, 1, 0, 0, kWide, 1);
    // Column 1,000,000 is just below the 2^31 limit and 1,100,000 just above it; the last column
    // checks the far end.
    for (const int x : {0, 1'000'000, 1'100'000, kWide / 2 - 1}) EXPECT_EQ(destination.getPixel(x, 0), (2 * x) % 251) << x;
}

// ---- Rotation ----

struct Sines {
    // Entry i is the sine of i / 256 of a turn, scaled by 2^14 = 16384, so entry 64 is 16384 and
    // entry 128 is 0.
    Sines() {
        for (int i = 0; i < 256; ++i) values[i] = std::lround(std::sin(2 * std::numbers::pi * i / 256) * 16384);
    }
    // The table refers to this object's array, so the Sines must outlive its use.
    FCVSurface::SineTable table() const { return {values, 14}; }
    pf::LONG values[256];
};

// The source centre (scx, scy) lands on the destination centre (dcx, dcy), and each destination
// pixel looks up its source pixel. For the half turn with centres (1, 0) and (2, 1), column x
// reads 2 - (x - 1) = 3 - x.
TEST(FCVSurfaceRotate, QuarterAndHalfTurnsAndNoTurn) {
    const Sines sines;
    const FCVSurface source = numbered(4, 2);
    struct Case {
        int angle, dcx, dcy, scx, scy;
        std::vector<int> expected;  // 4 × 4, top row first
        std::vector<int> drawn;
    };
    const int _ = 99;
    // Unlike the stretches, the rotation records a clipped rectangle: four columns from x 1 would
    // end at 5 but are cut to 4.
    const Case cases[] = {
        {0, 1, 1, 0, 0, {_, _, _, _, _, 0, 1, 2, _, 10, 11, 12, _, _, _, _}, {1, 1, 4, 3}},
        // A half turn: (x, y) reads (3 − x, 1 − y).
        {128, 1, 0, 2, 1, {13, 12, 11, 10, 3, 2, 1, 0, _, _, _, _, _, _, _, _}, {0, 0, 4, 2}},
        // A quarter turn: destination (x, y) reads source (y, 1 − x).
        {64, 1, 0, 0, 0, {10, 0, _, _, 11, 1, _, _, 12, 2, _, _, 13, 3, _, _}, {0, 0, 2, 4}},
    };
    for (const Case& c : cases) {
        FCVSurface destination(4, 4, _);
        source.rotate(destination, c.angle, c.dcx, c.dcy, c.scx, c.scy, sines.table());
        EXPECT_EQ(indices(destination), c.expected) << c.angle;
        EXPECT_EQ(rectOf(destination.getLastDrawnRect()), c.drawn) << c.angle;
    }
}

TEST(FCVSurfaceRotate, ClippedToTheDestinationRectangleAndTheSourceRectangle) {
    const Sines sines;
    const FCVSurface source = numbered(4, 2);
    FCVSurface destination(4, 4, 99);
    // Column 0 is cut by the destination rectangle, column 3 and row 1 by the source rectangle.
    // The drawn rectangle (1, 0, 4, 2) follows the whole picture and the destination clip only;
    // the source rectangle does not shrink it.
    source.rotateClipped(destination, 0, 0, 0, 0, 0, sines.table(), FCRect(1, 0, 4, 4), FCRect(0, 0, 3, 1));
    EXPECT_EQ(indices(destination), (std::vector<int>{99, 1, 2, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99}));
    EXPECT_EQ(rectOf(destination.getLastDrawnRect()), (std::vector<int>{1, 0, 4, 2}));
    // A table without values, or with a shift out of range, draws nothing.
    source.rotate(destination, 0, 0, 0, 0, 0, FCVSurface::SineTable{nullptr, 14});
    // A shift of 70 is wider than the integers being shifted. Both calls must give up before
    // drawing, and they leave an empty last drawn rectangle; otherwise pixel (1, 1) would now be
    // 11.
    source.rotate(destination, 0, 0, 0, 0, 0, FCVSurface::SineTable{sines.values, 70});
    EXPECT_EQ(destination.getPixel(1, 1), 99);
    EXPECT_TRUE(destination.getLastDrawnRect().isEmpty());
}

}  // namespace
