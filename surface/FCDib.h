// FCDib: a device-independent bitmap in memory, in GDI's own layout: one
// heap block with the 40-byte header and its colour entries (for a
// bit-field DIB the three masks first), and one heap block of pixels, rows
// bottom-up (top-down for a negative height), each padded to 4 bytes. The
// image readers produce FCDibs and the surfaces build themselves from them.
//
// Every header an FCDib takes in (OS/2 core headers, 40-byte headers and
// the longer V4 and V5 ones) is kept as a 40-byte header; a colour table is
// kept only for 8 bits or fewer, and the pixel block always holds what the
// header's geometry needs. Run-length pixels (RLE8, RLE4) are expanded into
// plain rows; other compressed pixels are kept as biSizeImage bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/system/Module.h"
#include "platform/kernel/Types.h"

class FCFile;
class FCPathName;
class FCString;

namespace surface {
struct DibShape;
}

class FCDib {
public:
    // Entries of the value table.
    static constexpr int kValueCount = 256;
    // Names and resource ids share load's first argument: values up to this
    // one are ids.
    static constexpr std::uintptr_t kLargestResourceId = 0xFFFF;

    FCDib();
    virtual ~FCDib();

    FCDib(const FCDib&) = delete;
    FCDib& operator=(const FCDib&) = delete;

    // Frees both blocks; every pointer becomes null.
    void release();
    // A new bitmap of the size and bit count (header size 40, 1 plane,
    // BI_RGB), colour table a grey ramp for 8 bits or fewer, pixels zero. A
    // height below 0 makes top-down rows. An image size of 0 leaves the
    // pixels null. Out of memory, or a row longer than INT_MAX bytes:
    // NotEnoughMemoryException "FCDib - create", the DIB released.
    void create(int width, int height, int bitCount);

    // Copies a packed DIB of size bytes (header, colour entries, pixels in
    // one block) into this DIB's own blocks, after releasing. A core header
    // is widened; a longer header keeps its first 40 bytes and its masks;
    // the colour entries and pixels lie where the header says. A header no
    // picture can come from, one with rows longer than INT_MAX bytes, or a
    // block too short for what it describes, leaves the DIB empty. A compressed header without an image size shows
    // the "FCString class" box "FCDibの作成に失敗しました(A)" with the bit
    // depth, width and height, and keeps its header without pixels. Null
    // does nothing. Out of memory: NotEnoughMemoryException "FCDib -
    // create", the DIB released.
    void createFromPacked(const void* packed, std::size_t size);
    // The same with header and colour entries in one block and the pixels
    // in another; the box says "(B)". A null block does nothing.
    void createFromParts(const void* info, std::size_t infoSize, const void* pixels, std::size_t pixelSize);
    // For an uncompressed or bit-field header with an image size: sets the
    // image size to the rows' bytes times the height when they differ; true
    // when it changed.
    static bool fixImageSize(pf::BITMAPINFOHEADER& header);

    // StretchDIBits of the whole picture to (0, 0) of the context at its own
    // size, with the raster operation and the picture's palette selected
    // and realised. Nothing without both blocks or without a context.
    void draw(pf::HDC dc, pf::DWORD rop);
    // draw through the window's context; nothing for a null window or one
    // without a context.
    void drawToWindow(pf::HWND window, pf::DWORD rop);

    // A name pointer above kLargestResourceId goes to loadFile. A smaller
    // value is the id of a bitmap resource (RT_BITMAP) of the module (null:
    // FCResource's module), adopted as a packed DIB; without one, an "HXV"
    // resource of that id (the tag "HXV ", a 32-bit length, an MCG picture)
    // is decoded and adopted. Neither, a wrong tag or a picture that cannot
    // be decoded leaves the DIB empty.
    void load(const char* nameOrId, pf::HMODULE module, pf::LONG key);
    // Opens the named file for reading (FCFile's errors) and loadFromFile.
    // An empty name asks for a file to open (FCFileDialog, through the file
    // chooser of SurfaceServices) and loads the chosen one; a cancelled
    // choice, or no chooser installed, leaves the DIB released.
    void loadFile(const FCString& name, pf::LONG key);
    // Opens the path, moves to the offset and loadFromFile with no key.
    void loadPath(const FCPathName& path, pf::DWORD offset);
    // Releases, then reads the picture at the file's position by its kind:
    // MCG from the position to the end of the file, its palette flags going
    // to the value table; GYU with the key as the caller's key, BMP from the
    // start of the file,
    // PNG as 8 bits (palette and grey) or 24, JPEG as 24 bits or 8 (grey).
    // Anything else, and a picture that cannot be read, leaves the DIB
    // empty. The file position is left where it was.
    void loadFromFile(FCFile& file, pf::LONG key);
    // Reads the BMP file that file holds, from its start; false (the DIB
    // released) when it is not one or is cut short.
    bool readBmp(FCFile& file);

    pf::BITMAPINFO* getInfo() const { return info_; }
    pf::BITMAPINFOHEADER* getHeader() const { return info_ ? &info_->bmiHeader : nullptr; }
    // The colour entries: 40 bytes into the info block, 52 for a bit-field
    // DIB (behind the masks); null when the DIB has neither.
    pf::RGBQUAD* colorTable() const { return colors_; }
    pf::BYTE* getBits() const { return bits_; }
    // One 32-bit value per palette index, carried by MCG pictures. A new
    // DIB has 0 in entries 0-9 and 246-255 and 1 between; a BMP read sets
    // all of them to 0.
    pf::DWORD* getValueTable() { return valueTable_; }
    const pf::DWORD* getValueTable() const { return valueTable_; }

    // Derived values, all 0 without a header.
    int getWidth() const;
    // The absolute height.
    int getHeight() const;
    // biBitCount × biPlanes.
    int bitDepth() const;
    // Bytes from one row to the next: the pixel row padded to 4 bytes; 0
    // without pixels.
    std::size_t getRowBytes() const;
    // |height| × the padded row, from the header alone.
    std::size_t imageSize() const;
    // biClrUsed when the header has it (less the three masks of a bit-field
    // DIB), else 2^bit count up to 8 bits and 0 above.
    int colorCount() const;
    // The 4-byte slots behind the header: biClrUsed when set, else 2^bit
    // count up to 8 bits (0 above), plus the three masks of a bit-field DIB.
    int colorTableEntries() const;
    // Whether there is a header and the bit count is 8 or less or biClrUsed
    // is not 0.
    bool hasColorTable() const;
    // The first byte of the pixel at (x, y), y counted from the top row,
    // whichever way the rows are stored; null without pixels.
    pf::BYTE* pixelAddress(int x, int y) const;

private:
    // createFromPacked and createFromParts: the header and table from the
    // info bytes, the pixels from their own bytes; failureTag names the
    // form in the box.
    void adopt(const pf::BYTE* info, std::size_t infoSize, const pf::BYTE* pixels, std::size_t pixelSize,
               char failureTag);
    // Makes the info block of a described header: the masks from the shape
    // or the first three slots of the table bytes, then the colours.
    void setInfo(const surface::DibShape& shape, const pf::BYTE* table);
    // The pixel row padded to 4 bytes, from the header alone.
    std::size_t stride() const;
    // A zeroed pixel block of size bytes; out of memory releases and raises.
    void allocateBits(std::size_t size);
    // The pixel block from the stored pixel bytes: run-length pixels
    // expanded into plain rows (the header then uncompressed), others
    // copied. A run-length block too short for its picture releases.
    void takePixels(const pf::BYTE* stored, std::size_t size);
    pf::BITMAPINFO* info_ = nullptr;
    pf::RGBQUAD* colors_ = nullptr;
    pf::BYTE* bits_ = nullptr;
    pf::DWORD valueTable_[kValueCount];
};
