/*
 * Converts a bitmap header between its struct and 40 bytes of storage, field by field at fixed
 * offsets, so that neither struct padding nor the machine's byte order matters. The two directions
 * mirror each other and must keep the same offsets. Neither checks the buffer's length or the
 * field values; that is up to the caller.
 */
#include "surface/BitmapHeader.h"

#include "foundation/LittleEndian.h"

namespace surface {

namespace {

void storeU16(pf::BYTE* out, pf::WORD value) {
    // The casts keep the low eight bits, low byte first: 0x0118 is stored as 18 01.
    out[0] = static_cast<pf::BYTE>(value);
    out[1] = static_cast<pf::BYTE>(value >> 8);
}

}  // namespace

void storeBitmapInfoHeader(pf::BYTE* out, const pf::BITMAPINFOHEADER& header) {
    storeU32(out + 0, header.biSize);
    // The cast keeps the bits of a negative value: a height of -2 is stored as FE FF FF FF and
    // loads as -2 again.
    storeU32(out + 4, static_cast<pf::DWORD>(header.biWidth));
    storeU32(out + 8, static_cast<pf::DWORD>(header.biHeight));
    storeU16(out + 12, header.biPlanes);
    storeU16(out + 14, header.biBitCount);
    storeU32(out + 16, header.biCompression);
    storeU32(out + 20, header.biSizeImage);
    storeU32(out + 24, static_cast<pf::DWORD>(header.biXPelsPerMeter));
    storeU32(out + 28, static_cast<pf::DWORD>(header.biYPelsPerMeter));
    storeU32(out + 32, header.biClrUsed);
    storeU32(out + 36, header.biClrImportant);
}

pf::BITMAPINFOHEADER loadBitmapInfoHeader(const pf::BYTE* in) {
    pf::BITMAPINFOHEADER header{};
    header.biSize = loadU32(in + 0);
    header.biWidth = static_cast<pf::LONG>(loadU32(in + 4));
    header.biHeight = static_cast<pf::LONG>(loadU32(in + 8));
    header.biPlanes = loadU16(in + 12);
    header.biBitCount = loadU16(in + 14);
    header.biCompression = loadU32(in + 16);
    header.biSizeImage = loadU32(in + 20);
    header.biXPelsPerMeter = static_cast<pf::LONG>(loadU32(in + 24));
    header.biYPelsPerMeter = static_cast<pf::LONG>(loadU32(in + 28));
    header.biClrUsed = loadU32(in + 32);
    header.biClrImportant = loadU32(in + 36);
    return header;
}

}  // namespace surface
