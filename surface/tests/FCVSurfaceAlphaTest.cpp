/*
 * Checks how an 8-bit surface builds its alpha plane from a key index and how assignment carries
 * the picture and plane across. In a keyed plane, key pixels take the fill, pixels near them get
 * reduced levels, and the rest are opaque at 16. Without a usable key the plane is simply filled.
 * The assignment tests then cover a full copy, a plane that is switched off, and a source without
 * a bitmap.
 */
#include <gtest/gtest.h>

#include "surface/FCVSurface.h"
#include "surface/tests/SurfaceTestSupport.h"

namespace {

using namespace surface::test;

// The surface must have an alpha plane, because the pointer is dereferenced without a check.
std::vector<int> alphaOf(const FCVSurface& surface) { return indices(*surface.getAlphaSurface()); }

TEST(FCVSurfaceAlpha, SoftEdgeAroundALoneKeyPixel) {
    FCVSurface surface(11, 11, 3);
    *surface.pixelAddress(5, 5) = 0;
    // The key is index 0, found only at (5, 5), and the fill is 0 too. Levels rise with the number
    // of steps from it: 0, then 8, then 12, then 16. Pixel (6, 6) is two steps away, one across
    // and one down, and gets 12.
    surface.createAlpha(0, false, 0);
    ASSERT_NE(surface.getAlphaSurface(), nullptr);
    EXPECT_EQ(surface.getAlphaSurface()->getWidth(), 11);
    // The plane is itself an 8-bit surface, but it must not carry a plane of its own.
    EXPECT_EQ(surface.getAlphaSurface()->getAlphaSurface(), nullptr);
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 11; ++x) {
            const int dx = std::abs(x - 5), dy = std::abs(y - 5);
            int expected = 16;
            if (dx == 0 && dy == 0) {
                expected = 0;  // the fill
            } else if (dx + dy == 1) {
                expected = 8;
            } else if ((dx == 2 && dy == 0) || (dx == 0 && dy == 2) || (dx == 1 && dy == 1)) {
                expected = 12;
            }
            ASSERT_EQ(surface.getAlphaSurface()->getPixel(x, y), expected) << x << "," << y;
        }
    }
    EXPECT_TRUE(surface.isAlphaLevels());
}

TEST(FCVSurfaceAlpha, OutlineOfAShape) {
    // A 3 × 3 block of index 1 on key 0: the outline pixels have one key
    // neighbour (edges, 8) or two (corners, 4); the centre sees only edge
    // cells (12). Key pixels keep the fill (7).
    FCVSurface surface(5, 5, 0);
    paint(surface, [](int x, int y) { return x >= 1 && x <= 3 && y >= 1 && y <= 3 ? 1 : 0; });
    // The key −1 is read from pixel (0, 0), so the picture must be painted before this call.
    // Passing true marks the plane as ready; the outline still gets 4, 8 and 12.
    surface.createAlpha(-1, true, 7);  // -1: the top-left index, 0
    EXPECT_EQ(alphaOf(surface), (std::vector<int>{7, 7, 7, 7, 7,  //
                                                 7, 4, 8, 4, 7,  //
                                                 7, 8, 12, 8, 7, //
                                                 7, 4, 8, 4, 7,  //
                                                 7, 7, 7, 7, 7}));
    EXPECT_TRUE(surface.isAlphaReady());
}

TEST(FCVSurfaceAlpha, PictureEdgesAreNotKeyed) {
    // The frame around the picture is never the key, so a picture without
    // key pixels is opaque up to its border.
    FCVSurface surface(3, 2, 4);
    // No pixel has index 9, so all stay at 16, the border included, and the fill 0 is not used.
    surface.createAlpha(9, false, 0);
    EXPECT_EQ(alphaOf(surface), std::vector<int>(6, 16));
}

TEST(FCVSurfaceAlpha, PlainPlanesAndDeletion) {
    FCVSurface surface(3, 3, 0);
    // Neither −2 nor 300 can match an index, so no outline is computed and the whole plane takes
    // the fill as given, 16 or 200.
    surface.createAlpha(-2, false, 16);
    EXPECT_EQ(alphaOf(surface), std::vector<int>(9, 16));
    surface.createAlpha(300, true, 200);
    EXPECT_EQ(alphaOf(surface), std::vector<int>(9, 200));
    EXPECT_TRUE(surface.isAlphaReady());
    surface.deleteAlpha();
    EXPECT_EQ(surface.getAlphaSurface(), nullptr);
    EXPECT_FALSE(surface.isAlphaEnabled());

    // Re-creating the bitmap discards the plane.
    surface.createAlpha(-2, true, 1);
    // Same size as before, yet the plane and its flags must still go.
    surface.create(3, 3, 0);
    EXPECT_EQ(surface.getAlphaSurface(), nullptr);
    EXPECT_EQ(surface.getAlphaFlags(), 0u);

    FCVSurface empty{FCVSurface::NoBitmap{}};
    // Without a bitmap there is no size to build a plane from, so the call must do nothing.
    empty.createAlpha(-2, false, 16);
    EXPECT_EQ(empty.getAlphaSurface(), nullptr);
}

// The source gets a non-default palette entry, one differing alpha byte, and its own flags and
// draw mode, so anything assign() left out would show. The target starts as 2 × 2 and has to take
// over the 5 × 3 size.
TEST(FCVSurfaceAssign, CopiesSizeTablePixelsAlphaAndFlags) {
    FCVSurface from(5, 3, -1);
    paint(from, [](int x, int y) { return x * 10 + y; });
    from.setPaletteEntry(7, 1, 2, 3);
    from.createAlpha(-2, true, 99);
    *from.getAlphaSurface()->pixelAddress(4, 2) = 5;
    from.setFlags(FCVSurface::kReverseRows);
    from.setDrawMode(FCVSurface::kDrawIndexOpacity);
    from.setAlphaFlags(FCVSurface::kAlphaValues | FCVSurface::kAlphaAdditive);

    FCVSurface to(2, 2, 1);
    to.assign(from);
    EXPECT_EQ(to.getWidth(), 5);
    EXPECT_EQ(indices(to), indices(from));
    EXPECT_EQ(colorOf(to.getColorTable()[7]), 0x010203u);
    // The colours are held twice, in the surface's own table and in the bitmap section GDI draws
    // from. Both must be updated, or GDI output would show the old colours.
    EXPECT_EQ(colorOf(sectionTable(to)[7]), 0x010203u);
    ASSERT_NE(to.getAlphaSurface(), nullptr);
    EXPECT_EQ(alphaOf(to), alphaOf(from));
    EXPECT_EQ(to.getFlags(), FCVSurface::kReverseRows);
    EXPECT_EQ(to.getDrawMode(), FCVSurface::kDrawIndexOpacity);
    EXPECT_EQ(to.getAlphaFlags(), FCVSurface::kAlphaValues | FCVSurface::kAlphaAdditive);

    FCVSurface copy(from);
    EXPECT_EQ(indices(copy), indices(from));
    EXPECT_EQ(alphaOf(copy), alphaOf(from));
    // Assigning a surface to itself must not release the bitmap it is about to read.
    copy = copy;
    EXPECT_EQ(indices(copy), indices(from));
}

TEST(FCVSurfaceAssign, SwitchedOffAlphaIsNotCopied) {
    FCVSurface from(3, 1, 2);
    from.createAlpha(-2, false, 9);
    from.setFlags(FCVSurface::kAlphaOff);
    FCVSurface to(3, 1, 0);
    to.createAlpha(-2, false, 4);
    // Remembers the plane object, so the check below can tell keeping it from replacing it with an
    // equal one. Both surfaces are 3 × 1; create() would discard the plane, as shown above.
    FCVSurface* own = to.getAlphaSurface();
    to.assign(from);
    EXPECT_EQ(to.getAlphaSurface(), own) << "the own plane is kept";
    EXPECT_EQ(alphaOf(to), std::vector<int>(3, 4));
    // The pixels are still copied; only the alpha part is skipped.
    EXPECT_EQ(indices(to), std::vector<int>(3, 2));
}

TEST(FCVSurfaceAssign, FromASurfaceWithoutBitmap) {
    FCVSurface empty{FCVSurface::NoBitmap{}};
    FCVSurface to(3, 1, 0);
    // The target's own bitmap must be dropped, so that it ends up as empty as its source.
    to.assign(empty);
    EXPECT_FALSE(to.hasBitmap());
}

}  // namespace
