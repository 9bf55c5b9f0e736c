#include "viewport/FCLayerViewport.h"

#include "foundation/FCLock.h"

void FCLayerViewport::invalidateRect(int x, int y, int width, int height) {
    FCRect rect;
    rect.setXYWH(x, y, width, height);
    rect.normalize();
    invalidateRect(rect);
}

void FCLayerViewport::invalidateRect(const FCRect& rect) {
    if (rect.getRight() <= rect.getLeft() || rect.getBottom() <= rect.getTop()) return;
    FCLock hold(viewportLock_);
    dirtyRects_.push_back(rect);
}

std::vector<FCRect> FCLayerViewport::getDirtyRects() {
    FCLock hold(viewportLock_);
    return dirtyRects_;
}

void FCLayerViewport::clearDirtyRects() {
    FCLock hold(viewportLock_);
    dirtyRects_.clear();
}
