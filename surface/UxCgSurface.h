// UxCgSurface: a description of pixel memory that someone else owns (or,
// with kOwnsBuffer, that it frees itself): where it starts, its size, how a
// pixel is laid out and, for indexed pixels, the colour table. The image
// decoders write through it straight into a surface's pixels; it fills such
// memory and converts pixels from one layout into another.
//
// Rows are stored bottom-up: pixel (x, y), y counted from the top, starts at
// byte x × bytesPerPixel + (height − y − 1) × stride.
#pragma once

#include <cstddef>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Types.h"
#include "surface/UxColorTable.h"

class UxCgSurface {
public:
    // Format bits.
    static constexpr pf::DWORD kRgb = 0x0001;         // three colour bytes red, green, blue
    static constexpr pf::DWORD kBgr = 0x0002;         // three colour bytes blue, green, red
    static constexpr pf::DWORD kIndexed = 0x0004;     // one byte, an index into the colour table
    static constexpr pf::DWORD kFiller = 0x2000;      // a fourth byte without alpha, written as 0
    static constexpr pf::DWORD kAlpha = 0x4000;       // a fourth byte of alpha, 255 opaque
    static constexpr pf::DWORD kPadded = 0x8000;      // rows padded to a multiple of 4 bytes
    static constexpr pf::DWORD kOwnsBuffer = 0x10000;  // freed with FCHeap::free on reset

    UxCgSurface() = default;
    virtual ~UxCgSurface();

    UxCgSurface(const UxCgSurface&) = delete;
    UxCgSurface& operator=(const UxCgSurface&) = delete;

    // reset, then describes the memory. An indexed format refers to the
    // caller's palette when one of at least one entry is given, else owns a
    // 256-entry grey ramp.
    void attach(void* bits, int width, int height, pf::DWORD format, int paletteCount = 0,
                pf::RGBQUAD* palette = nullptr);
    // Frees an owned buffer and table; everything back to empty.
    void reset();

    pf::BYTE* getBits() const { return bits_; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    pf::DWORD getFormat() const { return format_; }
    UxColorTable& getColorTable() { return table_; }
    const UxColorTable& getColorTable() const { return table_; }
    bool ownsBuffer() const { return (format_ & kOwnsBuffer) != 0; }

    // 1 for indexed pixels, else 3; one more with a fourth byte.
    int bytesPerPixel() const;
    // Bytes per pixel × width, rounded up to 4 when the rows are padded.
    std::size_t stride() const;
    std::size_t imageSize() const { return stride() * static_cast<std::size_t>(height_ > 0 ? height_ : 0); }
    std::size_t pixelOffset(int x, int y) const;
    pf::BYTE* pixelAddress(int x, int y) const { return bits_ + pixelOffset(x, y); }
    // Width × height.
    std::size_t pixelCount() const;
    // The same width and the same height.
    bool isSameSize(const UxCgSurface& other) const;
    // A colour table of at least n entries (n ≤ 0 counts as 1).
    bool hasPalette(int n) const;

    // Palette entries, the index taken modulo 256. An index the table does
    // not hold reads as an entry of four 0 bytes.
    //
    // The entry's four bytes as one value: reserved byte on top, then red,
    // green, blue.
    pf::DWORD paletteEntry(int index) const;
    // 0xFFRRGGBB.
    pf::DWORD paletteEntryOpaque(int index) const;
    // 0x00RRGGBB.
    pf::DWORD paletteColor(int index) const;
    // The colour as three bytes red, green, blue, or blue, green, red.
    void paletteRgb(int index, pf::BYTE* out) const;
    void paletteBgr(int index, pf::BYTE* out) const;

    // Copies min(own count, other count) entries into this descriptor's
    // existing table; the number copied, 0 when either table is empty.
    int copyPalette(const UxCgSurface& other);
    int copyPalette(const UxColorTable& other);

    // Sets every pixel byte to the value; the bytes that pad a row are left
    // alone.
    void fill(pf::BYTE value);

    // The format of a PNG colour type: 0 (grey) and 3 (palette) kIndexed,
    // 2 kBgr, 4 kIndexed | kAlpha, 6 kBgr | kAlpha, anything else 0.
    static pf::DWORD formatFromPngColorType(int type);

    // Converts the source's pixels into the colour descriptor and, when it
    // has memory, the alpha plane (one byte per pixel, an indexed format).
    // Nothing happens without source pixels, when the colour memory is the
    // source's, when a descriptor with memory differs from the source in
    // size, or when a format is not one of kRgb, kBgr and kIndexed, the
    // first two also with kFiller or kAlpha, each also with kPadded. Without
    // colour memory only the alpha plane is set, to 255.
    //
    // Colours keep their meaning across the byte orders; an indexed source
    // gives its table's colours, a colour source into indexed pixels gives
    // grey, indexes into indexes stay and the table is copied along. The
    // fourth byte is 0 with kFiller (but the whole palette entry, reserved
    // byte included, from an indexed source into kBgr | kFiller) and with
    // kAlpha the source's alpha when the source has kAlpha, else 255; so is
    // the alpha plane.
    static void convert(UxCgSurface& color, UxCgSurface& alpha, const UxCgSurface& source);

    // (77 × red + 151 × green + 28 × blue) >> 8 of the values' low bytes.
    static pf::BYTE grey(int red, int green, int blue);

private:
    // The entry at the index modulo 256, zeros where the table has none.
    pf::RGBQUAD entryAt(int index) const;

    pf::BYTE* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    pf::DWORD format_ = 0;
    UxColorTable table_;
};
