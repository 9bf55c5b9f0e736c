// UxDeltaDecoder: the reader of delta animations (".dlt"): the 32-byte
// header (surface/DltHeader.h gives its words) followed by page records.
//
// For now only the header test that the image probe applies is here.
#pragma once

#include "platform/Types.h"
#include "surface/DltHeader.h"

class UxDeltaDecoder {
public:
    static constexpr pf::DWORD kHeaderSize = surface::DltHeader::kSize;
    static constexpr pf::DWORD kTag = surface::DltHeader::kTag;
    static constexpr pf::DWORD kFirstVersion = surface::DltHeader::kFirstVersion;
    static constexpr pf::DWORD kLastVersion = surface::DltHeader::kLastVersion;

    // Whether the 32 header bytes describe a delta animation, by the image
    // probe's test (surface::DltHeader::matches). fromFile: source is a file
    // name whose first 32 bytes are read (false when it cannot be opened or
    // is shorter); else source points at 32 bytes of data. header, when given, receives the 32 bytes
    // looked at (zeros where the file had none).
    static bool isDltHeader(const void* source, bool fromFile, pf::BYTE* header = nullptr);
};
