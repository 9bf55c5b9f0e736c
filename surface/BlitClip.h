// The clipping of a block copy between two surfaces, shared by every blit,
// blend and mask operation that takes a destination corner, a source corner
// and a size.
#pragma once

#include <cstdint>

namespace surface {

struct BlitBlock {
    int dx, dy;  // destination corner
    int sx, sy;  // source corner
    int w, h;    // size
};

// Per axis: when a start is negative, both starts move forward by the
// larger negative amount and the length shrinks by it; then the length is
// cut to both extents. False when nothing is left to copy.
bool clipBlock(BlitBlock& block, int destinationWidth, int destinationHeight, int sourceWidth,
               int sourceHeight);

// Cuts a clipped block so that a further picture (a mask, a switch plane),
// read at (dx + offsetX + i, dy + offsetY + j) for pixel (i, j) of the
// block, is read inside its width × height; the corners move with every cut
// from the front. False when nothing is left.
bool clipToPicture(BlitBlock& block, std::int64_t offsetX, std::int64_t offsetY, int width, int height);

}  // namespace surface
