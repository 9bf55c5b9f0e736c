// UxDeltaDecoder: the reader of delta animations (".dlt"). A file is a
// 32-byte header of eight little-endian 32-bit words followed by page
// records:
//
//   offset  field
//   0       version: 0x0100 .. 0x0103
//   4       width of the animation area
//   8       height
//   12      number of page records
//   16      header flags
//   20      time per frame in milliseconds
//   24      reserved, 0
//   28      tag: the bytes 'D', 'L', 'T', 0
//
// For now only the header test that the image probe applies is here.
#pragma once

#include "platform/Types.h"

class UxDeltaDecoder {
public:
    static constexpr pf::DWORD kHeaderSize = 32;
    static constexpr pf::DWORD kTag = 0x00544C44;  // "DLT" and a zero byte
    static constexpr pf::DWORD kFirstVersion = 0x0100;
    static constexpr pf::DWORD kLastVersion = 0x0103;

    // Whether the 32 header bytes describe a delta animation: the tag at
    // offset 28, or, for files written without a tag, a known version with
    // the words at 24 and 28 zero and a page count and header flags that are
    // not zero. fromFile: source is a file name whose first 32 bytes are
    // read (false when it cannot be opened or is shorter); else source
    // points at 32 bytes of data. header, when given, receives the 32 bytes
    // looked at (zeros where the file had none).
    static bool isDltHeader(const void* source, bool fromFile, pf::BYTE* header = nullptr);
};
