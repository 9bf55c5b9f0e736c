// The header of a delta animation (".dlt"): 32 bytes, eight little-endian
// 32-bit words, followed by the page records:
//
//   offset  field
//   0       version: 0x0100 .. 0x0103
//   4       width of the animation area
//   8       height
//   12      number of page records
//   16      header flags (format: bits 8-15 the bits per pixel, bit 1 an
//           alpha plane, bits 1 and 2 together alpha values 0..255)
//   20      time per frame in milliseconds
//   24      reserved, 0
//   28      tag: the bytes 'D', 'L', 'T', 0
//
// The image probe tells such files by it; the animation decoder reads them.
#pragma once

#include <cstddef>

#include "platform/kernel/Types.h"

namespace surface {

struct DltHeader {
    static constexpr pf::DWORD kSize = 32;
    static constexpr pf::DWORD kTag = 0x00544C44;  // "DLT" and a zero byte
    static constexpr pf::DWORD kFirstVersion = 0x0100;
    static constexpr pf::DWORD kLastVersion = 0x0103;

    // Byte offsets of the words.
    static constexpr std::size_t kVersion = 0;
    static constexpr std::size_t kWidth = 4;
    static constexpr std::size_t kHeight = 8;
    static constexpr std::size_t kPages = 12;
    static constexpr std::size_t kFlags = 16;
    static constexpr std::size_t kReserved = 24;
    static constexpr std::size_t kTagOffset = 28;

    // Whether the kSize bytes describe a delta animation: the tag at offset
    // 28, or, for files written without a tag, a known version with the
    // words at 24 and 28 zero and a page count and header flags that are
    // not zero.
    static bool matches(const pf::BYTE* bytes);
};

}  // namespace surface
