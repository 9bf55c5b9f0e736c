/*
 * Draws a decimal number from a sheet of digit cells at a fixed place and reports the rectangle it
 * covers.
 */
#include "widgets/FCLSINumber.h"

#include "surface/UxLayerSurface.h"

namespace {

constexpr int kNumberRadix = 10;

}  // namespace

FCLSINumber::~FCLSINumber() = default;

void FCLSINumber::set(const char* fileName, int columns, int rows, int x, int y, int digits, int padCell, int key) {
    x_ = x;
    y_ = y;
    digitCount_ = digits;
    padCell_ = padCell;
    key_ = key;
    digits_.load(fileName, columns, rows, 0);
}

void FCLSINumber::draw(int value, UxLayerSurface& target) {
    const int step = digits_.getCellWidth();
    if (UxLayerVSurface8* picture = target.surface8()) {
        digits_.drawCell(value, digitCount_, padCell_, kNumberRadix, step, 0, *picture, x_, y_, key_);
    } else if (UxLayerVSurface24* picture = target.surface24()) {
        digits_.drawCell24(value, digitCount_, padCell_, kNumberRadix, step, 0, *picture, x_, y_, key_);
    }
}

// Without padding the width comes from the last draw, so ask for the old number's rectangle before
// drawing a new one. With 3 digits of 16 pixels at x_ = 10 the right edge is 10 + 48 = 58.
bool FCLSINumber::getRect(FCRect& rect) const {
    if (digits_.getSheet() == nullptr) return false;
    const int cells = digitCount_ > 0 ? digitCount_ : digits_.getDrawnCount();
    rect = FCRect(x_, y_, x_ + cells * digits_.getCellWidth(), y_ + digits_.getCellHeight());
    return true;
}
