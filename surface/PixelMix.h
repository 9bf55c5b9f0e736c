// The channel arithmetic of the 32-bit drawing routines on single pixels
// (0x00RRGGBB words). The row kernels apply the same formulas to whole rows.
#pragma once

#include "platform/kernel/Types.h"

namespace surface {

// Blue, green and red each become ((s − d) × weight + d × 256) >> 8 (never
// negative, so the same as (s × weight + d × (256 − weight)) >> 8); the
// fourth byte becomes 0. weight is 0..256: 256 gives the source exactly.
// Red and blue share one multiplication: each 16-bit field stays below
// 65,536, so no channel carries into another.
inline pf::DWORD mixPixel(pf::DWORD s, pf::DWORD d, pf::DWORD weight) {
    const pf::DWORD rest = 256 - weight;
    const pf::DWORD redBlue = (((s & 0xFF00FF) * weight + (d & 0xFF00FF) * rest) >> 8) & 0xFF00FF;
    const pf::DWORD green = (((s & 0xFF00) * weight + (d & 0xFF00) * rest) >> 8) & 0xFF00;
    return redBlue | green;
}

// One pixel mixed with weight ws (0..256) over all four bytes: each becomes
// (s × ws + d × (256 − ws)) >> 8.
inline pf::DWORD mixWord(pf::DWORD s, pf::DWORD d, pf::DWORD ws) {
    const pf::DWORD wd = 256 - ws;
    // Two bytes per multiplication: each 16-bit field stays below 65,536.
    const pf::DWORD even = (((s & 0x00FF00FF) * ws + (d & 0x00FF00FF) * wd) >> 8) & 0x00FF00FF;
    const pf::DWORD odd = (((s >> 8) & 0x00FF00FF) * ws + ((d >> 8) & 0x00FF00FF) * wd) & 0xFF00FF00;
    return even | odd;
}

// One pixel at level L (0..16) over all four bytes: each becomes
// (d × (16 − L) + s × L) >> 4.
inline pf::DWORD levelWord(pf::DWORD s, pf::DWORD d, int level) {
    const auto sw = static_cast<pf::DWORD>(level);
    const auto dw = static_cast<pf::DWORD>(16 - level);
    // Two bytes per multiplication: each 16-bit field stays below 4,096.
    const pf::DWORD even = (((s & 0x00FF00FF) * sw + (d & 0x00FF00FF) * dw) >> 4) & 0x00FF00FF;
    const pf::DWORD odd = ((((s >> 8) & 0x00FF00FF) * sw + ((d >> 8) & 0x00FF00FF) * dw) >> 4) & 0x00FF00FF;
    return even | odd << 8;
}

// The pixel drawn with alpha v (1..255) over d: weight v + 1.
inline pf::DWORD alphaPixel(pf::DWORD s, pf::DWORD d, pf::DWORD v) { return mixPixel(s, d, v + 1); }

// The effective alpha of an alpha byte v at opacity o (1..255): v when o is
// 255, else ((o + 1) × v) >> 8. Both are (scale × v) >> 8 with this scale.
constexpr pf::DWORD opacityScale(int opacity) { return opacity >= 255 ? 256 : static_cast<pf::DWORD>(opacity) + 1; }

// A COLORREF (0x00BBGGRR) as a pixel word (0x00RRGGBB), and back: red and
// blue change places, the fourth byte becomes 0.
constexpr pf::DWORD swapRedBlue(pf::DWORD value) {
    return (value & 0xFF) << 16 | (value & 0xFF00) | ((value >> 16) & 0xFF);
}

}  // namespace surface
