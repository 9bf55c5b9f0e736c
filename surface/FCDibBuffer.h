// FCDibBuffer: two caller-side buffers that receive an 8-bit surface's
// bitmap (FCVSurface::exportDib): the 1064-byte header block (the 40-byte
// header and 256 colour entries) and the pixel rows, with their sizes and
// which of them the record owns.
#pragma once

#include "platform/kernel/Types.h"

struct FCDibBuffer {
    // Bits of flags.
    static constexpr pf::DWORD kOwnsHeader = 0x1;
    static constexpr pf::DWORD kOwnsPixels = 0x2;

    FCDibBuffer() = default;
    // free.
    ~FCDibBuffer();

    FCDibBuffer(const FCDibBuffer&) = delete;
    FCDibBuffer& operator=(const FCDibBuffer&) = delete;

    // With both pointers null and both sizes set: allocates both buffers
    // from the heap (without throwing) and owns them; true then. False when
    // the record is not in that state or an allocation failed (nothing is
    // kept then).
    bool allocate();
    // Frees the buffers the record owns and clears their pointers.
    void free();

    pf::BYTE* header = nullptr;
    pf::BYTE* pixels = nullptr;
    pf::DWORD headerSize = 0;
    pf::DWORD pixelSize = 0;
    pf::DWORD flags = 0;
};
