// FCLayerViewport: the window that composes up to 224 layers into its back
// surface. This is the part the layers and their pictures call: the viewport
// lock and the set of dirty rectangles that the next composition redraws.
#pragma once

#include <vector>

#include "foundation/FCCriticalSection.h"
#include "foundation/FCRect.h"

class FCLayerViewport {
public:
    FCLayerViewport() = default;
    virtual ~FCLayerViewport() = default;

    FCLayerViewport(const FCLayerViewport&) = delete;
    FCLayerViewport& operator=(const FCLayerViewport&) = delete;

    // Marks (x, y, width, height) dirty, normalised first.
    void invalidateRect(int x, int y, int width, int height);
    // Adds the rectangle to the dirty set under the viewport lock; a
    // rectangle without area adds nothing.
    void invalidateRect(const FCRect& rect);

    // The dirty rectangles in the order they were added.
    std::vector<FCRect> getDirtyRects();
    // Forgets every dirty rectangle (after a composition has drawn them).
    void clearDirtyRects();

    // The recursive lock under which layers, their pictures and the dirty
    // set change.
    FCCriticalSection& getViewportLock() { return viewportLock_; }

private:
    FCCriticalSection viewportLock_;
    std::vector<FCRect> dirtyRects_;
};
