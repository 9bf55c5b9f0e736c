// FCBitmapFileHeader: the 14-byte header that opens a BMP file: the type
// "BM" (0x4D42), the file size, two reserved 16-bit words and the offset of
// the pixels from the start of the file, all little-endian.
#pragma once

#include "platform/kernel/Types.h"

class FCFile;

class FCBitmapFileHeader {
public:
    static constexpr pf::DWORD kSize = 14;
    static constexpr pf::WORD kType = 0x4D42;  // "BM"

    // No header.
    FCBitmapFileHeader();
    // No header, then read.
    explicit FCBitmapFileHeader(FCFile& file);
    virtual ~FCBitmapFileHeader();

    FCBitmapFileHeader(const FCBitmapFileHeader&) = delete;
    FCBitmapFileHeader& operator=(const FCBitmapFileHeader&) = delete;

    // Replaces the header by a new one: "BM", the size, reserved words 0,
    // the offset. NotEnoughMemoryException "FCBitmapFileHeader - create"
    // when it cannot be allocated.
    void create(pf::DWORD fileSize, pf::DWORD pixelOffset);
    // With the file open: reads 14 bytes from the start of the file. A file
    // shorter than that, or of another type, leaves no header. The file is
    // left after what was read.
    void read(FCFile& file);

    bool isValid() const { return header_ != nullptr; }
    // The 14 bytes as they lie in the file; null without a header.
    const pf::BYTE* getBytes() const { return header_; }
    // 0 without a header.
    pf::DWORD getFileSize() const;
    pf::DWORD getPixelOffset() const;

private:
    void discard();

    pf::BYTE* header_ = nullptr;
};

// Whether the file begins with "BM". The position is left where it was.
bool isBmp(FCFile& file);
