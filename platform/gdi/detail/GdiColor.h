// Colour values between GDI's forms: COLORREF (0x00BBGGRR), colour-table
// entries and 32-bit pixels (0x00RRGGBB), and the match of a colour to the
// nearest entry of an 8-bit picture's colour table.
#pragma once

#include <array>
#include <cstring>

#include "platform/gdi/internal/GdiObjects.h"

namespace platform::gdi {

inline DWORD pixelOf(const RGBQUAD& entry) {
    return entry.rgbBlue | (static_cast<DWORD>(entry.rgbGreen) << 8) |
           (static_cast<DWORD>(entry.rgbRed) << 16);
}

inline DWORD pixelOfColorRef(COLORREF color) {
    return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

inline DWORD load32(const BYTE* p) {
    DWORD v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void store32(BYTE* p, DWORD v) { std::memcpy(p, &v, 4); }

// Finds the nearest entry of a colour table: the least squared distance in
// red, green and blue, the lowest index among equals (so an exact colour
// finds its first entry). Answers are cached, since pictures repeat their
// colours.
class ColorMatcher {
public:
    ColorMatcher(const RGBQUAD* table, int count);

    // rgb is 0x00RRGGBB.
    BYTE nearest(DWORD rgb);

private:
    BYTE search(DWORD rgb) const;

    static constexpr int kCacheBits = 10;
    const RGBQUAD* table_;
    int count_;
    // Entry indices ordered by red, then by index: the search starts at the
    // entries nearest in red and stops once red alone is too far.
    std::array<BYTE, 256> byRed_{};
    // Cached colours carry bit 24 so that an empty slot matches nothing.
    std::array<DWORD, 1 << kCacheBits> keys_{};
    std::array<BYTE, 1 << kCacheBits> values_{};
};

// The value a colour takes as a pixel of the picture: 0x00RRGGBB on 32 bits,
// the nearest colour-table index on 8 bits.
DWORD pixelValue(const PixelImage& image, COLORREF color);

}  // namespace platform::gdi
