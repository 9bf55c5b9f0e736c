#include "platform/gdi/detail/CoverageBlend.h"

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "platform/gdi/detail/GdiColor.h"

namespace platform::font {

namespace {

// One pixel of blendCoverageRow.
void blendPixel(BYTE* p, BYTE coverage, DWORD colour) {
    if (coverage == 0) return;
    if (coverage == 255) {
        gdi::store32(p, colour & 0x00FFFFFF);
        return;
    }
    const DWORD under = gdi::load32(p);
    DWORD out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((under >> shift) & 0xFF);
        const int s = static_cast<int>((colour >> shift) & 0xFF);
        const int v = d + ((s - d) * coverage + 127) / 255;
        out |= static_cast<DWORD>(v) << shift;
    }
    gdi::store32(p, out);
}

// y / 255 rounded down, for y below 65,280, on 16-bit lanes.
inline __m128i divideBy255(__m128i y) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(y, _mm_set1_epi16(1)), _mm_srli_epi16(y, 8)), 8);
}

// Two pixels' bytes on 16-bit lanes: d + q(up) - q(down), where up and
// down are s - d and d - s cut at 0 and q takes the quotient of blendPixel
// toward zero: ((up × c + 127) / 255, or (down × c - 127) / 255 cut at 0.
inline __m128i mixHalf(__m128i up, __m128i down, __m128i coverage, __m128i d) {
    const __m128i bias = _mm_set1_epi16(127);
    const __m128i raised = divideBy255(_mm_adds_epu16(_mm_mullo_epi16(up, coverage), bias));
    const __m128i lowered = divideBy255(_mm_subs_epu16(_mm_mullo_epi16(down, coverage), bias));
    return _mm_sub_epi16(_mm_add_epi16(d, raised), lowered);
}

}  // namespace

void blendCoverageRow(BYTE* row, const BYTE* coverage, int count, DWORD colour) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i s = _mm_set1_epi32(static_cast<int>(colour & 0x00FFFFFF));
    const __m128i colourBytes = _mm_set1_epi32(0x00FFFFFF);
    const __m128i opaque = _mm_set1_epi32(-1);
    int x = 0;
    // Four pixels at a time, with the arithmetic of blendPixel.
    for (; x + 4 <= count; x += 4) {
        std::uint32_t four;
        std::memcpy(&four, coverage + x, 4);
        if (four == 0) continue;
        __m128i c = _mm_cvtsi32_si128(static_cast<int>(four));
        c = _mm_unpacklo_epi8(c, c);
        c = _mm_unpacklo_epi16(c, c);  // each coverage in all four bytes of its pixel
        BYTE* p = row + 4 * x;
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i up = _mm_subs_epu8(s, d);
        const __m128i down = _mm_subs_epu8(d, s);
        const __m128i low = mixHalf(_mm_unpacklo_epi8(up, zero), _mm_unpacklo_epi8(down, zero),
                                    _mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i high = mixHalf(_mm_unpackhi_epi8(up, zero), _mm_unpackhi_epi8(down, zero),
                                     _mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(d, zero));
        __m128i out = _mm_and_si128(_mm_packus_epi16(low, high), colourBytes);
        const __m128i full = _mm_cmpeq_epi32(c, opaque);
        const __m128i none = _mm_cmpeq_epi32(c, zero);
        out = _mm_or_si128(_mm_and_si128(full, s), _mm_andnot_si128(full, out));
        out = _mm_or_si128(_mm_and_si128(none, d), _mm_andnot_si128(none, out));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), out);
    }
    for (; x < count; ++x) blendPixel(row + 4 * x, coverage[x], colour);
}

}  // namespace platform::font
