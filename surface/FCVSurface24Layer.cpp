// FCVSurface24: the copy of an 8-bit surface.
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"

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
