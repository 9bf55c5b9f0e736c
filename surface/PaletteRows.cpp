#include "surface/PaletteRows.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "surface/LevelTable.h"

namespace surface {

namespace {

constexpr pf::DWORD kFullWeight = 256;

// The mix weight of a level 0..16.
constexpr pf::DWORD levelWeight(int level) { return static_cast<pf::DWORD>(level) * 16; }

// The mix weight of an alpha value 0..255: none for 0, else v + 1.
constexpr pf::DWORD valueWeight(pf::DWORD value) { return value == 0 ? 0 : value + 1; }

// A level-plane byte, levels above 16 taken as 16.
constexpr int planeLevel(pf::BYTE a) { return std::min<int>(a, kOpaqueLevel); }

// Every byte of d plus (s × k) >> 8, each stopping at 255.
inline pf::DWORD addWord(pf::DWORD s, pf::DWORD d, pf::DWORD k) {
    const pf::DWORD even = ((s & 0x00FF00FF) * k >> 8) & 0x00FF00FF;
    const pf::DWORD odd = (((s >> 8) & 0x00FF00FF) * k) & 0xFF00FF00;
    const pf::DWORD a = even | odd;
    // Bytewise add: the low seven bits of each byte add without reaching
    // the next byte; the top bits are added by XOR and their carries found.
    pf::DWORD sum = (d & 0x7F7F7F7F) + (a & 0x7F7F7F7F);
    const pf::DWORD tops = (d ^ a) & 0x80808080;
    const pf::DWORD carries = ((d & a) | (tops & sum)) & 0x80808080;
    sum ^= tops;
    return sum | ((carries >> 7) * 0xFF);
}

// The index-as-opacity step of one colour byte at bit position shift.
inline pf::DWORD opacityByte(pf::DWORD s, pf::DWORD d, int k, int shift) {
    const int sb = static_cast<int>((s >> shift) & 0xFF);
    const int db = static_cast<int>((d >> shift) & 0xFF);
    return static_cast<pf::DWORD>(db + (sb - db) * k / 256) << shift;
}

// Walks the block calling draw (destination pixel, source index, column) for
// every pixel of every row; row is called first with the row's number.
template <class Row, class Draw>
void forEachPixel(const PaletteBlock& b, Row row, Draw draw) {
    for (int i = 0; i < b.h; ++i) {
        pf::DWORD* to = b.dst[i];
        const pf::BYTE* from = b.src[i];
        row(i);
        for (int x = 0; x < b.w; ++x) draw(to[x], from[x], x);
    }
}

// Full byte for a plane that is absent.
constexpr pf::BYTE kAbsentMask = 255;

constexpr int kLanePixels = 4;

// One row mixed pixel by pixel with its weight (0..256): weight 0 leaves the
// pixel exactly, 256 gives the colour-table entry exactly. Four pixels at a
// time in 16-bit lanes (SSE2, present on every x86-64 processor), the rest
// through mixWord: the same arithmetic.
void mixRow(pf::DWORD* dst, const pf::BYTE* src, const std::uint16_t* weight, int w, const ColorWords& c) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(static_cast<short>(kFullWeight));
    const auto mixLanes = [&](__m128i s, __m128i d, __m128i ws) {
        // s × ws + d × (256 − ws) stays below 65,536.
        const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(s, ws), _mm_mullo_epi16(d, _mm_sub_epi16(full, ws)));
        return _mm_srli_epi16(sum, 8);
    };
    int x = 0;
    for (; x + kLanePixels <= w; x += kLanePixels) {
        const __m128i s = _mm_set_epi32(static_cast<int>(c[src[x + 3]]), static_cast<int>(c[src[x + 2]]),
                                        static_cast<int>(c[src[x + 1]]), static_cast<int>(c[src[x]]));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
        const __m128i four = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weight + x));
        const __m128i pairs = _mm_unpacklo_epi16(four, four);
        const __m128i low = mixLanes(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero),
                                     _mm_unpacklo_epi32(pairs, pairs));
        const __m128i high = mixLanes(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero),
                                      _mm_unpackhi_epi32(pairs, pairs));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_packus_epi16(low, high));
    }
    for (; x < w; ++x) dst[x] = mixWord(c[src[x]], dst[x], weight[x]);
}

// Every row of the block mixed with the weights that weigh (row, weights)
// writes for it.
template <class Weigh>
void mixRows(const PaletteBlock& b, Weigh weigh) {
    std::vector<std::uint16_t> weights(static_cast<std::size_t>(b.w));
    for (int i = 0; i < b.h; ++i) {
        weigh(i, weights.data());
        mixRow(b.dst[i], b.src[i], weights.data(), b.w, *b.colors);
    }
}

// One row added pixel by pixel with its factor k (0..256): every byte
// becomes min(255, d + ((s × k) >> 8)). Four pixels at a time, s × k
// staying below 65,536 in 16-bit lanes and the add saturating per byte;
// the rest through addWord: the same arithmetic.
void addRow(pf::DWORD* dst, const pf::BYTE* src, const std::uint16_t* factor, int w, const ColorWords& c) {
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + kLanePixels <= w; x += kLanePixels) {
        const __m128i s = _mm_set_epi32(static_cast<int>(c[src[x + 3]]), static_cast<int>(c[src[x + 2]]),
                                        static_cast<int>(c[src[x + 1]]), static_cast<int>(c[src[x]]));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
        const __m128i four = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(factor + x));
        const __m128i pairs = _mm_unpacklo_epi16(four, four);
        const __m128i low =
            _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi32(pairs, pairs)), 8);
        const __m128i high =
            _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi32(pairs, pairs)), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_adds_epu8(d, _mm_packus_epi16(low, high)));
    }
    for (; x < w; ++x) dst[x] = addWord(c[src[x]], dst[x], factor[x]);
}

// Every row of the block added with the factors that weigh (row, factors)
// writes for it.
template <class Weigh>
void addRows(const PaletteBlock& b, Weigh weigh) {
    std::vector<std::uint16_t> factors(static_cast<std::size_t>(b.w));
    for (int i = 0; i < b.h; ++i) {
        weigh(i, factors.data());
        addRow(b.dst[i], b.src[i], factors.data(), b.w, *b.colors);
    }
}

}  // namespace

ColorWords colorWords(const pf::RGBQUAD* table) {
    ColorWords words{};
    for (int i = 0; i < 256; ++i) {
        const pf::RGBQUAD& e = table[i];
        words[i] = pf::DWORD{e.rgbBlue} | pf::DWORD{e.rgbGreen} << 8 | pf::DWORD{e.rgbRed} << 16 |
                   pf::DWORD{e.rgbReserved} << 24;
    }
    return words;
}

void copyPaletteRows(const PaletteBlock& b, int key) {
    const ColorWords& c = *b.colors;
    forEachPixel(b, [](int) {}, [&](pf::DWORD& d, pf::BYTE i, int) {
        if (i != key) d = c[i];
    });
}

void levelPaletteRows(const PaletteBlock& b, int level, int key) {
    if (level >= kOpaqueLevel) {
        copyPaletteRows(b, key);
        return;
    }
    if (level <= 0) return;
    const auto ws = static_cast<std::uint16_t>(levelWeight(level));
    mixRows(b, [&](int i, std::uint16_t* out) {
        const pf::BYTE* from = b.src[i];
        for (int x = 0; x < b.w; ++x) out[x] = from[x] == key ? 0 : ws;
    });
}

void alphaPaletteRows(const PaletteBlock& b, PlaneRows alpha, bool values, int level) {
    level = clampLevel(level);
    if (level == 0) return;
    if (values) {
        const int top = 16 * level;
        mixRows(b, [&](int i, std::uint16_t* out) {
            const pf::BYTE* a = alpha[i];
            for (int x = 0; x < b.w; ++x) {
                out[x] = static_cast<std::uint16_t>(valueWeight(static_cast<pf::DWORD>(std::min<int>(a[x], top))));
            }
        });
        return;
    }
    mixRows(b, [&](int i, std::uint16_t* out) {
        const pf::BYTE* a = alpha[i];
        for (int x = 0; x < b.w; ++x) out[x] = static_cast<std::uint16_t>(levelWeight(std::min(planeLevel(a[x]), level)));
    });
}

void nibblePaletteRows(const PaletteBlock& b, int level, int key) {
    level = clampLevel(level);
    if (level == 0) return;
    mixRows(b, [&](int i, std::uint16_t* out) {
        const pf::BYTE* from = b.src[i];
        for (int x = 0; x < b.w; ++x) {
            const int c = from[x];
            const int w = c >= 128 ? level : std::min((c & 0x0F) + 1, level);
            out[x] = c == key ? 0 : static_cast<std::uint16_t>(levelWeight(w));
        }
    });
}

void opacityPaletteRows(const PaletteBlock& b, int level) {
    level = clampLevel(level);
    const ColorWords& c = *b.colors;
    forEachPixel(b, [](int) {}, [&](pf::DWORD& d, pf::BYTE i, int) {
        const int k = (level * i) >> 4;
        if (k == 0) return;
        const pf::DWORD s = c[i];
        d = (d & 0xFF000000) | opacityByte(s, d, k, 0) | opacityByte(s, d, k, 8) | opacityByte(s, d, k, 16);
    });
}

void additivePaletteRows(const PaletteBlock& b, PlaneRows mask, int level) {
    level = clampLevel(level);
    if (level == 0) return;
    if (mask.top == nullptr) {
        const auto k = static_cast<std::uint16_t>(levelWeight(level));
        addRows(b, [&](int, std::uint16_t* out) { std::fill_n(out, b.w, k); });
        return;
    }
    addRows(b, [&](int i, std::uint16_t* out) {
        const pf::BYTE* m = mask[i];
        for (int x = 0; x < b.w; ++x) out[x] = static_cast<std::uint16_t>((level * (m[x] + 1)) >> 4);
    });
}

void maskAlphaPaletteRows(const PaletteBlock& b, PlaneRows alpha, bool values, PlaneRows mask,
                          PlaneRows switches, int level) {
    level = clampLevel(level);
    // An absent mask reads as 255 everywhere, an absent switch plane as 0.
    const std::vector<pf::BYTE> fullRow(static_cast<std::size_t>(b.w), kAbsentMask);
    const std::vector<pf::BYTE> offRow(static_cast<std::size_t>(b.w), 0);
    const auto t = static_cast<pf::DWORD>(level);
    mixRows(b, [&](int i, std::uint16_t* out) {
        const pf::BYTE* a = alpha[i];
        const pf::BYTE* m = mask.top != nullptr ? mask[i] : fullRow.data();
        const pf::BYTE* q = switches.top != nullptr ? switches[i] : offRow.data();
        if (values) {
            for (int x = 0; x < b.w; ++x) {
                const pf::DWORD e = (pf::DWORD{m[x]} + 1) * a[x];
                const pf::DWORD scale = q[x] != 0 ? kOpaqueLevel : t;
                out[x] = static_cast<std::uint16_t>(valueWeight((e * 16 * scale) >> 16));
            }
            return;
        }
        for (int x = 0; x < b.w; ++x) {
            const pf::DWORD e = (pf::DWORD{m[x]} + 1) * static_cast<pf::DWORD>(planeLevel(a[x]));
            const pf::DWORD scale = q[x] != 0 ? kOpaqueLevel : t;
            out[x] = static_cast<std::uint16_t>(levelWeight(static_cast<int>((e * scale) >> 12)));
        }
    });
}

void maskLevelPaletteRows(const PaletteBlock& b, PlaneRows mask, int level, int key) {
    level = clampLevel(level);
    if (level == 0) return;
    mixRows(b, [&](int i, std::uint16_t* out) {
        const pf::BYTE* from = b.src[i];
        const pf::BYTE* m = mask[i];
        for (int x = 0; x < b.w; ++x) {
            const bool left = m[x] == 0 || from[x] == key;
            out[x] = left ? 0 : static_cast<std::uint16_t>(valueWeight(static_cast<pf::DWORD>((m[x] * level) >> 4)));
        }
    });
}

}  // namespace surface
