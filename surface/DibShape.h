// The shape of a bitmap header as it lies in a BMP file or a packed DIB:
// the OS/2 core header (12 bytes, 3-byte colour entries) or a Windows
// header of 40 bytes or more (BITMAPV4HEADER, BITMAPV5HEADER and the like,
// of which only the first 40 bytes and the colour masks count), widened to
// the 40-byte header that FCDib keeps, with where its colour masks and
// colours lie.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Types.h"

namespace surface {

// The three 32-bit colour masks of a bit-field picture.
inline constexpr std::size_t kDibMaskBytes = 12;

struct DibShape {
    // The header as FCDib keeps it: biSize 40; biClrUsed the number of
    // colours kept, or 0 for a full table and above 8 bits.
    pf::BITMAPINFOHEADER header{};
    // The three colour masks of a bit-field header.
    bool bitFields = false;
    pf::DWORD masks[3] = {};
    // Bit-field masks stored in the slots behind the header, not inside it.
    bool masksBehind = false;
    // From the header's first byte: where the table (masks behind, then
    // colours) begins, and the bytes of one colour entry (3 or 4).
    std::uint64_t tableOffset = 0;
    int entryBytes = 4;
    // Colours kept (8 bits or fewer): at most 2^bit count.
    int colors = 0;
    // From the header's first byte: where a packed DIB's pixels begin.
    std::uint64_t packedPixelOffset = 0;

    // The bytes of the table from tableOffset on: the masks kept behind the
    // header, then the colours.
    std::uint64_t tableBytes() const {
        return (masksBehind ? kDibMaskBytes : 0) + std::uint64_t(entryBytes) * static_cast<std::uint64_t>(colors);
    }
};

// The bytes to have at hand for describeDib: the core header, or the 40
// bytes and the masks of a longer header.
inline constexpr std::size_t kDibHeadBytes = 52;

// 1, 4, 8, 16, 24 or 32: the bit counts a DIB's pixels can have.
bool isDibBitCount(int bits);

// Reads the header from head (length bytes available, at least the core
// header or 40 bytes; 52 when a longer header carries masks). False for a
// header that no picture can come from: an unknown size, a width below 1,
// a height of 0, more than one plane, a bit count other than 1, 4, 8, 16,
// 24 or 32, bit fields on 8 bits or fewer, or rows longer than INT_MAX
// bytes.
bool describeDib(const pf::BYTE* head, std::size_t length, DibShape& shape);

// The pixel bytes of the header: rows padded to 4 bytes times the height
// for uncompressed and bit-field pixels, biSizeImage for compressed ones.
std::uint64_t dibPixelBytes(const pf::BITMAPINFOHEADER& header);

}  // namespace surface
