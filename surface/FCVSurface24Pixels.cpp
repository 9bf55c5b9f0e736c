// FCVSurface24: fills, pixel transforms, mosaic, scrolling, raster shifts
// and the blue channel as an 8-bit picture.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/InPlaceMoves.h"
#include "surface/PixelMix.h"

namespace {

// Applies the change to every pixel word of the surface (its rows lie
// back to back without padding).
template <class Change>
void changeEveryPixel(FCVSurface24& surface, Change change) {
    if (!surface.hasBitmap()) return;
    pf::GdiFlush();
    auto* pixels = reinterpret_cast<pf::DWORD*>(surface.getBits());
    // Widening the width first keeps the product out of int range limits. The change sees one
    // whole 32-bit word at a time, top byte included.
    const std::size_t count = static_cast<std::size_t>(surface.getWidth()) * surface.getHeight();
    for (std::size_t i = 0; i < count; ++i) pixels[i] = change(pixels[i]);
}

}  // namespace

void FCVSurface24::fill(pf::COLORREF color, const FCRect* rect) {
    if (!hasBitmap()) return;
    FCRect area(0, 0, getWidth(), getHeight());
    // intersect cuts area down to the part of rect inside the picture; when they share nothing,
    // nothing is painted.
    if (rect != nullptr && !area.intersect(*rect)) return;
    pf::GdiFlush();
    // A COLORREF keeps red in its low byte while these pixels keep blue there, so the two are
    // exchanged.
    surface::fillRows(rowsAt(area.getLeft(), area.getTop()), area.getWidth(), area.getHeight(),
                      surface::swapRedBlue(color));
}

void FCVSurface24::tint(int red, int green, int blue) {
    // Channel values above 255 would spill into the next channel.
    const auto r = static_cast<pf::DWORD>(std::clamp(red, 0, 255));
    const auto g = static_cast<pf::DWORD>(std::clamp(green, 0, 255));
    const auto b = static_cast<pf::DWORD>(std::clamp(blue, 0, 255));
    std::array<pf::DWORD, 256> table{};
    // One entry per luminance, scaling the colour by i / 255 and leaving the top byte 0. For
    // tint(255, 128, 0), entry 100 is red 100, green 12800 / 255 = 50 and blue 0, that is
    // 0x00643200.
    for (pf::DWORD i = 0; i < 256; ++i) table[i] = (i * r) / 255 << 16 | (i * g) / 255 << 8 | (i * b) / 255;
    changeEveryPixel(*this, [&table](pf::DWORD p) {
        // The weights add up to 100, so white gives 25500 / 100 = 255 and the index cannot leave
        // the table.
        const pf::DWORD luminance = (59 * ((p >> 8) & 0xFF) + 30 * ((p >> 16) & 0xFF) + 11 * (p & 0xFF)) / 100;
        return table[luminance];
    });
}

void FCVSurface24::invert() {
    // The mask spares the top byte, and a second call restores the picture.
    changeEveryPixel(*this, [](pf::DWORD p) { return p ^ 0x00FFFFFF; });
}

// value meets the whole pixel word, so its top byte acts on the pixel's top byte too. An unknown
// operation changes nothing.
void FCVSurface24::bitOp(int operation, pf::DWORD value) {
    switch (operation) {
    case kBitAnd:
        changeEveryPixel(*this, [value](pf::DWORD p) { return p & value; });
        break;
    case kBitOr:
        changeEveryPixel(*this, [value](pf::DWORD p) { return p | value; });
        break;
    case kBitXor:
        changeEveryPixel(*this, [value](pf::DWORD p) { return p ^ value; });
        break;
    default:
        break;
    }
}

void FCVSurface24::binarize(int flag, int, pf::DWORD zeroColor, pf::DWORD otherColor) {
    if (flag != 0) return;
    // The comparison takes in the top byte: a black pixel whose top byte is not 0 gets otherColor.
    changeEveryPixel(*this, [=](pf::DWORD p) { return p == 0 ? zeroColor : otherColor; });
}

// The meaning of a to e depends on the type. Types 1 and 2 are themselves the flags for flip,
// which takes its rectangle from b to e; type 4 reads a to c as red, green and blue. Types not
// listed do nothing.
void FCVSurface24::applyEffect(int type, int a, int b, int c, int d, int e) {
    switch (type) {
    case 1:
    case 2:
        flip(type, b, c, d, e);
        break;
    case 4:
        tint(a, b, c);
        break;
    case 16:
        binarize(a, b, static_cast<pf::DWORD>(c), static_cast<pf::DWORD>(d));
        break;
    default:
        break;
    }
}

void FCVSurface24::mosaic(FCVSurface24& destination, int bw, int bh) const {
    // Block sizes below 1 are refused because the loops below would not advance.
    if (!hasBitmap() || !destination.hasBitmap() || bw < 1 || bh < 1) return;
    const int width = getWidth();
    const int height = getHeight();
    if (destination.getWidth() != width || destination.getHeight() != height) return;
    pf::GdiFlush();
    // Each block reads its own top-left pixel before it is filled, so the
    // destination may be this surface.
    for (std::int64_t top = 0; top < height; top += bh) {
        // The 64-bit counters cannot overflow even when bw is huge. For a width of 10 and bw = 4
        // the blocks start at 0, 4 and 8, and the last is cut to 2 columns.
        for (std::int64_t left = 0; left < width; left += bw) {
            const int x = static_cast<int>(left);
            const int y = static_cast<int>(top);
            surface::fillRows(destination.rowsAt(x, y), static_cast<int>(std::min<std::int64_t>(bw, width - left)),
                              static_cast<int>(std::min<std::int64_t>(bh, height - top)), *pixelAddress(x, y));
        }
    }
}

void FCVSurface24::scroll(int rows, int flags, pf::DWORD color) {
    if (!hasBitmap()) return;
    const int width = getWidth();
    const int height = getHeight();
    // Without a move (rows = 0 too) the whole picture is left for the fill.
    const surface::ScrollBand band = surface::scrollBand(rows, height, true);
    const bool withAlpha = (flags & kScrollAlpha) != 0 && isAlphaEnabled();
    pf::GdiFlush();
    if (band.moves) {
        surface::shiftRows(rowsAt(0, 0), width, height, rows);
        // The plane moves by the same number of rows, so each opacity stays with its pixel.
        if (withAlpha) surface::shiftRows(planeRows(*alpha_, 0, 0), width, height, rows);
    }
    if ((flags & kScrollFill) == 0) return;
    // The colour is taken in pixel order, blue lowest, without the exchange that fill makes for a
    // COLORREF; the top byte is cleared.
    surface::fillRows(rowsAt(0, band.top), width, band.height, color & 0x00FFFFFF);
    if (withAlpha) {
        // Bits 16 to 23 of flags carry the opacity for the band: 0x00800000 in flags fills it with
        // 128.
        surface::fillRows(planeRows(*alpha_, 0, band.top), width, band.height, static_cast<pf::BYTE>(flags >> 16));
    }
}

namespace {

// One row of rasterShift: a right shift repeats edge `lead` times before the
// row; a left shift drops the row's first pixels and leaves the
// destination's last ones.
template <class Pixel>
void rasterShiftRow(Pixel* to, std::int64_t toWidth, const Pixel* from, std::int64_t fromWidth, std::int64_t shift,
                    Pixel edge) {
    if (shift >= 0) {
        // A shift beyond the row makes lead the full width, so nothing is moved and the row
        // becomes all edge. For two rows of 10 and shift 3, lead is 3 and moved is 7: pixels 0 to
        // 6 land on 3 to 9.
        const std::int64_t lead = std::min(shift, toWidth);
        const std::int64_t moved = std::min(toWidth - lead, fromWidth);
        // memmove: the destination may be the source.
        std::memmove(to + lead, from, static_cast<std::size_t>(moved) * sizeof(Pixel));
        // The fill must follow the move: in place, it would overwrite source pixels not yet
        // copied.
        std::fill_n(to, lead, edge);
    } else {
        // For rows of 10 and shift -3, pixels 3 to 9 land on 0 to 6 and the last three stay. A
        // shift of the whole row or more moves nothing.
        const std::int64_t skipped = std::min(-shift, fromWidth);
        const std::int64_t moved = std::min(toWidth, fromWidth - skipped);
        std::memmove(to, from + skipped, static_cast<std::size_t>(moved) * sizeof(Pixel));
    }
}

}  // namespace

void FCVSurface24::rasterShift(FCVSurface24& destination, const int* shifts, int shiftCount, int band,
                               bool withAlpha) const {
    if (!hasBitmap() || !destination.hasBitmap() || shifts == nullptr || band < 1) return;
    const int height = getHeight();
    if (destination.getHeight() != height) return;
    const std::int64_t sourceWidth = getWidth();
    const std::int64_t destinationWidth = destination.getWidth();
    // The planes are moved when both surfaces have one enabled and large enough for the rows
    // addressed below; otherwise just the colours move.
    const bool alpha = withAlpha && isAlphaEnabled() && destination.isAlphaEnabled() &&
                       alpha_->getWidth() >= sourceWidth && destination.alpha_->getWidth() >= destinationWidth &&
                       alpha_->getHeight() >= height && destination.alpha_->getHeight() >= height;
    pf::GdiFlush();
    // r counts rows from the bottom; band i covers rows i × band onwards.
    for (int r = 0; r < height; ++r) {
        const int index = r / band;
        // Rows above the last band that has a shift are left as they are. With band = 4 and two
        // shifts, the bottom 8 rows are handled.
        if (index >= shiftCount) break;
        const std::int64_t shift = shifts[index];
        const int y = height - 1 - r;
        // Read before the move: the destination may be this surface.
        const pf::DWORD* from = pixelAddress(0, y);
        rasterShiftRow(destination.pixelAddress(0, y), destinationWidth, from, sourceWidth, shift, from[0]);
        if (alpha) {
            // The columns a right shift opens get opacity 0, while their colour repeats the row's
            // first pixel.
            rasterShiftRow(destination.alpha_->pixelAddress(0, y), destinationWidth, alpha_->pixelAddress(0, y),
                           sourceWidth, shift, pf::BYTE{0});
        }
    }
}

void FCVSurface24::blueTo8(FCVSurface& destination) const {
    if (!hasBitmap() || !destination.hasBitmap()) return;
    // Nothing is scaled: the top-left area common to both pictures is copied, and the cast keeps
    // the low byte, which is blue.
    const int width = std::min(getWidth(), destination.getWidth());
    const int height = std::min(getHeight(), destination.getHeight());
    pf::GdiFlush();
    for (int y = 0; y < height; ++y) {
        const pf::DWORD* from = pixelAddress(0, y);
        pf::BYTE* to = destination.pixelAddress(0, y);
        for (int x = 0; x < width; ++x) to[x] = static_cast<pf::BYTE>(from[x]);
    }
}
