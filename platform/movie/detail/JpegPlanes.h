// The full-range 4:2:0 planes that Motion JPEG takes, made from rows of
// blue, green, red pixels (3 bytes a pixel, or 4 with the fourth ignored).
// libswscale makes them from RGB only on its slow general path; these rows
// give BT.601 full range in 8-bit fixed point, each chroma sample from the
// rounded mean of its 2 x 2 pixels:
//   Y  = (77 R + 150 G + 29 B + 128) >> 8
//   Cb = (128 B - 43 R - 85 G + 32895) >> 8
//   Cr = (128 R - 107 G - 21 B + 32895) >> 8
// Where the processor has AVX2, 4-byte rows go sixteen pixels at a time
// through it, with exactly the same arithmetic.
#pragma once

#include "platform/kernel/Types.h"

namespace platform::detail {

// Two rows of width pixels (lower may be upper again) as two rows of luma
// and one of each chroma; an odd last column is its block's both columns.
// bytesPerPixel is 3 or 4. nextUpper and nextLower are the two rows that
// will be converted next, asked for from memory ahead, or both null.
void jpegYuvRows(const BYTE* upper, const BYTE* lower, int bytesPerPixel, const BYTE* nextUpper,
                 const BYTE* nextLower, BYTE* lumaUpper, BYTE* lumaLower, BYTE* cb, BYTE* cr, LONG width);

}  // namespace platform::detail
