// FCVSurface24: the copy of an 8-bit surface and the copies into the picture
// a layer surface handle holds.
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"

FCVSurface24::FCVSurface24(const FCVSurface& other) {
    init();
    if (!other.hasBitmap()) return;
    const int width = other.getWidth();
    const int height = other.getHeight();
    create(width, height);
    if (!other.isAlphaEnabled()) {
        other.blt(*this, 0, 0, 0, 0, width, height, FCVSurface::kNoKey);
        return;
    }
    // The colours are drawn as if the source had no alpha plane (its
    // ignore-alpha flag set for the blit, as bltOpaque does), and the plane
    // is copied on its own.
    createAlpha(0);
    const_cast<FCVSurface&>(other).bltOpaque(*this, 0, 0, 0, 0, width, height, FCVSurface::kNoKey);
    other.copyAlphaTo(*this, 0, 0, 0, 0, width, height);
}

void FCVSurface24::bltToLayer(UxLayerSurface& destination, int dx, int dy, int sx, int sy, int w, int h) {
    if (FCVSurface* picture = destination.surface8()) {
        copyTo8(*picture, dx, dy, sx, sy, w, h);
    } else if (FCVSurface24* picture = destination.surface24()) {
        blt(*picture, dx, dy, sx, sy, w, h);
    }
}

void FCVSurface24::copyToLayer(UxLayerSurface& destination, int dx, int dy, int sx, int sy, int w, int h) {
    if (FCVSurface* picture = destination.surface8()) {
        copyTo8(*picture, dx, dy, sx, sy, w, h);
    } else if (FCVSurface24* picture = destination.surface24()) {
        copyTo(*picture, dx, dy, sx, sy, w, h);
    }
}
