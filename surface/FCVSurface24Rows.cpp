// FCVSurface24: the row kernels every copy and blend ends in. The blends
// run through the widest form of surface/RowKernels.h that the processor
// has; the keyed copy works on four pixels at a time with SSE2 (present on
// every x86-64 processor), the pixels left over one by one.
#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "surface/FCVSurface24.h"
#include "surface/LevelTable.h"
#include "surface/PixelMix.h"
#include "surface/RowKernels.h"

namespace {

constexpr int kLanePixels = 4;

__m128i load4(const pf::DWORD* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

void store4(pf::DWORD* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Copies w pixels except those equal to key, where the destination keeps its own pixel. The
// comparison takes all 32 bits, so a pixel that differs from the key only in its top byte is still
// copied.
void keyedCopyRow(pf::DWORD* dst, const pf::DWORD* src, int w, pf::DWORD key) {
    const __m128i keys = _mm_set1_epi32(static_cast<int>(key));
    int x = 0;
    // Only full groups run here, so no load or store passes the row's end: with w = 10 the groups
    // start at 0 and 4, and pixels 8 and 9 go to the loop below.
    for (; x + kLanePixels <= w; x += kLanePixels) {
        const __m128i s = load4(src + x);
        const __m128i keep = _mm_cmpeq_epi32(s, keys);
        // keep is all ones in a lane that matches the key and zero elsewhere, so each lane takes
        // either the old destination pixel or the source pixel without a branch.
        store4(dst + x, _mm_or_si128(_mm_and_si128(keep, load4(dst + x)), _mm_andnot_si128(keep, s)));
    }
    for (; x < w; ++x) {
        if (src[x] != key) dst[x] = src[x];
    }
}

}  // namespace

void FCVSurface24::copyRows(PixelRows dst, ConstPixelRows src, int w, int h) {
    if (w < 1 || h < 1) return;
    const std::size_t bytes = static_cast<std::size_t>(w) * sizeof(pf::DWORD);
    // memmove, since source and destination may overlap within a row when both lie in one surface.
    surface::forEachRowInMemoryOrder(dst, src, w, h, [&](int i) { std::memmove(dst[i], src[i], bytes); });
}

void FCVSurface24::alphaBlendRows(PixelRows dst, ConstPixelRows src, ByteRows alpha, int w, int h, int opacity) {
    if (opacity <= 0 || w < 1 || h < 1) return;
    const pf::DWORD scale = surface::opacityScale(opacity);
    // The kernel is fetched once for the whole block rather than for each row.
    const auto blendRow = surface::rowKernels().alphaBlend;
    surface::forEachRowInMemoryOrder(dst, src, w, h, [&](int i) { blendRow(dst[i], src[i], alpha[i], w, scale); });
}

void FCVSurface24::levelBlendRows(PixelRows dst, ConstPixelRows src, int w, int h, int level) {
    if (level <= 0 || w < 1 || h < 1) return;
    // Full levels become a plain copy, so the blend kernel below only sees levels from 1 to
    // kOpaqueLevel - 1.
    if (level >= surface::kOpaqueLevel) {
        copyRows(dst, src, w, h);
        return;
    }
    const auto blendRow = surface::rowKernels().levelBlend;
    surface::forEachRowInMemoryOrder(dst, src, w, h, [&](int i) { blendRow(dst[i], src[i], w, level); });
}

void FCVSurface24::maskAlphaBlendRows(PixelRows dst, ConstPixelRows src, ByteRows alpha, ByteRows mask, int w,
                                      int h, int opacity) {
    if (opacity <= 0 || w < 1 || h < 1) return;
    // Opacity is capped at 255 before the one is added, so o1 runs from 2 to 256.
    const pf::DWORD o1 = static_cast<pf::DWORD>(std::min(opacity, 255)) + 1;
    const auto blendRow = surface::rowKernels().maskAlphaBlend;
    surface::forEachRowInMemoryOrder(dst, src, w, h,
                                     [&](int i) { blendRow(dst[i], src[i], alpha[i], mask[i], w, o1); });
}

void FCVSurface24::keyedCopyRows(PixelRows dst, ConstPixelRows src, int w, int h, pf::DWORD key) {
    // kCopyAll is no colour but the request for a copy without a key, so it must be tested before
    // the key reaches the comparison.
    if (key == kCopyAll) {
        copyRows(dst, src, w, h);
        return;
    }
    if (w < 1 || h < 1) return;
    surface::forEachRowInMemoryOrder(dst, src, w, h, [&](int i) { keyedCopyRow(dst[i], src[i], w, key); });
}
