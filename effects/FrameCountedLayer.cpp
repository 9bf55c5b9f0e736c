/*
 * Reads and changes one layer slot through the viewport handle given to an effect, and supplies
 * the path arithmetic and picture loading beside it. The reads turn the handle into a viewport,
 * refuse a missing one or a bad index, and hold the viewport lock while they look at the slot. The
 * calls that change a layer take no lock here, and follow the change with a dirty mark so that it
 * gets redrawn.
 */
#include "effects/FrameCountedLayer.h"

#include <cstdint>

#include "foundation/FCFile.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface24.h"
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
    // The index goes through unchecked, because -1 is a valid request for the whole viewport.
    if (viewport != nullptr) viewport->updateLayer(layer, kAllLinks);
}

void FrameCountedLayer::moveTo(scobjLayerViewport* view, int layer, int x, int y) {
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    if (viewport == nullptr) return;
    FCRect dirty;
    // moveLayer fills dirty, so it has to run before the rectangle is invalidated.
    view->moveLayer(layer, x, y, &dirty);
    viewport->invalidateRect(dirty);
}

int FrameCountedLayer::stepPoint(int from, int to, int s, int n) {
    // Dividing once, after from is scaled by n, makes s = n land exactly on to; from 10 to 0 in 4
    // steps gives 30 / 4 = 7 at s = 1.
    return static_cast<int>((std::int64_t{from} * n + (std::int64_t{to} - from) * s) / n);
}

std::unique_ptr<FCVSurface24> FrameCountedLayer::loadPicture(const char* file, unsigned long offset) {
    auto picture = std::make_unique<FCVSurface24>(false);
    FCFile source;
    source.openRead(file);
    if (offset != 0) source.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(offset));
    picture->loadFile(source, 0, 0);
    return picture;
}
