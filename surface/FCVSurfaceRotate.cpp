// FCVSurface: rotation through a table of sines.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "surface/FCVSurface.h"

namespace {

using Wide = __int128;

// a / 2^shift rounded down, and up.
Wide floorShift(Wide a, int shift) { return a >> shift; }
Wide ceilShift(Wide a, int shift) { return -((-a) >> shift); }

// Rotates the source about (scx, scy) onto the destination about (dcx, dcy)
// within the clip rectangle, copying the pixels whose source lies inside the
// source rectangle. A destination pixel at q from the destination centre
// reads the source pixel at ((q.x × cos + q.y × sin) >> shift, (q.y × cos −
// q.x × sin) >> shift) from the source centre: the inverse of turning the
// source by the angle, clockwise on the screen for a positive sine. The last
// drawn rectangle becomes the smallest one holding every destination pixel
// (inside the clip) whose source lies inside the source picture.
void rotateInto(const FCVSurface& source, FCVSurface& destination, int angle, std::int64_t dcx, std::int64_t dcy,
                std::int64_t scx, std::int64_t scy, const FCVSurface::SineTable& table, FCRect clip,
                const FCRect& sourceRect) {
    destination.setLastDrawnRect(FCRect());
    if (!source.hasBitmap() || !destination.hasBitmap() || table.values == nullptr || table.shift < 0 ||
        table.shift > 62) {
        return;
    }
    const int shift = table.shift;
    const Wide cosine = table.values[(static_cast<unsigned>(angle) + 64) % 256];
    const Wide sine = table.values[static_cast<unsigned>(angle) % 256];
    const std::int64_t width = source.getWidth();
    const std::int64_t height = source.getHeight();

    // The source picture as a continuous box about its centre, turned: its
    // corners' bounds hold every destination position that can read inside.
    Wide minX = std::numeric_limits<std::int64_t>::max(), maxX = std::numeric_limits<std::int64_t>::min();
    Wide minY = minX, maxY = maxX;
    for (const std::int64_t x : {-scx, width - scx}) {
        for (const std::int64_t y : {-scy, height - scy}) {
            const Wide tx = x * cosine - y * sine;
            const Wide ty = x * sine + y * cosine;
            minX = std::min(minX, floorShift(tx, shift));
            maxX = std::max(maxX, ceilShift(tx, shift));
            minY = std::min(minY, floorShift(ty, shift));
            maxY = std::max(maxY, ceilShift(ty, shift));
        }
    }
    if (!clip.intersect(FCRect(0, 0, destination.getWidth(), destination.getHeight()))) return;
    const std::int64_t left = static_cast<std::int64_t>(std::max<Wide>(minX + dcx, clip.getLeft()));
    const std::int64_t right = static_cast<std::int64_t>(std::min<Wide>(maxX + 1 + dcx, clip.getRight()));
    const std::int64_t top = static_cast<std::int64_t>(std::max<Wide>(minY + dcy, clip.getTop()));
    const std::int64_t bottom = static_cast<std::int64_t>(std::min<Wide>(maxY + 1 + dcy, clip.getBottom()));

    pf::GdiFlush();
    std::int64_t drawnLeft = right, drawnTop = bottom, drawnRight = left, drawnBottom = top;
    for (std::int64_t y = top; y < bottom; ++y) {
        const Wide qy = y - dcy;
        pf::BYTE* row = destination.pixelAddress(0, static_cast<int>(y));
        for (std::int64_t x = left; x < right; ++x) {
            const Wide qx = x - dcx;
            const Wide px = floorShift(qx * cosine + qy * sine, shift) + scx;
            const Wide py = floorShift(qy * cosine - qx * sine, shift) + scy;
            if (px < 0 || px >= width || py < 0 || py >= height) continue;
            drawnLeft = std::min(drawnLeft, x);
            drawnRight = std::max(drawnRight, x + 1);
            drawnTop = std::min(drawnTop, y);
            drawnBottom = std::max(drawnBottom, y + 1);
            if (!sourceRect.containsPoint(static_cast<pf::LONG>(px), static_cast<pf::LONG>(py))) continue;
            row[x] = source.getPixel(static_cast<int>(px), static_cast<int>(py));
        }
    }
    if (drawnLeft < drawnRight) {
        destination.setLastDrawnRect(FCRect(static_cast<pf::LONG>(drawnLeft), static_cast<pf::LONG>(drawnTop),
                                            static_cast<pf::LONG>(drawnRight), static_cast<pf::LONG>(drawnBottom)));
    }
}

}  // namespace

void FCVSurface::rotate(FCVSurface& destination, int angle, int dcx, int dcy, int scx, int scy,
                        const SineTable& table) const {
    const FCRect all(std::numeric_limits<pf::LONG>::min(), std::numeric_limits<pf::LONG>::min(),
                     std::numeric_limits<pf::LONG>::max(), std::numeric_limits<pf::LONG>::max());
    rotateInto(*this, destination, angle, dcx, dcy, scx, scy, table, all, all);
}

void FCVSurface::rotateClipped(FCVSurface& destination, int angle, int dcx, int dcy, int scx, int scy,
                               const SineTable& table, const FCRect& clip, const FCRect& source) const {
    rotateInto(*this, destination, angle, dcx, dcy, scx, scy, table, clip, source);
}
