/*
 * Reads and moves the part of a layer's picture that shows in its screen rectangle. Each public
 * call first resolves the handle and index through scrollViewport, then holds the viewport lock
 * for as long as it uses the slot. The two moves share setSourceOffset and differ in what they
 * redraw: placeSource marks the extent from before and after, while moveSource leaves the marking
 * to the viewport's own layer update.
 */
#include "effects/ScrollLayer.h"

#include "effects/FrameCountedLayer.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "host/scobjLayerViewport.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The viewport of the handle when the index is a layer; else null.
FCLayerViewport* scrollViewport(scobjLayerViewport* view, int layer) {
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    // A bad index and a missing viewport both come back as null, so callers need a single test
    // before they lock.
    return FrameCountedLayer::isLayer(layer) ? viewport : nullptr;
}

// The source offset set, the screen rectangle's place and size kept.
void setSourceOffset(FCLayerViewport& viewport, int layer, int x, int y) {
    FCRect screen;
    // setLayerPosition takes place, size and offset together, so the current screen rectangle is
    // read and handed back unchanged. The callers hold the lock, which keeps it from changing
    // between the two calls.
    viewport.getLayer(layer)->getRects(nullptr, &screen);
    viewport.setLayerPosition(layer, screen.getLeft(), screen.getTop(), screen.getWidth(), screen.getHeight(), x, y);
}

}  // namespace

bool ScrollLayer::sourceOf(scobjLayerViewport* view, int layer, int& x, int& y) {
    FCLayerViewport* viewport = scrollViewport(view, layer);
    if (viewport == nullptr) return false;
    FCLock hold(viewport->getViewportLock());
    FCRect source;
    viewport->getLayer(layer)->getRects(&source, nullptr);
    x = source.getLeft();
    y = source.getTop();
    return true;
}

bool ScrollLayer::screenSizeOf(scobjLayerViewport* view, int layer, int& width, int& height) {
    FCLayerViewport* viewport = scrollViewport(view, layer);
    if (viewport == nullptr) return false;
    FCLock hold(viewport->getViewportLock());
    FCRect screen;
    viewport->getLayer(layer)->getRects(nullptr, &screen);
    width = screen.getWidth();
    height = screen.getHeight();
    return true;
}

bool ScrollLayer::viewSizeOf(scobjLayerViewport* view, int layer, int& width, int& height) {
    FCLayerViewport* viewport = scrollViewport(view, layer);
    if (viewport == nullptr) return false;
    FCLock hold(viewport->getViewportLock());
    const FCLayerSurface* slot = viewport->getLayer(layer);
    width = slot->getViewWidth();
    height = slot->getViewHeight();
    return true;
}

bool ScrollLayer::pixelSizeOf(scobjLayerViewport* view, int layer, int& width, int& height) {
    FCLayerViewport* viewport = scrollViewport(view, layer);
    if (viewport == nullptr) return false;
    FCLock hold(viewport->getViewportLock());
    UxLayerSurface& pixels = viewport->getLayer(layer)->getSurface();
    width = pixels.width();
    height = pixels.height();
    return true;
}

void ScrollLayer::placeSource(scobjLayerViewport* view, int layer, int x, int y) {
    FCLayerViewport* viewport = scrollViewport(view, layer);
    if (viewport == nullptr) return;
    FCLock hold(viewport->getViewportLock());
    FCLayerSurface* slot = viewport->getLayer(layer);
    FCRect dirty;
    // Measured before the move, because afterwards the slot can only tell its new extent.
    slot->getRect(dirty, FCLayerSurface::kRectFull, FCLayerSurface::kAllLinks);
    setSourceOffset(*viewport, layer, x, y);
    FCRect after;
    slot->getRect(after, FCLayerSurface::kRectFull, FCLayerSurface::kAllLinks);
    // One rectangle covering both extents, so that what the layer no longer covers is redrawn too.
    dirty.unite(after);
    viewport->invalidateRect(dirty);
}

void ScrollLayer::moveSource(scobjLayerViewport* view, int layer, int x, int y) {
    FCLayerViewport* viewport = scrollViewport(view, layer);
    if (viewport == nullptr) return;
    FCLock hold(viewport->getViewportLock());
    setSourceOffset(*viewport, layer, x, y);
    // Comes after the offset change, so the layer's new state is what gets marked.
    viewport->updateLayer(layer, FrameCountedLayer::kAllLinks);
}
