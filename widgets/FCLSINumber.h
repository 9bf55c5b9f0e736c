// FCLSINumber: a number shown by a select item (a slider's value), drawn
// from a sheet of digit cells, cell d showing digit d, into the item's
// layer picture.
#pragma once

#include "foundation/FCRect.h"
#include "viewport/FCVSurfaceGroup.h"

class UxLayerSurface;

class FCLSINumber {
public:
    FCLSINumber() = default;
    virtual ~FCLSINumber();
    FCLSINumber(const FCLSINumber&) = delete;
    FCLSINumber& operator=(const FCLSINumber&) = delete;

    // The position, the digit count the number is padded to (0 or less:
    // none), the pad cell and the colour key (−2 none); the sheet loaded
    // from the file, cut into columns × rows cells.
    void set(const char* fileName, int columns, int rows, int x, int y, int digits, int padCell, int key);
    // The value in base 10 at the position, one cell width a digit, onto
    // an 8-bit or a 32-bit picture; nothing for an empty one.
    void draw(int value, UxLayerSurface& target);
    // False without a sheet; else the number's rectangle: the digit count's
    // cells, or the cells drawn last when it pads nothing.
    bool getRect(FCRect& rect) const;

    FCVSurfaceGroup& getDigits() { return digits_; }

private:
    int x_ = 0;
    int y_ = 0;
    int digitCount_ = -1;
    int padCell_ = 0;
    int key_ = -2;
    FCVSurfaceGroup digits_;
};
