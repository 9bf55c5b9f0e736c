// UxAnimationSurface: a cell animation image, one picture holding the
// frames of an animation side by side, and the rectangles of its cells.
// The surface cache loads one per id for the sprites that share it.
#pragma once

#include <vector>

#include "foundation/FCRect.h"
#include "platform/kernel/Types.h"
#include "surface/UxLayerSurface.h"

class UxAnimationSurface {
public:
    // No picture, no cells.
    UxAnimationSurface();
    // Frees the cells and the picture.
    virtual ~UxAnimationSurface();

    UxAnimationSurface(const UxAnimationSurface&) = delete;
    UxAnimationSurface& operator=(const UxAnimationSurface&) = delete;

    // A cell count of 0 or less frees the cells and the picture and gives
    // false. Otherwise makes that many empty cells and loads the picture as
    // the layer surface handle does (kind, path, no load flags, the key, no
    // owner), returning its result. A file that cannot be read leaves the
    // picture empty once FCFile's box has been answered.
    bool load(const char* path, int cellCount, int kind, pf::LONG key);
    // With a picture and cells: the picture's width divided into equal cells
    // of its full height, side by side from the left.
    void splitCells();
    // Frees the cells and the picture.
    void release();

    UxLayerSurface& getSurface() { return surface_; }
    const UxLayerSurface& getSurface() const { return surface_; }
    int getCellCount() const { return static_cast<int>(cells_.size()); }
    const FCRect& getCell(int index) const { return cells_[static_cast<std::size_t>(index)]; }

private:
    UxLayerSurface surface_;
    std::vector<FCRect> cells_;
};
