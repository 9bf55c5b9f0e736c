// FCVSurface: the colour table.
#include <algorithm>

#include "surface/FCDib.h"
#include "surface/FCVSurface.h"
#include "surface/StaticColors.h"

void FCVSurface::setGreyRamp() {
    pf::RGBQUAD* table = getColorTable();
    if (table == nullptr) return;
    for (int i = 0; i < 256; ++i) {
        const auto grey = static_cast<pf::BYTE>(i);
        table[i] = pf::RGBQUAD{grey, grey, grey, 0};
    }
}

void FCVSurface::setDefaultPalette(bool withStaticColors) {
    setGreyRamp();
    if (!withStaticColors) return;
    for (const surface::StaticColor& c : surface::kStaticColors) setPaletteEntry(c.index, c.red, c.green, c.blue);
}

void FCVSurface::setPaletteEntry(int index, int red, int green, int blue) {
    pf::RGBQUAD* table = getColorTable();
    if (table == nullptr || static_cast<unsigned>(index) >= 256) return;
    table[index] = pf::RGBQUAD{static_cast<pf::BYTE>(blue), static_cast<pf::BYTE>(green),
                               static_cast<pf::BYTE>(red), 0};
}

void FCVSurface::applyAllColors() {
    if (!hasBitmap()) return;
    FCDeviceContext& dc = getDC();
    pf::SetDIBColorTable(dc.getDC(), 0, 256, getColorTable());
    releaseDC();
}

void FCVSurface::copyPaletteEntries(const pf::RGBQUAD* entries, int a, int b, int n) {
    pf::RGBQUAD* table = getColorTable();
    if (table == nullptr || entries == nullptr) return;
    if (a < 0 || a > 255 || b < 0 || b > 255) return;
    n = std::min(std::max(n, 1), 256 - std::max(a, b));
    std::copy_n(entries + b, n, table + a);
    applyAllColors();
}

void FCVSurface::copyPalette(const FCVSurface& other) {
    if (getColorTable() == nullptr || other.getColorTable() == nullptr) return;
    if (&other != this) std::copy_n(other.getColorTable(), 256, getColorTable());
    applyAllColors();
}

void FCVSurface::setPaletteFromDib(FCDib& dib) {
    if (getColorTable() == nullptr || dib.getHeader() == nullptr || dib.getBits() == nullptr ||
        dib.bitDepth() != 8 || dib.colorTable() == nullptr) {
        return;
    }
    // Only the entries the DIB really has; the others keep their colours.
    const int count = std::clamp(dib.colorCount(), 0, 256);
    std::copy_n(dib.colorTable(), count, getColorTable());
    applyAllColors();
}
