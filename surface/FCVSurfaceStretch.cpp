// FCVSurface: nearest-neighbour stretches in 10-bit fixed point.
#include <algorithm>
#include <cstdint>

#include "surface/FCVSurface.h"
#include "surface/StretchRows.h"

namespace {

// Steps count source pixels per destination pixel in units of 1/1024, so 1024 is one to one and
// 512 doubles the size.
constexpr int kStepBits = 10;

// stretchRect with its steps in 64 bits.
void stretchBlock(const FCVSurface& source, FCVSurface& destination, std::int64_t dl, std::int64_t dt,
                  std::int64_t dr, std::int64_t db, std::int64_t sl, std::int64_t st, std::int64_t sr, std::int64_t sb,
                  std::int64_t xStep, std::int64_t yStep) {
    if (source.hasBitmap() && destination.hasBitmap()) {
        // The last two values confine reading to the part of the source block inside the bitmap:
        // sl = -5 and sr = 700 on a 640-pixel-wide source give 0 to 640. The start sl itself stays
        // unclipped, so the mapping doesn't shift.
        const surface::NearestAxis x{dl, dr - dl, sl, xStep, std::max<std::int64_t>(sl, 0),
                                     std::min<std::int64_t>(sr, source.getWidth())};
        const surface::NearestAxis y{dt, db - dt, st, yStep, std::max<std::int64_t>(st, 0),
                                     std::min<std::int64_t>(sb, source.getHeight())};
        pf::GdiFlush();
        surface::stretchNearest<pf::BYTE>(destination.rowsAt(0, 0), destination.getWidth(), destination.getHeight(),
                                          source.rowsAt(0, 0), x, y, kStepBits);
    }
    FCRect drawn;
    // This records the requested block, not its visible part, and does so even when a bitmap is
    // absent and nothing was drawn.
    drawn.setXYWH(static_cast<pf::LONG>(dl), static_cast<pf::LONG>(dt), static_cast<pf::LONG>(dr - dl),
                  static_cast<pf::LONG>(db - dt));
    destination.setLastDrawnRect(drawn);
}

// The step of a side of n source pixels over d destination pixels.
std::int64_t stepOf(int n, int d) { return (std::int64_t{n} << kStepBits) / d; }

// stretchBlock of the blocks given by corner and size.
void stretchSized(const FCVSurface& source, FCVSurface& destination, int dx, int dy, int dw, int dh, int sx, int sy,
                  int sw, int sh, std::int64_t xStep, std::int64_t yStep) {
    // The far edges are added in 64 bits because a corner plus a size can exceed the range of int.
    stretchBlock(source, destination, dx, dy, std::int64_t{dx} + dw, std::int64_t{dy} + dh, sx, sy,
                 std::int64_t{sx} + sw, std::int64_t{sy} + sh, xStep, yStep);
}

}  // namespace

void FCVSurface::stretchRect(FCVSurface& destination, int dl, int dt, int dr, int db, int sl, int st, int sr, int sb,
                             int xStep, int yStep) const {
    // The steps come from the caller and need not match the ratio of the two blocks.
    stretchBlock(*this, destination, dl, dt, dr, db, sl, st, sr, sb, xStep, yStep);
}

void FCVSurface::stretch(FCVSurface& destination, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                         int sh) const {
    // stepOf() divides by these sizes. Returning here also leaves the destination's last drawn
    // rectangle as it was.
    if (dw == 0 || dh == 0) return;
    stretchSized(*this, destination, dx, dy, dw, dh, sx, sy, sw, sh, stepOf(sw, dw), stepOf(sh, dh));
}

void FCVSurface::stretchByWidth(FCVSurface& destination, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                                int sh) const {
    if (dw == 0) return;
    // The horizontal ratio serves both axes, so proportions are kept and sh only limits which
    // source rows may be read. With sw = 100 and dw = 200 both steps are 512, whatever dh is.
    stretchSized(*this, destination, dx, dy, dw, dh, sx, sy, sw, sh, stepOf(sw, dw), stepOf(sw, dw));
}

void FCVSurface::stretchByHeight(FCVSurface& destination, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                                 int sh) const {
    // Only the height is a divisor here, so a zero dw needs no check of its own.
    if (dh == 0) return;
    // The vertical ratio serves both axes: sh = 300 and dh = 100 give a step of 3072, every third
    // pixel in each direction.
    stretchSized(*this, destination, dx, dy, dw, dh, sx, sy, sw, sh, stepOf(sh, dh), stepOf(sh, dh));
}
