/*
 * Describes pixel memory by a pointer, a size and format flags, and derives row length, pixel
 * offsets and conversions from them. attach replaces the whole description and must come before
 * pixel access; reset frees an owned buffer and empties the description. Indexed formats also
 * carry a colour table, which the palette getters read through entryAt. convert takes each pixel
 * through an RGB form, so it needs no separate code for each pair of formats.
 */
#include "surface/UxCgSurface.h"

#include <algorithm>
#include <cstring>

#include "foundation/FCHeap.h"

namespace {

constexpr int kTableEntries = 256;
constexpr pf::BYTE kOpaque = 255;

// How one format lays out a pixel, for convert.
struct PixelLayout {
    bool known = false;
    bool indexed = false;
    bool rgb = false;  // red first; else blue first
    bool filler = false;
    bool alpha = false;
};

// Flags that make no known layout leave known false, and convert then gives up. Only plain
// kIndexed counts as indexed, so an index with an alpha byte is not known here.
PixelLayout layoutOf(pf::DWORD format) {
    PixelLayout layout;
    // Padding and ownership do not change how a pixel lies.
    const pf::DWORD pixel = format & ~(UxCgSurface::kPadded | UxCgSurface::kOwnsBuffer);
    if (pixel == UxCgSurface::kIndexed) {
        layout.known = true;
        layout.indexed = true;
        return layout;
    }
    const pf::DWORD order = pixel & (UxCgSurface::kRgb | UxCgSurface::kBgr);
    const pf::DWORD fourth = pixel & ~order;
    if ((order != UxCgSurface::kRgb && order != UxCgSurface::kBgr) ||
        (fourth != 0 && fourth != UxCgSurface::kFiller && fourth != UxCgSurface::kAlpha)) {
        return layout;
    }
    layout.known = true;
    layout.rgb = order == UxCgSurface::kRgb;
    layout.filler = fourth == UxCgSurface::kFiller;
    layout.alpha = fourth == UxCgSurface::kAlpha;
    return layout;
}

// One pixel on its way from source to destination.
struct Pixel {
    pf::BYTE red = 0;
    pf::BYTE green = 0;
    pf::BYTE blue = 0;
    pf::BYTE alpha = kOpaque;
    pf::BYTE index = 0;
    pf::BYTE reserved = 0;  // the palette entry's fourth byte
};

// The descriptor has pixel memory to read or write.
bool hasMemory(const UxCgSurface& surface) { return surface.getBits() != nullptr; }

}  // namespace

UxCgSurface::~UxCgSurface() { reset(); }

void UxCgSurface::attach(void* bits, int width, int height, pf::DWORD format, int paletteCount,
                         pf::RGBQUAD* palette) {
    // The old buffer goes first, so bits must not be the buffer this surface already owns.
    reset();
    bits_ = static_cast<pf::BYTE*>(bits);
    width_ = width;
    height_ = height;
    format_ = format;
    if ((format & kIndexed) == 0) return;
    // The caller's table needs both a positive count and a pointer; otherwise a 256-entry one is
    // created.
    if (paletteCount > 0 && palette != nullptr) {
        table_.attach(paletteCount, palette);
    } else {
        table_.create(kTableEntries, UxColorTable::kCreateGreyRamp);
    }
}

void UxCgSurface::reset() {
    // The free needs the bits_ cleared below, and an owned buffer must have come from FCHeap.
    if (ownsBuffer()) FCHeap::free(bits_);
    bits_ = nullptr;
    width_ = 0;
    height_ = 0;
    format_ = 0;
    table_.clear();
}

int UxCgSurface::bytesPerPixel() const {
    const int colour = (format_ & kIndexed) != 0 ? 1 : 3;
    // An index with alpha takes 2 bytes, a colour with filler or alpha 4.
    return colour + ((format_ & (kFiller | kAlpha)) != 0 ? 1 : 0);
}

std::size_t UxCgSurface::stride() const {
    const std::size_t row = static_cast<std::size_t>(bytesPerPixel()) * static_cast<std::size_t>(width_ > 0 ? width_ : 0);
    // Padded rows round up to 4 bytes: 5 pixels of 3 bytes make 15, stored as 16.
    return (format_ & kPadded) != 0 ? (row + 3) & ~std::size_t{3} : row;
}

// Rows lie bottom up: with height 10, y = 0 is the tenth row in memory. x and y are not checked,
// so callers must keep them inside the picture.
std::size_t UxCgSurface::pixelOffset(int x, int y) const {
    return static_cast<std::size_t>(x) * static_cast<std::size_t>(bytesPerPixel()) +
           static_cast<std::size_t>(height_ - y - 1) * stride();
}

std::size_t UxCgSurface::pixelCount() const {
    if (width_ <= 0 || height_ <= 0) return 0;
    return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
}

bool UxCgSurface::isSameSize(const UxCgSurface& other) const {
    return width_ == other.width_ && height_ == other.height_;
}

bool UxCgSurface::hasPalette(int n) const {
    // A request for 0 or fewer entries still needs one entry to be there.
    return table_.getEntries() != nullptr && table_.getCount() >= std::max(n, 1);
}

pf::RGBQUAD UxCgSurface::entryAt(int index) const {
    // The mask wraps the index to 0–255, so 256 reads entry 0 and −1 entry 255; an index past the
    // end of a shorter table gives all zeros.
    const int i = index & (kTableEntries - 1);
    if (table_.getEntries() == nullptr || i >= table_.getCount()) return pf::RGBQUAD{};
    return table_.getEntries()[i];
}

pf::DWORD UxCgSurface::paletteEntry(int index) const {
    const pf::RGBQUAD e = entryAt(index);
    return pf::DWORD{e.rgbReserved} << 24 | paletteColor(index);
}

pf::DWORD UxCgSurface::paletteEntryOpaque(int index) const { return 0xFF000000u | paletteColor(index); }

pf::DWORD UxCgSurface::paletteColor(int index) const {
    const pf::RGBQUAD e = entryAt(index);
    return pf::DWORD{e.rgbRed} << 16 | pf::DWORD{e.rgbGreen} << 8 | e.rgbBlue;
}

void UxCgSurface::paletteRgb(int index, pf::BYTE* out) const {
    const pf::RGBQUAD e = entryAt(index);
    out[0] = e.rgbRed;
    out[1] = e.rgbGreen;
    out[2] = e.rgbBlue;
}

void UxCgSurface::paletteBgr(int index, pf::BYTE* out) const {
    const pf::RGBQUAD e = entryAt(index);
    out[0] = e.rgbBlue;
    out[1] = e.rgbGreen;
    out[2] = e.rgbRed;
}

int UxCgSurface::copyPalette(const UxCgSurface& other) { return copyPalette(other.table_); }

int UxCgSurface::copyPalette(const UxColorTable& other) {
    if (table_.getEntries() == nullptr || other.getEntries() == nullptr) return 0;
    const int n = std::min(table_.getCount(), other.getCount());
    if (n <= 0) return 0;
    table_.copyFrom(other);
    return n;
}

void UxCgSurface::fill(pf::BYTE value) {
    if (bits_ == nullptr || width_ <= 0 || height_ <= 0) return;
    // With a width divisible by 4 a row's bytes are too, so there is no padding and one memset
    // covers the picture. Otherwise rows are filled singly and the padding keeps its bytes.
    if ((format_ & kPadded) == 0 || width_ % 4 == 0) {
        std::memset(bits_, value, imageSize());
        return;
    }
    const std::size_t row = static_cast<std::size_t>(bytesPerPixel()) * static_cast<std::size_t>(width_);
    for (int y = 0; y < height_; ++y) std::memset(pixelAddress(0, y), value, row);
}

pf::DWORD UxCgSurface::formatFromPngColorType(int type) {
    switch (type) {
    case 0:
    case 3:
        return kIndexed;
    case 2:
        return kBgr;
    case 4:
        return kIndexed | kAlpha;
    case 6:
        return kBgr | kAlpha;
    default:
        return 0;
    }
}

pf::BYTE UxCgSurface::grey(int red, int green, int blue) {
    // The weights add up to 256, so white stays 255: 256 × 255 >> 8. Pure red gives 77 × 255 >> 8
    // = 76.
    return static_cast<pf::BYTE>((77 * (red & 0xFF) + 151 * (green & 0xFF) + 28 * (blue & 0xFF)) >> 8);
}

void UxCgSurface::convert(UxCgSurface& color, UxCgSurface& alpha, const UxCgSurface& source) {
    if (!hasMemory(source) || color.bits_ == source.bits_) return;
    const bool toColor = hasMemory(color);
    const bool toAlpha = hasMemory(alpha);
    // Memory of another size than the source's would be written outside.
    if ((toColor && !color.isSameSize(source)) || (toAlpha && !alpha.isSameSize(source))) return;
    const PixelLayout alphaLayout = layoutOf(alpha.format_);
    // The plane is written one byte per pixel, so its format must be plain indexed.
    if (toAlpha && !alphaLayout.indexed) return;
    if (!toColor) {
        // Without colour memory the source's pixels are not read; the plane just becomes opaque.
        if (toAlpha) alpha.fill(kOpaque);
        return;
    }
    const PixelLayout from = layoutOf(source.format_);
    const PixelLayout to = layoutOf(color.format_);
    if (!from.known || !to.known) return;

    const int fromBytes = source.bytesPerPixel();
    const int toBytes = color.bytesPerPixel();
    for (int y = 0; y < source.height_; ++y) {
        const pf::BYTE* in = source.pixelAddress(0, y);
        pf::BYTE* out = color.pixelAddress(0, y);
        pf::BYTE* plane = toAlpha ? alpha.pixelAddress(0, y) : nullptr;
        for (int x = 0; x < source.width_; ++x, in += fromBytes, out += toBytes) {
            Pixel p;
            if (from.indexed) {
                const pf::RGBQUAD e = source.entryAt(in[0]);
                p = Pixel{e.rgbRed, e.rgbGreen, e.rgbBlue, kOpaque, in[0], e.rgbReserved};
            } else {
                p.red = from.rgb ? in[0] : in[2];
                p.green = in[1];
                p.blue = from.rgb ? in[2] : in[0];
                if (from.alpha) p.alpha = in[3];
            }
            if (to.indexed) {
                // An index passes unchanged and relies on the palette copied at the end; a colour
                // becomes its grey level as the index.
                out[0] = from.indexed ? p.index : grey(p.red, p.green, p.blue);
            } else {
                out[0] = to.rgb ? p.red : p.blue;
                out[1] = p.green;
                out[2] = to.rgb ? p.blue : p.red;
                // Only blue-first output takes the palette's fourth byte, which matches RGBQUAD's
                // order of blue, green, red, reserved.
                if (to.filler) out[3] = from.indexed && !to.rgb ? p.reserved : 0;
                if (to.alpha) out[3] = p.alpha;
            }
            if (plane != nullptr) plane[x] = p.alpha;
        }
    }
    if (from.indexed && to.indexed) color.copyPalette(source);
}
