// The zoom snap: the game's layers rendered into a layer and drawn there
// again and again, each time zoomed a little more about an anchor point.
#include <algorithm>

#include "effects/FCAsyncEffect.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

void PelorinSystem::zoomSnap(int layer, int anchorX, int anchorY, int start, int end, int curve, int selectLayer,
                             unsigned selectFlags, int steps, int /*drawValue*/) {
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    if (viewport == nullptr || layer < -1 || layer >= FCLayerViewport::kLayerCount) return;
    FCLock hold(viewport->getViewportLock());
    FCVSurface24* target = nullptr;
    if (layer == -1) {
        target = &workSurface();
    } else if (viewport->isLayerInUse(layer)) {
        target = viewport->getLayer(layer)->getSurface().surface24();
    }
    if (target == nullptr || !target->hasBitmap()) return;
    const int width = target->getWidth();
    const int height = target->getHeight();
    FCVSurface24 picture(width, height);
    viewport->snapshot(picture, selectLayer, static_cast<int>(selectFlags));
    const FCRect whole(0, 0, width, height);
    target->copyFrom(picture);
    if (start != 0 || end != 0) {
        const int count = std::clamp(steps, 1, kZoomSnapMostSteps);
        for (int k = 0; k < count; ++k) {
            const int zoom = count == 1 ? start
                                        : FCAsyncEffect::calcInt(curve, start, end, 0, static_cast<pf::DWORD>(count - 1),
                                                                 static_cast<pf::DWORD>(k));
            const long long w = static_cast<long long>(width) * zoom / kZoomSnapUnit;
            const long long h = static_cast<long long>(height) * zoom / kZoomSnapUnit;
            if (w < 1 || h < 1 || w > 4LL * kZoomSnapUnit * width || h > 4LL * kZoomSnapUnit * height) continue;
            // The anchor keeps its place: left = x - x * zoom.
            const long long left = anchorX - static_cast<long long>(anchorX) * zoom / kZoomSnapUnit;
            const long long top = anchorY - static_cast<long long>(anchorY) * zoom / kZoomSnapUnit;
            FCRect to;
            to.setXYWH(static_cast<pf::LONG>(left), static_cast<pf::LONG>(top), static_cast<pf::LONG>(w),
                       static_cast<pf::LONG>(h));
            picture.resample(*target, to, whole);
        }
    }
    if (layer >= 0) viewport->getLayer(layer)->invalidate(nullptr);
}
