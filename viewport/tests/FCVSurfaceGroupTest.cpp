// Numbers drawn from a digit sheet: the cells a value turns into, where
// they land, and the alpha that goes along.
#include "viewport/FCVSurfaceGroup.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "foundation/FCRect.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "surface/UxLayerVSurface24.h"
#include "surface/UxLayerVSurface8.h"

namespace {

// A sheet whose cells have their own index and colour makes a drawn pixel tell which cell it came
// from. The fixture gives that sheet to a group, and the tests then check two stages:
// numberToCells turns a value into a list of cell numbers, and the draw and blit calls copy those
// cells into 8-bit or full-colour targets. Results are read back as pixels, with 0 as the usual
// background, well below the sheet's first index. The tests at the end build groups of their own,
// without a sheet or with one loaded from a file.
constexpr int kCells = 13;
constexpr int kCellWidth = 3;
constexpr int kCellHeight = 2;
constexpr int kFirstIndex = 100;  // cell i is filled with index 100 + i

// A one-row sheet of 13 cells, each a block of its own index and colour.
std::unique_ptr<FCVSurface> digitSheet() {
    auto sheet = std::make_unique<FCVSurface>(kCells * kCellWidth, kCellHeight, 0);
    for (int cell = 0; cell < kCells; ++cell) {
        const FCRect rect(cell * kCellWidth, 0, (cell + 1) * kCellWidth, kCellHeight);
        sheet->fill(kFirstIndex + cell, &rect);
        // Red alone tells the cells apart in full colour: cell 4 is (40, 20, 30) and cell 11 is
        // (110, 20, 30).
        sheet->setPaletteEntry(kFirstIndex + cell, 10 * cell, 20, 30);
    }
    return sheet;
}

class SurfaceGroup : public testing::Test {
protected:
    // The group takes ownership of the sheet, so tests that change it later reach it through
    // getSheet.
    void SetUp() override { group_.setSheet(digitSheet(), kCells, 1); }

    // The cells found on row y of an 8-bit picture, one per cell width from
    // x = 0 (-1 where nothing was drawn), up to the last drawn one.
    static std::vector<int> cellsOnRow(const FCVSurface& picture, int y) {
        std::vector<int> cells;
        // Only the left pixel of each three-pixel slot is looked at, so this suits numbers drawn
        // from a multiple of the cell width. A last slot that would not fit whole is skipped.
        for (int x = 0; x + kCellWidth <= picture.getWidth(); x += kCellWidth) {
            const int index = picture.getPixel(x, y);
            cells.push_back(index >= kFirstIndex ? index - kFirstIndex : -1);
        }
        while (!cells.empty() && cells.back() == -1) cells.pop_back();
        return cells;
    }

    FCVSurfaceGroup group_;
};

TEST_F(SurfaceGroup, TheSheetIsCutIntoEqualCells) {
    EXPECT_EQ(group_.getCellWidth(), kCellWidth);
    EXPECT_EQ(group_.getCellHeight(), kCellHeight);
    FCVSurfaceGroup twoRows;
    // The height does not divide evenly: 21 / 2 gives cells 10 high, and the last pixel row
    // belongs to no cell.
    twoRows.setSheet(std::make_unique<FCVSurface>(40, 21, 0), 4, 2);
    EXPECT_EQ(twoRows.getCellWidth(), 10);
    EXPECT_EQ(twoRows.getCellHeight(), 10);
    // Cell 5 of a 4 × 2 sheet is column 1 of row 1.
    const FCRect cell5(10, 10, 20, 20);
    twoRows.getSheet()->fill(7, &cell5);
    FCVSurface destination(10, 10, 0);
    twoRows.blitCell(5, destination, 0, 0, FCVSurface::kNoKey);
    EXPECT_EQ(destination.getPixel(0, 0), 7);
    EXPECT_EQ(destination.getPixel(9, 9), 7);
}

// One value with its settings and both results, kept apart because they can differ: 1234 with a
// minimum of 2 makes four cells, yet the call returns 2.
struct NumberCase {
    const char* name;
    int value;
    int minimum;
    int radix;
    int minusCell;
    bool padAtEnd;
    std::vector<int> cells;
    int count;  // the minimum when above 0, else the cells made
};

TEST_F(SurfaceGroup, ValuesBecomeCells) {
    // Cell 10 is the pad cell that set() chooses, right after the ten digits. A minus cell of -1
    // drops the sign, so -45 becomes 4, 5. INT_MIN is here because its magnitude, 2147483648, does
    // not fit an int and a plain negation would overflow. Radix 0 and 1 could never finish a
    // division loop, so they must give no cells.
    const NumberCase cases[] = {
        {"padded in front", 7, 2, 10, -1, false, {10, 7}, 2},
        {"padded at the end", 7, 3, 10, -1, true, {7, 10, 10}, 3},
        {"no minimum", 7, -1, 10, -1, false, {7}, 1},
        {"minus cell", -45, 0, 10, 11, false, {11, 4, 5}, 3},
        {"no minus cell", -45, 0, 10, -1, false, {4, 5}, 2},
        {"zero", 0, 0, 10, -1, false, {0}, 1},
        {"longer than the minimum", 1234, 2, 10, -1, false, {1, 2, 3, 4}, 2},
        {"radix 16", 255, 0, 16, -1, false, {15, 15}, 2},
        {"radix 2", 5, 0, 2, -1, false, {1, 0, 1}, 3},
        {"most negative", INT_MIN, 0, 10, 11, false, {11, 2, 1, 4, 7, 4, 8, 3, 6, 4, 8}, 11},
        {"radix 1", 7, 2, 1, -1, false, {}, 0},
        {"radix 0", 7, 2, 0, -1, false, {}, 0},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.name);
        FCVSurfaceGroupParams params;
        params.set(c.minimum, c.radix);
        params.minusCell = c.minusCell;
        // set() leaves padding in front switched on. With the flag cleared, 7 with a minimum of 3
        // becomes 7, 10, 10.
        if (c.padAtEnd) params.flags &= ~FCVSurfaceGroupParams::kPadInFront;
        // The stale 99 shows that the call replaces the list rather than adding to it, also when a
        // bad radix leaves it empty.
        std::vector<int> cells{99};
        const int count = group_.numberToCells(cells, c.value, params);
        EXPECT_EQ(cells, c.cells);
        EXPECT_EQ(count, c.count);
    }
}

TEST_F(SurfaceGroup, SignCellsAndDigitBases) {
    FCVSurfaceGroupParams params;
    params.plusCell = 12;
    params.zeroSignCell = 11;
    params.zeroCell = 3;
    // A base shifts the digit cells of positive values: 5 is drawn with cell 5 + 1 = 6, behind
    // plus cell 12. Zero does not use it and takes sign cell 11 and digit cell 3.
    params.positiveDigitBase = 1;
    std::vector<int> cells;
    group_.numberToCells(cells, 5, params);
    EXPECT_EQ(cells, (std::vector<int>{12, 6}));
    group_.numberToCells(cells, 0, params);
    EXPECT_EQ(cells, (std::vector<int>{11, 3}));
    // Unset pad cells pad with -1: gaps when drawn.
    FCVSurfaceGroupParams plain;
    // Parameters that never went through set() also pad at the end, so the gaps follow the 8.
    plain.minimumCount = 3;
    group_.numberToCells(cells, 8, plain);
    EXPECT_EQ(cells, (std::vector<int>{8, -1, -1}));
}

TEST_F(SurfaceGroup, NumbersAreDrawnOneStepApart) {
    UxLayerSurface layer;
    layer.create(1, 60, 8, nullptr);
    group_.drawCellToLayer(7, 2, 10, layer, 0, 0, FCVSurface::kNoKey);
    EXPECT_EQ(cellsOnRow(*layer.surface8(), 0), (std::vector<int>{10, 7}));
    EXPECT_EQ(group_.getDrawnCount(), 2);
    // Without clearing, the 7 from the first draw would stay in the second slot and the row would
    // read 7, 7.
    layer.surface8()->fill(0);
    group_.drawCellToLayer(7, -1, 10, layer, 0, 0, FCVSurface::kNoKey);
    EXPECT_EQ(cellsOnRow(*layer.surface8(), 0), (std::vector<int>{7}));
    EXPECT_EQ(group_.getDrawnCount(), 1);

    // Leftwards from the right edge, and with explicit steps down a column.
    FCVSurface picture(60, 8, 0);
    FCVSurfaceGroupParams params;
    // Digits are still drawn from the first one on, only leftwards: 1 at x = 6, 2 at x = 3 and 3
    // at x = 0, so the row reads 3, 2, 1. The y step is left at its default, which keeps them on
    // one row.
    params.flags = FCVSurfaceGroupParams::kStepLeft | FCVSurfaceGroupParams::kExplicitY;
    group_.drawNumber(123, params, picture, 2 * kCellWidth, 0, FCVSurface::kNoKey);
    EXPECT_EQ(cellsOnRow(picture, 0), (std::vector<int>{3, 2, 1}));
    picture.fill(0);
    // Steps of 0 across and one cell height down put the 4 at y = 0 and the 5 at y = 2, with
    // nothing beside them.
    group_.drawCell(45, 0, 10, 10, 0, kCellHeight, picture, 0, 0, FCVSurface::kNoKey);
    EXPECT_EQ(picture.getPixel(0, 0), kFirstIndex + 4);
    EXPECT_EQ(picture.getPixel(0, kCellHeight), kFirstIndex + 5);
    EXPECT_EQ(picture.getPixel(kCellWidth, 0), 0);

    // A radix below 2 draws nothing.
    picture.fill(0);
    group_.drawCell(45, 3, 10, 1, kCellWidth, 0, picture, 0, 0, FCVSurface::kNoKey);
    EXPECT_TRUE(cellsOnRow(picture, 0).empty());
    // The count must drop to 0 and not keep the 2 of the draw before.
    EXPECT_EQ(group_.getDrawnCount(), 0);
}

TEST_F(SurfaceGroup, ThirtyTwoBitLayersTakeTheSheetsColours) {
    UxLayerSurface layer;
    layer.create(2, 60, 8, nullptr);
    // The cells are 11, 4 and 5, so the reds expected below are 110, 40 and 50. The pixel at x =
    // 9, just after the third cell, must stay black.
    group_.drawNumberToLayer(-45, [] {
        FCVSurfaceGroupParams params;
        params.set(0, 10);
        params.minusCell = 11;
        return params;
    }(), layer, 0, 0, FCVSurface::kNoKey);
    const UxLayerVSurface24& picture = *layer.surface24();
    EXPECT_EQ(picture.getPixel(0, 0), pf::RGB(110, 20, 30));
    EXPECT_EQ(picture.getPixel(kCellWidth, 1), pf::RGB(40, 20, 30));
    EXPECT_EQ(picture.getPixel(2 * kCellWidth + 2, 1), pf::RGB(50, 20, 30));
    EXPECT_EQ(picture.getPixel(3 * kCellWidth, 0), 0u);
}

// An 8-bit layer takes the sheet's colour table; a full-colour one and a
// group without a sheet change nothing.
TEST_F(SurfaceGroup, EightBitLayersTakeTheSheetsColourTable) {
    UxLayerSurface layer;
    layer.create(1, 8, 8, nullptr);
    // A colour that differs from the sheet's entry shows which calls replace the table: the empty
    // group must leave it, the filled one must overwrite it.
    layer.surface8()->setPaletteEntry(kFirstIndex + 4, 1, 2, 3);
    FCVSurfaceGroup empty;
    empty.applyPalette(layer);
    EXPECT_EQ(layer.surface8()->getPaletteColor(kFirstIndex + 4), pf::RGB(1, 2, 3));
    group_.applyPalette(layer);
    EXPECT_EQ(layer.surface8()->getPaletteColor(kFirstIndex + 4), pf::RGB(40, 20, 30));
    EXPECT_EQ(layer.surface8()->getPaletteColor(kFirstIndex + 12), pf::RGB(120, 20, 30));

    UxLayerSurface full;
    full.create(2, 8, 8, nullptr);
    group_.applyPalette(full);
    EXPECT_EQ(full.getKind(), 2);
    // A layer that was never created has kind 0 and no picture, and the call has to leave it that
    // way.
    UxLayerSurface none;
    group_.applyPalette(none);
    EXPECT_EQ(none.getKind(), 0);
}

TEST_F(SurfaceGroup, TheCellsAlphaGoesIntoTheDestinationsPlane) {
    FCVSurface* sheet = group_.getSheet();
    // The whole plane starts at 0x40 and only cell 2 is raised to 0xC0, so the alpha that arrives
    // tells which cell was copied.
    sheet->createAlpha(FCVSurface::kNoKey, true, 0x40);
    const FCRect cell2(2 * kCellWidth, 0, 3 * kCellWidth, kCellHeight);
    sheet->fillAlpha(0xC0, &cell2);

    FCVSurface24 target(20, 8);
    target.createAlpha(0);
    // Cell 2 lands on x 5 to 7 and y 3 to 4. Pixel (7, 4) is its last one, and (8, 3) is the first
    // outside, where the alpha must still be 0.
    group_.blitCell24(2, target, 5, 3, FCVSurface::kNoKey);
    EXPECT_EQ(target.getAlphaSurface()->getPixel(5, 3), 0xC0);
    EXPECT_EQ(target.getAlphaSurface()->getPixel(7, 4), 0xC0);
    EXPECT_EQ(target.getAlphaSurface()->getPixel(8, 3), 0);
    // The colour is drawn ignoring the sheet's alpha.
    EXPECT_EQ(target.getPixel(5, 3), pf::RGB(20, 20, 30));

    FCVSurface picture(20, 8, 0);
    picture.createAlpha(FCVSurface::kNoKey, true, 0);
    group_.blitCell(0, picture, 0, 0, FCVSurface::kNoKey);
    EXPECT_EQ(picture.getAlphaSurface()->getPixel(0, 0), 0x40);
    EXPECT_EQ(picture.getPixel(0, 0), kFirstIndex);

    // Without a plane on the destination only the colour is drawn.
    FCVSurface24 plain(20, 8);
    group_.blitCell24(1, plain, 0, 0, FCVSurface::kNoKey);
    EXPECT_EQ(plain.getPixel(0, 0), pf::RGB(10, 20, 30));
}

TEST(SurfaceGroupSheet, WithoutASheetNothingIsDrawn) {
    FCVSurfaceGroup group;
    // The background is 5 so that a stray draw would show; the sheet set further down is filled
    // with 9 for the same reason.
    FCVSurface picture(10, 10, 5);
    group.drawCell(7, 2, 10, 10, 3, 0, picture, 0, 0, FCVSurface::kNoKey);
    group.blitCell(1, picture, 0, 0, FCVSurface::kNoKey);
    EXPECT_EQ(picture.getPixel(0, 0), 5);
    // A sheet cut into no columns has cells of no size.
    group.setSheet(std::make_unique<FCVSurface>(10, 10, 9), 0, 1);
    group.blitCell(0, picture, 0, 0, FCVSurface::kNoKey);
    EXPECT_EQ(picture.getPixel(0, 0), 5);
}

TEST(SurfaceGroupSheet, LoadsAPictureFile) {
    platform::testing::TempDrive drive;
    FCVSurface sheet(40, 10, 3);
    sheet.saveBmp("T:\\digits.bmp");
    FCVSurfaceGroup group;
    // 40 pixels over 4 columns and 10 over 1 row make the cells 10 by 10. The pixel read at the
    // end is the sheet's last corner, so the picture came back in full size.
    EXPECT_EQ(group.load("T:\\digits.bmp", 4, 1, 0), 10);
    EXPECT_EQ(group.getCellWidth(), 10);
    ASSERT_NE(group.getSheet(), nullptr);
    EXPECT_EQ(group.getSheet()->getPixel(39, 9), 3);
}

}  // namespace
