// The smoothed text's blend: a colour over a row of 32-bit pixels by the
// glyph's coverage of each.
#pragma once

#include "platform/kernel/Types.h"

namespace platform::font {

// Blends the colour (0x00RRGGBB) over a row of 32-bit pixels by a coverage
// byte each: 0 leaves the pixel as it is, 255 writes the colour, any other
// c makes each colour byte d + ((s - d) × c + 127) / 255 (the quotient cut
// toward zero); the fourth byte becomes 0.
void blendCoverageRow(BYTE* row, const BYTE* coverage, int count, DWORD colour);

}  // namespace platform::font
