// Pictures of the items' tests: frames side by side, each of one index, so
// that a look read back names the frame it came from.
#pragma once

#include "foundation/FCRect.h"
#include "surface/FCVSurface.h"

// A picture of count frames of w × h side by side, frame f filled with
// index 100 + f.
inline FCVSurface framesPicture(int w, int h, int count) {
    FCVSurface picture(w * count, h, 0);
    for (int f = 0; f < count; ++f) {
        const FCRect frame(f * w, 0, f * w + w, h);
        picture.fill(100 + f, &frame);
    }
    return picture;
}
