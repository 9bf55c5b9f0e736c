// The parts of mirroring, scrolling and tiling that both surface depths
// share: which block a flip mirrors and how, the mirrored copy of a clipped
// block, which rows a scroll moves and which it leaves for the fill, and
// where the tiles of a tiling land. The surface templates take either
// depth's surface (its rows, its size and its alpha plane).
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "foundation/FCRect.h"
#include "platform/gdi/Gdi.h"
#include "surface/BlitClip.h"
#include "surface/PixelRows.h"

namespace surface {

// The block a flip mirrors: (x, y, w, h), a width or height of 0 standing for
// the picture's, cut to the width × height picture. False when nothing is
// left.
inline bool flipBlock(int x, int y, int w, int h, int width, int height, FCRect& block) {
    block.setXYWH(x, y, w != 0 ? w : width, h != 0 ? h : height);
    return block.intersect(FCRect(0, 0, width, height));
}

// Mirrors the w × h block in place, upside down and then left to right as
// asked.
template <class Pixel>
void mirrorBlock(Rows<Pixel> block, int w, int h, bool upsideDown, bool reversed) {
    if (upsideDown) flipRows(block, w, h);
    if (reversed) reverseRows(block, w, h);
}

// flip of either depth: mirrors the picture's flipBlock block in place
// (flags: the surface's kFlipUpsideDown and kFlipLeftRight), and the same
// block of its alpha plane when that is enabled.
template <class Surface>
void flipSurface(Surface& picture, int flags, int x, int y, int w, int h) {
    const bool upsideDown = (flags & Surface::kFlipUpsideDown) != 0;
    const bool reversed = (flags & Surface::kFlipLeftRight) != 0;
    FCRect area;
    if (!picture.hasBitmap() || (!upsideDown && !reversed) ||
        !flipBlock(x, y, w, h, picture.getWidth(), picture.getHeight(), area)) {
        return;
    }
    pf::GdiFlush();
    const int left = area.getLeft();
    const int top = area.getTop();
    mirrorBlock(picture.rowsAt(left, top), area.getWidth(), area.getHeight(), upsideDown, reversed);
    if (picture.isAlphaEnabled()) {
        mirrorBlock(picture.getAlphaSurface()->rowsAt(left, top), area.getWidth(), area.getHeight(), upsideDown,
                    reversed);
    }
}

// The mirrored copy of a block already clipped: the block is taken from the
// source picture mirrored as asked (which has the source's size), found in
// the stored one, and copied; the alpha planes follow when both are enabled.
template <class Surface>
void copyMirroredBlock(const Surface& from, Surface& to, const BlitBlock& b, bool upsideDown, bool reversed) {
    const int x = reversed ? from.getWidth() - b.sx - b.w : b.sx;
    const int y = upsideDown ? from.getHeight() - b.sy - b.h : b.sy;
    const auto mirrored = [&](const auto& picture) {
        const auto rows = picture.rowsAt(x, y);
        const Rows<const std::remove_pointer_t<decltype(rows.top)>> source = rows;
        return upsideDown ? source.upsideDown(b.h) : source;
    };
    copyMirrored(to.rowsAt(b.dx, b.dy), mirrored(from), b.w, b.h, reversed);
    if (from.isAlphaEnabled() && to.isAlphaEnabled()) {
        copyMirrored(to.getAlphaSurface()->rowsAt(b.dx, b.dy), mirrored(*from.getAlphaSurface()), b.w, b.h,
                     reversed);
    }
}

// A scroll by k rows of a picture `height` rows high: rows move when 0 < |k|
// < height; the band nothing moved into is the bottom |k| rows after a move
// up, the top |k| rows after a move down, and the whole picture when nothing
// moved (for k = 0 only when `stillFills`; else the band is empty).
struct ScrollBand {
    bool moves = false;
    int top = 0;
    int height = 0;
};

inline ScrollBand scrollBand(int k, int height, bool stillFills) {
    const std::int64_t distance = k < 0 ? -std::int64_t{k} : k;
    ScrollBand band;
    band.moves = k != 0 && distance < height;
    if (k == 0 && !stillFills) return band;
    band.height = band.moves ? static_cast<int>(distance) : height;
    band.top = band.moves && k > 0 ? height - band.height : 0;
    return band;
}

// Calls draw (x, y, w, h) for every tile of tw × th over the rectangle
// (null: the destination's width × height) from its top-left corner, the
// last ones cut to the rectangle. Only the tiles that can reach the
// destination are drawn: the first starts at most one tile before its left
// or top edge.
template <class Draw>
void tileOver(std::int64_t tw, std::int64_t th, const FCRect* rect, int width, int height, Draw draw) {
    const FCRect area = rect != nullptr ? *rect : FCRect(0, 0, width, height);
    const std::int64_t right = std::min<std::int64_t>(area.getRight(), width);
    const std::int64_t bottom = std::min<std::int64_t>(area.getBottom(), height);
    auto firstTile = [](std::int64_t start, std::int64_t size) {
        return start < 0 ? start + (-start) / size * size : start;
    };
    for (std::int64_t y = firstTile(area.getTop(), th); y < bottom; y += th) {
        const int h = static_cast<int>(std::min(th, std::int64_t{area.getBottom()} - y));
        for (std::int64_t x = firstTile(area.getLeft(), tw); x < right; x += tw) {
            draw(static_cast<int>(x), static_cast<int>(y),
                 static_cast<int>(std::min(tw, std::int64_t{area.getRight()} - x)), h);
        }
    }
}

}  // namespace surface
