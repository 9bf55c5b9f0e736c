// The parts of mirroring in place and scrolling that both surface depths
// share: which block a flip mirrors and how, and which rows a scroll moves
// and which it leaves for the fill.
#pragma once

#include <cstdint>

#include "foundation/FCRect.h"
#include "surface/PixelRows.h"

namespace surface {

// The block a flip mirrors: (x, y, w, h), a width or height of 0 standing for
// the picture's, cut to the width × height picture. False when nothing is
// left.
inline bool flipBlock(int x, int y, int w, int h, int width, int height, FCRect& block) {
    block.setXYWH(x, y, w != 0 ? w : width, h != 0 ? h : height);
    return block.intersect(FCRect(0, 0, width, height));
}

// Mirrors the w × h block in place, upside down and then left to right as
// asked.
template <class Pixel>
void mirrorBlock(Rows<Pixel> block, int w, int h, bool upsideDown, bool reversed) {
    if (upsideDown) flipRows(block, w, h);
    if (reversed) reverseRows(block, w, h);
}

// A scroll by k rows of a picture `height` rows high: rows move when 0 < |k|
// < height; the band nothing moved into is the bottom |k| rows after a move
// up, the top |k| rows after a move down, and the whole picture when nothing
// moved (for k = 0 only when `stillFills`; else the band is empty).
struct ScrollBand {
    bool moves = false;
    int top = 0;
    int height = 0;
};

inline ScrollBand scrollBand(int k, int height, bool stillFills) {
    const std::int64_t distance = k < 0 ? -std::int64_t{k} : k;
    ScrollBand band;
    band.moves = k != 0 && distance < height;
    if (k == 0 && !stillFills) return band;
    band.height = band.moves ? static_cast<int>(distance) : height;
    band.top = band.moves && k > 0 ? height - band.height : 0;
    return band;
}

}  // namespace surface
