// A sheet of equal cells cut from one 8-bit picture, drawn by cell index;
// mostly a digit sheet from which numbers are drawn in any radix with an
// optional sign cell and padding. Cells go onto 8-bit and 32-bit surfaces
// or a layer's picture, their alpha into the destination's alpha plane.
#pragma once

#include <memory>
#include <vector>

#include "platform/kernel/Types.h"

class FCVSurface;
class FCVSurface24;
class UxLayerSurface;

// How a value becomes cells and how they are laid out.
struct FCVSurfaceGroupParams {
    // Bits of flags.
    static constexpr int kPadInFront = 0x1;
    static constexpr int kStepLeft = 0x2;      // x step is minus the cell width
    static constexpr int kStepUp = 0x4;        // y step is minus the cell height
    static constexpr int kExplicitX = 0x10;    // x step is xStep
    static constexpr int kExplicitY = 0x20;    // y step is yStep

    int flags = 0;
    int minimumCount = 0;        // padded to this many cells; 0 or less: none
    int frontPadCell = -1;
    int backPadCell = -1;
    int negativeDigitBase = 0;   // cell of digit 0 for negative values
    int positiveDigitBase = 0;   // cell of digit 0 for positive values
    int zeroCell = 0;
    int minusCell = -1;          // -1: no sign cell
    int plusCell = -1;
    int zeroSignCell = -1;
    int radix = 10;
    int xStep = 0;
    int yStep = 0;

    // Padding in front with cell `radix` up to `minimum` cells, the y step
    // explicitly 0: with a 0-9 digit sheet, cell 10 is the padding cell.
    void set(int minimum, int radixToUse);
};

class FCVSurfaceGroup {
public:
    FCVSurfaceGroup();
    virtual ~FCVSurfaceGroup();
    FCVSurfaceGroup(const FCVSurfaceGroup&) = delete;
    FCVSurfaceGroup& operator=(const FCVSurfaceGroup&) = delete;

    // Loads the file as the 8-bit sheet (flags as the picture loader's key)
    // cut into columns × rows cells; returns the cell height. The loader's
    // exceptions pass through, leaving no sheet.
    int load(const char* fileName, int columnCount, int rowCount, int loadFlags);
    // Takes the picture as the sheet (tests and callers that build one).
    void setSheet(std::unique_ptr<FCVSurface> sheet, int columnCount, int rowCount);

    // One cell at (x, y), copied ignoring the sheet's alpha with the key
    // (-2 opaque, -1 the sheet's top-left index); the cell's alpha goes
    // into the destination's alpha plane when both planes are enabled
    // (opaquely into an 8-bit destination, keyed into a 32-bit one).
    // Nothing without a sheet.
    void blitCell(int cell, FCVSurface& destination, int x, int y, int key);
    void blitCell24(int cell, FCVSurface24& destination, int x, int y, int key);
    // By the layer picture's kind; nothing for an empty handle.
    void blitCellToLayer(int cell, UxLayerSurface& destination, int x, int y, int key);
    // An 8-bit layer picture takes the sheet's whole colour table; nothing
    // for another kind or without a sheet.
    void applyPalette(UxLayerSurface& layer) const;

    // The cells that draw the value, first drawn first; returns their count.
    // A radix below 2 gives no cells.
    int numberToCells(std::vector<int>& cells, int value, const FCVSurfaceGroupParams& params) const;

    // The value's cells one step apart from (x, y); a cell of -1 leaves a gap.
    void drawNumber(int value, const FCVSurfaceGroupParams& params, FCVSurface& destination, int x, int y, int key);
    void drawNumber24(int value, const FCVSurfaceGroupParams& params, FCVSurface24& destination, int x, int y, int key);
    void drawNumberToLayer(int value, const FCVSurfaceGroupParams& params, UxLayerSurface& destination, int x, int y,
                           int key);

    // drawNumber with set(minimum, radix), the front pad cell given, no
    // back pad cell and both steps explicit.
    void drawCell(int value, int minimum, int frontPad, int radix, int xStep, int yStep, FCVSurface& destination,
                  int x, int y, int key);
    void drawCell24(int value, int minimum, int frontPad, int radix, int xStep, int yStep,
                    FCVSurface24& destination, int x, int y, int key);
    // Radix 10, the front pad cell given, no back pad cell, cells a cell
    // width apart.
    void drawCellToLayer(int value, int minimum, int frontPad, UxLayerSurface& destination, int x, int y, int key);

    int getColumns() const { return columns_; }
    int getRows() const { return rows_; }
    int getCellWidth() const { return cellWidth_; }
    int getCellHeight() const { return cellHeight_; }
    FCVSurface* getSheet() const { return sheet_.get(); }
    // Cells visited by the last number drawn (1 after a single cell).
    int getDrawnCount() const { return drawnCount_; }

private:
    template <class Destination>
    void copyCell(int cell, Destination& destination, int x, int y, int key, int alphaKey);
    template <class Draw>
    void drawCells(int value, const FCVSurfaceGroupParams& params, int x, int y, Draw draw);
    void measure();

    int columns_ = 0;
    int rows_ = 0;
    int cellWidth_ = 0;
    int cellHeight_ = 0;
    pf::DWORD is32Bit_ = 0;  // 0: the sheet is 8-bit (the only kind load makes)
    std::unique_ptr<FCVSurface> sheet_;
    int drawnCount_ = 1;
};
