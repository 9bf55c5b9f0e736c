/*
 * Picks a surface routine by the depth of the two pictures, testing for an 8-bit surface before a
 * 24-bit one. Colour and alpha travel separately: copyBlock moves the pixels, and a caller that
 * wants the alpha plane to follow calls copyAlphaBlock with the same rectangle. Neither reports
 * back, and a pair that fits no branch is left as it was.
 */
#include "widgets/FCLSISliderDraw.h"

#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"

void FCLSISliderDraw::copyBlock(const UxLayerSurface& source, UxLayerSurface& destination, int dx, int dy, int sx,
                                int sy, int w, int h, int key) {
    if (w <= 0 || h <= 0) return;
    if (UxLayerVSurface8* source8 = source.surface8()) {
        if (UxLayerVSurface8* destination8 = destination.surface8()) {
            source8->blt(*static_cast<FCVSurface*>(destination8), dx, dy, sx, sy, w, h, key);
        } else if (UxLayerVSurface24* destination24 = destination.surface24()) {
            source8->bltOpaque(*static_cast<FCVSurface24*>(destination24), dx, dy, sx, sy, w, h, key);
        }
    } else if (UxLayerVSurface24* source24 = source.surface24()) {
        // The key has no part from here on: a 24-bit source is copied whole, whatever key the
        // caller passed.
        if (UxLayerVSurface24* destination24 = destination.surface24()) {
            source24->copyTo(*destination24, dx, dy, sx, sy, w, h);
        } else if (UxLayerVSurface8* destination8 = destination.surface8()) {
            source24->copyTo8(*destination8, dx, dy, sx, sy, w, h);
        }
    }
}

void FCLSISliderDraw::copyAlphaBlock(const UxLayerSurface& source, UxLayerSurface& destination, int dx, int dy,
                                     int sx, int sy, int w, int h) {
    if (w <= 0 || h <= 0 || !source.hasActiveAlpha() || !destination.hasActiveAlpha()) return;
    source.alphaSurface()->blt(*destination.alphaSurface(), dx, dy, sx, sy, w, h, FCVSurface::kNoKey);
}
