// The zoom snap: the game's layers composed into a layer (or the back
// surface) and drawn there again in steps, each zoomed a little less
// about a centre point, the last one at the base zoom.
#include <algorithm>
#include <cmath>

#include "effects/FCAsyncEffect.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The scaler by the size of the zoom value: above kZoomSnapStretchAbove
// the plain stretch (colour and alpha), above kZoomSnapResampleAbove the
// resampler, else the bilinear stretch, which is exact at a zoom of 0.
constexpr int kZoomSnapStretchAbove = 8;
constexpr int kZoomSnapResampleAbove = 4;
constexpr int kZoomSnapStretchMode = FCVSurface24::kStretchColor | FCVSurface24::kStretchAlpha;
// A zoomed picture wider than this many times the layer is not drawn.
constexpr int kZoomSnapMostScale = 16;
// The drawing mode: 1 to 15 blends each step at that level; any other
// value copies it opaque.
constexpr int kZoomSnapOpaque = 16;

void zoomSnapScale(FCVSurface24& picture, FCVSurface24& zoomed, int value) {
    const int w = picture.getWidth();
    const int h = picture.getHeight();
    const int zw = zoomed.getWidth();
    const int zh = zoomed.getHeight();
    const int size = std::abs(value);
    if (size > kZoomSnapStretchAbove)
        picture.stretchDraw(zoomed, 0, 0, zw, zh, 0, 0, w, h, kZoomSnapStretchMode);
    else if (size > kZoomSnapResampleAbove)
        picture.resample(zoomed, FCRect(0, 0, zw, zh), FCRect(0, 0, w, h));
    else
        picture.stretchFast(zoomed, FCRect(0, 0, w, h));
}

void zoomSnapDraw(const FCVSurface24& zoomed, FCVSurface24& target, int ox, int oy, int mode) {
    const int w = target.getWidth();
    const int h = target.getHeight();
    if (mode > 0 && mode < kZoomSnapOpaque)
        zoomed.blend(target, 0, 0, -ox, -oy, w, h, mode);
    else
        zoomed.copyTo(target, 0, 0, -ox, -oy, w, h);
}

}  // namespace

void PelorinSystem::zoomSnap(int layer, int centreX, int centreY, int zoom, int base, int curve, int limit,
                             unsigned composeFlags, int steps, int mode) {
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    if (viewport == nullptr || layer < -1 || layer >= FCLayerViewport::kLayerCount) return;
    {
        // The render thread reads the same surfaces: they change under the
        // viewport's lock.
        FCLock hold(viewport->getViewportLock());
        FCVSurface24* target = nullptr;
        if (layer == -1) {
            target = &viewport->getSurface();
        } else if (viewport->isLayerInUse(layer)) {
            target = viewport->getLayer(layer)->getSurface().surface24();
        }
        if (target == nullptr || !target->hasBitmap()) return;
        if (zoom == 0 && base == 0) {
            viewport->snapshot(*target, limit, static_cast<int>(composeFlags));
        } else {
            const int w = target->getWidth();
            const int h = target->getHeight();
            FCVSurface24 picture(w, h);
            viewport->snapshot(picture, limit, static_cast<int>(composeFlags));
            picture.copyTo(*target, 0, 0, 0, 0, w, h);
            const int count = std::clamp(steps, 1, kZoomSnapMostSteps);
            // A step is drawn when its size or its offsets differ from the
            // previous one's, so the last step at the base always shows.
            long long lastWidth = -1, lastHeight = -1, lastX = 0, lastY = 0;
            for (int s = count - 1; s >= 0; --s) {
                const int v = FCAsyncEffect::calcInt(curve, zoom - base, static_cast<pf::DWORD>(s),
                                                     static_cast<pf::DWORD>(count - 1)) + base;
                const long long zw = static_cast<long long>(w) + v;
                const long long zh = zw * h / w;
                if (zw < 1 || zh < 1 || zw > static_cast<long long>(kZoomSnapMostScale) * w) continue;
                const auto ox = static_cast<long long>(centreX - centreX * static_cast<double>(zw) / w);
                const auto oy = static_cast<long long>(centreY - centreY * static_cast<double>(zh) / h);
                if (zw == lastWidth && zh == lastHeight && ox == lastX && oy == lastY) continue;
                lastWidth = zw;
                lastHeight = zh;
                lastX = ox;
                lastY = oy;
                FCVSurface24 zoomed(static_cast<int>(zw), static_cast<int>(zh));
                zoomSnapScale(picture, zoomed, v);
                zoomSnapDraw(zoomed, *target, static_cast<int>(std::clamp<long long>(ox, -zw, w)),
                             static_cast<int>(std::clamp<long long>(oy, -zh, h)), mode);
            }
        }
    }
    if (layer >= 0) {
        asyncSubsystem().update(layer);
    } else {
        asyncSubsystem().update(0, 0, viewport->getClientWidth(), viewport->getClientHeight());
    }
}
