// CG containers: compressed device-independent bitmaps kept in a stretch of
// a file. FCCg is the base of such containers; FCMcg reads MCG pictures.
//
// An MCG container (little-endian):
//
//   offset  size  field
//   0       4     magic "MCG "
//   4       24    unused
//   28      4     width in pixels
//   32      4     height in pixels (positive)
//   36      2     bits per pixel
//   38      2     unused
//   40      4     bytes of the decompressed pixel body
//   44      4     number of palette entries
//   48      4     unused
//   52      4     compression of the bitmap; 3 (bit fields): three 32-bit
//                 colour masks follow the header
//   56      8     unused
//   64      12    with compression 3: the red, green and blue masks
//   then          4 bytes per palette entry: blue, green, red, a flag byte
//   then          the pixel body, LZSS with the nibbles of each reference's
//                 second byte exchanged; rows from the top row down
//
// A decoded picture is a packed DIB in one zeroed block of FCHeap (the
// caller frees it with FCHeap::free): the 40-byte header, the masks, the
// palette with every reserved byte 0, then the rows bottom-up, each padded
// to a multiple of 4 bytes.
#pragma once

#include <cstddef>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Types.h"

class FCFile;

class FCCg {
public:
    FCCg() = default;
    virtual ~FCCg() = default;

    FCCg(const FCCg&) = delete;
    FCCg& operator=(const FCCg&) = delete;

    // Nothing when the file is not open. Otherwise the container begins at
    // the file's position; a negative size makes it run to the file's end
    // (the position is left at the start), any other size that many bytes.
    virtual void attach(FCFile& file, pf::LONG size);
    // The kind code of the image probe.
    virtual int kind() const = 0;
    // Whether the container begins with its magic; the file is moved back
    // to the container's start.
    virtual bool isValid() = 0;
    // The whole container decoded into a packed DIB, or null. dibSize, when
    // given, receives the bytes of the DIB.
    virtual pf::BYTE* load(std::size_t* dibSize = nullptr) = 0;

    bool isAttached() const { return file_ != nullptr; }
    pf::LONG getStart() const { return start_; }
    pf::LONG getEnd() const { return end_; }

protected:
    // The container's bytes: end − start, 0 when that is not positive.
    std::size_t containerSize() const;

    FCFile* file_ = nullptr;
    pf::LONG start_ = 0;
    pf::LONG end_ = 0;
};

class FCMcg : public FCCg {
public:
    // The kind code of MCG pictures.
    static constexpr int kKind = 1;
    // Entries readEntryFlags fills.
    static constexpr int kFlagCount = 256;

    FCMcg() = default;
    ~FCMcg() override = default;

    int kind() const override { return kKind; }
    bool isValid() override;
    // Reads the container and decodes it; null without a file, for a wrong
    // magic, a container the file holds only part of, or one decode
    // refuses. Out of memory: NotEnoughMemoryException "FCHeap - malloc".
    pf::BYTE* load(std::size_t* dibSize = nullptr) override;
    // Decodes an MCG of size bytes held in memory. Null for a wrong magic
    // and for a container whose fields do not agree with its size: a width
    // or height below 1, a bit count other than 1, 4, 8, 16, 24 or 32, a
    // compression other than none or bit fields, masks and palette running
    // past the end, a pixel body too small for the rows or larger than the
    // compressed bytes behind the palette can make, and a body that would
    // produce more than its stated size or too little for the rows. Out of
    // memory: NotEnoughMemoryException "FCHeap - malloc".
    virtual pf::BYTE* decode(const pf::BYTE* data, std::size_t size, std::size_t* dibSize = nullptr);

    // The palette in the file. Each does nothing (or answers 0) without a
    // file, for a wrong magic, or when the masks and palette the header
    // announces run past the container's end; the file is left at the
    // container's start.
    //
    // Clears the 256 values, then stores the flag byte of each of the first
    // 256 palette entries.
    virtual void readEntryFlags(pf::DWORD flags[kFlagCount]);
    // The number of palette entries.
    virtual int colourCount();
    // Reads every palette entry (colourCount of them) into the buffer;
    // returns how many were read.
    virtual int readPalette(pf::RGBQUAD* buffer);
    // Overwrites the first count entries of the palette in place, never
    // more than the container holds; returns how many were written.
    virtual int writePalette(const pf::RGBQUAD* entries, int count);

private:
    struct Palette;
    // Reads the header from the container's start and finds the palette;
    // false as for the palette operations.
    bool findPalette(Palette& palette);
    void rewind();
};
