// UxAnimationSurface: a cell animation image, one picture (8-bit or 32-bit,
// held in a UxLayerSurface) cut into numbered cells, normally equal strips
// side by side, drawn one cell at a time. The animation areas draw the cell
// of each slot, the sprite manager draws cells scaled and at a level, and
// the surface cache loads one per id for the sprites that share it.
//
// Cell numbers outside 0 .. count - 1 are ignored by every operation, and
// without a picture or cells every drawing does nothing. The image has no
// lock: its users serialise access (an animation area under its area lock,
// the sprites and screens under the viewport's layer lock).
#pragma once

#include <vector>

#include "foundation/FCRect.h"
#include "platform/kernel/Types.h"
#include "surface/UxLayerSurface.h"

class FCVSurface;
class FCVSurface24;

class UxAnimationSurface {
public:
    // Options of drawCellScaled.
    static constexpr unsigned kScaledAdditive = 0x1;   // an 8-bit picture drawn additively for this draw
    static constexpr unsigned kScaledReplaceAlpha = 0x20;  // with kScaledWriteAlpha: replace, not add
    static constexpr unsigned kScaledWriteAlpha = 0x40;    // the drawn alpha written into the target's
    static constexpr unsigned kScaledOpaque = 0x80;        // the picture's alpha ignored

    // No picture, no cells.
    UxAnimationSurface();
    // Frees the cells and the picture.
    virtual ~UxAnimationSurface();

    UxAnimationSurface(const UxAnimationSurface&) = delete;
    UxAnimationSurface& operator=(const UxAnimationSurface&) = delete;

    // A cell count of 0 or less frees the cells and the picture and gives
    // false. Otherwise the cells are kept when the count is the current
    // one, else replaced by that many empty cells, and the picture is
    // loaded as the layer surface handle does (kind, path, no load flags,
    // the key, no owner), returning its result. A file that cannot be read
    // leaves the picture empty once FCFile's box has been answered. The
    // cells are laid out by splitCells.
    bool load(const char* path, int cellCount, int kind, pf::LONG key);
    // A blank picture of width × height, 32-bit when fullColour, else
    // 8-bit, with count cells as load makes them; a count of 0 or less
    // frees everything. Not split.
    void create(int width, int height, int cellCount, bool fullColour);
    // With a picture and cells: the picture's width divided into equal cells
    // of its full height, side by side from the left; the columns right of
    // the last whole cell belong to none.
    void splitCells();
    // Frees the cells and the picture.
    void release();

    UxLayerSurface& getSurface() { return surface_; }
    const UxLayerSurface& getSurface() const { return surface_; }
    int getCellCount() const { return static_cast<int>(cells_.size()); }
    // The cell's rectangle in picture coordinates (no range check).
    const FCRect& getCell(int index) const { return cells_[static_cast<std::size_t>(index)]; }
    // The cell's size; 0 out of range.
    int cellWidth(int cell) const;
    int cellHeight(int cell) const;

    // ---- Drawing a cell at (x, y) of a target ----

    // With the picture's alpha. A picture with active alpha gives the
    // target an alpha plane when it has none or has it switched off (0
    // outside the cell) and copies the cell's alpha into it.
    void drawCell(FCVSurface24& target, int cell, int x, int y);
    // With the colour key (-2 none, -1 the picture's top-left pixel, else
    // an index). A picture with active alpha gives the target an alpha
    // plane of the same sort when it has none or has it switched off, and
    // copies the cell's alpha into it. With copyPalette the picture's
    // colour table becomes the target's.
    void drawCell(FCVSurface& target, int cell, int x, int y, bool copyPalette, int key);
    // The form of the target's kind; nothing for an empty target.
    void drawCell(UxLayerSurface& target, int cell, int x, int y, bool copyPalette, int key);
    // Only the pixels whose mask byte (read from the mask's top-left at the
    // pixel's offset in the cell) is not 0; the cell's alpha likewise into
    // an enabled alpha plane of the target (not made here). Without a mask,
    // or with a 32-bit picture, drawCell (key -2).
    void drawCellMasked(FCVSurface24& target, int cell, int x, int y, const FCVSurface* mask);
    void drawCellMasked(FCVSurface& target, int cell, int x, int y, const FCVSurface* mask, bool copyPalette);
    // The block (sx, sy, sw, sh) of the cell (a size of 0 or less: the
    // cell's) drawn at level 0..16 to (x, y) in width × height (0 or less:
    // the cell's), stretched through a 32-bit temporary when the sizes
    // differ. Options as above. Nothing at level 0 or below.
    void drawCellScaled(unsigned options, FCVSurface24& target, int cell, int level, int x, int y, int width,
                        int height, int sx, int sy, int sw, int sh);
    // Only into a 32-bit layer picture.
    void drawCellScaled(unsigned options, UxLayerSurface& target, int cell, int level, int x, int y, int width,
                        int height, int sx, int sy, int sw, int sh);

    // ---- Changing cells ----

    // The cell-sized block at (0, 0) of the picture given into the cell at
    // (x, y) from its top-left; with active alpha here and an enabled alpha
    // plane there, the block's alpha as well.
    void captureCell(FCVSurface24& picture, int cell, int x, int y);
    // The w × h block at (sx, sy) inside the source's cell into this cell
    // at (dx, dy), every pixel; the alpha too when both pictures have
    // active alpha.
    void copyCellFrom(int cell, int dx, int dy, UxAnimationSurface& source, int sourceCell, int sx, int sy, int w,
                      int h);
    // Every cell mirrored in place (1 upside down, 2 left to right, 3 both).
    void flipCells(int flags);
    // The whole colour table of the other 8-bit picture into this 8-bit one.
    void setPaletteFrom(const UxAnimationSurface& other);
    // (x, y) from the cell's top-left lies in the cell and, with active
    // alpha, where the alpha is not 0.
    bool hitTest(int cell, int x, int y) const;

private:
    bool hasCell(int cell) const;
    // The cell's alpha block into the plane at (x, y): an 8-bit picture's
    // through copyAlphaTo into a 32-bit target, else byte for byte.
    void copyCellAlpha(FCVSurface24& target, const FCRect& cell, int x, int y);
    // The cell's alpha block into the enabled plane (null: none) through
    // the mask.
    void maskCellAlpha(FCVSurface* plane, const FCRect& cell, int x, int y, const FCVSurface* mask);
    // The picture's drawing at the level of drawCellScaled when the sizes
    // are equal.
    void drawUnscaled(unsigned options, FCVSurface24& target, const FCRect& source, int level, int x, int y);
    // The same through a stretched temporary.
    void drawStretched(unsigned options, FCVSurface24& target, const FCRect& source, int level, int x, int y,
                       int width, int height);

    UxLayerSurface surface_;
    std::vector<FCRect> cells_;
};
