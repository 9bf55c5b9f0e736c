// EdStage: the screen as the position editor reads it.
#include "devtools/EdStage.h"

#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinCharacterManager.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace ed_stage {

namespace {

// Null while the system has no view, so callers test the result before using it.
FCLayerViewport* mainView(PelorinSystem& system) {
    return system.view() != nullptr ? system.view()->getViewport() : nullptr;
}

// Looks up the layer without locking; guidesShown holds the viewport's lock around its calls.
bool layerShown(FCLayerViewport& viewport, int layer) {
    FCLayerSurface* surface = viewport.getLayer(layer);
    return viewport.isLayerInUse(layer) && surface != nullptr && surface->isVisible();
}

}  // namespace

int screenWidth(PelorinSystem& system) {
    FCLayerViewport* viewport = mainView(system);
    return viewport != nullptr ? viewport->getClientWidth() : system.viewWidth();
}

int screenHeight(PelorinSystem& system) {
    FCLayerViewport* viewport = mainView(system);
    return viewport != nullptr ? viewport->getClientHeight() : system.viewHeight();
}

bool layerRect(PelorinSystem& system, int layer, FCRect& rect) {
    // Emptied before any test, so the early returns don't leave the caller an old rectangle.
    rect = FCRect();
    FCLayerViewport* viewport = mainView(system);
    if (viewport == nullptr || layer < 0) return false;
    // The layer test and the reading of its rectangle share one hold, so the layer can't be
    // dropped between them by a thread that takes the same lock.
    FCLock hold(viewport->getViewportLock());
    if (viewport->getLayer(layer) == nullptr || !viewport->isLayerInUse(layer)) return false;
    return system.view()->getLayerRect(rect, layer);
}

PelorinCharacterManager* characters(PelorinSystem& system) { return PelorinCharacterManager::of(&system); }

bool guidesShown(PelorinSystem& system) {
    FCLayerViewport* viewport = mainView(system);
    if (viewport == nullptr) return false;
    // One hold covers both guides, so the answer describes a single moment.
    FCLock hold(viewport->getViewportLock());
    return layerShown(*viewport, PelorinSystem::kEdGuideHLayer) && layerShown(*viewport, PelorinSystem::kEdGuideVLayer);
}

// Each guide supplies one coordinate: the vertical one x, the horizontal one y. kEdGuideCross is
// the distance from the layer's edge to the cross. When either layer has no rectangle, x and y
// keep their values.
bool guideCross(PelorinSystem& system, int& x, int& y) {
    FCRect horizontal;
    FCRect vertical;
    if (!layerRect(system, PelorinSystem::kEdGuideHLayer, horizontal) ||
        !layerRect(system, PelorinSystem::kEdGuideVLayer, vertical))
        return false;
    x = vertical.getLeft() + PelorinSystem::kEdGuideCross;
    y = horizontal.getTop() + PelorinSystem::kEdGuideCross;
    return true;
}

}  // namespace ed_stage
