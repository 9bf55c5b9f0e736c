#include "effects/FrameCountedLayer.h"

#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "host/scobjLayerViewport.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

int FrameCountedLayer::levelOf(scobjLayerViewport* view, int layer) {
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    if (viewport == nullptr || !isLayer(layer)) return -1;
    FCLock hold(viewport->getViewportLock());
    return viewport->getLayer(layer)->getLevel();
}

bool FrameCountedLayer::isVisible(scobjLayerViewport* view, int layer) {
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    if (viewport == nullptr || !isLayer(layer)) return false;
    FCLock hold(viewport->getViewportLock());
    return viewport->getLayer(layer)->isVisible();
}

bool FrameCountedLayer::positionOf(scobjLayerViewport* view, int layer, int& x, int& y) {
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    if (viewport == nullptr || !isLayer(layer)) return false;
    FCLock hold(viewport->getViewportLock());
    FCRect screen;
    viewport->getLayer(layer)->getRects(nullptr, &screen);
    x = screen.getLeft();
    y = screen.getTop();
    return true;
}

void FrameCountedLayer::applyLevel(scobjLayerViewport* view, int layer, int level) {
    if (view == nullptr) return;
    view->setLayerAlpha(layer, level, kAtOnce);
    updateLayer(view, layer);
}

void FrameCountedLayer::updateLayer(scobjLayerViewport* view, int layer) {
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    if (viewport != nullptr) viewport->updateLayer(layer, kAllLinks);
}

void FrameCountedLayer::moveTo(scobjLayerViewport* view, int layer, int x, int y) {
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    if (viewport == nullptr) return;
    FCRect dirty;
    view->moveLayer(layer, x, y, &dirty);
    viewport->invalidateRect(dirty);
}
