// Cell images: loading and cutting, the cell operations on small pictures
// made in memory, and cells of strips that ImageMagick makes, drawn into
// backgrounds and judged against ImageMagick's own composite.
#include "animation/UxAnimationSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/MessageBox.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/tests/ImageMagick.h"
#include "surface/tests/ImageTools.h"
#include "animation/tests/CellComposite.h"

namespace {

using platform::testing::messageBoxScript;
using platform::testing::TempDrive;
using surface::test::decodeWithImageMagick;
using surface::test::haveConvert;
using surface::test::runCommand;
using surface::test::runConvert;
using surface::test::writeNetpbm;

TEST(UxAnimationSurface, LoadsAndSplitsIntoCells) {
    TempDrive drive('T');
    // The strip is 100 wide on purpose: it does not divide by 3, so the split below has to round
    // down and leave a remainder.
    FCVSurface(100, 3, 1).saveBmp("T:\\strip.bmp");

    UxAnimationSurface image;
    EXPECT_EQ(image.getCellCount(), 0);
    // A split with a count of 0 has to be harmless, since the width cannot be divided by it.
    image.splitCells();  // nothing to split

    // The file was saved from an 8-bit surface, and kAutomatic takes the depth from it; the later
    // loads name a depth and get that one instead.
    ASSERT_TRUE(image.load("T:\\strip.bmp", 3, UxLayerSurface::kAutomatic, 0));
    EXPECT_EQ(image.getSurface().getKind(), UxLayerSurface::k8Bit);
    ASSERT_EQ(image.getCellCount(), 3);
    EXPECT_TRUE(image.getCell(2).isEmpty()) << "cells are empty until split";
    image.splitCells();
    // 100 pixels make three cells of 33; the last column is in none.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(image.getCell(i), FCRect(33 * i, 0, 33 * (i + 1), 3)) << i;
    EXPECT_EQ(image.cellWidth(2), 33);
    EXPECT_EQ(image.cellHeight(2), 3);
    // Indices on both sides of the range, -1 and 3, give size 0, so a caller can ask for a size
    // without checking the index first.
    EXPECT_EQ(image.cellWidth(-1), 0);
    EXPECT_EQ(image.cellWidth(3), 0);
    EXPECT_EQ(image.cellHeight(3), 0);

    // The same count keeps the cells; another count replaces them.
    ASSERT_TRUE(image.load("T:\\strip.bmp", 3, UxLayerSurface::k32Bit, 0));
    EXPECT_EQ(image.getSurface().getKind(), UxLayerSurface::k32Bit);
    // No splitCells ran after this load: the rectangle is still the one from the first split. A
    // caller who loads a strip of another width with the same count has to split again.
    EXPECT_EQ(image.getCell(1), FCRect(33, 0, 66, 3));
    ASSERT_TRUE(image.load("T:\\strip.bmp", 2, UxLayerSurface::k8Bit, 0));
    EXPECT_EQ(image.getCellCount(), 2);
    // A changed count starts with fresh, empty rectangles, so splitCells is needed before these
    // two cells can be drawn.
    EXPECT_TRUE(image.getCell(1).isEmpty());

    // No cells: cells and picture go.
    EXPECT_FALSE(image.load("T:\\strip.bmp", 0, UxLayerSurface::kAutomatic, 0));
    EXPECT_EQ(image.getCellCount(), 0);
    EXPECT_EQ(image.getSurface().bits(), nullptr);
}

TEST(UxAnimationSurface, UnreadableFileLeavesThePictureEmpty) {
    TempDrive drive('T');
    // The box has to be scripted before load runs, because opening the missing file raises it
    // inside that call.
    messageBoxScript().expect(pf::IDCANCEL, "FCFile - open");
    UxAnimationSurface image;
    EXPECT_FALSE(image.load("T:\\missing.bmp", 2, UxLayerSurface::kAutomatic, 0));
    EXPECT_EQ(image.getSurface().bits(), nullptr);
    EXPECT_EQ(image.getSurface().getKind(), UxLayerSurface::kEmpty);
    // The requested count outlives the failed load, so index 0 is in range here. The calls that
    // follow therefore meet an empty picture, not a bad index.
    EXPECT_EQ(image.getCellCount(), 2);
    image.splitCells();
    EXPECT_TRUE(image.getCell(0).isEmpty());
    EXPECT_EQ(image.cellWidth(0), 0);
    FCVSurface24 target(4, 4);
    // Drawing from an empty picture must leave the target as it was, down to not giving it an
    // alpha plane.
    image.drawCell(target, 0, 0, 0);
    EXPECT_FALSE(target.isAlphaEnabled());
    EXPECT_FALSE(image.hitTest(0, 0, 0));
}

// Three 2 × 2 cells of an 8-bit picture whose pixel (x, y) is 10 x + y + 1,
// colour-table entry i being the grey i.
void makeEightBitCells(UxAnimationSurface& image) {
    image.create(6, 2, 3, false);
    // 6 columns over 3 cells give cells 2 wide: cell 0 has columns 0 and 1, cell 1 has 2 and 3,
    // cell 2 has 4 and 5. The tests' expected values rest on this split.
    image.splitCells();
    UxLayerVSurface8& picture = *image.getSurface().surface8();
    for (int i = 0; i < 256; ++i) picture.setPaletteEntry(i, i, i, i);
    picture.applyColorTable(true);
    for (int y = 0; y < 2; ++y) {
        // Row 0 becomes 1, 11, 21, 31, 41, 51 and row 1 becomes 2, 12, 22, 32, 42, 52. Each value
        // is unique and none is 0, so a result tells which pixel it came from and cannot be
        // mistaken for an untouched zero.
        for (int x = 0; x < 6; ++x) *picture.pixelAddress(x, y) = static_cast<pf::BYTE>(10 * x + y + 1);
    }
}

// Repeats v in the three colour bytes: 52 is 0x34 and gives 0x343434. v has to stay within 0 to
// 255, or it would carry into the next byte.
pf::DWORD grey(int v) { return static_cast<pf::DWORD>(v) * 0x010101u; }

TEST(UxAnimationSurface, EightBitCellsIntoEightAndThirtyTwoBits) {
    UxAnimationSurface image;
    makeEightBitCells(image);
    ASSERT_EQ(image.getSurface().getKind(), UxLayerSurface::k8Bit);
    EXPECT_EQ(image.getCell(1), FCRect(2, 0, 4, 2));

    // Into 8 bits with a key, and the colour table with it.
    FCVSurface eight(4, 3, 0);
    // An entry unlike the grey table shows whether a draw copied the palette. The first component
    // lands in the low byte, so 1, 2, 3 reads back as 0x030201.
    eight.setPaletteEntry(5, 1, 2, 3);
    // Cell 1 holds 21 and 31 over 22 and 32. Drawn at (1, 1), the 31 meets the key and leaves the
    // 0 at (2, 1) alone.
    image.drawCell(eight, 1, 1, 1, false, 31);
    EXPECT_EQ(eight.getPixel(1, 1), 21);
    EXPECT_EQ(eight.getPixel(2, 1), 0) << "31 is the key";
    EXPECT_EQ(eight.getPixel(1, 2), 22);
    EXPECT_EQ(eight.getPaletteColor(5), 0x030201u) << "no palette copied";
    // Cell 9 does not exist, and the palette copy is asked for as well: the index has to be
    // checked before the table is touched.
    image.drawCell(eight, 9, 0, 0, true, -2);
    EXPECT_EQ(eight.getPaletteColor(5), 0x030201u) << "a cell out of range draws nothing";
    image.drawCell(eight, 0, 0, 0, true, -2);
    EXPECT_EQ(eight.getPaletteColor(5), grey(5));
    EXPECT_FALSE(eight.isAlphaEnabled()) << "a picture without alpha gives none";

    // With a plane of levels, an 8-bit target gets one of levels.
    image.getSurface().createAlpha(FCVSurface::kNoKey, false, 16);
    *image.getSurface().alphaSurface()->pixelAddress(4, 0) = 0;
    // Cell 2 starts at picture column 4, where the level was just set to 0. Drawn at x = 1, that 0
    // lands on (1, 0) and the 16 beside it on (2, 0).
    FCVSurface withAlpha(4, 2, 0);
    image.drawCell(withAlpha, 2, 1, 0, false, -2);
    ASSERT_TRUE(withAlpha.isAlphaEnabled());
    EXPECT_FALSE(withAlpha.isAlphaReady()) << "levels, as the picture's";
    EXPECT_EQ(withAlpha.getAlphaSurface()->getPixel(0, 0), 0) << "0 outside the cell";
    EXPECT_EQ(withAlpha.getAlphaSurface()->getPixel(1, 0), 0);
    EXPECT_EQ(withAlpha.getAlphaSurface()->getPixel(2, 0), 16);
    EXPECT_EQ(withAlpha.getAlphaSurface()->getPixel(1, 1), 16);

    // Into 32 bits: the target gains an alpha plane, 0 outside the cell.
    FCVSurface24 full(4, 2);
    full.fill(0x00FF00FF);
    // Picture columns 4 and 5 land on target columns 2 and 3. The picture's levels 0 to 16 are
    // converted on the way to the 0 to 255 scale of a 32-bit target.
    image.drawCell(full, 2, 2, 0);
    ASSERT_TRUE(full.isAlphaEnabled());
    EXPECT_EQ(full.getAlphaSurface()->getPixel(0, 0), 0);
    EXPECT_EQ(full.getAlphaSurface()->getPixel(3, 0), 255) << "level 16 is 255";
    EXPECT_EQ(full.getAlphaSurface()->getPixel(2, 0), 0) << "the cell's own 0";
    EXPECT_EQ(full.getPixel(3, 1), grey(52)) << "colours through the table";

    // hitTest: inside the cell and not transparent.
    EXPECT_FALSE(image.hitTest(2, 0, 0));
    // Points are relative to the cell, not the picture: (1, 0) of cell 2 is picture pixel (5, 0)
    // at level 16, while (0, 0) is pixel (4, 0) at level 0.
    EXPECT_TRUE(image.hitTest(2, 1, 0));
    EXPECT_FALSE(image.hitTest(2, 2, 0)) << "outside the cell";
    EXPECT_FALSE(image.hitTest(2, -1, 0));
    image.getSurface().deleteAlpha();
    EXPECT_TRUE(image.hitTest(2, 0, 0)) << "without alpha every point of the cell hits";
}

TEST(UxAnimationSurface, MaskedCells) {
    UxAnimationSurface image;
    makeEightBitCells(image);
    FCVSurface mask(2, 2, 0);
    *mask.pixelAddress(1, 0) = 1;
    *mask.pixelAddress(0, 1) = 1;

    FCVSurface eight(3, 3, 0);
    // The mask is read in cell coordinates, so its set points (1, 0) and (0, 1) let through 31 and
    // 22, which land on (2, 1) and (1, 2).
    image.drawCellMasked(eight, 1, 1, 1, &mask, false);
    EXPECT_EQ(eight.getPixel(1, 1), 0);
    EXPECT_EQ(eight.getPixel(2, 1), 31);
    EXPECT_EQ(eight.getPixel(1, 2), 22);
    EXPECT_EQ(eight.getPixel(2, 2), 0);

    FCVSurface24 full(3, 3);
    // 7 differs from both 0 and the picture's 200, so an alpha value the mask holds back can be
    // told from one that was written or cleared.
    full.createAlpha(7);
    image.getSurface().createAlpha(FCVSurface::kNoKey, true, 200);
    image.drawCellMasked(full, 0, -1, 0, &mask);
    // The colour is copied, not blended: 11 at alpha 200 over black would come out near 9.
    EXPECT_EQ(full.getPixel(0, 0), grey(11)) << "clipped at the left: cell column 1 through mask column 1";
    EXPECT_EQ(full.getPixel(0, 1), 0u) << "mask column 1, row 1 is 0";
    EXPECT_EQ(full.getAlphaSurface()->getPixel(0, 0), 200) << "the alpha through the same mask";
    EXPECT_EQ(full.getAlphaSurface()->getPixel(0, 1), 7);

    // Without a mask: drawCell.
    FCVSurface24 plain(2, 2);
    image.drawCellMasked(plain, 0, 0, 0, nullptr);
    EXPECT_TRUE(plain.isAlphaEnabled());
}

TEST(UxAnimationSurface, ChangingCells) {
    UxAnimationSurface image;
    makeEightBitCells(image);

    // Flip each cell left to right in place.
    image.flipCells(2);
    EXPECT_EQ(image.getSurface().surface8()->getPixel(0, 0), 11);
    EXPECT_EQ(image.getSurface().surface8()->getPixel(1, 0), 1);
    // Each cell is mirrored within its own columns. Row 1 of cell 1 was 22, 32, so 32 moves to
    // column 2; mirroring the whole strip would have put 42 there.
    EXPECT_EQ(image.getSurface().surface8()->getPixel(2, 1), 32);
    // A second flip undoes the first. The copy checks below count on the original values, such as
    // 42 at (4, 1).
    image.flipCells(2);

    // A picture too narrow for its cells: the empty cells do not stand for
    // the whole picture.
    UxAnimationSurface narrow;
    // 2 columns over 3 cells round down to a width of 0, so the split leaves every cell empty.
    narrow.create(2, 1, 3, false);
    narrow.splitCells();
    *narrow.getSurface().surface8()->pixelAddress(0, 0) = 4;
    narrow.flipCells(2);
    // If an empty rectangle meant the whole picture, three cells would flip it three times, an odd
    // number, and the 4 would end up in column 1.
    EXPECT_EQ(narrow.getSurface().surface8()->getPixel(0, 0), 4);

    // copyCellFrom: a block of another image's cell into this cell.
    UxAnimationSurface other;
    makeEightBitCells(other);
    other.getSurface().surface8()->fill(99);
    // The arguments give the destination cell and point, then the source image, cell and point,
    // then the size. Point (1, 1) of cell 2 is picture pixel (4 + 1, 1).
    image.copyCellFrom(2, 1, 1, other, 0, 0, 0, 1, 1);
    EXPECT_EQ(image.getSurface().surface8()->getPixel(5, 1), 99);
    EXPECT_EQ(image.getSurface().surface8()->getPixel(4, 1), 42);
    // First the destination index is out of range, one past the last cell, and then the source
    // index is.
    image.copyCellFrom(3, 0, 0, other, 0, 0, 0, 1, 1);
    image.copyCellFrom(0, 0, 0, other, -1, 0, 0, 1, 1);
    EXPECT_EQ(image.getSurface().surface8()->getPixel(0, 0), 1) << "cells out of range copy nothing";

    // setPaletteFrom: the whole table.
    other.getSurface().surface8()->setPaletteEntry(7, 9, 8, 7);
    image.setPaletteFrom(other);
    EXPECT_EQ(image.getSurface().surface8()->getPaletteColor(7), 0x070809u);

    // captureCell: the cell-sized top-left block of a 32-bit picture, with
    // its alpha, into a 32-bit image with alpha.
    UxAnimationSurface full;
    full.create(4, 2, 2, true);
    full.splitCells();
    full.getSurface().createAlpha(FCVSurface::kNoKey, true, 0);
    // The source is larger than the 2 × 2 cell, so a copy of its full size would spill over the
    // cell's edge.
    FCVSurface24 source(3, 3);
    source.fill(0x00332211);
    source.createAlpha(255);
    full.captureCell(source, 1, 0, 0);
    EXPECT_EQ(full.getSurface().getPixel(2, 0), 0x00332211u);
    EXPECT_EQ(full.getSurface().getPixel(1, 0), 0u) << "only the cell";
    EXPECT_EQ(full.getSurface().alphaSurface()->getPixel(3, 1), 255);
    EXPECT_EQ(full.getSurface().alphaSurface()->getPixel(1, 1), 0);
}

TEST(UxAnimationSurface, ScaledDrawingLimits) {
    UxAnimationSurface image;
    makeEightBitCells(image);
    FCVSurface24 target(4, 4);
    target.fill(0x00FFFFFF);
    image.drawCellScaled(0, target, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(target.getPixel(0, 0), 0x00FFFFFFu) << "level 0 draws nothing";
    // A width and height of 0 draw at the cell's own 2 × 2: pixels (1, 1) to (2, 2) are covered,
    // and (3, 3) stays white.
    image.drawCellScaled(0, target, 1, 16, 1, 1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(target.getPixel(1, 1), grey(21)) << "sizes of 0: the cell's";
    EXPECT_EQ(target.getPixel(2, 2), grey(32));
    EXPECT_EQ(target.getPixel(3, 3), 0x00FFFFFFu);
    // Option 0x40 adds the cell's alpha into the target's.
    image.getSurface().createAlpha(FCVSurface::kNoKey, true, 100);
    target.createAlpha(200);
    // The alpha sum is 200 + 100 = 300, which does not fit a byte and has to stop at 255 instead
    // of wrapping to 44.
    image.drawCellScaled(UxAnimationSurface::kScaledWriteAlpha, target, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(target.getAlphaSurface()->getPixel(0, 0), 255) << "added, saturating";
    // The replace option is given together with the write option, and the cell's 100 then takes
    // the place of the 255 left by the draw before.
    image.drawCellScaled(UxAnimationSurface::kScaledWriteAlpha | UxAnimationSurface::kScaledReplaceAlpha, target, 0,
                         16, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(target.getAlphaSurface()->getPixel(0, 0), 100) << "replaced";
    EXPECT_EQ(target.getAlphaSurface()->getPixel(3, 3), 200);
    // Into a layer picture: only 32 bits.
    UxLayerSurface eight;
    eight.create(UxLayerSurface::k8Bit, 2, 2, nullptr);
    image.drawCellScaled(0, eight, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(eight.getPixel(0, 0), 0u);
}

// ---- Against ImageMagick ----

class UxAnimationSurfaceMagick : public animation::test::CellComposite {};

TEST_F(UxAnimationSurfaceMagick, ThirtyTwoBitCellWithAlpha) {
    UxAnimationSurface image;
    ASSERT_TRUE(image.load("T:\\strip32.png", 3, UxLayerSurface::k32Bit, 0));
    image.splitCells();
    FCVSurface24 target = background();
    ASSERT_EQ(target.getWidth(), 40);
    image.drawCell(target, 1, 7, 5);
    expectComposite(target, cellPixels("strip32.png", 1), 10, 12, 7, 5, "0.5%");
    ASSERT_TRUE(target.isAlphaEnabled());
    EXPECT_EQ(target.getAlphaSurface()->getPixel(0, 0), 0) << "outside the cell";
    // The reference pixels carry alpha in their top byte, so the shift by 24 isolates it. The
    // target must hold the cell's alpha itself, not one combined with the background.
    EXPECT_EQ(target.getAlphaSurface()->getPixel(7, 5), (cellPixels("strip32.png", 1)[0] >> 24));
}

TEST_F(UxAnimationSurfaceMagick, ThirtyTwoBitCellAtLevels) {
    UxAnimationSurface image;
    ASSERT_TRUE(image.load("T:\\strip32.png", 3, UxLayerSurface::k32Bit, 0));
    image.splitCells();
    for (int level : {4, 10, 16}) {
        // Each level needs a fresh background; drawing over the previous result would add up the
        // opacities.
        FCVSurface24 target = background();
        image.drawCellScaled(0, target, 2, level, 3, 2, 0, 0, 0, 0, 0, 0);
        expectComposite(target, atLevel(cellPixels("strip32.png", 2), level), 10, 12, 3, 2, "0.5%");
    }
}

TEST_F(UxAnimationSurfaceMagick, EightBitCellWithLevelMask) {
    UxAnimationSurface image;
    ASSERT_TRUE(image.load("T:\\strip8.png", 3, UxLayerSurface::k8Bit, 0));
    image.splitCells();
    ASSERT_EQ(image.getSurface().getKind(), UxLayerSurface::k8Bit);
    // A plane of levels 0..16 over the strip.
    image.getSurface().createAlpha(FCVSurface::kNoKey, false, 0);
    FCVSurface& plane = *image.getSurface().alphaSurface();
    for (int y = 0; y < 12; ++y) {
        // The modulus 17 yields the levels 0 to 16, and the first row of 30 pixels already
        // contains every one of them.
        for (int x = 0; x < 30; ++x) *plane.pixelAddress(x, y) = static_cast<pf::BYTE>((x + 2 * y) % 17);
    }
    EXPECT_EQ(image.getSurface().alphaMode(), 1);
    for (int level : {16, 8, 3}) {
        // An 8-bit picture at a level draws each pixel at the lower of its
        // alpha level and the level, whose opacity is 16 × level (255 at 16).
        std::vector<int> alpha;
        // The list covers the whole 30 × 12 strip row by row, like the plane itself, although only
        // cell 0 is compared.
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 30; ++x) {
                // At level 8, pixel (5, 4) has plane level 13, so 8 wins and the opacity is 128.
                // At 16 the plane's own level always stands, and a full 16 needs the special case
                // because 16 × 16 = 256 exceeds a byte.
                const int drawn = std::min((x + 2 * y) % 17, level);
                alpha.push_back(drawn >= 16 ? 255 : 16 * drawn);
            }
        }
        FCVSurface24 target = background();
        if (level == 16) {
            // Full level goes through drawCell and the others through drawCellScaled, so one
            // reference formula checks both paths. At x = 30 the 10 columns end exactly at the
            // right edge of a background 40 wide.
            image.drawCell(target, 0, 30, 8);
        } else {
            image.drawCellScaled(0, target, 0, level, 30, 8, 0, 0, 0, 0, 0, 0);
        }
        expectComposite(target, cellPixels("strip8.png", 0, &alpha), 10, 12, 30, 8, "0.5%");
    }
}

TEST_F(UxAnimationSurfaceMagick, StretchedCells) {
    for (const char* strip : {"opaque.png", "strip8.png"}) {
        UxAnimationSurface image;
        ASSERT_TRUE(image.load((std::string("T:\\") + strip).c_str(), 3, UxLayerSurface::kAutomatic, 0));
        image.splitCells();
        FCVSurface24 target = background();
        // The 10 × 12 cell is doubled in width but only grows by a third in height, so swapped or
        // shared scale factors would show.
        image.drawCellScaled(0, target, 1, 16, 4, 2, 20, 16, 0, 0, 0, 0);
        // ImageMagick's resize of the cell to 20 × 16 is the reference;
        // the two scalers may differ a little.
        ASSERT_TRUE(runConvert("'" + host(strip) + "' -crop 10x12+10+0 +repage -resize 20x16! 'PNG32:" +
                               host("scaled.png") + "'"));
        // The reference crop begins at column 10, where cell 1 starts. The "!" in its size forces
        // 20 × 16; keeping the proportions would give about 13 × 16, and the pixels would no
        // longer line up.
        expectComposite(target, decodeWithImageMagick(host("scaled.png")), 20, 16, 4, 2, "12%");
    }
}

}  // namespace
