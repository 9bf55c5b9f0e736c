// The row kernels that draw 8-bit pictures into 32-bit pixels through a
// colour table: copies, level and alpha blends, the nibble and
// index-as-opacity modes, additive drawing and the mask blends.
//
// Every kernel mixes with one formula, the lane form that works on all four
// bytes of a pixel (the fourth byte included, so a pixel drawn at full
// weight is exactly its colour-table entry):
//   mix (weight ws, 0..256): (s × ws + d × (256 − ws)) >> 8 per byte;
//   a level w (0..16) mixes with ws = 16 w, i.e. (s × w + d × (16 − w)) >> 4;
//   an alpha value v (0..255) mixes with ws = v + 1 (none for v = 0), i.e.
//   (s × (v + 1) + d × (255 − v)) >> 8, so alpha 255 draws the source.
// Alpha planes that hold levels are read with every byte above 16 taken as
// 16. Weight 0 leaves a pixel as it is.
#pragma once

#include <array>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Types.h"
#include "surface/PixelMix.h"
#include "surface/PixelRows.h"

namespace surface {

// The 256 colour-table entries as pixel words: blue, green, red and the
// reserved byte, low byte first.
using ColorWords = std::array<pf::DWORD, 256>;
ColorWords colorWords(const pf::RGBQUAD* table);

// A clipped block: destination pixels, source indices, size and colours.
struct PaletteBlock {
    Rows<pf::DWORD> dst;
    Rows<const pf::BYTE> src;
    int w = 0;
    int h = 0;
    const ColorWords* colors = nullptr;
};

// A plane read alongside the block (alpha, mask or switch bytes); a plane
// whose top is null stands for "none".
using PlaneRows = Rows<const pf::BYTE>;

// Every pixel whose index differs from the key becomes its colour-table
// entry. The key is compared with the whole integer, so one outside 0..255
// (−2 among them) skips nothing.
void copyPaletteRows(const PaletteBlock& b, int key);

// Level t (1..16) mixed over every pixel whose index differs from the key;
// t = 16 copies.
void levelPaletteRows(const PaletteBlock& b, int level, int key);

// Through the alpha plane at level t (1..16). Levels: weight min(a, t).
// Values: weight min(a, 16 t). At t = 16 both are the plane's own alpha.
void alphaPaletteRows(const PaletteBlock& b, PlaneRows alpha, bool values, int level);

// Nibble translucency at level t (1..16): an index c of 128 or more has
// weight t, a lower one min((c mod 16) + 1, t). Key pixels are skipped.
void nibblePaletteRows(const PaletteBlock& b, int level, int key);

// Index as opacity at level t (1..16): index 0 is skipped; for the others
// k = (t × c) >> 4 and each colour byte d becomes d + (s − d) × k / 256,
// the division truncating towards zero; the fourth byte is left.
void opacityPaletteRows(const PaletteBlock& b, int level);

// Additive drawing: every byte becomes min(255, d + ((s × k) >> 8)) with
// k = (t × (m + 1)) >> 4, m being the mask byte, or 255 without a mask (so
// k = 16 t: level 16 adds the colour whole).
void additivePaletteRows(const PaletteBlock& b, PlaneRows mask, int level);

// The alpha plane scaled by a mask and a level, with an optional switch
// plane that lifts its pixels to level 16. With e = (m + 1) × a (m = 255
// without a mask) and t' = 16 where the switch byte is not 0, else t:
// values: weight (e × 16 t') >> 16; levels (a at most 16): (e × t') >> 12.
void maskAlphaPaletteRows(const PaletteBlock& b, PlaneRows alpha, bool values, PlaneRows mask,
                          PlaneRows switches, int level);

// The mask as alpha at level t: pixels with mask byte 0 or the key's index
// are left, the others mixed with alpha (m × t) >> 4.
void maskLevelPaletteRows(const PaletteBlock& b, PlaneRows mask, int level, int key);

}  // namespace surface
