/*
 * Draws surfaces into memory targets and compares the resulting pixels one by one or at telling
 * corners. Most tests give the surface a table in which every index has its own colour, so a
 * target pixel tells which source pixel it came from. Targets are often prefilled with a known
 * colour to show writes outside the drawn area. The last test also sends the drawn picture through
 * a PNG file and back.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "surface/FCVSurface.h"
#include "surface/tests/SurfacePng.h"
#include "surface/tests/SurfaceTestSupport.h"

namespace {

using namespace surface::test;

// A colour table where every entry is distinct: index i is
// (i, 255 - i, i * 7 mod 256).
void setDistinctColours(FCVSurface& surface) {
    pf::RGBQUAD table[256];
    for (int i = 0; i < 256; ++i) {
        table[i] = pf::RGBQUAD{static_cast<pf::BYTE>((i * 7) & 0xFF), static_cast<pf::BYTE>(255 - i),
                               static_cast<pf::BYTE>(i), 0};
    }
    surface.copyPaletteEntries(table, 0, 0, 256);
}

// The 0xRRGGBB value that a 32-bit target shows for index i; it must follow the formula in
// setDistinctColours. Index 41 has red 0x29, green 214 = 0xD6 and blue 287 & 0xFF = 0x1F, so
// 0x29D61F.
pf::DWORD distinctColour(int i) { return pf::DWORD(i) << 16 | pf::DWORD(255 - i) << 8 | ((i * 7) & 0xFF); }

TEST(FCVSurfaceDraw, BlockToATrueColourContextThroughTheTable) {
    FCVSurface surface(5, 4, -1);
    setDistinctColours(surface);
    paint(surface, [](int x, int y) { return 40 * y + x; });

    Target32 target(8, 6, 0xABCDEF);
    // Target position (2, 1), size 3 × 2, source position (1, 1). Target pixel (2, 1) therefore
    // shows index 40 × 1 + 1 = 41, and (4, 2) shows 40 × 2 + 3 = 83.
    surface.draw(target.dc(), 2, 1, 3, 2, 1, 1);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
            const pf::DWORD expected = inside ? distinctColour(40 * (y - 1 + 1) + (x - 2 + 1)) : 0xABCDEF;
            ASSERT_EQ(target.pixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST(FCVSurfaceDraw, WholeSurfaceForms) {
    FCVSurface surface(3, 2, -1);
    setDistinctColours(surface);
    paint(surface, [](int x, int y) { return 1 + x + 3 * y; });

    Target32 zeroSize(4, 3);
    surface.draw(zeroSize.dc(), 1, 1, 0, 0, 0, 0);  // 0 means the surface's size
    EXPECT_EQ(zeroSize.pixel(1, 1), distinctColour(1));
    // Drawn at (1, 1), the last source pixel (2, 1) lands here; its index is 1 + 2 + 3 = 6.
    EXPECT_EQ(zeroSize.pixel(3, 2), distinctColour(6));
    EXPECT_EQ(zeroSize.pixel(0, 0), 0u);

    Target32 whole(3, 2);
    surface.draw(whole.dc());
    EXPECT_EQ(whole.pixel(2, 1), distinctColour(6));

    Target32 rect(5, 5);
    // Right and bottom are exclusive, so column 4 and row 4 stay at the target's 0.
    surface.draw(rect.dc(), FCRect(2, 3, 4, 4));  // 2 × 1 at (2, 3) from (0, 0)
    EXPECT_EQ(rect.pixel(2, 3), distinctColour(1));
    EXPECT_EQ(rect.pixel(3, 3), distinctColour(2));
    EXPECT_EQ(rect.pixel(4, 3), 0u);
    EXPECT_EQ(rect.pixel(2, 4), 0u);

    // The target's palette slot was put back: restoring it again finds the
    // default palette selected.
    EXPECT_EQ(rect.dc().restore(FCDeviceContext::kPaletteSlot),
              reinterpret_cast<std::uintptr_t>(pf::GetStockObject(pf::DEFAULT_PALETTE)));
}

TEST(FCVSurfaceDraw, NothingWithoutAContextOrPixels) {
    FCVSurface surface(2, 2, 1);
    FCDeviceContext none(nullptr, FCDeviceContext::kNone);
    surface.draw(none);
    surface.drawTiled(none, FCRect(0, 0, 4, 4));
    surface.draw(static_cast<pf::HWND>(nullptr));
    // A handle that is not null but was not obtained from any window; the nesting count below must
    // still be 0 after it.
    surface.draw(reinterpret_cast<pf::HWND>(std::uintptr_t{0x1000}));
    EXPECT_EQ(surface.getDCNesting(), 0);

    // A surface without a bitmap has nothing to copy, so the target keeps its fill.
    FCVSurface empty{FCVSurface::NoBitmap{}};
    Target32 target(2, 2, 5);
    empty.draw(target.dc());
    empty.drawTiled(target.dc(), FCRect(0, 0, 2, 2));
    EXPECT_EQ(target.pixel(0, 0), 5u);
}

TEST(FCVSurfaceDraw, IntoAnotherEightBitSurfaceKeepsIndices) {
    FCVSurface from(4, 2, -1);
    paint(from, [](int x, int y) { return 50 * x + y; });
    FCVSurface to(4, 2, 0);
    // Neither table was changed, so both surfaces hold the same colours and each index maps onto
    // itself. getDC and releaseDC form a pair around the draw, and the pixels are compared after
    // the release.
    from.draw(to.getDC());
    to.releaseDC();
    EXPECT_EQ(indices(to), indices(from));
}

TEST(FCVSurfaceDraw, TilesCoverTheRectangleOnly) {
    FCVSurface tile(3, 2, -1);
    setDistinctColours(tile);
    paint(tile, [](int x, int y) { return 10 * y + x; });
    Target32 target(12, 9, 0x777777);
    const FCRect area(1, 2, 9, 7);  // 8 × 5: three columns and three rows, cut
    tile.drawTiled(target.dc(), area);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 12; ++x) {
            // The pattern starts at the area's corner, not at the target's origin. Pixel (4, 3)
            // has row (3 - 2) % 2 = 1 and column (4 - 1) % 3 = 0, so index 10.
            const pf::DWORD expected = area.containsPoint(x, y)
                                           ? distinctColour(10 * ((y - 2) % 2) + (x - 1) % 3)
                                           : 0x777777;
            ASSERT_EQ(target.pixel(x, y), expected) << x << "," << y;
        }
    }
    Target32 untouched(4, 4, 1);
    // Left equals right, so the rectangle is empty and no tile is drawn.
    tile.drawTiled(untouched.dc(), FCRect(2, 2, 2, 3));
    EXPECT_EQ(untouched.pixels(), std::vector<pf::DWORD>(16, 1));
}

TEST(FCVSurfaceDraw, PictureWrittenAsPng) {
    // A surface with a colour ramp and a pattern, drawn to 32 bits and
    // written as PNG; libpng reads the same pixels back.
    FCVSurface surface(64, 48, -1);
    pf::RGBQUAD table[256];
    for (int i = 0; i < 256; ++i) {
        table[i] = pf::RGBQUAD{static_cast<pf::BYTE>(255 - i), static_cast<pf::BYTE>((i * 3) & 0xFF),
                               static_cast<pf::BYTE>(i), 0};
    }
    surface.copyPaletteEntries(table, 0, 0, 256);
    // Both formulas stay within a byte: x * 4 ends at 252 and 255 - y * 5 at 20.
    paint(surface, [](int x, int y) { return ((x / 8 + y / 8) % 2) ? x * 4 : 255 - y * 5; });
    Target32 target(64, 48);
    surface.draw(target.dc());

    const std::string path = (std::filesystem::temp_directory_path() / "fcvsurface_draw.png").string();
    ASSERT_TRUE(writePng(path, 64, 48, target.pixels()));
    int width = 0, height = 0;
    std::vector<pf::DWORD> read;
    ASSERT_TRUE(readPng(path, width, height, read));
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
    EXPECT_EQ(read, target.pixels());
    // Entry 255 has red 255, green 765 & 0xFF = 0xFD and blue 0.
    EXPECT_EQ(read[0], 0xFFFD00u) << "(0, 0) has index 255";
    std::filesystem::remove(path);
}

}  // namespace
