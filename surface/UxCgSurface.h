// UxCgSurface: a description of pixel memory that someone else owns (or,
// with kOwnsBuffer, that it frees itself): where it starts, its size, how a
// pixel is laid out and, for indexed pixels, the colour table. The image
// decoders write through it straight into a surface's pixels.
//
// Rows are stored bottom-up: pixel (x, y), y counted from the top, starts at
// byte x × bytesPerPixel + (height − y − 1) × stride.
#pragma once

#include <cstddef>

#include "platform/Gdi.h"
#include "platform/Types.h"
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

private:
    pf::BYTE* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    pf::DWORD format_ = 0;
    UxColorTable table_;
};
