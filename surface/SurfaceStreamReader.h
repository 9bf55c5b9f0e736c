// Reading the stream form of a surface: a tag, a 40-byte bitmap header and
// the bytes that the header's size asks for. Sizes from the file are
// measured against what the file still holds before anything is allocated.
// A header that is not what the reader expects, or bytes that the file does
// not hold, are refused: the file goes back to where the tag began and
// CannotReadException with the file's name is raised.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Types.h"

class FCFile;

namespace surface {

class SurfaceStreamReader {
public:
    explicit SurfaceStreamReader(FCFile& file) : file_(file) {}

    // Whether the file is open and its next record is the tag, which is
    // then passed; otherwise nothing moves.
    bool checkTag(const char* tag);
    // The header after the tag. It must describe a positive width and
    // height, one plane, bitCount bits per pixel and BI_RGB, and the file
    // must hold blockSize (header) bytes from the header's first byte on;
    // the file then stands after the header.
    pf::BITMAPINFOHEADER readHeader(int bitCount, std::uint64_t (*blockSize)(const pf::BITMAPINFOHEADER&));
    // Where the header begins.
    pf::DWORD headerPosition() const { return headerPosition_; }
    // Reads size bytes, or refuses when fewer come.
    void readExactly(void* out, std::uint64_t size);
    [[noreturn]] void refuse() const;

private:
    FCFile& file_;
    pf::DWORD start_ = 0;
    pf::DWORD headerPosition_ = 0;
};

}  // namespace surface
