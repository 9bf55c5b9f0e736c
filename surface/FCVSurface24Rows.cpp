// FCVSurface24: the row kernels every copy and blend ends in. The hot ones
// work on four pixels at a time with SSE2 (present on every x86-64
// processor) in 16-bit lanes, the vector form of the channel arithmetic;
// the pixels left over at the end of a row go through the same formulas one
// by one (surface/PixelMix.h), so each kernel gives one result whatever the
// row length.
#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "surface/FCVSurface24.h"
#include "surface/LevelTable.h"
#include "surface/PixelMix.h"

namespace {

constexpr int kLanePixels = 4;

__m128i load4(const pf::DWORD* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

void store4(pf::DWORD* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Four alpha bytes as four 16-bit lanes (the upper four lanes 0).
__m128i alphaLanes(const pf::BYTE* alpha) {
    int four;
    std::memcpy(&four, alpha, sizeof four);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(four), _mm_setzero_si128());
}

// Two pixels' channels (8 lanes) mixed as mixPixel does with the weights
// given per lane: (s × ws + d × (256 − ws)) >> 8, which stays below 65,536.
__m128i mixLanes(__m128i s, __m128i d, __m128i ws) {
    const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(256), ws);
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(s, ws), _mm_mullo_epi16(d, rest)), 8);
}

// One row of the alpha blend: effective alpha e = (scale × v) >> 8, pixels
// with e = 0 left alone, the others mixed with weight e + 1.
void alphaBlendRow(pf::DWORD* dst, const pf::DWORD* src, const pf::BYTE* alpha, int w, pf::DWORD scale) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i scaleLanes = _mm_set1_epi16(static_cast<short>(scale));
    const __m128i one = _mm_set1_epi16(1);
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    int x = 0;
    for (; x + kLanePixels <= w; x += kLanePixels) {
        // e ≤ 255 for every lane: scale × v ≤ 256 × 255.
        const __m128i e = _mm_srli_epi16(_mm_mullo_epi16(alphaLanes(alpha + x), scaleLanes), 8);
        const __m128i pairs = _mm_unpacklo_epi16(e, e);
        // Each pixel's weight e + 1 in its four channel lanes.
        const __m128i lowWeights = _mm_add_epi16(_mm_unpacklo_epi32(pairs, pairs), one);
        const __m128i highWeights = _mm_add_epi16(_mm_unpackhi_epi32(pairs, pairs), one);
        const __m128i s = load4(src + x);
        const __m128i d = load4(dst + x);
        const __m128i low = mixLanes(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), lowWeights);
        const __m128i high = mixLanes(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), highWeights);
        const __m128i mixed = _mm_and_si128(_mm_packus_epi16(low, high), colour);
        const __m128i untouched = _mm_cmpeq_epi32(_mm_unpacklo_epi16(e, zero), zero);
        store4(dst + x, _mm_or_si128(_mm_and_si128(untouched, d), _mm_andnot_si128(untouched, mixed)));
    }
    for (; x < w; ++x) {
        const pf::DWORD e = (scale * alpha[x]) >> 8;
        if (e != 0) dst[x] = surface::alphaPixel(src[x], dst[x], e);
    }
}

// One row of the level blend over all four bytes of each pixel.
void levelBlendRow(pf::DWORD* dst, const pf::DWORD* src, int w, int level) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i sourceWeight = _mm_set1_epi16(static_cast<short>(level));
    const __m128i destinationWeight = _mm_set1_epi16(static_cast<short>(surface::kOpaqueLevel - level));
    auto blendLanes = [&](__m128i s, __m128i d) {
        return _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(d, destinationWeight), _mm_mullo_epi16(s, sourceWeight)), 4);
    };
    int x = 0;
    for (; x + kLanePixels <= w; x += kLanePixels) {
        const __m128i s = load4(src + x);
        const __m128i d = load4(dst + x);
        const __m128i low = blendLanes(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i high = blendLanes(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        store4(dst + x, _mm_packus_epi16(low, high));
    }
    const pf::DWORD sw = static_cast<pf::DWORD>(level);
    const pf::DWORD dw = static_cast<pf::DWORD>(surface::kOpaqueLevel - level);
    for (; x < w; ++x) {
        // Two bytes per multiplication: each 16-bit field stays below 4,096.
        const pf::DWORD s = src[x];
        const pf::DWORD d = dst[x];
        const pf::DWORD even = (((s & 0x00FF00FF) * sw + (d & 0x00FF00FF) * dw) >> 4) & 0x00FF00FF;
        const pf::DWORD odd = ((((s >> 8) & 0x00FF00FF) * sw + ((d >> 8) & 0x00FF00FF) * dw) >> 4) & 0x00FF00FF;
        dst[x] = even | odd << 8;
    }
}

void keyedCopyRow(pf::DWORD* dst, const pf::DWORD* src, int w, pf::DWORD key) {
    const __m128i keys = _mm_set1_epi32(static_cast<int>(key));
    int x = 0;
    for (; x + kLanePixels <= w; x += kLanePixels) {
        const __m128i s = load4(src + x);
        const __m128i keep = _mm_cmpeq_epi32(s, keys);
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
    for (int i = 0; i < h; ++i) std::memmove(dst[i], src[i], bytes);
}

void FCVSurface24::alphaBlendRows(PixelRows dst, ConstPixelRows src, ByteRows alpha, int w, int h, int opacity) {
    if (opacity <= 0 || w < 1) return;
    const pf::DWORD scale = surface::opacityScale(opacity);
    for (int i = 0; i < h; ++i) alphaBlendRow(dst[i], src[i], alpha[i], w, scale);
}

void FCVSurface24::levelBlendRows(PixelRows dst, ConstPixelRows src, int w, int h, int level) {
    if (level <= 0 || w < 1) return;
    if (level >= surface::kOpaqueLevel) {
        copyRows(dst, src, w, h);
        return;
    }
    for (int i = 0; i < h; ++i) levelBlendRow(dst[i], src[i], w, level);
}

void FCVSurface24::maskAlphaBlendRows(PixelRows dst, ConstPixelRows src, ByteRows alpha, ByteRows mask, int w,
                                      int h, int opacity) {
    if (opacity <= 0 || w < 1) return;
    const pf::DWORD o = static_cast<pf::DWORD>(std::min(opacity, 255)) + 1;
    for (int i = 0; i < h; ++i) {
        pf::DWORD* to = dst[i];
        const pf::DWORD* from = src[i];
        const pf::BYTE* a = alpha[i];
        const pf::BYTE* m = mask[i];
        for (int x = 0; x < w; ++x) {
            if (m[x] == 0) continue;
            const pf::DWORD c = (pf::DWORD(m[x]) + 1) * o * a[x];
            if (c > 0xFFFF) to[x] = surface::mixPixel(from[x], to[x], c >> 16);
        }
    }
}

void FCVSurface24::keyedCopyRows(PixelRows dst, ConstPixelRows src, int w, int h, pf::DWORD key) {
    if (key == kCopyAll) {
        copyRows(dst, src, w, h);
        return;
    }
    if (w < 1) return;
    for (int i = 0; i < h; ++i) keyedCopyRow(dst[i], src[i], w, key);
}
