// The baseline form of the row kernels: SSE2, four pixels at a time in
// 16-bit lanes. Groups of four pixels that are all clear are skipped and,
// at full opacity, groups that are all opaque are copied; the pixels left
// over at the end of a row go through the single-pixel formulas of
// surface/PixelMix.h.
//
// Every mix computes (s × w + d × (256 − w)) >> 8 as
// d + floor((s − d) × w / 256), one signed multiplication of 16-bit lanes
// whose high half is the quotient: (s − d) × 128 and 2w both fit 16 bits and
// their product is (s − d) × w × 256, so the high half is exact. Weights are
// therefore kept doubled.
#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "surface/PixelMix.h"
#include "surface/RowKernels.h"

namespace surface {

namespace {

constexpr int kGroup = 4;
constexpr std::uint32_t kClear = 0;
constexpr std::uint32_t kOpaque = 0xFFFFFFFF;

__m128i load4(const pf::DWORD* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

void store4(pf::DWORD* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

std::uint32_t fourBytes(const pf::BYTE* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Four bytes as the low 16 bits of four 32-bit lanes.
__m128i byteLanes(std::uint32_t four) {
    const __m128i zero = _mm_setzero_si128();
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), zero), zero);
}

// Each pixel's weight (the low 16 bits of its 32-bit lane) in the four
// 16-bit lanes of its channels: pixels 0 and 1 in low, 2 and 3 in high.
void spreadWeights(__m128i weights, __m128i& low, __m128i& high) {
    const __m128i pairs = _mm_shufflehi_epi16(_mm_shufflelo_epi16(weights, 0xA0), 0xA0);
    low = _mm_unpacklo_epi32(pairs, pairs);
    high = _mm_unpackhi_epi32(pairs, pairs);
}

// (s × w + d × (256 − w)) >> 8 on eight 16-bit lanes, given 2w.
__m128i lerpLanes(__m128i s, __m128i d, __m128i doubled) {
    return _mm_add_epi16(d, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(s, d), 7), doubled));
}

// The doubled weights of four pixels from their weights w (0..256, the
// low 16 bits of each 32-bit lane).
__m128i doubledWeights(__m128i weights) { return _mm_slli_epi32(weights, 1); }

// Four pixels mixed with their doubled weights: the pixels that `none`
// marks keep all four bytes (their weight is 0), the others get fourth
// byte 0.
__m128i mix4(__m128i s, __m128i d, __m128i doubled, __m128i none) {
    const __m128i zero = _mm_setzero_si128();
    __m128i low;
    __m128i high;
    spreadWeights(doubled, low, high);
    const __m128i mixed = _mm_packus_epi16(lerpLanes(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), low),
                                           lerpLanes(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), high));
    return _mm_and_si128(mixed, _mm_or_si128(none, _mm_set1_epi32(0x00FFFFFF)));
}

void alphaBlendSse2(pf::DWORD* dst, const pf::DWORD* src, const pf::BYTE* alpha, int w, pf::DWORD scale) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i two = _mm_set1_epi32(2);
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
        // scale × v ≤ 256 × 255 fits the low 16 bits of each lane.
        if (!full) e = _mm_srli_epi32(_mm_mullo_epi16(e, scaleLanes), 8);
        // Weight e + 1, doubled; none where e is 0.
        const __m128i none = _mm_cmpeq_epi32(e, zero);
        const __m128i doubled = _mm_andnot_si128(none, _mm_add_epi32(_mm_slli_epi32(e, 1), two));
        store4(dst + x, mix4(load4(src + x), load4(dst + x), doubled, none));
    }
    for (; x < w; ++x) {
        const pf::DWORD e = (scale * alpha[x]) >> 8;
        if (e != 0) dst[x] = alphaPixel(src[x], dst[x], e);
    }
}

void maskAlphaBlendSse2(pf::DWORD* dst, const pf::DWORD* src, const pf::BYTE* alpha, const pf::BYTE* mask, int w,
                        pf::DWORD o1) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi32(1);
    const __m128i opacity = _mm_set1_epi32(static_cast<int>(o1));
    int x = 0;
    for (; x + kGroup <= w; x += kGroup) {
        const std::uint32_t m = fourBytes(mask + x);
        const std::uint32_t v = fourBytes(alpha + x);
        if (m == kClear || v == kClear) continue;
        // (m + 1) × v ≤ 65,280 fits 16 bits; the high half of its product
        // with o1 ≤ 256 is the weight.
        const __m128i p = _mm_mullo_epi16(_mm_add_epi32(byteLanes(m), one), byteLanes(v));
        const __m128i weights = _mm_mulhi_epu16(p, opacity);
        store4(dst + x,
               mix4(load4(src + x), load4(dst + x), doubledWeights(weights), _mm_cmpeq_epi32(weights, zero)));
    }
    for (; x < w; ++x) {
        const pf::DWORD weight = ((pf::DWORD{mask[x]} + 1) * alpha[x] * o1) >> 16;
        if (weight != 0) dst[x] = mixPixel(src[x], dst[x], weight);
    }
}

void levelBlendSse2(pf::DWORD* dst, const pf::DWORD* src, int w, int level) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i sourceWeight = _mm_set1_epi16(static_cast<short>(level));
    const __m128i destinationWeight = _mm_set1_epi16(static_cast<short>(16 - level));
    auto blendLanes = [&](__m128i s, __m128i d) {
        return _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(d, destinationWeight), _mm_mullo_epi16(s, sourceWeight)), 4);
    };
    int x = 0;
    for (; x + kGroup <= w; x += kGroup) {
        const __m128i s = load4(src + x);
        const __m128i d = load4(dst + x);
        const __m128i low = blendLanes(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i high = blendLanes(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        store4(dst + x, _mm_packus_epi16(low, high));
    }
    for (; x < w; ++x) dst[x] = levelWord(src[x], dst[x], level);
}

// The pixel at the position's index and its right neighbour, as one
// 64-bit half.
__m128i pairAt(const pf::DWORD* row, pf::DWORD position) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + (position >> 8)));
}

// The baseline reads the positions alone: its plan is empty.
std::size_t planSizeSse2(int) { return 0; }

void makePlanSse2(pf::DWORD*, const pf::DWORD*, int) {}

void interpolateRowSse2(pf::DWORD* out, const pf::DWORD* row, const pf::DWORD* positions, const pf::DWORD*,
                        int paired, int count) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i fraction = _mm_set1_epi32(0xFF);
    int x = 0;
    for (; x + kGroup <= paired; x += kGroup) {
        const __m128i first = _mm_unpacklo_epi64(pairAt(row, positions[x]), pairAt(row, positions[x + 1]));
        const __m128i second = _mm_unpacklo_epi64(pairAt(row, positions[x + 2]), pairAt(row, positions[x + 3]));
        // The left pixels of the four pairs, and their right neighbours.
        const __m128i a = _mm_castps_si128(
            _mm_shuffle_ps(_mm_castsi128_ps(first), _mm_castsi128_ps(second), _MM_SHUFFLE(2, 0, 2, 0)));
        const __m128i b = _mm_castps_si128(
            _mm_shuffle_ps(_mm_castsi128_ps(first), _mm_castsi128_ps(second), _MM_SHUFFLE(3, 1, 3, 1)));
        __m128i low;
        __m128i high;
        spreadWeights(doubledWeights(_mm_and_si128(load4(positions + x), fraction)), low, high);
        store4(out + x, _mm_packus_epi16(lerpLanes(_mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(a, zero), low),
                                         lerpLanes(_mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(a, zero), high)));
    }
    for (; x < count; ++x) {
        const pf::DWORD position = positions[x];
        const pf::DWORD* p = row + (position >> 8);
        const pf::DWORD f = position & 0xFF;
        out[x] = f == 0 || x >= paired ? p[0] : mixWord(p[1], p[0], f);
    }
}

void mixRowsSse2(pf::DWORD* out, const pf::DWORD* a, const pf::DWORD* b, pf::DWORD f, int count) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i weight = _mm_set1_epi16(static_cast<short>(2 * f));
    int x = 0;
    for (; x + kGroup <= count; x += kGroup) {
        const __m128i va = load4(a + x);
        const __m128i vb = load4(b + x);
        store4(out + x,
               _mm_packus_epi16(lerpLanes(_mm_unpacklo_epi8(vb, zero), _mm_unpacklo_epi8(va, zero), weight),
                                lerpLanes(_mm_unpackhi_epi8(vb, zero), _mm_unpackhi_epi8(va, zero), weight)));
    }
    for (; x < count; ++x) out[x] = mixWord(b[x], a[x], f);
}

}  // namespace

const RowKernels kSse2RowKernels{"sse2",
                                 alphaBlendSse2,
                                 alphaBlendEachLayer<alphaBlendSse2>,
                                 maskAlphaBlendSse2,
                                 levelBlendSse2,
                                 interpolateRowSse2,
                                 planSizeSse2,
                                 makePlanSse2,
                                 mixRowsSse2};

}  // namespace surface
