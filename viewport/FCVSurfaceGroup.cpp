/*
 * Draws numbers and single pictures out of one sheet divided into a grid of equal cells. setSheet
 * stores the sheet and its grid and derives the cell size used by later copies, so it or load has
 * to come before drawing; without a sheet the copies do nothing. A number goes through
 * numberToCells, which turns it into a list of cell indexes, and then drawCells, which walks that
 * list and has copyCell copy the cells. The variants differ in destination type, and the layer
 * ones choose by the layer's kind.
 */
#include "viewport/FCVSurfaceGroup.h"

#include <cstdint>
#include <cstdlib>
#include <deque>

#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "surface/UxLayerVSurface24.h"
#include "surface/UxLayerVSurface8.h"

void FCVSurfaceGroupParams::set(int minimum, int radixToUse) {
    // An explicit y step of 0 keeps the cells on one line, while x, not explicit, advances by the
    // cell width.
    flags = kPadInFront | kExplicitY;
    minimumCount = minimum;
    // Padding defaults to the cell right after the digits: for radix 10, digits use cells 0 to 9
    // and the pad is cell 10.
    frontPadCell = radixToUse;
    backPadCell = radixToUse;
    negativeDigitBase = 0;
    positiveDigitBase = 0;
    zeroCell = 0;
    // A negative index means no sign cell, so with these defaults -5 is drawn just like 5.
    minusCell = -1;
    plusCell = -1;
    zeroSignCell = -1;
    radix = radixToUse;
    xStep = 0;
    yStep = 0;
}

FCVSurfaceGroup::FCVSurfaceGroup() = default;

FCVSurfaceGroup::~FCVSurfaceGroup() = default;

int FCVSurfaceGroup::load(const char* fileName, int columnCount, int rowCount, int loadFlags) {
    // The old sheet is released before the new one is read, so the two are not held together.
    sheet_.reset();
    drawnCount_ = 1;
    auto sheet = std::make_unique<FCVSurface>(FCVSurface::NoBitmap{});
    sheet->load(fileName, nullptr, nullptr, loadFlags);
    setSheet(std::move(sheet), columnCount, rowCount);
    return cellHeight_;
}

void FCVSurfaceGroup::setSheet(std::unique_ptr<FCVSurface> sheet, int columnCount, int rowCount) {
    sheet_ = std::move(sheet);
    is32Bit_ = 0;
    drawnCount_ = 1;
    columns_ = columnCount;
    rows_ = rowCount;
    measure();
}

// A sheet cut into no columns or rows has cells of no size, which draw
// nothing.
void FCVSurfaceGroup::measure() {
    cellWidth_ = 0;
    cellHeight_ = 0;
    if (sheet_ == nullptr || columns_ <= 0 || rows_ <= 0) return;
    // Integer division leaves an unused strip: a sheet 105 wide in 10 columns has cells 10 wide,
    // and its last 5 pixels are never copied.
    cellWidth_ = sheet_->getWidth() / columns_;
    cellHeight_ = std::abs(sheet_->getHeight()) / rows_;
}

// The cell copied ignoring the sheet's alpha, then its alpha plane into
// the destination's with alphaKey.
template <class Destination>
void FCVSurfaceGroup::copyCell(int cell, Destination& destination, int x, int y, int key, int alphaKey) {
    // A positive cell width also guarantees a positive columns_, because measure zeroes the size
    // otherwise; the modulo and division below depend on that.
    if (sheet_ == nullptr || cellWidth_ <= 0 || cellHeight_ <= 0 || cell < 0) return;
    // Cells are numbered from left to right, then down: with 10 columns and cells of 20 by 30,
    // cell 13 starts at x 60, y 30.
    const int sx = cell % columns_ * cellWidth_;
    const int sy = cell / columns_ * cellHeight_;
    sheet_->bltOpaque(destination, x, y, sx, sy, cellWidth_, cellHeight_, key);
    FCVSurface* sheetAlpha = sheet_->isAlphaEnabled() ? sheet_->getAlphaSurface() : nullptr;
    FCVSurface* destinationAlpha = destination.isAlphaEnabled() ? destination.getAlphaSurface() : nullptr;
    if (sheetAlpha != nullptr && destinationAlpha != nullptr)
        sheetAlpha->blt(*destinationAlpha, x, y, sx, sy, cellWidth_, cellHeight_, alphaKey);
    drawnCount_ = 1;
}

void FCVSurfaceGroup::blitCell(int cell, FCVSurface& destination, int x, int y, int key) {
    // The alpha plane is copied without a key here, whereas the 24-bit variant uses the colour key
    // for it too.
    copyCell(cell, destination, x, y, key, FCVSurface::kNoKey);
}

void FCVSurfaceGroup::blitCell24(int cell, FCVSurface24& destination, int x, int y, int key) {
    copyCell(cell, destination, x, y, key, key);
}

void FCVSurfaceGroup::blitCellToLayer(int cell, UxLayerSurface& destination, int x, int y, int key) {
    switch (destination.getKind()) {
    case 1: blitCell(cell, *destination.surface8(), x, y, key); break;
    case 2: blitCell24(cell, *destination.surface24(), x, y, key); break;
    default: break;
    }
}

void FCVSurfaceGroup::applyPalette(UxLayerSurface& layer) const {
    // Only a kind 1 layer, the one drawn through surface8, takes the sheet's palette.
    if (sheet_ == nullptr || layer.getKind() != 1) return;
    layer.setPaletteFromSurface(*sheet_, 0, 256);
}

int FCVSurfaceGroup::numberToCells(std::vector<int>& cells, int value, const FCVSurfaceGroupParams& params) const {
    cells.clear();
    // Radix 0 would divide by zero and radix 1 would never shrink the rest, so both give an empty
    // list.
    if (params.radix < 2) return 0;
    std::deque<int> list;
    if (value != 0) {
        // Positive and negative numbers can use separate digit sets: with negativeDigitBase 20,
        // -42 gives cells 24 and 22.
        const int base = value > 0 ? params.positiveDigitBase : params.negativeDigitBase;
        // In 64 bits, so that the most negative value has an absolute value.
        std::int64_t rest = std::llabs(static_cast<std::int64_t>(value));
        // Digits come out lowest first, so each goes to the front: 305 in radix 10 yields 5, 0, 3
        // and the list reads 3, 0, 5.
        do {
            list.push_front(static_cast<int>(base + rest % params.radix));
            rest /= params.radix;
        } while (rest != 0);
        if (value > 0 && params.plusCell >= 0) list.push_front(params.plusCell);
        if (value < 0 && params.minusCell >= 0) list.push_front(params.minusCell);
    } else {
        list.push_front(params.zeroCell);
        if (params.zeroSignCell >= 0) list.push_front(params.zeroSignCell);
    }
    const int width = params.minimumCount > 0 ? params.minimumCount : static_cast<int>(list.size());
    // The sign is already in the list and counts toward the width, so front padding lands before
    // it: -7 with minimum 4, pad 10 and minus cell 11 gives 10, 10, 11, 7. A number longer than
    // the minimum is not cut.
    for (int missing = width - static_cast<int>(list.size()); missing > 0; --missing) {
        if ((params.flags & FCVSurfaceGroupParams::kPadInFront) != 0)
            list.push_front(params.frontPadCell);
        else
            list.push_back(params.backPadCell);
    }
    cells.assign(list.begin(), list.end());
    return width;
}

template <class Draw>
void FCVSurfaceGroup::drawCells(int value, const FCVSurfaceGroupParams& params, int x, int y, Draw draw) {
    std::vector<int> cells;
    numberToCells(cells, value, params);
    // An explicit step wins over the direction flag; the cell size is used only without one.
    const int stepX = (params.flags & FCVSurfaceGroupParams::kExplicitX) != 0 ? params.xStep
                      : (params.flags & FCVSurfaceGroupParams::kStepLeft) != 0 ? -cellWidth_
                                                                                : cellWidth_;
    const int stepY = (params.flags & FCVSurfaceGroupParams::kExplicitY) != 0 ? params.yStep
                      : (params.flags & FCVSurfaceGroupParams::kStepUp) != 0 ? -cellHeight_
                                                                              : cellHeight_;
    for (int cell : cells) {
        // A negative cell draws nothing but still takes its place: 7 with minimum 3, front pad -1,
        // x 100 and step 20 appears at x 140.
        if (cell >= 0) draw(cell, x, y);
        x += stepX;
        y += stepY;
    }
    // Set after the loop because each copy resets the count to 1; skipped negative cells are
    // included.
    drawnCount_ = static_cast<int>(cells.size());
}

void FCVSurfaceGroup::drawNumber(int value, const FCVSurfaceGroupParams& params, FCVSurface& destination, int x,
                                 int y, int key) {
    drawCells(value, params, x, y, [&](int cell, int cx, int cy) { blitCell(cell, destination, cx, cy, key); });
}

void FCVSurfaceGroup::drawNumber24(int value, const FCVSurfaceGroupParams& params, FCVSurface24& destination, int x,
                                   int y, int key) {
    drawCells(value, params, x, y, [&](int cell, int cx, int cy) { blitCell24(cell, destination, cx, cy, key); });
}

void FCVSurfaceGroup::drawNumberToLayer(int value, const FCVSurfaceGroupParams& params, UxLayerSurface& destination,
                                        int x, int y, int key) {
    switch (destination.getKind()) {
    case 1: drawNumber(value, params, *destination.surface8(), x, y, key); break;
    case 2: drawNumber24(value, params, *destination.surface24(), x, y, key); break;
    default: break;
    }
}

namespace {

FCVSurfaceGroupParams cellParams(int minimum, int frontPad, int radix, int xStep, int yStep) {
    FCVSurfaceGroupParams params;
    params.set(minimum, radix);
    params.frontPadCell = frontPad;
    params.backPadCell = -1;
    // Both steps are explicit, so the caller's spacing replaces the cell size on both axes.
    params.flags |= FCVSurfaceGroupParams::kExplicitX | FCVSurfaceGroupParams::kExplicitY;
    params.xStep = xStep;
    params.yStep = yStep;
    return params;
}

}  // namespace

void FCVSurfaceGroup::drawCell(int value, int minimum, int frontPad, int radix, int xStep, int yStep,
                               FCVSurface& destination, int x, int y, int key) {
    drawNumber(value, cellParams(minimum, frontPad, radix, xStep, yStep), destination, x, y, key);
}

void FCVSurfaceGroup::drawCell24(int value, int minimum, int frontPad, int radix, int xStep, int yStep,
                                 FCVSurface24& destination, int x, int y, int key) {
    drawNumber24(value, cellParams(minimum, frontPad, radix, xStep, yStep), destination, x, y, key);
}

void FCVSurfaceGroup::drawCellToLayer(int value, int minimum, int frontPad, UxLayerSurface& destination, int x, int y,
                                      int key) {
    FCVSurfaceGroupParams params;
    // Only y is explicit after set, so unlike the drawCell variants above, these cells advance by
    // the cell width.
    params.set(minimum, 10);
    params.frontPadCell = frontPad;
    params.backPadCell = -1;
    drawNumberToLayer(value, params, destination, x, y, key);
}
