// The AVX-512 form of the row kernels: the alpha blends, which every layer
// of a composition ends in, sixteen pixels at a time with the same
// arithmetic as the baseline (surface/RowKernelsSse2.cpp), the pixels left
// over at the end of a row through masks; the other kernels are the AVX2
// form's. Only the functions of this file are compiled for AVX-512,
// through their target attribute.
//
// Mixes are d + floor((s − d) × w / 256) through the high half of a signed
// 16-bit multiplication of (s − d) × 128 by 2w, as in the baseline. Blue
// and red, then green and the fourth byte, are taken as 16-bit lanes where
// they stand in the pixel; the fourth byte is cleared after the mix, and a
// pixel of alpha 0 is not stored at all.
// GCC 12's AVX-512 shift intrinsics start from an undefined register that
// its own warning then takes for an uninitialised read (fixed in GCC 13).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "surface/RowKernels.h"

#define KERNEL_AVX512 __attribute__((target("avx512f,avx512bw")))

namespace surface {

namespace {

constexpr int kGroup = 16;
constexpr int kPrefetchAhead = 256;
// How far ahead the multi-layer blend asks for each layer's alpha: a line.
constexpr int kLayerAlphaAhead = 64;
// (a | b) & c, as vpternlogd's table.
constexpr int kOrThenAnd = 0xA8;

// (s × w + d × (256 − w)) >> 8 on thirty-two 16-bit lanes, given 2w.
KERNEL_AVX512 inline __m512i lerpLanes(__m512i s, __m512i d, __m512i doubled) {
    return _mm512_add_epi16(d, _mm512_mulhi_epi16(_mm512_slli_epi16(_mm512_sub_epi16(s, d), 7), doubled));
}

// Sixteen pixels mixed with weights e + 1 for their alpha e (0..255, one a
// 32-bit lane), the fourth byte cleared; where e is 0 the caller keeps d.
KERNEL_AVX512 inline __m512i mix16(__m512i s, __m512i d, __m512i e) {
    const __m512i colour = _mm512_set1_epi32(0x00FFFFFF);
    const __m512i lowBytes = _mm512_set1_epi32(0x00FF00FF);
    // Weight e + 1, doubled, in both 16-bit halves.
    const __m512i doubled = _mm512_add_epi32(_mm512_slli_epi32(e, 1), _mm512_set1_epi32(2));
    const __m512i weights = _mm512_or_si512(doubled, _mm512_slli_epi32(doubled, 16));
    const __m512i even = lerpLanes(_mm512_and_si512(s, lowBytes), _mm512_and_si512(d, lowBytes), weights);
    const __m512i odd = lerpLanes(_mm512_srli_epi16(_mm512_and_si512(s, colour), 8), _mm512_srli_epi16(d, 8), weights);
    return _mm512_ternarylogic_epi32(even, _mm512_slli_epi16(odd, 8), colour, kOrThenAnd);
}

// The effective alpha (scale × v) >> 8 of sixteen alpha bytes.
KERNEL_AVX512 inline __m512i scaledAlpha(__m128i bytes, pf::DWORD scale) {
    const __m512i e = _mm512_cvtepu8_epi32(bytes);
    if (scale >= 256) return e;
    return _mm512_srli_epi32(_mm512_mullo_epi16(e, _mm512_set1_epi32(static_cast<int>(scale))), 8);
}

KERNEL_AVX512 void alphaBlendAvx512(pf::DWORD* dst, const pf::DWORD* src, const pf::BYTE* alpha, int w,
                                    pf::DWORD scale) {
    const bool full = scale >= 256;
    int x = 0;
    for (; x + kGroup <= w; x += kGroup) {
        std::uint64_t low;
        std::uint64_t high;
        std::memcpy(&low, alpha + x, sizeof low);
        std::memcpy(&high, alpha + x + 8, sizeof high);
        if ((low | high) == 0) continue;
        if (full && (low & high) == ~std::uint64_t{0}) {
            _mm512_storeu_si512(dst + x, _mm512_and_si512(_mm512_loadu_si512(src + x), _mm512_set1_epi32(0x00FFFFFF)));
            continue;
        }
        // The source a little ahead is asked for now, within the row (its
        // start is the caller's to ask for).
        if (x + kPrefetchAhead < w) _mm_prefetch(reinterpret_cast<const char*>(src + x + kPrefetchAhead), _MM_HINT_T0);
        const __m512i e = scaledAlpha(_mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha + x)), scale);
        const __m512i mixed = mix16(_mm512_loadu_si512(src + x), _mm512_loadu_si512(dst + x), e);
        _mm512_mask_storeu_epi32(dst + x, _mm512_test_epi32_mask(e, e), mixed);
    }
    if (x == w) return;
    // The last pixels of the row through masks: nothing past the row is
    // read or written, and their alpha reads as 0.
    const auto inside = static_cast<__mmask16>((1u << (w - x)) - 1);
    const __m512i e = scaledAlpha(
        _mm512_castsi512_si128(_mm512_maskz_loadu_epi8(static_cast<__mmask64>(inside), alpha + x)), scale);
    const __m512i mixed = mix16(_mm512_maskz_loadu_epi32(inside, src + x), _mm512_maskz_loadu_epi32(inside, dst + x), e);
    _mm512_mask_storeu_epi32(dst + x, _mm512_test_epi32_mask(e, e), mixed);
}

// The alpha bytes of sixteen pixels in both 16-bit halves of each pixel's
// lane, from the sixteen bytes repeated in every 128-bit quarter.
KERNEL_AVX512 inline __m512i spreadAlpha(__m512i repeated) {
    const __m512i order = _mm512_set_epi32(0x800F800F, 0x800E800E, 0x800D800D, 0x800C800C, 0x800B800B, 0x800A800A,
                                           0x80098009, 0x80088008, 0x80078007, 0x80068006, 0x80058005, 0x80048004,
                                           0x80038003, 0x80028002, 0x80018001, 0x80008000);
    return _mm512_shuffle_epi8(repeated, order);
}

// Sixteen pixels of a row under the layers' blends, kept from the first
// layer to the last as their blue and red (even) and green and fourth
// (odd) 16-bit lanes. Each layer mixes the lanes as mix16 does, with
// doubled weight 0 where its alpha is 0, which keeps them; once all are
// drawn, a pixel that some layer mixed gets fourth byte 0 and the others
// are left as they were.
struct LayerPixels16 {
    __m512i even, odd;
    __mmask32 mixed;
};

KERNEL_AVX512 inline void blendLayer16(LayerPixels16& p, __m512i s, __m512i repeatedAlpha, pf::DWORD scale) {
    __m512i e = spreadAlpha(repeatedAlpha);
    // scale × v ≤ 256 × 255 fits a 16-bit lane.
    if (scale < 256) {
        e = _mm512_srli_epi16(_mm512_mullo_epi16(e, _mm512_set1_epi16(static_cast<short>(scale))), 8);
    }
    const __mmask32 shown = _mm512_test_epi16_mask(e, e);
    p.mixed |= shown;
    const __m512i doubled = _mm512_maskz_add_epi16(shown, _mm512_add_epi16(e, e), _mm512_set1_epi16(2));
    p.even = lerpLanes(_mm512_and_si512(s, _mm512_set1_epi32(0x00FF00FF)), p.even, doubled);
    p.odd = lerpLanes(_mm512_srli_epi16(s, 8), p.odd, doubled);
}

KERNEL_AVX512 inline LayerPixels16 splitPixels16(__m512i d) {
    return {_mm512_and_si512(d, _mm512_set1_epi32(0x00FF00FF)), _mm512_srli_epi16(d, 8), 0};
}

KERNEL_AVX512 inline __m512i joinPixels16(const LayerPixels16& p, __m512i d) {
    const __m512i colour = _mm512_set1_epi32(0x00FFFFFF);
    return _mm512_mask_mov_epi16(d, p.mixed,
                                 _mm512_ternarylogic_epi32(p.even, _mm512_slli_epi16(p.odd, 8), colour, kOrThenAnd));
}

// The layers' blends of a row sixteen pixels at a time, the pixels kept in
// registers from the first layer to the last (LayerPixels16), with the
// bytes of alphaBlendAvx512 for each layer in turn. Each layer's next
// sixteen pixels and next line of alpha are asked for while these are
// mixed: with many layers the processor's window does not reach the next
// group's loads, and its own prefetch does not follow loads that hop from
// layer to layer. Past the row's end the requests fetch pixels that no one
// blends, which costs only the request.
KERNEL_AVX512 void alphaBlendLayersAvx512(pf::DWORD* dst, const pf::DWORD* under, const AlphaLayer* layers,
                                          int count, int w) {
    const AlphaLayer* const end = layers + count;
    int x = 0;
    for (; x + kGroup <= w; x += kGroup) {
        const __m512i d = _mm512_loadu_si512(under + x);
        LayerPixels16 p = splitPixels16(d);
        for (const AlphaLayer* layer = layers; layer != end; ++layer) {
            _mm_prefetch(reinterpret_cast<const char*>(layer->src + x + kGroup), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(layer->alpha + x + kLayerAlphaAhead), _MM_HINT_T0);
            const __m128i alpha = _mm_loadu_si128(reinterpret_cast<const __m128i*>(layer->alpha + x));
            blendLayer16(p, _mm512_loadu_si512(layer->src + x), _mm512_broadcast_i32x4(alpha), layer->scale);
        }
        _mm512_storeu_si512(dst + x, joinPixels16(p, d));
    }
    if (x == w) return;
    // The last pixels of the row through masks: nothing past the row is
    // read or written, and their alpha reads as 0.
    const auto inside = static_cast<__mmask16>((1u << (w - x)) - 1);
    const __m512i d = _mm512_maskz_loadu_epi32(inside, under + x);
    LayerPixels16 p = splitPixels16(d);
    for (const AlphaLayer* layer = layers; layer != end; ++layer) {
        const __m128i alpha =
            _mm512_castsi512_si128(_mm512_maskz_loadu_epi8(static_cast<__mmask64>(inside), layer->alpha + x));
        blendLayer16(p, _mm512_maskz_loadu_epi32(inside, layer->src + x), _mm512_broadcast_i32x4(alpha), layer->scale);
    }
    _mm512_mask_storeu_epi32(dst + x, inside, joinPixels16(p, d));
}

// The AVX2 form's kernels, called through its table when they are called:
// the tables are constants of other files, not yet there while this one's
// is made.
void maskAlphaBlendForward(pf::DWORD* dst, const pf::DWORD* src, const pf::BYTE* alpha, const pf::BYTE* mask, int w,
                           pf::DWORD o1) {
    kAvx2RowKernels.maskAlphaBlend(dst, src, alpha, mask, w, o1);
}
void levelBlendForward(pf::DWORD* dst, const pf::DWORD* src, int w, int level) {
    kAvx2RowKernels.levelBlend(dst, src, w, level);
}
void interpolateRowForward(pf::DWORD* out, const pf::DWORD* row, const pf::DWORD* positions, const pf::DWORD* plan,
                           int paired, int count) {
    kAvx2RowKernels.interpolateRow(out, row, positions, plan, paired, count);
}
std::size_t planSizeForward(int count) { return kAvx2RowKernels.planSize(count); }
void makePlanForward(pf::DWORD* plan, const pf::DWORD* positions, int paired) {
    kAvx2RowKernels.makePlan(plan, positions, paired);
}
void mixRowsForward(pf::DWORD* out, const pf::DWORD* a, const pf::DWORD* b, pf::DWORD f, int count) {
    kAvx2RowKernels.mixRows(out, a, b, f, count);
}

}  // namespace

const RowKernels kAvx512RowKernels{"avx512",
                                   alphaBlendAvx512,
                                   alphaBlendLayersAvx512,
                                   maskAlphaBlendForward,
                                   levelBlendForward,
                                   interpolateRowForward,
                                   planSizeForward,
                                   makePlanForward,
                                   mixRowsForward};

}  // namespace surface
