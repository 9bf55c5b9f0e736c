/*
 * Checks fill and blt of the 8-bit surface, the operations that write indexes directly into its
 * rows. The tests paint small surfaces with known indexes, run one operation and compare the whole
 * destination, so a stray write is caught as well as a missing one. Coordinates count from the top
 * although the rows lie bottom-up in memory, and right and bottom edges are exclusive.
 */
#include <gtest/gtest.h>

#include "surface/FCVSurface.h"
#include "surface/tests/SurfaceTestSupport.h"

namespace {

using namespace surface::test;

TEST(FCVSurfaceFill, WholeSurfaceZeroesPadding) {
    // Six pixels in an 8-byte row leave two padding bytes, the only place where a fill of the
    // whole surface could differ from one by rectangle.
    FCVSurface surface(6, 2, -1);
    surface.fill(9);
    const pf::BYTE* bits = surface.getBits();
    EXPECT_EQ(std::vector<int>(bits, bits + 16), (std::vector<int>{9, 9, 9, 9, 9, 9, 0, 0, 9, 9, 9, 9, 9, 9, 0, 0}));
    const FCRect whole(0, 0, 6, 2);
    surface.fill(4, &whole);
    EXPECT_EQ(bits[6], 0) << "the whole rectangle acts as none";
    EXPECT_EQ(bits[5], 4);
}

// Corners given in the wrong order are swapped before clipping: (3, 2, 1, 1) becomes (1, 1, 3, 2)
// and covers two pixels of row 1. (-2, 2, 2, 9) is cut to (0, 2, 2, 3).
TEST(FCVSurfaceFill, RectanglesAreNormalisedAndClipped) {
    struct Case {
        FCRect rect;
        std::vector<int> expected;  // 4 × 3, top row first
    };
    const Case cases[] = {
        {FCRect(0, 0, 3, 3), {5, 5, 5, 0, 5, 5, 5, 0, 5, 5, 5, 0}},
        {FCRect(3, 2, 1, 1), {0, 0, 0, 0, 0, 5, 5, 0, 0, 0, 0, 0}},
        {FCRect(-2, 2, 2, 9), {0, 0, 0, 0, 0, 0, 0, 0, 5, 5, 0, 0}},
        {FCRect(4, 0, 9, 3), std::vector<int>(12, 0)},
        {FCRect(1, 1, 1, 3), std::vector<int>(12, 0)},
    };
    for (const Case& c : cases) {
        FCVSurface surface(4, 3, 0);
        surface.fill(5, &c.rect);
        EXPECT_EQ(indices(surface), c.expected) << c.rect.getLeft() << "," << c.rect.getTop();
    }
    FCVSurface empty{FCVSurface::NoBitmap{}};
    // Filling a surface without a bitmap must simply return.
    empty.fill(1);
}

// Cutting the left side in one picture has to move the start in the other by the same amount. In
// the third case destination -2 costs two columns and moves the source from -3 to -1; that costs
// one more and moves the destination to 1, leaving 8 - 3 = 5 columns.
TEST(FCVSurfaceBlt, ClippingMovesBothCorners) {
    struct Case {
        int dx, dy, sx, sy, w, h;
        int firstX, firstSourceX, columns;  // along x; y is kept inside
    };
    const Case cases[] = {
        {-3, 0, 1, 0, 8, 1, 0, 4, 5},  // loses 3 columns, starts at source x 4
        {2, 0, -2, 0, 8, 1, 4, 0, 6},  // starts at destination x 4 from source x 0
        {-2, 0, -3, 0, 8, 1, 1, 0, 5},
        {6, 0, 0, 0, 8, 1, 6, 0, 4},   // cut by the destination
        {0, 0, 7, 0, 8, 1, 0, 7, 3},   // cut by the source
    };
    for (const Case& c : cases) {
        FCVSurface source(10, 1, -1);
        // Each source column has its own value, so the result shows which column was read.
        paint(source, [](int x, int) { return 100 + x; });
        FCVSurface destination(10, 1, 0);
        source.blt(destination, c.dx, c.dy, c.sx, c.sy, c.w, c.h);
        std::vector<int> expected(10, 0);
        for (int i = 0; i < c.columns; ++i) expected[c.firstX + i] = 100 + c.firstSourceX + i;
        EXPECT_EQ(indices(destination), expected) << c.dx << ", " << c.sx;
    }
}

// The blocks lie outside one of the pictures, have no size, or lose all of it in clipping: at
// source x -5 a width of 4 shrinks to -1, which must not be taken as a count.
TEST(FCVSurfaceBlt, NothingWhenNothingIsLeft) {
    FCVSurface source(4, 4, 7);
    const int blocks[][6] = {
        {4, 0, 0, 0, 4, 4}, {0, 4, 0, 0, 4, 4}, {0, 0, 4, 0, 4, 4}, {0, 0, 0, 0, 0, 4},
        {0, 0, 0, 0, 4, -1}, {-4, 0, 0, 0, 4, 4}, {0, 0, -5, 0, 4, 4},
    };
    for (const auto& b : blocks) {
        FCVSurface destination(4, 4, 0);
        source.blt(destination, b[0], b[1], b[2], b[3], b[4], b[5]);
        EXPECT_EQ(indices(destination), std::vector<int>(16, 0));
    }
}

TEST(FCVSurfaceBlt, RowsFollowTheTopDownCoordinates) {
    FCVSurface source(3, 3, -1);
    paint(source, [](int x, int y) { return 10 * y + x; });
    FCVSurface destination(3, 3, 0);
    // Source rows 1 and 2 land on destination rows 1 and 2, shifted one column. Mixing up memory
    // order and picture order would swap them or read row 0.
    source.blt(destination, 1, 1, 0, 1, 2, 2);
    EXPECT_EQ(indices(destination), (std::vector<int>{0, 0, 0, 0, 10, 11, 0, 20, 21}));
}

// Key -2 copies everything, and -1 takes the index in the picture's corner, here 7. Of larger keys
// the low byte counts: 256 acts as 0, and 263 = 256 + 7 as 7.
TEST(FCVSurfaceBlt, ColourKeys) {
    struct Case {
        int key;
        std::vector<int> expected;  // source 7 0 1 7 onto 9 9 9 9
    };
    const Case cases[] = {
        {-2, {7, 0, 1, 7}}, {-1, {9, 0, 1, 9}}, {0, {7, 9, 1, 7}},
        {1, {7, 0, 9, 7}},  {256, {7, 9, 1, 7}}, {263, {9, 0, 1, 9}},
    };
    for (const Case& c : cases) {
        FCVSurface source(4, 1, -1);
        const int row[] = {7, 0, 1, 7};
        paint(source, [&](int x, int) { return row[x]; });
        FCVSurface destination(4, 1, 9);
        source.blt(destination, 0, 0, 0, 0, 4, 1, c.key);
        EXPECT_EQ(indices(destination), c.expected) << c.key;
    }
}

// The flag is set for the copy and then put back to its earlier state, so one that was already set
// must survive; simply clearing it afterwards would fail the second half.
TEST(FCVSurfaceBlt, OpaqueSetsIgnoreAlphaForTheCallOnly) {
    FCVSurface source(2, 1, 3);
    FCVSurface destination(2, 1, 0);
    source.bltOpaque(destination, 0, 0, 0, 0, 2, 1);
    EXPECT_EQ(indices(destination), std::vector<int>(2, 3));
    EXPECT_EQ(source.getFlags(), 0u);
    source.setFlags(FCVSurface::kIgnoreAlpha);
    source.bltOpaque(destination, 0, 0, 0, 0, 2, 1);
    EXPECT_EQ(source.getFlags(), FCVSurface::kIgnoreAlpha);
}

}  // namespace
