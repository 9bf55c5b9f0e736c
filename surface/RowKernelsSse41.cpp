// The SSE4.1 form of the blend kernels: four pixels at a time like the
// baseline, with the byte shuffles and widening loads of SSSE3 and SSE4.1
// (the arithmetic of surface/RowKernelsAvx2.cpp at half the width). Only
// the functions of this file are compiled for SSE4.1, through their target
// attribute. The stretch passes gain nothing from these instructions and
// are the baseline's.
#include <smmintrin.h>

#include <cstdint>
#include <cstring>

#include "surface/PixelMix.h"
#include "surface/RowKernels.h"

#define KERNEL_SSE41 __attribute__((target("sse4.1")))

namespace surface {

namespace {

constexpr int kGroup = 4;
constexpr std::uint32_t kClear = 0;
constexpr std::uint32_t kOpaque = 0xFFFFFFFF;

KERNEL_SSE41 inline __m128i load4(const pf::DWORD* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

KERNEL_SSE41 inline void store4(pf::DWORD* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

inline std::uint32_t fourBytes(const pf::BYTE* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Four bytes as four 32-bit lanes.
KERNEL_SSE41 inline __m128i byteLanes(std::uint32_t four) {
    return _mm_cvtepu8_epi32(_mm_cvtsi32_si128(static_cast<int>(four)));
}

// (s × w + d × (256 − w)) >> 8 on eight 16-bit lanes, given 2w.
KERNEL_SSE41 inline __m128i lerpLanes(__m128i s, __m128i d, __m128i doubled) {
    return _mm_add_epi16(d, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(s, d), 7), doubled));
}

// Doubled weights from weights w (0..256, low 16 bits of each 32-bit lane):
// 2w below, and above it 512 for a pixel with w ≠ 0, so that its fourth
// byte, mixed from a source fourth byte of 0 at full weight, becomes 0, and
// 0 for w = 0, which keeps it.
KERNEL_SSE41 inline __m128i doubledWeights(__m128i weights) {
    const __m128i none = _mm_cmpeq_epi32(weights, _mm_setzero_si128());
    return _mm_andnot_si128(none, _mm_or_si128(_mm_slli_epi32(weights, 1), _mm_set1_epi32(512 << 16)));
}

// Four pixels mixed with their doubled weights: weight 0 keeps all four
// bytes, any other gives fourth byte 0. The channels of pixels 0 and 1 take
// the low weights, those of 2 and 3 the high ones, the fourth channel the
// upper half of each lane.
KERNEL_SSE41 inline __m128i mix4(__m128i s, __m128i d, __m128i doubled) {
    const __m128i colour = _mm_and_si128(s, _mm_set1_epi32(0x00FFFFFF));
    const __m128i low = _mm_shuffle_epi8(doubled, _mm_setr_epi8(0, 1, 0, 1, 0, 1, 2, 3, 4, 5, 4, 5, 4, 5, 6, 7));
    const __m128i high =
        _mm_shuffle_epi8(doubled, _mm_setr_epi8(8, 9, 8, 9, 8, 9, 10, 11, 12, 13, 12, 13, 12, 13, 14, 15));
    const __m128i zero = _mm_setzero_si128();
    return _mm_packus_epi16(lerpLanes(_mm_cvtepu8_epi16(colour), _mm_cvtepu8_epi16(d), low),
                            lerpLanes(_mm_unpackhi_epi8(colour, zero), _mm_unpackhi_epi8(d, zero), high));
}

KERNEL_SSE41 void alphaBlendSse41(pf::DWORD* dst, const pf::DWORD* src, const pf::BYTE* alpha, int w,
                                  pf::DWORD scale) {
    const __m128i zero = _mm_setzero_si128();
    // 2 below the fourth channel's 512 (see doubledWeights).
    const __m128i two = _mm_set1_epi32(512 << 16 | 2);
    const __m128i scaleLanes = _mm_set1_epi32(static_cast<int>(scale));
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    const bool full = scale >= 256;
    int x = 0;
    for (; x + kGroup <= w; x += kGroup) {
        const std::uint32_t four = fourBytes(alpha + x);
        if (four == kClear) continue;
        if (full && four == kOpaque) {
            store4(dst + x, _mm_and_si128(load4(src + x), colour));
            continue;
        }
        __m128i e = byteLanes(four);
        if (!full) e = _mm_srli_epi32(_mm_mullo_epi16(e, scaleLanes), 8);
        // Weight e + 1, doubled; none where e is 0.
        const __m128i doubled = _mm_andnot_si128(_mm_cmpeq_epi32(e, zero), _mm_add_epi32(_mm_slli_epi32(e, 1), two));
        store4(dst + x, mix4(load4(src + x), load4(dst + x), doubled));
    }
    for (; x < w; ++x) {
        const pf::DWORD e = (scale * alpha[x]) >> 8;
        if (e != 0) dst[x] = alphaPixel(src[x], dst[x], e);
    }
}

KERNEL_SSE41 void maskAlphaBlendSse41(pf::DWORD* dst, const pf::DWORD* src, const pf::BYTE* alpha,
                                      const pf::BYTE* mask, int w, pf::DWORD o1) {
    const __m128i one = _mm_set1_epi32(1);
    const __m128i opacity = _mm_set1_epi32(static_cast<int>(o1));
    int x = 0;
    for (; x + kGroup <= w; x += kGroup) {
        const std::uint32_t m = fourBytes(mask + x);
        const std::uint32_t v = fourBytes(alpha + x);
        if (m == kClear || v == kClear) continue;
        const __m128i p = _mm_mullo_epi16(_mm_add_epi32(byteLanes(m), one), byteLanes(v));
        store4(dst + x, mix4(load4(src + x), load4(dst + x), doubledWeights(_mm_mulhi_epu16(p, opacity))));
    }
    for (; x < w; ++x) {
        const pf::DWORD weight = ((pf::DWORD{mask[x]} + 1) * alpha[x] * o1) >> 16;
        if (weight != 0) dst[x] = mixPixel(src[x], dst[x], weight);
    }
}

// Each byte pair (d, s) of the interleaved rows times the byte weights
// (16 − L, L) and summed, one instruction: the sum stays below 4,096.
KERNEL_SSE41 void levelBlendSse41(pf::DWORD* dst, const pf::DWORD* src, int w, int level) {
    const __m128i weights = _mm_set1_epi16(static_cast<short>(level << 8 | (16 - level)));
    int x = 0;
    for (; x + kGroup <= w; x += kGroup) {
        const __m128i s = load4(src + x);
        const __m128i d = load4(dst + x);
        const __m128i low = _mm_srli_epi16(_mm_maddubs_epi16(_mm_unpacklo_epi8(d, s), weights), 4);
        const __m128i high = _mm_srli_epi16(_mm_maddubs_epi16(_mm_unpackhi_epi8(d, s), weights), 4);
        store4(dst + x, _mm_packus_epi16(low, high));
    }
    for (; x < w; ++x) dst[x] = levelWord(src[x], dst[x], level);
}

}  // namespace

const RowKernels kSse41RowKernels{"sse4.1",
                                  alphaBlendSse41,
                                  alphaBlendEachLayer<alphaBlendSse41>,
                                  maskAlphaBlendSse41,
                                  levelBlendSse41,
                                  kSse2RowKernels.interpolateRow,
                                  kSse2RowKernels.planSize,
                                  kSse2RowKernels.makePlan,
                                  kSse2RowKernels.mixRows};

}  // namespace surface
