// The frame-counted effects over the scheduler's fixture, on a fake clock
// and ticked by hand: layers made at a place with a level, the effect
// registered as the scheduler's owners register it, and the layers' levels,
// positions and dirty rectangles read back after each tick.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "effects/FCAsyncEffect.h"
#include "effects/tests/SchedulerFixture.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "platform/kernel/Clock.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace effects::test {

class FrameCountedFixture : public SchedulerFixture {
protected:
    FrameCountedFixture() { pf::installFakeClock(100000); }
    ~FrameCountedFixture() override { pf::removeFakeClock(); }

    // An 8 × 8 full-colour layer at (x, y) with the level, shown or hidden.
    void makeLayer(int index, int x, int y, int level, bool shown = true) {
        viewport_->createLayer(index, 8, 8, 0, 0, 8, 8, x, y, 8, 8, 0, 0, -2, level, -1, 0x80);
        if (shown) viewport_->showLayer(index, 255, -1);
        viewport_->clearDirtyRects();
    }
    // Read under the viewport lock: a render thread may be running.
    int level(int index) {
        FCLock hold(viewport_->getViewportLock());
        return viewport_->getLayer(index)->getLevel();
    }
    bool shown(int index) {
        FCLock hold(viewport_->getViewportLock());
        return viewport_->getLayer(index)->isVisible();
    }
    std::pair<int, int> position(int index) {
        FCLock hold(viewport_->getViewportLock());
        FCRect screen;
        viewport_->getLayer(index)->getRects(nullptr, &screen);
        return {static_cast<int>(screen.getLeft()), static_cast<int>(screen.getTop())};
    }

    // Enabled and registered, the key from its setMaxLayer.
    void run(FCAsyncEffect& effect) {
        effect.enableExec();
        scheduler_->registration(&effect, false, 0);
    }
    // One tick; the dirty rectangles it left.
    std::vector<FCRect> frame() {
        viewport_->clearDirtyRects();
        tick();
        return viewport_->getDirtyRects();
    }
};

}  // namespace effects::test
