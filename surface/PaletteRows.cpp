#include "surface/PaletteRows.h"

#include <algorithm>

#include "surface/LevelTable.h"

namespace surface {

namespace {

constexpr pf::DWORD kFullWeight = 256;
constexpr int kLevelPlaneTop = kOpaqueLevel;

// The mix weight of a level 0..16.
constexpr pf::DWORD levelWeight(int level) { return static_cast<pf::DWORD>(level) * 16; }

// The mix weight of an alpha value 0..255: none for 0, else v + 1.
constexpr pf::DWORD valueWeight(pf::DWORD value) { return value == 0 ? 0 : value + 1; }

// A level-plane byte, levels above 16 taken as 16.
constexpr int planeLevel(pf::BYTE a) { return std::min<int>(a, kLevelPlaneTop); }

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
    const ColorWords& c = *b.colors;
    const pf::DWORD ws = levelWeight(level);
    forEachPixel(b, [](int) {}, [&](pf::DWORD& d, pf::BYTE i, int) {
        if (i != key) d = mixWord(c[i], d, ws);
    });
}

void alphaPaletteRows(const PaletteBlock& b, PlaneRows alpha, bool values, int level) {
    level = clampLevel(level);
    if (level == 0) return;
    const ColorWords& c = *b.colors;
    const pf::BYTE* a = nullptr;
    const auto row = [&](int i) { a = alpha[i]; };
    if (values) {
        const int top = 16 * level;
        forEachPixel(b, row, [&](pf::DWORD& d, pf::BYTE i, int x) {
            const pf::DWORD w = valueWeight(static_cast<pf::DWORD>(std::min<int>(a[x], top)));
            if (w != 0) d = mixWord(c[i], d, w);
        });
        return;
    }
    forEachPixel(b, row, [&](pf::DWORD& d, pf::BYTE i, int x) {
        const int w = std::min(planeLevel(a[x]), level);
        if (w == kOpaqueLevel) {
            d = c[i];
        } else if (w != 0) {
            d = mixWord(c[i], d, levelWeight(w));
        }
    });
}

void nibblePaletteRows(const PaletteBlock& b, int level, int key) {
    level = clampLevel(level);
    if (level == 0) return;
    const ColorWords& c = *b.colors;
    forEachPixel(b, [](int) {}, [&](pf::DWORD& d, pf::BYTE i, int) {
        if (i == key) return;
        const int w = i >= 128 ? level : std::min((i & 0x0F) + 1, level);
        d = w == kOpaqueLevel ? c[i] : mixWord(c[i], d, levelWeight(w));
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
    const ColorWords& c = *b.colors;
    if (mask.top == nullptr) {
        const pf::DWORD k = levelWeight(level);
        forEachPixel(b, [](int) {}, [&](pf::DWORD& d, pf::BYTE i, int) { d = addWord(c[i], d, k); });
        return;
    }
    const pf::BYTE* m = nullptr;
    forEachPixel(b, [&](int i) { m = mask[i]; }, [&](pf::DWORD& d, pf::BYTE i, int x) {
        const auto k = static_cast<pf::DWORD>((level * (m[x] + 1)) >> 4);
        d = addWord(c[i], d, k);
    });
}

void maskAlphaPaletteRows(const PaletteBlock& b, PlaneRows alpha, bool values, PlaneRows mask,
                          PlaneRows switches, int level) {
    level = clampLevel(level);
    const ColorWords& c = *b.colors;
    const pf::BYTE* a = nullptr;
    const pf::BYTE* m = nullptr;
    const pf::BYTE* q = nullptr;
    const auto row = [&](int i) {
        a = alpha[i];
        m = mask.top != nullptr ? mask[i] : nullptr;
        q = switches.top != nullptr ? switches[i] : nullptr;
    };
    const auto levelAt = [&](int x) { return q != nullptr && q[x] != 0 ? kOpaqueLevel : level; };
    const auto maskAt = [&](int x) { return pf::DWORD{m != nullptr ? m[x] : kAbsentMask} + 1; };
    if (values) {
        forEachPixel(b, row, [&](pf::DWORD& d, pf::BYTE i, int x) {
            const pf::DWORD e = maskAt(x) * a[x];
            const pf::DWORD w = (e * 16 * static_cast<pf::DWORD>(levelAt(x))) >> 16;
            if (w != 0) d = mixWord(c[i], d, valueWeight(w));
        });
        return;
    }
    forEachPixel(b, row, [&](pf::DWORD& d, pf::BYTE i, int x) {
        const pf::DWORD e = maskAt(x) * static_cast<pf::DWORD>(planeLevel(a[x]));
        const auto w = static_cast<int>((e * static_cast<pf::DWORD>(levelAt(x))) >> 12);
        if (w != 0) d = mixWord(c[i], d, levelWeight(w));
    });
}

void maskLevelPaletteRows(const PaletteBlock& b, PlaneRows mask, int level, int key) {
    level = clampLevel(level);
    if (level == 0) return;
    const ColorWords& c = *b.colors;
    const pf::BYTE* m = nullptr;
    forEachPixel(b, [&](int i) { m = mask[i]; }, [&](pf::DWORD& d, pf::BYTE i, int x) {
        if (m[x] == 0 || i == key) return;
        const auto w = static_cast<pf::DWORD>((m[x] * level) >> 4);
        if (w != 0) d = mixWord(c[i], d, valueWeight(w));
    });
}

}  // namespace surface
