// The 40-byte BITMAPINFOHEADER as it lies in files, streams and packed
// DIBs: eleven little-endian fields, read and written one by one.
#pragma once

#include <cstddef>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Types.h"

namespace surface {

inline constexpr std::size_t kBitmapInfoHeaderSize = 40;

// Writes the header's fields into 40 bytes.
void storeBitmapInfoHeader(pf::BYTE* out, const pf::BITMAPINFOHEADER& header);
// Reads the fields from 40 bytes.
pf::BITMAPINFOHEADER loadBitmapInfoHeader(const pf::BYTE* in);

}  // namespace surface
