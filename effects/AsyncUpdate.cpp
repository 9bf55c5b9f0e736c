/*
 * Passes its rectangle to the view's viewport and ends in the same tick, even when there is no
 * view or viewport.
 */
#include "effects/AsyncUpdate.h"

#include "host/scobjLayerViewport.h"
#include "viewport/FCLayerViewport.h"

AsyncUpdate::AsyncUpdate(int x, int y, int w, int h) { rect_.setXYWH(x, y, w, h); }

void AsyncUpdate::exec(scobjLayerViewport* view, pf::DWORD /*now*/) {
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    if (viewport != nullptr) viewport->invalidateRect(rect_);
    end();
}
