// Quick ways to fill and read 32-bit surfaces and their alpha planes in the
// surface tests.
#pragma once

#include <vector>

#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"

namespace surface::test {

// Sets every pixel word of the surface to pick (x, y).
template <class Pick>
void paint24(FCVSurface24& surface, Pick pick) {
    for (int y = 0; y < surface.getHeight(); ++y) {
        for (int x = 0; x < surface.getWidth(); ++x) *surface.pixelAddress(x, y) = static_cast<pf::DWORD>(pick(x, y));
    }
}

// Gives the surface an alpha plane with the byte pick (x, y) at (x, y).
template <class Pick>
void paintAlpha(FCVSurface24& surface, Pick pick) {
    surface.createAlpha(0);
    FCVSurface& plane = *surface.getAlphaSurface();
    for (int y = 0; y < plane.getHeight(); ++y) {
        for (int x = 0; x < plane.getWidth(); ++x) *plane.pixelAddress(x, y) = static_cast<pf::BYTE>(pick(x, y));
    }
}

// Every pixel word, top row first.
inline std::vector<pf::DWORD> words(const FCVSurface24& surface) {
    std::vector<pf::DWORD> out;
    for (int y = 0; y < surface.getHeight(); ++y) {
        for (int x = 0; x < surface.getWidth(); ++x) out.push_back(*surface.pixelAddress(x, y));
    }
    return out;
}

// Every alpha byte, top row first.
inline std::vector<int> alphaBytes(const FCVSurface24& surface) {
    std::vector<int> out;
    const FCVSurface& plane = *surface.getAlphaSurface();
    for (int y = 0; y < plane.getHeight(); ++y) {
        for (int x = 0; x < plane.getWidth(); ++x) out.push_back(plane.getPixel(x, y));
    }
    return out;
}

// A pixel word that tells its position apart: 0x00yyxx01 style, never 0.
inline pf::DWORD marker(int x, int y) { return static_cast<pf::DWORD>(0x010000 * (y + 1) + 0x100 * (x + 1) + 7); }

}  // namespace surface::test
