// The drawing steps shared by the redraw transitions on layer pictures of
// either kind.
#include "viewport/TransitionFrames.h"

#include <cmath>

#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/PixelMix.h"
#include "surface/UxLayerSurface.h"

// An angle of 90 gives 65536 and 270 gives -65536. The remainder keeps the sign of the angle, so
// -90 also gives -65536.
int TransitionFrames::flipSine(int angle) {
    constexpr double kDegree = 3.14159265358979323846 / 180.0;
    return static_cast<int>(std::sin((angle % 360) * kDegree) * 65536.0);
}

void TransitionFrames::createLike(UxLayerSurface& work, const UxLayerSurface& layerPicture, int width,
                                  int height) {
    work.create(layerPicture.getKind(), width, height, nullptr);
}

void TransitionFrames::copyPixels(const UxLayerSurface& from, UxLayerSurface& to, int dx, int dy, int sx, int sy,
                                  int w, int h) {
    // Both pictures must hold a surface of the same depth; in a mixed pair neither branch applies
    // and the target stays unchanged.
    if (w <= 0 || h <= 0) return;
    if (from.surface8() != nullptr && to.surface8() != nullptr) {
        from.surface8()->blt(*to.surface8(), dx, dy, sx, sy, w, h, FCVSurface::kNoKey);
    } else if (from.surface24() != nullptr && to.surface24() != nullptr) {
        from.surface24()->copyTo(*to.surface24(), dx, dy, sx, sy, w, h);
    }
}

void TransitionFrames::fillPixels(UxLayerSurface& picture, pf::DWORD pixel, const FCRect* rect) {
    // An empty rectangle has to stop here, because only a null one stands for the whole picture.
    if (rect != nullptr && rect->isEmpty()) return;
    // The handle's fill takes full colour as 0x00RRGGBB.
    picture.fill(picture.surface24() != nullptr ? surface::swapRedBlue(pixel) : pixel, rect, nullptr);
}

pf::DWORD TransitionFrames::pixelOf(const UxLayerSurface& picture, const FCVSurface& source, int index) {
    if (picture.surface24() != nullptr) return source.getPaletteColor(index);
    return static_cast<pf::DWORD>(index);
}
