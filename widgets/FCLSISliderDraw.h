// FCLSISliderDraw: the block copies the sliders build their tracks and
// draw their knobs with, between pictures of either depth.
#pragma once

class UxLayerSurface;

class FCLSISliderDraw {
public:
    // The block (sx, sy, w × h) of the source onto the destination at (dx,
    // dy), opaquely: the alpha planes play no part, and the key (−2 none)
    // leaves out the pixels of that index of an 8-bit source.
    static void copyBlock(const UxLayerSurface& source, UxLayerSurface& destination, int dx, int dy, int sx, int sy,
                          int w, int h, int key);
    // The same block of the source's alpha plane onto the destination's,
    // when both are active.
    static void copyAlphaBlock(const UxLayerSurface& source, UxLayerSurface& destination, int dx, int dy, int sx,
                               int sy, int w, int h);
};
