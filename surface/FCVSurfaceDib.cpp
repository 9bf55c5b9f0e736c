// FCVSurface: building the surface from a device-independent bitmap, and
// the grey copy of a 32-bit surface.
#include <algorithm>
#include <cstring>

#include "surface/FCDib.h"
#include "surface/FCPalette.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"

namespace {

// The grey index of a colour: L = (151 G + 77 R + 28 B) >> 8 (the weights
// add up to 256), with the darkest and lightest ends pushed to 0 and 255.
pf::BYTE greyIndex(pf::BYTE blue, pf::BYTE green, pf::BYTE red) {
    // White gives 256 * 255 >> 8 = 255 and pure blue 28 * 255 >> 8 = 27. The sum never exceeds
    // 65280, so the level always fits a byte. Levels 16 to 236 pass unchanged.
    const int level = (151 * green + 77 * red + 28 * blue) >> 8;
    if (level <= 15) return 0;
    if (level > 236) return 255;
    return static_cast<pf::BYTE>(level);
}

}  // namespace

FCVSurface::FCVSurface(const FCVSurface24& other) {
    construct();
    // An empty source leaves this surface as construct() set it up, with no bitmap.
    if (!other.hasBitmap()) return;
    const int width = other.getWidth();
    const int height = other.getHeight();
    create(width, height, -1);
    if (other.isAlphaEnabled()) {
        createAlpha(kNoKey, true, 0);
        other.getAlphaSurface()->blt(*alpha_, 0, 0, 0, 0, width, height);
    }
    // The pixels written below are grey levels used as indexes, so the colour table has to be a
    // grey ramp for them to show correctly.
    setGreyRamp();
    applyAllColors();
    // GDI may batch its calls; they must finish before the pixel memory is touched directly.
    pf::GdiFlush();
    for (int y = 0; y < height; ++y) {
        const pf::DWORD* from = other.pixelAddress(0, y);
        pf::BYTE* to = pixelAddress(0, y);
        for (int x = 0; x < width; ++x) {
            // Blue is the lowest byte, then green, then red; the top byte is ignored.
            const pf::DWORD p = from[x];
            to[x] = greyIndex(static_cast<pf::BYTE>(p), static_cast<pf::BYTE>(p >> 8),
                              static_cast<pf::BYTE>(p >> 16));
        }
    }
}

void FCVSurface::createFromDib(FCDib& dib, void*) {
    if (dib.getHeader() == nullptr || dib.getBits() == nullptr) {
        createPlaceholder();
        return;
    }
    // A depth or compression that no case accepts creates nothing, and the surface keeps what it
    // held. createFromDib8 relies on this to notice a failure.
    const pf::DWORD compression = dib.getHeader()->biCompression;
    switch (dib.bitDepth()) {
    case 1:
        createFromDib1(dib);
        break;
    case 8:
        // Rows are copied as they are stored, so only uncompressed ones.
        if (compression == pf::BI_RGB) createFromDibIndexed(dib);
        break;
    case 24:
        if (compression == pf::BI_RGB) createFromDibGrey(dib);
        break;
    case 32:
        if (compression == pf::BI_RGB || compression == pf::BI_BITFIELDS) createFromDibGrey(dib);
        break;
    default:
        break;
    }
}

void FCVSurface::createPlaceholder() {
    create(32, 32, 0);
    // RGBQUAD starts with blue, so entry 0 becomes pure blue.
    const pf::RGBQUAD blue{255, 0, 0, 0};
    copyPaletteEntries(&blue, 0, 0, 1);
}

void FCVSurface::createFromDib1(FCDib& dib) {
    create(dib.getWidth(), dib.getHeight(), -1);
    setGreyRamp();
    FCDeviceContext& dc = getDC();
    // GDI reads the DIB through its own header and converts the 1-bit pixels to this surface's
    // 8-bit ones.
    pf::StretchDIBits(dc.getDC(), 0, 0, getWidth(), getHeight(), 0, 0, getWidth(), getHeight(),
                      dib.getBits(), dib.getInfo(), pf::DIB_RGB_COLORS, pf::SRCCOPY);
    releaseDC();
}

void FCVSurface::createFromDibIndexed(FCDib& dib) {
    create(dib.getWidth(), dib.getHeight(), -1);

    // The DIB's header comes along, except for the fields that describe
    // this surface's own bitmap, which stay as create made them.
    const pf::BITMAPINFOHEADER& from = *dib.getHeader();
    pf::BITMAPINFOHEADER& to = header_->bmiHeader;
    to.biXPelsPerMeter = from.biXPelsPerMeter;
    to.biYPelsPerMeter = from.biYPelsPerMeter;
    to.biClrImportant = from.biClrImportant;
    // Zero means the full 256 entries for an 8-bit bitmap, whatever count the DIB gave.
    to.biClrUsed = 0;

    if (dib.colorTable() != nullptr) {
        // The clamp keeps a bad count from running past the 256 entries; entries beyond the count
        // stay as they were.
        const int count = std::clamp(dib.colorCount(), 0, 256);
        std::copy_n(dib.colorTable(), count, getColorTable());
    }
    {
        FCDeviceContext& dc = getDC();
        FCPalette palette(dib);
        dc.selectPalette(palette);
        // The table in the header block is only a copy to GDI, so the colours are also set on the
        // bitmap selected in the context.
        pf::SetDIBColorTable(dc.getDC(), 0, 256, getColorTable());
        if (palette.isValid()) dc.restore(FCDeviceContext::kPaletteSlot);
        releaseDC();
    }

    const int width = getWidth();
    // Only width bytes are copied, not the row padding, and both sides find row y through their
    // own pixelAddress.
    for (int y = 0; y < getHeight(); ++y) std::memcpy(pixelAddress(0, y), dib.pixelAddress(0, y), width);
}

void FCVSurface::createFromDibGrey(FCDib& dib) {
    create(dib.getWidth(), dib.getHeight(), -1);
    setGreyRamp();
    // 3 or 4 bytes per pixel; at 32 bits the fourth byte is skipped.
    const int step = dib.bitDepth() / 8;
    for (int y = 0; y < getHeight(); ++y) {
        const pf::BYTE* from = dib.pixelAddress(0, y);
        pf::BYTE* to = pixelAddress(0, y);
        for (int x = 0; x < getWidth(); ++x, from += step) to[x] = greyIndex(from[0], from[1], from[2]);
    }
}

void FCVSurface::createFromDib8(FCDib& dib) {
    // Checked here because createFromDib would turn a DIB without header or bits into the
    // placeholder, which would then be drawn.
    if (dib.getHeader() == nullptr || dib.getBits() == nullptr || dib.bitDepth() != 8) return;
    // The DIB is decoded into a temporary, so this surface keeps its own bitmap and receives the
    // picture at (0, 0). Its palette changes only once decoding has succeeded.
    FCVSurface picture{NoBitmap{}};
    picture.createFromDib(dib);
    if (!picture.hasBitmap()) return;
    setPaletteFromDib(dib);
    picture.blt(*this, 0, 0, 0, 0, picture.getWidth(), picture.getHeight());
}
