// FCVSurface: the blends, alpha writes and colour-table copies whose other
// side is whatever a layer surface handle holds.
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "surface/UxLayerSurfaceDispatch.h"

void FCVSurface::copyPalette(const UxLayerSurface& layer) {
    if (const FCVSurface* picture = layer.surface8()) copyPalette(*picture);
}

void FCVSurface::blend(UxLayerSurface& destination, int dx, int dy, int sx, int sy, int w, int h, int level,
                       int key) const {
    surface::withPicture(destination, [&](auto& picture) { blend(picture, dx, dy, sx, sy, w, h, level, key); });
}

void FCVSurface::alphaFromValues(UxLayerSurface& destination, const FCVSurface* mask, int amount, int dx, int dy,
                                 int sx, int sy, int w, int h) const {
    surface::withPicture(destination,
                         [&](auto& picture) { alphaFromValues(picture, mask, amount, dx, dy, sx, sy, w, h); });
}
