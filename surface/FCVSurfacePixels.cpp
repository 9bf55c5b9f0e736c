// FCVSurface: filling and 8-bit block copies.
#include <emmintrin.h>

#include <cstring>

#include "surface/BlitClip.h"
#include "surface/FCVSurface.h"

namespace {

// Every source byte that differs from the key is stored: sixteen bytes at a
// time merged through the mask of key bytes, the rest one by one.
void copyKeyedRow(pf::BYTE* to, const pf::BYTE* from, int w, pf::BYTE key) {
    int x = 0;
    const __m128i keys = _mm_set1_epi8(static_cast<char>(key));
    // With w = 35 this loop handles the blocks at 0 and 16 and leaves three bytes to the loop
    // below, so it never reads or writes past w.
    for (; x + 16 <= w; x += 16) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + x));
        const __m128i skipped = _mm_cmpeq_epi8(s, keys);
        // The mask is 0xFF where the source equals the key, which picks the destination byte, and
        // 0 elsewhere, which picks the source byte.
        const __m128i merged = _mm_or_si128(_mm_and_si128(skipped, d), _mm_andnot_si128(skipped, s));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), merged);
    }
    for (; x < w; ++x) {
        if (from[x] != key) to[x] = from[x];
    }
}

}  // namespace

void FCVSurface::fill(int index, const FCRect* rect) {
    if (!hasBitmap()) return;
    pf::GdiFlush();
    const auto value = static_cast<pf::BYTE>(index);
    const int width = getWidth();
    const int height = getHeight();
    const FCRect whole(0, 0, width, height);
    // A null rectangle or one equal to the whole surface goes to the full fill below, which also
    // clears the row padding; a partial fill leaves the padding alone.
    if (rect != nullptr && *rect != whole) {
        FCRect area = *rect;
        area.normalize();
        if (!area.intersect(whole)) return;
        for (int y = area.getTop(); y < area.getBottom(); ++y) {
            std::memset(pixelAddress(area.getLeft(), y), value, area.getWidth());
        }
        return;
    }
    // Rows may be longer than the picture: a width of 301 with a stride of 304 leaves three bytes,
    // set to 0 rather than to the fill value.
    const int padding = getStride() - width;
    for (int y = 0; y < height; ++y) {
        pf::BYTE* row = pixelAddress(0, y);
        std::memset(row, value, width);
        std::memset(row + width, 0, padding);
    }
}

void FCVSurface::blt(FCVSurface& destination, int dx, int dy, int sx, int sy, int w, int h, int key) const {
    if (!hasBitmap() || !destination.hasBitmap()) return;
    surface::BlitBlock block{dx, dy, sx, sy, w, h};
    if (!surface::clipBlock(block, destination.getWidth(), destination.getHeight(), getWidth(), getHeight())) {
        return;
    }
    pf::GdiFlush();
    // The key comes from pixel (0, 0) of the whole source, not from the block's corner, and is
    // read once before any row is written, so a copy within one surface can't change it midway.
    if (key == kTopLeftKey) key = getPixel(0, 0);
    for (int r = 0; r < block.h; ++r) {
        const pf::BYTE* from = pixelAddress(block.sx, block.sy + r);
        pf::BYTE* to = destination.pixelAddress(block.dx, block.dy + r);
        if (key == kNoKey) {
            // Source and destination may be the same surface, and memmove copes with overlap
            // inside a row.
            std::memmove(to, from, block.w);
            continue;
        }
        copyKeyedRow(to, from, block.w, static_cast<pf::BYTE>(key));
    }
}

void FCVSurface::bltOpaque(FCVSurface& destination, int dx, int dy, int sx, int sy, int w, int h, int key) {
    bltIgnoringAlpha(destination, dx, dy, sx, sy, w, h, key);
}
