// FCVSurface: pattern fills, index replacement, mirroring in place,
// scrolling, raster shifts and tiling.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "surface/FCVSurface.h"
#include "surface/InPlaceMoves.h"
#include "surface/UxLayerSurface.h"

namespace {

// Applies the change to every pixel (the padding is left).
template <class Change>
void changeEachPixel(FCVSurface& picture, Change change) {
    if (!picture.hasBitmap()) return;
    pf::GdiFlush();
    const int width = picture.getWidth();
    const surface::Rows<pf::BYTE> rows = picture.rowsAt(0, 0);
    for (int y = 0; y < picture.getHeight(); ++y) {
        pf::BYTE* row = rows[y];
        for (int x = 0; x < width; ++x) row[x] = change(row[x]);
    }
}

// One row shifted sideways by d into a row of the destination's width: a
// right shift repeats `lead` d times and follows with the row, a left shift
// drops the row's first |d| pixels and leaves the destination's last ones.
// The two rows may be one.
void shiftRow(pf::BYTE* to, std::int64_t toWidth, const pf::BYTE* from, std::int64_t fromWidth, std::int64_t d,
              pf::BYTE lead) {
    if (d >= 0) {
        const std::int64_t repeated = std::min(d, toWidth);
        const std::int64_t moved = std::max<std::int64_t>(0, std::min(fromWidth - d, toWidth - repeated));
        std::memmove(to + repeated, from, static_cast<std::size_t>(moved));
        std::memset(to, lead, static_cast<std::size_t>(repeated));
    } else {
        const std::int64_t skipped = std::min(-d, fromWidth);
        const std::int64_t moved = std::min(fromWidth - skipped, toWidth);
        std::memmove(to, from + skipped, static_cast<std::size_t>(moved));
    }
}

// The row of the picture that lies k rows above its bottom row.
pf::BYTE* memoryRow(const FCVSurface& picture, int k) {
    return picture.getBits() + static_cast<std::ptrdiff_t>(k) * picture.getStride();
}

}  // namespace

void FCVSurface::fillPattern(const pf::BYTE* pattern, int pw, int ph) {
    if (!hasBitmap() || pattern == nullptr || pw < 1 || ph < 1) return;
    pf::GdiFlush();
    const std::size_t stride = static_cast<std::size_t>(getStride());
    const auto width = static_cast<std::size_t>(pw);
    for (int k = 0; k < getHeight(); ++k) {
        const pf::BYTE* source = pattern + static_cast<std::size_t>(k % ph) * width;
        pf::BYTE* row = memoryRow(*this, k);
        for (std::size_t at = 0; at < stride; at += width) std::memcpy(row + at, source, std::min(width, stride - at));
    }
}

void FCVSurface::replaceRange(int a, int b, int index) {
    const int low = std::min(a, b);
    const int high = std::max(a, b);
    const auto value = static_cast<pf::BYTE>(index);
    changeEachPixel(*this, [=](pf::BYTE p) { return p >= low && p <= high ? value : p; });
}

void FCVSurface::replaceIndex(int oldIndex, int newIndex) {
    const auto value = static_cast<pf::BYTE>(newIndex);
    changeEachPixel(*this, [=](pf::BYTE p) { return p == oldIndex ? value : p; });
}

void FCVSurface::replaceOthers(int keptIndex, int newIndex) {
    const auto value = static_cast<pf::BYTE>(newIndex);
    changeEachPixel(*this, [=](pf::BYTE p) { return p != keptIndex ? value : p; });
}

void FCVSurface::flip(int flags, int x, int y, int w, int h) { surface::flipSurface(*this, flags, x, y, w, h); }

int FCVSurface::applyEffect(int type, int a, int b, int c, int d, int e) {
    switch (type) {
    case 1:
    case 2:
        flip(type, b, c, d, e);
        return 0;
    case 4:
        tint(a, b, c, d, e);
        return 0;
    default:
        return type;
    }
}

void FCVSurface::scroll(int rows, int flags, int fill) {
    if (!hasBitmap()) return;
    const int height = getHeight();
    // Without a move there is nothing to fill, unless the move would take
    // the whole picture.
    const surface::ScrollBand band = surface::scrollBand(rows, height, false);
    const bool withAlpha = (flags & kScrollAlpha) != 0 && isAlphaEnabled();
    pf::GdiFlush();
    // Whole memory rows move, padding included.
    if (band.moves) {
        surface::shiftRows(rowsAt(0, 0), getStride(), height, rows);
        if (withAlpha) surface::shiftRows(alpha_->rowsAt(0, 0), getStride(), height, rows);
    }
    if ((flags & kScrollFill) == 0) return;
    surface::fillRows(rowsAt(0, band.top), getWidth(), band.height, static_cast<pf::BYTE>(fill));
    if (withAlpha) {
        surface::fillRows(alpha_->rowsAt(0, band.top), getWidth(), band.height, static_cast<pf::BYTE>(flags >> 16));
    }
}

void FCVSurface::raster(FCVSurface& destination, const int* offsets, int offsetCount, int band, bool withAlpha) const {
    if (!hasBitmap() || !destination.hasBitmap() || offsets == nullptr || band < 1) return;
    const int width = getWidth();
    const int destinationWidth = destination.getWidth();
    const int rows = std::min(getHeight(), destination.getHeight());
    const bool alpha = withAlpha && isAlphaEnabled() && destination.isAlphaEnabled();
    pf::GdiFlush();
    // k counts memory rows, the bottom row first; the rows after the last
    // full band use the next offset.
    for (int k = 0; k < rows; ++k) {
        const int index = k / band;
        if (index >= offsetCount) break;
        const pf::BYTE* from = memoryRow(*this, k);
        shiftRow(memoryRow(destination, k), destinationWidth, from, width, offsets[index], from[0]);
        if (alpha) shiftRow(memoryRow(*destination.alpha_, k), destinationWidth, memoryRow(*alpha_, k), width,
                            offsets[index], 0);
    }
}

void FCVSurface::rasterRandom(FCVSurface& destination, int amplitude, int band) const {
    if (!hasBitmap() || amplitude < 1 || band < 1) return;
    const std::int64_t span = 2 * std::int64_t{amplitude};
    std::vector<int> offsets(static_cast<std::size_t>(getHeight() / band + 1));
    for (int& offset : offsets) offset = static_cast<int>(std::rand() % span - amplitude);
    raster(destination, offsets.data(), static_cast<int>(offsets.size()), band, false);
}

void FCVSurface::tile(FCVSurface& destination, const FCRect* rect, bool withPalette) const {
    if (!hasBitmap() || !destination.hasBitmap()) return;
    if (withPalette) destination.copyPalette(*this);
    surface::tileOver(getWidth(), getHeight(), rect, destination.getWidth(), destination.getHeight(),
             [&](int x, int y, int w, int h) { blt(destination, x, y, 0, 0, w, h); });
}

void FCVSurface::tile(UxLayerSurface& destination, const FCRect* rect, bool withPalette) {
    if (!hasBitmap() || destination.getKind() == UxLayerSurface::kEmpty) return;
    if (withPalette) destination.setPaletteFromSurface(*this, 0, 256);
    surface::tileOver(getWidth(), getHeight(), rect, destination.width(), destination.height(),
             [&](int x, int y, int w, int h) { bltOpaque(destination, x, y, 0, 0, w, h); });
}
