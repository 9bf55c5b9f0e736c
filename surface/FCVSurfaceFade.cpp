// FCVSurface: colour-table fades between palettes and towards a colour, and
// tints.
#include <algorithm>
#include <array>
#include <cmath>

#include "surface/FCVSurface.h"

namespace {

using Table = std::array<pf::RGBQUAD, 256>;

// Each colour channel of the entry through step (channel of a, channel of
// b); the reserved byte is given.
template <class Step>
pf::RGBQUAD mapChannels(const pf::RGBQUAD& a, const pf::RGBQUAD& b, pf::BYTE reserved, Step step) {
    return pf::RGBQUAD{static_cast<pf::BYTE>(step(a.rgbBlue, b.rgbBlue)),
                       static_cast<pf::BYTE>(step(a.rgbGreen, b.rgbGreen)),
                       static_cast<pf::BYTE>(step(a.rgbRed, b.rgbRed)), reserved};
}

// From c towards t by step s of n (0 ≤ s ≤ n), truncating towards zero.
int linearStep(int c, int t, int s, int n) { return c + (t - c) * s / n; }

// The colour 0x00RRGGBB as an entry.
pf::RGBQUAD entryOf(pf::DWORD color) {
    return pf::RGBQUAD{static_cast<pf::BYTE>(color), static_cast<pf::BYTE>(color >> 8),
                       static_cast<pf::BYTE>(color >> 16), 0};
}

// Moves count entries towards the colour by level / 256 (level 0..256).
void fadeEntries(const pf::RGBQUAD* source, pf::RGBQUAD* destination, int count, pf::DWORD color, int level) {
    level = std::clamp(level, 0, 256);
    const pf::RGBQUAD target = entryOf(color);
    for (int i = 0; i < count; ++i) {
        // The product may be negative: >> is an arithmetic shift (floor).
        destination[i] = mapChannels(source[i], target, 0, [level](int c, int t) { return c + ((level * (t - c)) >> 8); });
    }
}

}  // namespace

void FCVSurface::fadePalette(const pf::RGBQUAD* from, const pf::RGBQUAD* to, int step, int steps) {
    if (steps <= 0 || from == nullptr || to == nullptr || getColorTable() == nullptr) return;
    if (step >= steps) {
        setPalette(to, 0, 256);
        return;
    }
    step = std::max(step, 0);
    Table mixed;
    for (int i = 0; i < 256; ++i) {
        mixed[i] = mapChannels(from[i], to[i], 0, [&](int f, int t) { return linearStep(f, t, step, steps); });
    }
    setPalette(mixed.data(), 0, 256);
}

void FCVSurface::applyPalette(const pf::RGBQUAD* target, int step, int steps, bool linear) {
    pf::RGBQUAD* table = getColorTable();
    if (table == nullptr || target == nullptr) return;
    const bool between = steps >= 1 && step >= 0 && step < steps;
    if (!between) {
        const int count = linear ? getPaletteCount() : 256;
        if (target != table) std::copy_n(target, count, table);
        applyColors(table, count);
        return;
    }
    Table shown;
    if (linear) {
        const int count = getPaletteCount();
        for (int i = 0; i < count; ++i) {
            shown[i] = mapChannels(table[i], target[i], 0, [&](int c, int t) { return linearStep(c, t, step, steps); });
        }
        applyColors(shown.data(), count);
        return;
    }
    // A quarter circle from 0 to 1: fast at first, settling at the end.
    const double s = step;
    const double n = steps;
    const double k = std::sqrt(s * (2 * n - s)) / n;
    for (int i = 0; i < 256; ++i) {
        shown[i] = mapChannels(table[i], target[i], table[i].rgbReserved,
                               [k](int c, int t) { return static_cast<int>(k * (t - c) + c); });
    }
    applyColors(shown.data(), 256);
}

int FCVSurface::getFadedPalette(pf::RGBQUAD* buffer, pf::DWORD color, int level) const {
    const int count = getPaletteCount();
    if (buffer != nullptr && count > 0) fadeEntries(getColorTable(), buffer, count, color, level);
    return count;
}

int FCVSurface::fadePaletteToColor(const pf::RGBQUAD* source, pf::RGBQUAD* destination, pf::DWORD color,
                                   int level) {
    if (source != nullptr && destination != nullptr) fadeEntries(source, destination, 256, color, level);
    return 256;
}

void FCVSurface::tint(int red, int green, int blue, int start, int count) {
    pf::RGBQUAD* table = getColorTable();
    if (table == nullptr) return;
    start = std::clamp(start, 0, 255);
    count = std::min(count, 256 - start);
    // The weights add up to 100: a grey keeps its level under (255, 255, 255).
    const auto scale = [](int c, int e) { return (((std::clamp(c, 0, 255) + 1) * e) >> 8) / 100; };
    for (int i = start; i < start + count; ++i) {
        pf::RGBQUAD& entry = table[i];
        const int e = 11 * entry.rgbBlue + 59 * entry.rgbGreen + 30 * entry.rgbRed;
        entry.rgbRed = static_cast<pf::BYTE>(scale(red, e));
        entry.rgbGreen = static_cast<pf::BYTE>(scale(green, e));
        entry.rgbBlue = static_cast<pf::BYTE>(scale(blue, e));
    }
    applyAllColors();
}
