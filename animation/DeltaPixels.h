// DeltaPixels: the drawing primitives of the delta decoder. Each writes the
// w × h pixels of a page's data (rows without padding) into the block of a
// target at (x, y): data row 0 goes to the block's top row, or with
// bottomUp to its bottom row. The block is clipped to the target: pixels
// outside it are not written. Kept pixels are skipped without reading the
// target, except by putPixels, which writes them back unchanged.
#pragma once

#include "platform/kernel/Types.h"

class FCVSurface;
class FCVSurface24;

class DeltaPixels {
public:
    // The block a page's data cover in the target.
    struct Block {
        int x;
        int y;
        int w;
        int h;
        bool bottomUp;
    };
    // The keep value of putBytes that keeps nothing.
    static constexpr int kKeepNone = -1;

    // 8-bit data into a 32-bit surface: index 0 kept, another index becomes
    // its entry of the palette (256 entries of blue, green, red, reserved),
    // or grey (index × 0x010101) without one.
    static void putIndexedPixels(FCVSurface24& target, const pf::BYTE* data, const Block& block,
                                 const pf::BYTE* palette);
    // 32-bit data (0x00RRGGBB words, little-endian) into a 32-bit surface:
    // 0 kept.
    static void putPixels(FCVSurface24& target, const pf::BYTE* data, const Block& block);
    // 8-bit data into an 8-bit surface or alpha plane: the bytes equal to
    // keep (kKeepNone: none) are kept.
    static void putBytes(FCVSurface& target, const pf::BYTE* data, const Block& block, int keep);
};
