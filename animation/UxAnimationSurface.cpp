/*
 * Keeps an animation as one picture with its cells in a row, and draws, stretches, captures,
 * copies and flips single cells of it. load and create set the number of rectangles in cells_, and
 * splitCells must follow to fit them to the picture in surface_. The drawing methods first check
 * that there are pixels and that the cell exists, then shift the cell's rectangle into picture
 * coordinates. Colour goes to the target first and alpha in a second step, each by its own rules
 * for when the target's plane is written. drawCellScaled sends equal sizes to drawUnscaled and
 * others through a temporary picture in drawStretched.
 */
#include "animation/UxAnimationSurface.h"

#include "foundation/Diagnostic.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"

namespace {

// The target's alpha plane made anew (0 everywhere) when it has none or
// has it switched off, and switched on.
void ensureTargetAlpha(FCVSurface24& target) {
    if (target.isAlphaEnabled()) return;
    target.deleteAlpha();
    target.createAlpha(0);
    target.setFlags(static_cast<pf::BYTE>(target.getFlags() & ~FCVSurface24::kAlphaOff));
}

// An enabled plane is left as it is; values matters only when a plane is made here, and drawCell
// passes the source's hasFullAlpha for it.
void ensureTargetAlpha(FCVSurface& target, bool values) {
    if (target.isAlphaEnabled()) return;
    target.createAlpha(FCVSurface::kNoKey, values, 0);
    target.setFlags(target.getFlags() & ~FCVSurface::kAlphaOff);
}

}  // namespace

UxAnimationSurface::UxAnimationSurface() = default;

UxAnimationSurface::~UxAnimationSurface() { release(); }

void UxAnimationSurface::release() {
    cells_.clear();
    surface_.release();
}

bool UxAnimationSurface::load(const char* path, int cellCount, int kind, pf::LONG key) {
    if (cellCount <= 0) {
        release();
        return false;
    }
    // With an unchanged count the old rectangles stay and still describe the previous picture
    // until splitCells runs.
    if (cellCount != getCellCount()) {
        release();
        cells_.assign(static_cast<std::size_t>(cellCount), FCRect());
    }
    try {
        return surface_.load(kind, path, 0, key, nullptr);
    } catch (const CannotOpenException&) {
    } catch (const CannotReadException&) {
    }
    // The user gave up on the file: the image stays without a picture.
    surface_.release();
    return false;
}

// width is that of the whole row, not of one cell: 3 cells of 40 need 120. A count of 0 or less
// empties the image.
void UxAnimationSurface::create(int width, int height, int cellCount, bool fullColour) {
    if (cellCount <= 0) {
        release();
        return;
    }
    if (cellCount != getCellCount()) {
        release();
        cells_.assign(static_cast<std::size_t>(cellCount), FCRect());
    }
    surface_.create(fullColour ? UxLayerSurface::k32Bit : UxLayerSurface::k8Bit, width, height, nullptr);
}

void UxAnimationSurface::splitCells() {
    if (surface_.bits() == nullptr || cells_.empty()) return;
    const int count = getCellCount();
    // The division rounds down: a picture 100 wide with 3 cells gives cells 33 wide at 0, 33 and
    // 66, and column 99 belongs to none. A picture narrower than its count gives cells of width 0.
    const int cellWidth = surface_.width() / count;
    const int height = surface_.height();
    for (int i = 0; i < count; ++i) cells_[static_cast<std::size_t>(i)] = FCRect(i * cellWidth, 0, (i + 1) * cellWidth, height);
}

// Looks at the number only; a cell passes even before splitCells has given it a rectangle.
bool UxAnimationSurface::hasCell(int cell) const { return cell >= 0 && cell < getCellCount(); }

// 0 for a missing cell, so that callers can add its size to a dirty rectangle without a check of
// their own.
int UxAnimationSurface::cellWidth(int cell) const { return hasCell(cell) ? getCell(cell).getWidth() : 0; }

int UxAnimationSurface::cellHeight(int cell) const { return hasCell(cell) ? getCell(cell).getHeight() : 0; }

// ---- Drawing ----

void UxAnimationSurface::copyCellAlpha(FCVSurface24& target, const FCRect& cell, int x, int y) {
    FCVSurface* plane = target.getAlphaSurface();
    if (plane == nullptr) return;
    // An 8-bit picture goes through its own copyAlphaTo; only for other kinds is the alpha plane
    // copied directly.
    if (UxLayerVSurface8* picture = surface_.surface8()) {
        picture->copyAlphaTo(target, x, y, cell.getLeft(), cell.getTop(), cell.getWidth(), cell.getHeight());
    } else if (FCVSurface* alpha = surface_.alphaSurface()) {
        alpha->blt(*plane, x, y, cell.getLeft(), cell.getTop(), cell.getWidth(), cell.getHeight(), FCVSurface::kNoKey);
    }
}

void UxAnimationSurface::drawCell(FCVSurface24& target, int cell, int x, int y) {
    if (surface_.bits() == nullptr || !hasCell(cell)) return;
    const FCRect& r = getCell(cell);
    surface_.blt(target, x, y, r.getLeft(), r.getTop(), r.getWidth(), r.getHeight(), FCVSurface::kNoKey);
    // A target without alpha stays so when the picture has none active. Otherwise its plane must
    // be made ready first, as copyCellAlpha gives up without one.
    if (!surface_.hasActiveAlpha()) return;
    ensureTargetAlpha(target);
    copyCellAlpha(target, r, x, y);
}

void UxAnimationSurface::drawCell(FCVSurface& target, int cell, int x, int y, bool copyPalette, int key) {
    if (surface_.bits() == nullptr || !hasCell(cell)) return;
    const FCRect& r = getCell(cell);
    // The key applies to the colours alone; the alpha below is copied without a key, for the whole
    // rectangle.
    surface_.blt(target, x, y, r.getLeft(), r.getTop(), r.getWidth(), r.getHeight(), key);
    if (FCVSurface* alpha = surface_.alphaSurface()) {
        ensureTargetAlpha(target, surface_.hasFullAlpha());
        if (FCVSurface* plane = target.getAlphaSurface())
            alpha->blt(*plane, x, y, r.getLeft(), r.getTop(), r.getWidth(), r.getHeight(), FCVSurface::kNoKey);
    }
    if (copyPalette) target.copyPalette(surface_);
}

// Goes by the target's kind; copyPalette and key have no use for a 24-bit one, and an empty layer
// gets nothing.
void UxAnimationSurface::drawCell(UxLayerSurface& target, int cell, int x, int y, bool copyPalette, int key) {
    if (UxLayerVSurface24* picture = target.surface24()) {
        drawCell(*picture, cell, x, y);
    } else if (UxLayerVSurface8* picture8 = target.surface8()) {
        drawCell(*picture8, cell, x, y, copyPalette, key);
    }
}

// Uses the same mask and rectangle as the colour pass, so that colour and alpha change at the same
// pixels. Does nothing when either side has no plane.
void UxAnimationSurface::maskCellAlpha(FCVSurface* plane, const FCRect& cell, int x, int y, const FCVSurface* mask) {
    FCVSurface* alpha = surface_.alphaSurface();
    if (alpha != nullptr && plane != nullptr)
        alpha->bltMasked(*plane, x, y, cell.getLeft(), cell.getTop(), cell.getWidth(), cell.getHeight(), mask);
}

void UxAnimationSurface::drawCellMasked(FCVSurface24& target, int cell, int x, int y, const FCVSurface* mask) {
    UxLayerVSurface8* picture = surface_.surface8();
    // Only 8-bit pictures have the masked draw; without one, or without a mask, the cell is drawn
    // whole.
    if (mask == nullptr || picture == nullptr) {
        drawCell(target, cell, x, y);
        return;
    }
    if (surface_.bits() == nullptr || !hasCell(cell)) return;
    const FCRect& r = getCell(cell);
    picture->bltMasked24(target, x, y, r.getLeft(), r.getTop(), r.getWidth(), r.getHeight(), mask);
    // Unlike drawCell, this makes no plane: alpha is written only into one the target already has
    // enabled.
    maskCellAlpha(target.isAlphaEnabled() ? target.getAlphaSurface() : nullptr, r, x, y, mask);
}

void UxAnimationSurface::drawCellMasked(FCVSurface& target, int cell, int x, int y, const FCVSurface* mask,
                                        bool copyPalette) {
    UxLayerVSurface8* picture = surface_.surface8();
    if (mask == nullptr || picture == nullptr) {
        drawCell(target, cell, x, y, copyPalette, FCVSurface::kNoKey);
        return;
    }
    if (surface_.bits() == nullptr || !hasCell(cell)) return;
    const FCRect& r = getCell(cell);
    picture->bltMasked(target, x, y, r.getLeft(), r.getTop(), r.getWidth(), r.getHeight(), mask);
    maskCellAlpha(target.isAlphaEnabled() ? target.getAlphaSurface() : nullptr, r, x, y, mask);
    if (copyPalette) target.copyPalette(surface_);
}

void UxAnimationSurface::drawCellScaled(unsigned options, FCVSurface24& target, int cell, int level, int x, int y,
                                        int width, int height, int sx, int sy, int sw, int sh) {
    if (level <= 0 || surface_.bits() == nullptr || !hasCell(cell)) return;
    const FCRect& r = getCell(cell);
    FCRect source;
    // sx and sy count from the cell's corner: in cell 2 of cells 40 wide, sx 5 and sw 20 take
    // columns 85 to 104. Nothing clips the part to its cell, so the caller must keep it inside.
    source.setXYWH(r.getLeft() + sx, r.getTop() + sy, sw > 0 ? sw : r.getWidth(), sh > 0 ? sh : r.getHeight());
    // The default is the cell's size, not the part's: a part 20 wide from a cell 40 wide is
    // stretched to 40 when width is 0.
    if (width <= 0) width = r.getWidth();
    if (height <= 0) height = r.getHeight();

    // An 8-bit picture drawn additively for this draw only.
    const bool additive = (options & kScaledAdditive) != 0 && surface_.surface8() != nullptr && !surface_.isAdditive();
    if (additive) surface_.setAdditive();
    if (width == source.getWidth() && height == source.getHeight()) {
        drawUnscaled(options, target, source, level, x, y);
    } else {
        drawStretched(options, target, source, level, x, y, width, height);
    }
    // Cleared only when it was set above; a picture that was additive before the call stays
    // additive.
    if (additive) surface_.clearAdditive();
}

// Only a 24-bit layer is drawn on; any other kind is left untouched.
void UxAnimationSurface::drawCellScaled(unsigned options, UxLayerSurface& target, int cell, int level, int x, int y,
                                        int width, int height, int sx, int sy, int sw, int sh) {
    if (UxLayerVSurface24* picture = target.surface24())
        drawCellScaled(options, *picture, cell, level, x, y, width, height, sx, sy, sw, sh);
}

void UxAnimationSurface::drawUnscaled(unsigned options, FCVSurface24& target, const FCRect& source, int level, int x,
                                      int y) {
    const int sx = source.getLeft(), sy = source.getTop(), w = source.getWidth(), h = source.getHeight();
    const bool opaque = (options & kScaledOpaque) != 0;
    // Levels of 16 and more draw at full strength; 1 to 15 blend, and drawCellScaled has already
    // turned away 0 and below.
    if (level >= 16) {
        if (opaque) {
            if (UxLayerVSurface8* picture = surface_.surface8()) picture->bltOpaque(target, x, y, sx, sy, w, h);
            if (UxLayerVSurface24* picture = surface_.surface24()) picture->copyTo(target, x, y, sx, sy, w, h);
        } else {
            surface_.blt(target, x, y, sx, sy, w, h, FCVSurface::kNoKey);
        }
    } else {
        // Remembers whether alpha was active, so that only a picture whose alpha was on gets it
        // back after the blend.
        const bool switchOff = opaque && surface_.hasActiveAlpha();
        if (switchOff) surface_.setAlphaOff();
        surface_.blend(target, x, y, sx, sy, w, h, level, FCVSurface::kNoKey);
        if (switchOff) surface_.setAlphaOn();
    }
    FCVSurface* plane = target.getAlphaSurface();
    // Alpha is written only on request and when both sides have a plane; kScaledReplaceAlpha has
    // no effect without kScaledWriteAlpha.
    if ((options & kScaledWriteAlpha) == 0 || plane == nullptr || surface_.alphaSurface() == nullptr) return;
    if ((options & kScaledReplaceAlpha) != 0) {
        surface_.alphaSurface()->blt(*plane, x, y, sx, sy, w, h, FCVSurface::kNoKey);
    } else {
        surface_.addAlphaTo(*plane, x, y, sx, sy, w, h);
    }
}

void UxAnimationSurface::drawStretched(unsigned options, FCVSurface24& target, const FCRect& source, int level, int x,
                                       int y, int width, int height) {
    // Stretched once into a temporary picture of the final size, so that the colour and alpha
    // steps below work one to one from its corner.
    FCVSurface24 stretched(width, height);
    // The plane must exist before the stretch, which resamples alpha along with colour.
    if (surface_.hasActiveAlpha()) stretched.createAlpha(0);
    FCRect to;
    to.setXYWH(0, 0, width, height);
    surface_.stretchTo24(stretched, to, source,
                         UxLayerSurface::kResampleColor | UxLayerSurface::kResampleAlpha |
                             FCVSurface::kStretchLevelAlpha);
    const bool opaque = (options & kScaledOpaque) != 0;
    // Switches alpha off on the temporary picture only, so surface_ needs no restoring; it is back
    // on before the alpha step below.
    if (opaque) stretched.setFlags(static_cast<pf::BYTE>(stretched.getFlags() | FCVSurface24::kAlphaOff));
    if (level >= 16) {
        stretched.blt(target, x, y, 0, 0, width, height);
    } else {
        stretched.blend(target, x, y, 0, 0, width, height, level);
    }
    if (opaque) stretched.setFlags(static_cast<pf::BYTE>(stretched.getFlags() & ~FCVSurface24::kAlphaOff));
    FCVSurface* plane = target.getAlphaSurface();
    FCVSurface* alpha = stretched.getAlphaSurface();
    if ((options & kScaledWriteAlpha) == 0 || plane == nullptr || alpha == nullptr) return;
    if ((options & kScaledReplaceAlpha) != 0) {
        alpha->blt(*plane, x, y, 0, 0, width, height, FCVSurface::kNoKey);
    } else {
        stretched.addAlphaTo(*plane, x, y, 0, 0, width, height);
    }
}

// ---- Changing cells ----

void UxAnimationSurface::captureCell(FCVSurface24& picture, int cell, int x, int y) {
    if (surface_.bits() == nullptr || !hasCell(cell)) return;
    const FCRect& r = getCell(cell);
    // x and y shift the destination within the row: in cell 2 of cells 40 wide, x 3 gives column
    // 83. The source is read from its own corner, at the cell's full size.
    const int dx = r.getLeft() + x, dy = r.getTop() + y;
    picture.bltToLayer(surface_, dx, dy, 0, 0, r.getWidth(), r.getHeight());
    FCVSurface* here = surface_.alphaSurface();
    if (here != nullptr && picture.isAlphaEnabled())
        picture.getAlphaSurface()->blt(*here, dx, dy, 0, 0, r.getWidth(), r.getHeight(), FCVSurface::kNoKey);
}

void UxAnimationSurface::copyCellFrom(int cell, int dx, int dy, UxAnimationSurface& source, int sourceCell, int sx,
                                      int sy, int w, int h) {
    if (!hasCell(cell) || !source.hasCell(sourceCell)) return;
    if (surface_.bits() == nullptr || source.surface_.bits() == nullptr) return;
    const FCRect& to = getCell(cell);
    const FCRect& from = source.getCell(sourceCell);
    // Each offset counts from its own cell's corner, so the two images may have cells of different
    // sizes. w and h are used as given, with no default and no clipping to either cell.
    const int tx = to.getLeft() + dx, ty = to.getTop() + dy;
    const int fx = from.getLeft() + sx, fy = from.getTop() + sy;
    source.surface_.blt(surface_, tx, ty, fx, fy, w, h, FCVSurface::kNoKey);
    FCVSurface* here = surface_.alphaSurface();
    FCVSurface* there = source.surface_.alphaSurface();
    if (here != nullptr && there != nullptr) there->blt(*here, tx, ty, fx, fy, w, h, FCVSurface::kNoKey);
}

void UxAnimationSurface::flipCells(int flags) {
    if (surface_.bits() == nullptr) return;
    // Cell by cell, so that each keeps its place and number; a flip of the whole row could also
    // reverse the order of the cells.
    for (const FCRect& r : cells_) {
        // An empty cell would stand for the whole picture.
        if (r.getWidth() > 0 && r.getHeight() > 0)
            surface_.flip(flags, r.getLeft(), r.getTop(), r.getWidth(), r.getHeight());
    }
}

void UxAnimationSurface::setPaletteFrom(const UxAnimationSurface& other) {
    // 256 entries from 0 on are the full colour table of an 8-bit picture.
    surface_.setPaletteFromLayer(other.surface_, 0, 256);
}

bool UxAnimationSurface::hitTest(int cell, int x, int y) const {
    if (surface_.bits() == nullptr || !hasCell(cell)) return false;
    const FCRect& r = getCell(cell);
    // Without this test a point beside the cell would read its neighbour: in cell 2 of cells 40
    // wide, x 45 would land on column 125, in cell 3.
    if (x < 0 || y < 0 || x >= r.getWidth() || y >= r.getHeight()) return false;
    const FCVSurface* alpha = surface_.alphaSurface();
    const int px = r.getLeft() + x, py = r.getTop() + y;
    // Without an alpha plane the whole cell counts as hit; with one, only pixels whose alpha is
    // not 0 do, and points beyond the plane miss.
    if (alpha == nullptr) return true;
    return px < alpha->getWidth() && py < alpha->getHeight() && alpha->getPixel(px, py) != 0;
}
