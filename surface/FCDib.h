// FCDib: a device-independent bitmap in memory, in GDI's own layout: one
// heap block with the 40-byte header and its colour entries (for a
// bit-field DIB the three masks first), and one heap block of pixels, rows
// bottom-up (top-down for a negative height), each padded to 4 bytes. The
// image readers produce FCDibs and the surfaces build themselves from them.
//
// This is the in-memory core: creation and the derived values. Reading
// files, resources and packed DIBs comes with the image readers.
#pragma once

#include <cstddef>

#include "platform/Gdi.h"
#include "platform/Types.h"

class FCDib {
public:
    FCDib();
    virtual ~FCDib();

    FCDib(const FCDib&) = delete;
    FCDib& operator=(const FCDib&) = delete;

    // Frees both blocks; every pointer becomes null.
    void release();
    // A new bitmap of the size and bit count (header size 40, 1 plane,
    // BI_RGB), colour table a grey ramp for 8 bits or fewer, pixels zero. A
    // height below 0 makes top-down rows. An image size of 0 leaves the
    // pixels null. Out of memory: NotEnoughMemoryException "FCDib - create",
    // the DIB released.
    void create(int width, int height, int bitCount);

    pf::BITMAPINFO* getInfo() const { return info_; }
    pf::BITMAPINFOHEADER* getHeader() const { return info_ ? &info_->bmiHeader : nullptr; }
    // The colour entries, or null without a colour table.
    pf::RGBQUAD* colorTable() const { return colors_; }
    pf::BYTE* getBits() const { return bits_; }

    // Derived values, all 0 without a header.
    int getWidth() const;
    // The absolute height.
    int getHeight() const;
    // biBitCount × biPlanes.
    int bitDepth() const;
    // Bytes from one row to the next: the pixel row padded to 4 bytes.
    int getRowBytes() const;
    // |height| × row bytes.
    std::size_t imageSize() const;
    // biClrUsed when the header has it (less the three masks of a bit-field
    // DIB), else 2^bit count up to 8 bits and 0 above.
    int colorCount() const;
    // Whether there is a header and the bit count is 8 or less or biClrUsed
    // is not 0.
    bool hasColorTable() const;
    // The first byte of the pixel at (x, y), y counted from the top row,
    // whichever way the rows are stored; null without pixels.
    pf::BYTE* pixelAddress(int x, int y) const;

private:
    pf::BITMAPINFO* info_ = nullptr;
    pf::RGBQUAD* colors_ = nullptr;
    pf::BYTE* bits_ = nullptr;
};
