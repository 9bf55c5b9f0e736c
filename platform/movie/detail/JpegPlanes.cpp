#include "platform/movie/detail/JpegPlanes.h"

#include <immintrin.h>

#include <cstdint>

namespace platform::detail {

namespace {

constexpr LONG kJpegGroup = 16;

BYTE jpegLuma(const BYTE* p) {
    return static_cast<BYTE>(static_cast<std::uint16_t>(p[2] * 77 + p[1] * 150 + p[0] * 29 + 128) >> 8);
}

// The sums of a block's four pixels: their rounded means, then the colour
// differences, each within 16 bits.
void jpegChroma(int r, int g, int b, BYTE& blue, BYTE& red) {
    r = (r + 2) >> 2;
    g = (g + 2) >> 2;
    b = (b + 2) >> 2;
    blue = static_cast<BYTE>(static_cast<std::uint16_t>(b * 128 - r * 43 - g * 85 + 32895) >> 8);
    red = static_cast<BYTE>(static_cast<std::uint16_t>(r * 128 - g * 107 - b * 21 + 32895) >> 8);
}

// The pixels from column `from` (even) on, one at a time.
template <int kBytes>
void jpegYuvTail(const BYTE* upper, const BYTE* lower, BYTE* lumaUpper, BYTE* lumaLower, BYTE* cb, BYTE* cr,
                 LONG from, LONG width) {
    const LONG pairs = width / 2;
    for (LONG x = from / 2; x < pairs; ++x) {
        const BYTE* a = upper + 2 * x * kBytes;
        const BYTE* b = lower + 2 * x * kBytes;
        lumaUpper[2 * x] = jpegLuma(a);
        lumaUpper[2 * x + 1] = jpegLuma(a + kBytes);
        lumaLower[2 * x] = jpegLuma(b);
        lumaLower[2 * x + 1] = jpegLuma(b + kBytes);
        jpegChroma(a[2] + a[kBytes + 2] + b[2] + b[kBytes + 2], a[1] + a[kBytes + 1] + b[1] + b[kBytes + 1],
                   a[0] + a[kBytes] + b[0] + b[kBytes], cb[x], cr[x]);
    }
    if (width % 2 != 0) {
        const BYTE* a = upper + 2 * pairs * kBytes;
        const BYTE* b = lower + 2 * pairs * kBytes;
        lumaUpper[2 * pairs] = jpegLuma(a);
        lumaLower[2 * pairs] = jpegLuma(b);
        jpegChroma(2 * (a[2] + b[2]), 2 * (a[1] + b[1]), 2 * (a[0] + b[0]), cb[pairs], cr[pairs]);
    }
}

#define JPEG_AVX2 __attribute__((target("avx2")))

JPEG_AVX2 inline __m256i loadPixels(const BYTE* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

// Blue and red of eight pixels as the 16-bit halves of their 32-bit lanes.
JPEG_AVX2 inline __m256i blueRed(__m256i pixels) { return _mm256_and_si256(pixels, _mm256_set1_epi32(0x00FF00FF)); }

// Green of eight pixels in the low half of their lanes, the high half 0.
JPEG_AVX2 inline __m256i green(__m256i pixels) {
    return _mm256_and_si256(_mm256_srli_epi32(pixels, 8), _mm256_set1_epi32(0xFF));
}

// The luma of eight pixels, one a 32-bit lane.
JPEG_AVX2 inline __m256i luma8(__m256i pixels) {
    const __m256i sum = _mm256_add_epi32(_mm256_madd_epi16(blueRed(pixels), _mm256_set1_epi32(77 << 16 | 29)),
                                         _mm256_madd_epi16(green(pixels), _mm256_set1_epi32(150)));
    return _mm256_srli_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(128)), 8);
}

// The sums of horizontal pairs of lanes: a's pixels 0..7, then b's, as
// blocks 0..7 in order.
JPEG_AVX2 inline __m256i pairSums(__m256i a, __m256i b) {
    const __m256 fa = _mm256_castsi256_ps(a);
    const __m256 fb = _mm256_castsi256_ps(b);
    // Within each 128-bit half: a's two pairs, then b's.
    const __m256i sums = _mm256_add_epi16(_mm256_castps_si256(_mm256_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0))),
                                          _mm256_castps_si256(_mm256_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1))));
    return _mm256_permute4x64_epi64(sums, _MM_SHUFFLE(3, 1, 2, 0));
}

// (c0 c1) as the low and high 16 bits of every 32-bit lane.
constexpr int jpegCoefficients(int low, int high) { return static_cast<int>((high & 0xFFFF) << 16 | (low & 0xFFFF)); }

// Sixteen columns of the two rows: sixteen luma bytes a row, eight of each
// chroma. The fourth byte of each pixel is never read into a sum.
JPEG_AVX2 void jpegYuvGroup(const BYTE* upper, const BYTE* lower, BYTE* lumaUpper, BYTE* lumaLower, BYTE* cb,
                            BYTE* cr) {
    const __m256i u0 = loadPixels(upper);
    const __m256i u1 = loadPixels(upper + 32);
    const __m256i l0 = loadPixels(lower);
    const __m256i l1 = loadPixels(lower + 32);
    // The packs work within 128-bit halves: their dwords come out as
    // u0 0-3, u1 0-3, l0 0-3, l1 0-3, u0 4-7, ... and go back in order.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const __m256i luma = _mm256_permutevar8x32_epi32(
        _mm256_packus_epi16(_mm256_packs_epi32(luma8(u0), luma8(u1)), _mm256_packs_epi32(luma8(l0), luma8(l1))),
        order);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lumaUpper), _mm256_castsi256_si128(luma));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lumaLower), _mm256_extracti128_si256(luma, 1));
    // Every channel's sum of four pixels stays below 1024: blue and red
    // add in 16-bit halves, green in whole lanes.
    const __m256i blueRedSums = pairSums(_mm256_add_epi16(blueRed(u0), blueRed(l0)),
                                         _mm256_add_epi16(blueRed(u1), blueRed(l1)));
    const __m256i greenSums = pairSums(_mm256_add_epi16(green(u0), green(l0)), _mm256_add_epi16(green(u1), green(l1)));
    const __m256i blueRedMeans = _mm256_srli_epi16(_mm256_add_epi16(blueRedSums, _mm256_set1_epi16(2)), 2);
    const __m256i greenMeans = _mm256_srli_epi32(_mm256_add_epi32(greenSums, _mm256_set1_epi32(2)), 2);
    // Both differences lie within 255..65535 before the shift.
    const __m256i offset = _mm256_set1_epi32(32895);
    const __m256i blue = _mm256_add_epi32(
        _mm256_add_epi32(_mm256_madd_epi16(blueRedMeans, _mm256_set1_epi32(jpegCoefficients(128, -43))),
                         _mm256_madd_epi16(greenMeans, _mm256_set1_epi32(jpegCoefficients(-85, 0)))),
        offset);
    const __m256i red = _mm256_add_epi32(
        _mm256_add_epi32(_mm256_madd_epi16(blueRedMeans, _mm256_set1_epi32(jpegCoefficients(-21, 128))),
                         _mm256_madd_epi16(greenMeans, _mm256_set1_epi32(jpegCoefficients(-107, 0)))),
        offset);
    const __m256i chroma16 = _mm256_packs_epi32(_mm256_srli_epi32(blue, 8), _mm256_srli_epi32(red, 8));
    const __m128i chroma = _mm256_castsi256_si128(
        _mm256_permutevar8x32_epi32(_mm256_packus_epi16(chroma16, chroma16), order));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(cb), chroma);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(cr), _mm_srli_si128(chroma, 8));
}

// The groups of sixteen columns; the columns left over are the caller's.
// The next rows' line at each group's column is asked for while these are
// read: the processor's own prefetch, left alone, brings a picture's rows
// from memory at much less than the pace they are converted at.
JPEG_AVX2 LONG jpegYuvGroups(const BYTE* upper, const BYTE* lower, const BYTE* nextUpper, const BYTE* nextLower,
                             BYTE* lumaUpper, BYTE* lumaLower, BYTE* cb, BYTE* cr, LONG width) {
    LONG x = 0;
    for (; x + kJpegGroup <= width; x += kJpegGroup) {
        if (nextUpper != nullptr) {
            _mm_prefetch(reinterpret_cast<const char*>(nextUpper + 4 * x), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(nextLower + 4 * x), _MM_HINT_T0);
        }
        jpegYuvGroup(upper + 4 * x, lower + 4 * x, lumaUpper + x, lumaLower + x, cb + x / 2, cr + x / 2);
    }
    return x;
}

bool jpegHasAvx2() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

}  // namespace

void jpegYuvRows(const BYTE* upper, const BYTE* lower, int bytesPerPixel, const BYTE* nextUpper,
                 const BYTE* nextLower, BYTE* lumaUpper, BYTE* lumaLower, BYTE* cb, BYTE* cr, LONG width) {
    if (bytesPerPixel == 3) {
        jpegYuvTail<3>(upper, lower, lumaUpper, lumaLower, cb, cr, 0, width);
        return;
    }
    const LONG done = jpegHasAvx2() ? jpegYuvGroups(upper, lower, nextUpper, nextLower, lumaUpper, lumaLower, cb, cr, width)
                                    : 0;
    jpegYuvTail<4>(upper, lower, lumaUpper, lumaLower, cb, cr, done, width);
}

}  // namespace platform::detail
