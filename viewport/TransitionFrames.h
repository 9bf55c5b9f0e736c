// TransitionFrames: the drawing steps the redraw transitions share on layer
// pictures of either kind (8-bit or full colour): where the lines of a
// picture go in one frame of the flip, and blocks moved as plain pixels
// between work pictures and the layer's picture.
//
// Pixel values are those the picture holds: a palette index on 8 bits,
// 0x00BBGGRR on full colour (as UxLayerSurface::getPixel answers).
#pragma once

#include <cstdint>

#include "foundation/FCRect.h"
#include "platform/kernel/Types.h"

class FCVSurface;
class UxLayerSurface;

class TransitionFrames {
public:
    // The sine of the angle (degrees, modulo 360) in 16.16 fixed point,
    // truncated.
    static int flipSine(int angle);

    // One frame of the flip along lines (rows or columns) of count: source
    // line i goes to line m + (i − m) × S / 65536, m = count / 2, S the
    // flipSine of the angle; a line that lands where the one before did, or
    // outside 0 .. count − 1, is skipped. copyLine (source, target) is
    // called for every line drawn, in source order.
    template <typename CopyLine>
    static void forEachFlipLine(int count, int angle, CopyLine copyLine) {
        forEachFlipLineAtSine(count, flipSine(angle), copyLine);
    }
    // The same with the sine S given (16.16 fixed point), for callers that
    // keep a table of their own.
    template <typename CopyLine>
    static void forEachFlipLineAtSine(int count, int sine, CopyLine copyLine) {
        const int middle = count / 2;
        int previous = -1;
        for (int i = 0; i < count; ++i) {
            const auto target = static_cast<int>(middle + static_cast<std::int64_t>(i - middle) * sine / 65536);
            const bool skipped = target == previous || target < 0 || target >= count;
            previous = target;
            if (!skipped) copyLine(i, target);
        }
    }

    // A work picture of width × height of the layer picture's kind, every
    // pixel 0, without alpha plane; nothing for an empty layer picture.
    static void createLike(UxLayerSurface& work, const UxLayerSurface& layerPicture, int width, int height);
    // The block (sx, sy, w, h) of from copied to (dx, dy) of to, both of
    // one kind, as plain pixels: alpha planes and draw modes play no part,
    // so that a restored block is what was there. Pictures of different
    // kinds are left alone.
    static void copyPixels(const UxLayerSurface& from, UxLayerSurface& to, int dx, int dy, int sx, int sy, int w,
                           int h);
    // Every pixel of the rectangle (null: all) the value.
    static void fillPixels(UxLayerSurface& picture, pf::DWORD pixel, const FCRect* rect);
    // The value that index of an 8-bit source takes in a picture of that
    // kind: the index itself on 8 bits, the source's colour-table entry on
    // full colour.
    static pf::DWORD pixelOf(const UxLayerSurface& picture, const FCVSurface& source, int index);
};
