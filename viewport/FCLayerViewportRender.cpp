// FCLayerViewport: the viewport's side of the render thread (the render
// loop part, LayerViewportRenderLoop): when it runs and what a work tick
// does.
#include "foundation/FCLock.h"
#include "viewport/FCLayerViewport.h"

void FCLayerViewport::startIfNeeded(int interval) {
    FCLock hold(viewportLock_);
    if (hasExtensionProcs() || hasMovingLayer()) start(interval);
}

bool FCLayerViewport::hasMovingLayer() {
    for (int i = 0; i < kLayerCount; ++i) {
        if (layers_[i].isScrolling() || layers_[i].hasAnimationAreas()) return true;
    }
    return false;
}

void FCLayerViewport::stopIfIdle() {
    if (!renderLoop_.isRunning()) return;
    {
        FCLock hold(viewportLock_);
        if (hasMovingLayer() || hasExtensionProcs()) return;
        renderLoop_.requestStop();
    }
    renderLoop_.join();
}

std::uint32_t FCLayerViewport::workTick() {
    coveringLayer_ = -1;
    const std::int32_t pauseState = renderLoop_.pauseState().load();
    std::uint32_t next = LayerViewportRenderLoop::kNoTickNeeded;
    if (pauseState == 0) {
        next = renderLoop_.runExtensionProcs();
        for (int i = 0; i < kLayerCount; ++i) {
            if (!isLayerInUse(i)) continue;
            layers_[i].tick(*this);
            layers_[i].update(*this);
        }
        if (hasMovingLayer()) next = LayerViewportRenderLoop::kEveryTick;
    }
    if (pauseState < 2) {
        compose(true);
        // Dirt that stays (updates held) is tried again at the next frame.
        if (dirtyRects_.getCount() != 0) next = LayerViewportRenderLoop::kEveryTick;
    }
    return next;
}
