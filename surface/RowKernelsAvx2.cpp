// The AVX2 form of the row kernels: eight pixels at a time, the same
// arithmetic as the baseline (surface/RowKernelsSse2.cpp). Only the
// functions of this file are compiled for AVX2, through their target
// attribute; the pixels left over at the end of a row go through the
// single-pixel formulas of surface/PixelMix.h.
//
// Mixes are d + floor((s − d) × w / 256) through the high half of a signed
// 16-bit multiplication of (s − d) × 128 by 2w, as in the baseline.
//
// The 256-bit unpacks work inside each 128-bit half: the low unpack of
// eight pixels holds pixels 0, 1, 4 and 5, the high one 2, 3, 6 and 7, and
// the pack puts them back in order. Per-pixel weights are spread to match.
#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "surface/PixelMix.h"
#include "surface/RowKernels.h"

#define KERNEL_AVX2 __attribute__((target("avx2")))

namespace surface {

namespace {

constexpr int kGroup = 8;
constexpr std::uintptr_t kPrefetchAhead = 256;
// How far ahead the multi-layer blend asks for each layer's pixels and
// alpha: a line of each.
constexpr int kLayerAhead = 16;
constexpr int kLayerAlphaAhead = 64;
constexpr std::uint64_t kClear = 0;
constexpr std::uint64_t kOpaque = ~std::uint64_t{0};

KERNEL_AVX2 inline __m256i load8(const pf::DWORD* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

KERNEL_AVX2 inline void store8(pf::DWORD* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

inline std::uint64_t eightBytes(const pf::BYTE* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Eight bytes as eight 32-bit lanes.
KERNEL_AVX2 inline __m256i byteLanes(const pf::BYTE* p) {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

// Each pixel's doubled weight (the low 16 bits of its 32-bit lane) in the
// 16-bit lanes of its channels, in the order of the low and high unpacks.
// With `fourth`, the pixel's fourth channel takes the high 16 bits of the
// lane instead.
KERNEL_AVX2 inline void spreadWeights(__m256i weights, __m256i& low, __m256i& high, bool fourth) {
    const int a = fourth ? 2 : 0;
    const int b = fourth ? 3 : 1;
    const __m256i lowOrder = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, a, b, 4, 5, 4, 5, 4, 5, a + 4, b + 4,  //
                                              0, 1, 0, 1, 0, 1, a, b, 4, 5, 4, 5, 4, 5, a + 4, b + 4);
    const __m256i highOrder =
        _mm256_setr_epi8(8, 9, 8, 9, 8, 9, a + 8, b + 8, 12, 13, 12, 13, 12, 13, a + 12, b + 12,  //
                         8, 9, 8, 9, 8, 9, a + 8, b + 8, 12, 13, 12, 13, 12, 13, a + 12, b + 12);
    low = _mm256_shuffle_epi8(weights, lowOrder);
    high = _mm256_shuffle_epi8(weights, highOrder);
}

// (s × w + d × (256 − w)) >> 8 on sixteen 16-bit lanes, given 2w.
KERNEL_AVX2 inline __m256i lerpLanes(__m256i s, __m256i d, __m256i doubled) {
    return _mm256_add_epi16(d, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(s, d), 7), doubled));
}

// Doubled weights for mix8 from weights w (0..256, low 16 bits of each
// 32-bit lane): 2w below, and above it 512 for a pixel with w ≠ 0, so that
// its fourth byte, mixed from a source fourth byte of 0 at full weight,
// becomes 0, and 0 for w = 0, which keeps it.
KERNEL_AVX2 inline __m256i doubledWeights(__m256i weights) {
    const __m256i none = _mm256_cmpeq_epi32(weights, _mm256_setzero_si256());
    return _mm256_andnot_si256(none, _mm256_or_si256(_mm256_slli_epi32(weights, 1), _mm256_set1_epi32(512 << 16)));
}

// Eight pixels mixed with their doubled weights (doubledWeights): weight 0
// keeps all four bytes, any other gives fourth byte 0.
KERNEL_AVX2 inline __m256i mix8(__m256i s, __m256i d, __m256i doubled) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i colour = _mm256_and_si256(s, _mm256_set1_epi32(0x00FFFFFF));
    __m256i low;
    __m256i high;
    spreadWeights(doubled, low, high, true);
    return _mm256_packus_epi16(
        lerpLanes(_mm256_unpacklo_epi8(colour, zero), _mm256_unpacklo_epi8(d, zero), low),
        lerpLanes(_mm256_unpackhi_epi8(colour, zero), _mm256_unpackhi_epi8(d, zero), high));
}

// Eight pixels mixed with weights w (low 16 bits of each 32-bit lane),
// doubled, and 0 where the pixel is left alone (`none`). Blue and red, then
// green and the fourth byte, are taken as 16-bit lanes where they stand in
// the pixel, so that no unpack, pack or weight shuffle is needed; the
// fourth byte is mixed from 0 at full weight, which gives 0.
KERNEL_AVX2 inline __m256i mixInPlace8(__m256i s, __m256i d, __m256i doubled, __m256i none) {
    const __m256i lowBytes = _mm256_set1_epi32(0x00FF00FF);
    const __m256i evenWeights = _mm256_or_si256(doubled, _mm256_slli_epi32(doubled, 16));
    const __m256i oddWeights = _mm256_or_si256(doubled, _mm256_andnot_si256(none, _mm256_set1_epi32(512 << 16)));
    const __m256i colour = _mm256_and_si256(s, _mm256_set1_epi32(0x00FFFFFF));
    const __m256i even =
        lerpLanes(_mm256_and_si256(colour, lowBytes), _mm256_and_si256(d, lowBytes), evenWeights);
    const __m256i odd = lerpLanes(_mm256_srli_epi16(colour, 8), _mm256_srli_epi16(d, 8), oddWeights);
    return _mm256_or_si256(even, _mm256_slli_epi16(odd, 8));
}

KERNEL_AVX2 void alphaBlendAvx2(pf::DWORD* dst, const pf::DWORD* src, const pf::BYTE* alpha, int w,
                                pf::DWORD scale) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i two = _mm256_set1_epi32(2);
    const __m256i scaleLanes = _mm256_set1_epi32(static_cast<int>(scale));
    const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
    const bool full = scale >= 256;
    int x = 0;
    for (; x + kGroup <= w; x += kGroup) {
        const std::uint64_t eight = eightBytes(alpha + x);
        if (eight == kClear) continue;
        if (full && eight == kOpaque) {
            store8(dst + x, _mm256_and_si256(load8(src + x), colour));
            continue;
        }
        // The source a little ahead is asked for now: mixed rows stream
        // from memory faster than the hardware's own prefetch brings them.
        // Past the row's end lie pixels that no one blends (the row's
        // start is the caller's to ask for).
        if (x + kPrefetchAhead < static_cast<std::uintptr_t>(w))
            _mm_prefetch(reinterpret_cast<const char*>(src + x) + kPrefetchAhead * 4, _MM_HINT_T0);
        __m256i e = byteLanes(alpha + x);
        if (!full) e = _mm256_srli_epi32(_mm256_mullo_epi16(e, scaleLanes), 8);
        // Weight e + 1, doubled; none where e is 0.
        const __m256i none = _mm256_cmpeq_epi32(e, zero);
        const __m256i doubled = _mm256_andnot_si256(none, _mm256_add_epi32(_mm256_slli_epi32(e, 1), two));
        store8(dst + x, mixInPlace8(load8(src + x), load8(dst + x), doubled, none));
    }
    for (; x < w; ++x) {
        const pf::DWORD e = (scale * alpha[x]) >> 8;
        if (e != 0) dst[x] = alphaPixel(src[x], dst[x], e);
    }
}

// Eight pixels of a row as the multi-layer blend carries them from layer
// to layer: blue and red (even) and green and the fourth byte (odd) as
// 16-bit lanes, and the doubled weights of every layer that mixed them
// (touched), or-ed together. The fourth byte is mixed as if it were a
// colour, which keeps it between 0 and 255, and set at the end: 0 where any
// layer mixed the pixel, as each single blend leaves it, else as it was.
struct LayerPixels {
    __m256i even;
    __m256i odd;
    __m256i touched;
};

KERNEL_AVX2 inline LayerPixels splitPixels(__m256i d) {
    return {_mm256_and_si256(d, _mm256_set1_epi32(0x00FF00FF)), _mm256_srli_epi16(d, 8), _mm256_setzero_si256()};
}

KERNEL_AVX2 inline __m256i joinPixels(const LayerPixels& p) {
    const __m256i joined = _mm256_or_si256(p.even, _mm256_slli_epi16(p.odd, 8));
    const __m256i kept = _mm256_cmpeq_epi32(p.touched, _mm256_setzero_si256());
    return _mm256_and_si256(joined, _mm256_or_si256(kept, _mm256_set1_epi32(0x00FFFFFF)));
}

// One layer's blend of the eight pixels whose alpha bytes are `eight`
// (read at alpha), the source at src.
KERNEL_AVX2 inline void blendLayer8(LayerPixels& p, const pf::DWORD* src, const pf::BYTE* alpha,
                                    std::uint64_t eight, pf::DWORD scale) {
    if (eight == kClear) return;
    const __m256i lowBytes = _mm256_set1_epi32(0x00FF00FF);
    const __m256i s = load8(src);
    if (scale >= 256 && eight == kOpaque) {
        p.even = _mm256_and_si256(s, lowBytes);
        p.odd = _mm256_srli_epi16(s, 8);
        p.touched = _mm256_set1_epi32(-1);
        return;
    }
    // Each alpha byte twice, as the two 16-bit lanes of its pixel.
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(alpha));
    __m256i e = _mm256_cvtepu8_epi16(_mm_unpacklo_epi8(bytes, bytes));
    if (scale < 256) e = _mm256_srli_epi16(_mm256_mullo_epi16(e, _mm256_set1_epi16(static_cast<short>(scale))), 8);
    // Weight e + 1 where e ≥ 1, else 0, doubled: 2e + min(2e, 2).
    const __m256i twice = _mm256_add_epi16(e, e);
    const __m256i doubled = _mm256_add_epi16(twice, _mm256_min_epu16(twice, _mm256_set1_epi16(2)));
    p.touched = _mm256_or_si256(p.touched, doubled);
    p.even = lerpLanes(_mm256_and_si256(s, lowBytes), p.even, doubled);
    p.odd = lerpLanes(_mm256_srli_epi16(s, 8), p.odd, doubled);
}

// The layers' blends of a row sixteen pixels at a time, the pixels kept in
// registers from the first layer to the last (LayerPixels); then eight at a
// time, all read from the row under; the pixels left over at the end are
// copied from it and go through the single-pixel formula, layer by layer. Each layer's pixels and alpha a line ahead are
// asked for while these are mixed, once for every line of pixels.
KERNEL_AVX2 void alphaBlendLayersAvx2(pf::DWORD* dst, const pf::DWORD* under, const AlphaLayer* layers, int count,
                                      int w) {
    const AlphaLayer* const end = layers + count;
    int x = 0;
    for (; x + 2 * kGroup <= w; x += 2 * kGroup) {
        LayerPixels first = splitPixels(load8(under + x));
        LayerPixels second = splitPixels(load8(under + x + kGroup));
        for (const AlphaLayer* layer = layers; layer != end; ++layer) {
            const pf::DWORD* src = layer->src + x;
            const pf::BYTE* alpha = layer->alpha + x;
            _mm_prefetch(reinterpret_cast<const char*>(src + kLayerAhead), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(alpha + kLayerAlphaAhead), _MM_HINT_T0);
            blendLayer8(first, src, alpha, eightBytes(alpha), layer->scale);
            blendLayer8(second, src + kGroup, alpha + kGroup, eightBytes(alpha + kGroup), layer->scale);
        }
        store8(dst + x, joinPixels(first));
        store8(dst + x + kGroup, joinPixels(second));
    }
    for (; x + kGroup <= w; x += kGroup) {
        LayerPixels group = splitPixels(load8(under + x));
        for (const AlphaLayer* layer = layers; layer != end; ++layer) {
            blendLayer8(group, layer->src + x, layer->alpha + x, eightBytes(layer->alpha + x), layer->scale);
        }
        store8(dst + x, joinPixels(group));
    }
    if (x == w) return;
    if (under != dst) std::memcpy(dst + x, under + x, static_cast<std::size_t>(w - x) * sizeof(pf::DWORD));
    for (const AlphaLayer* layer = layers; layer != end; ++layer) {
        for (int i = x; i < w; ++i) {
            const pf::DWORD e = (layer->scale * layer->alpha[i]) >> 8;
            if (e != 0) dst[i] = alphaPixel(layer->src[i], dst[i], e);
        }
    }
}

KERNEL_AVX2 void maskAlphaBlendAvx2(pf::DWORD* dst, const pf::DWORD* src, const pf::BYTE* alpha,
                                    const pf::BYTE* mask, int w, pf::DWORD o1) {
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i opacity = _mm256_set1_epi32(static_cast<int>(o1));
    int x = 0;
    for (; x + kGroup <= w; x += kGroup) {
        if (eightBytes(mask + x) == kClear || eightBytes(alpha + x) == kClear) continue;
        const __m256i p = _mm256_mullo_epi16(_mm256_add_epi32(byteLanes(mask + x), one), byteLanes(alpha + x));
        const __m256i weights = _mm256_mulhi_epu16(p, opacity);
        store8(dst + x, mix8(load8(src + x), load8(dst + x), doubledWeights(weights)));
    }
    for (; x < w; ++x) {
        const pf::DWORD weight = ((pf::DWORD{mask[x]} + 1) * alpha[x] * o1) >> 16;
        if (weight != 0) dst[x] = mixPixel(src[x], dst[x], weight);
    }
}

// Each byte pair (d, s) of the interleaved rows times the byte weights
// (16 − L, L) and summed, one instruction: the sum stays below 4,096.
KERNEL_AVX2 void levelBlendAvx2(pf::DWORD* dst, const pf::DWORD* src, int w, int level) {
    const __m256i weights = _mm256_set1_epi16(static_cast<short>(level << 8 | (16 - level)));
    int x = 0;
    for (; x + kGroup <= w; x += kGroup) {
        const __m256i s = load8(src + x);
        const __m256i d = load8(dst + x);
        const __m256i low = _mm256_srli_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(d, s), weights), 4);
        const __m256i high = _mm256_srli_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(d, s), weights), 4);
        store8(dst + x, _mm256_packus_epi16(low, high));
    }
    for (; x < w; ++x) dst[x] = levelWord(src[x], dst[x], level);
}

// Two pairs (the pixel at each position's index and its right neighbour)
// as one 128-bit half.
KERNEL_AVX2 inline __m128i twoPairs(const pf::DWORD* row, pf::DWORD first, pf::DWORD second) {
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + (first >> 8))),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + (second >> 8))));
}

// The column plan: per group of eight columns, kPlanStride entries. Where
// the group's pairs all lie in a window of 16 source pixels that ends
// inside the row, entry 0 is the window's first pixel and entries 8..15 and
// 16..23 the window positions of each column's left and right pixel, as
// vpermd reads them (position mod 8) with bit 31 set for the window's upper
// half; elsewhere entry 0 is kNoWindow and the pairs are loaded one by one.
constexpr int kPlanStride = 24;
constexpr pf::DWORD kWindow = 16;
constexpr pf::DWORD kNoWindow = 0xFFFFFFFF;

constexpr pf::DWORD windowIndex(pf::DWORD at) { return (at & 7) | (at >= 8 ? 0x80000000u : 0); }

std::size_t planSizeAvx2(int count) { return (static_cast<std::size_t>(count) / kGroup + 1) * kPlanStride; }

void makePlanAvx2(pf::DWORD* plan, const pf::DWORD* positions, int paired) {
    // The last pixel any pair reads: the row reaches at least that far.
    pf::DWORD lastPixel = 0;
    for (int x = 0; x < paired; ++x) lastPixel = std::max(lastPixel, (positions[x] >> 8) + 1);
    for (int x = 0; x + kGroup <= paired; x += kGroup, plan += kPlanStride) {
        pf::DWORD low = positions[x] >> 8;
        pf::DWORD high = low;
        for (int j = 1; j < kGroup; ++j) {
            low = std::min(low, positions[x + j] >> 8);
            high = std::max(high, positions[x + j] >> 8);
        }
        const bool fits = high + 1 - low < kWindow && low + kWindow - 1 <= lastPixel;
        std::fill_n(plan, kPlanStride, 0);
        plan[0] = fits ? low : kNoWindow;
        for (int j = 0; j < kGroup && fits; ++j) {
            const pf::DWORD at = (positions[x + j] >> 8) - low;
            plan[8 + j] = windowIndex(at);
            plan[16 + j] = windowIndex(at + 1);
        }
    }
}

// The pixels of the 16-pixel window (low, high) at the plan's positions.
KERNEL_AVX2 inline __m256i fromWindow(__m256i low, __m256i high, __m256i at) {
    return _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(_mm256_permutevar8x32_epi32(low, at)),
                                                _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(high, at)),
                                                _mm256_castsi256_ps(at)));
}

KERNEL_AVX2 void interpolateRowAvx2(pf::DWORD* out, const pf::DWORD* row, const pf::DWORD* positions,
                                    const pf::DWORD* plan, int paired, int count) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i fraction = _mm256_set1_epi32(0xFF);
    int x = 0;
    for (; x + kGroup <= paired; x += kGroup, plan += kPlanStride) {
        const pf::DWORD* p = positions + x;
        // The source row is read once, from memory: ask for it a few lines
        // ahead of the pairs being read.
        const std::uintptr_t ahead = reinterpret_cast<std::uintptr_t>(row + (p[7] >> 8)) + kPrefetchAhead;
        _mm_prefetch(reinterpret_cast<const char*>(ahead), _MM_HINT_T0);
        // The left pixels 0..7 in order, and their right neighbours.
        __m256i a;
        __m256i b;
        if (plan[0] != kNoWindow) {
            const pf::DWORD* window = row + plan[0];
            const __m256i low = load8(window);
            const __m256i high = load8(window + 8);
            a = fromWindow(low, high, load8(plan + 8));
            b = fromWindow(low, high, load8(plan + 16));
        } else {
            // Pairs 0, 1 | 4, 5 and 2, 3 | 6, 7.
            const __m256i first = _mm256_set_m128i(twoPairs(row, p[4], p[5]), twoPairs(row, p[0], p[1]));
            const __m256i second = _mm256_set_m128i(twoPairs(row, p[6], p[7]), twoPairs(row, p[2], p[3]));
            a = _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(first), _mm256_castsi256_ps(second),
                                                      _MM_SHUFFLE(2, 0, 2, 0)));
            b = _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(first), _mm256_castsi256_ps(second),
                                                      _MM_SHUFFLE(3, 1, 3, 1)));
        }
        __m256i low;
        __m256i high;
        spreadWeights(_mm256_slli_epi32(_mm256_and_si256(load8(p), fraction), 1), low, high, false);
        store8(out + x,
               _mm256_packus_epi16(lerpLanes(_mm256_unpacklo_epi8(b, zero), _mm256_unpacklo_epi8(a, zero), low),
                                   lerpLanes(_mm256_unpackhi_epi8(b, zero), _mm256_unpackhi_epi8(a, zero), high)));
    }
    for (; x < count; ++x) {
        const pf::DWORD position = positions[x];
        const pf::DWORD* p = row + (position >> 8);
        const pf::DWORD f = position & 0xFF;
        out[x] = f == 0 || x >= paired ? p[0] : mixWord(p[1], p[0], f);
    }
}

KERNEL_AVX2 void mixRowsAvx2(pf::DWORD* out, const pf::DWORD* a, const pf::DWORD* b, pf::DWORD f, int count) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i weight = _mm256_set1_epi16(static_cast<short>(2 * f));
    int x = 0;
    for (; x + kGroup <= count; x += kGroup) {
        const __m256i va = load8(a + x);
        const __m256i vb = load8(b + x);
        store8(out + x, _mm256_packus_epi16(
                            lerpLanes(_mm256_unpacklo_epi8(vb, zero), _mm256_unpacklo_epi8(va, zero), weight),
                            lerpLanes(_mm256_unpackhi_epi8(vb, zero), _mm256_unpackhi_epi8(va, zero), weight)));
    }
    for (; x < count; ++x) out[x] = mixWord(b[x], a[x], f);
}

}  // namespace

const RowKernels kAvx2RowKernels{"avx2",
                                 alphaBlendAvx2,
                                 alphaBlendLayersAvx2,
                                 maskAlphaBlendAvx2,
                                 levelBlendAvx2,
                                 interpolateRowAvx2,
                                 planSizeAvx2,
                                 makePlanAvx2,
                                 mixRowsAvx2};

}  // namespace surface
