// Run-length encoded DIB pixels (BI_RLE8 for 8 bits, BI_RLE4 for 4 bits),
// expanded into plain rows. Codes come in byte pairs: a count above 0
// repeats the second byte (RLE4: its two nibbles in turn) that many pixels;
// a count of 0 is an escape: 0 ends the row, 1 ends the picture, 2 moves
// right and up by the two bytes that follow, and 3 or more copies that many
// pixels from the bytes that follow, padded to an even byte count.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Types.h"

namespace surface {

inline constexpr pf::DWORD kBiRle8 = 1;
inline constexpr pf::DWORD kBiRle4 = 2;

// Whether the header's pixels are run-length encoded in the form of its bit
// count, rows bottom-up.
bool isRunLength(const pf::BITMAPINFOHEADER& header);

// The most plain pixel bytes a run-length block can stand for: every two
// bytes give at most 255 pixels.
std::uint64_t largestRunLengthExpansion(std::uint64_t stored);

// Expands size bytes into out, which holds height rows of rowBytes bytes,
// the bottom row first, zero where no code reaches. Pixels outside the
// picture are dropped; a cut or malformed code ends the expansion.
void expandRunLength(const pf::BYTE* in, std::size_t size, int bitCount, int width, int height,
                     std::size_t rowBytes, pf::BYTE* out);

}  // namespace surface
