// Arithmetic on blocks of 8-bit planes (masks and alpha planes): the
// saturating add that merges masks, the clamped add of a signed amount and
// the multiplication of one mask into another.
#pragma once

#include "platform/kernel/Types.h"
#include "surface/PixelRows.h"

namespace surface {

// Every destination byte becomes min(destination + source, 255).
void addSaturated(Rows<pf::BYTE> dst, Rows<const pf::BYTE> src, int w, int h);

// Every byte becomes byte + amount, clamped to 0..255.
void addClamped(Rows<pf::BYTE> block, int w, int h, int amount);

// Multiplies the mask m into the plane t byte by byte: t becomes 0 where m
// or t is 0; otherwise, for m below 254, (t + 1) × (m + 1) >> 8 where t is
// below 254 and m where t is 254 or 255; m of 254 or 255 leaves t.
void multiplyMask(Rows<pf::BYTE> t, Rows<const pf::BYTE> m, int w, int h);

}  // namespace surface
