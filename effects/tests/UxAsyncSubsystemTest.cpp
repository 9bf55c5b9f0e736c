// The effect scheduler's hold on the main viewport's render thread: its
// slot, start, pause, restart and stop.
#include "effects/UxAsyncSubsystem.h"

#include <gtest/gtest.h>

#include "foundation/FCLock.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerSurfaceAnimation.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/LayerAnimationSources.h"
#include "viewport/ViewportServices.h"

namespace {

// Frames of 6 × 4 pixels, 50 ms each, three of them.
class ThreeFrames : public LayerFrameSource {
public:
    bool load(const char* /*fileName*/) override { return true; }
    int getWidth() const override { return 6; }
    int getHeight() const override { return 4; }
    int getDefaultWait() const override { return 50; }
    bool hasAlpha() const override { return false; }
    int decodeNext(FCVSurface24& frame) override {
        frame.fill(0x00FFFFFF);
        return ++decoded_ <= 3 ? 1 : 0;
    }

private:
    int decoded_ = 0;
};

std::unique_ptr<LayerFrameSource> makeThreeFrames() { return std::make_unique<ThreeFrames>(); }

TEST(UxAsyncSubsystem, RunsInSlotTwoOfTheRenderThread) {
    FCLayerViewport viewport(nullptr, FCString("view.main"), 0, 0, 32, 32);
    UxAsyncSubsystem scheduler(&viewport);
    scheduler.hookLayer(4);
    EXPECT_TRUE(scheduler.isHooked(4));
    viewport.createLayer(4, 8, 8, 0, 0, 8, 8, 0, 0, 8, 8, 0, 0, -2, 16, -1, 0);

    scheduler.start(50);
    EXPECT_EQ(viewport.getExtensionProc(UxAsyncSubsystem::kSlot), &UxAsyncSubsystem::AsyncProc);
    EXPECT_EQ(viewport.getExtensionArg(UxAsyncSubsystem::kSlot), reinterpret_cast<std::uintptr_t>(&scheduler));
    EXPECT_TRUE(viewport.isRenderThreadRunning());

    {
        FCLock hold(viewport.getViewportLock());
        scheduler.pause();
        EXPECT_EQ(viewport.renderPause().load(), FCLayerViewport::kRenderComposeOnly);
    }
    scheduler.restart();
    EXPECT_EQ(viewport.renderPause().load(), FCLayerViewport::kRenderRun);

    // A frame's work on a layer without animations marks nothing.
    {
        FCLock hold(viewport.getViewportLock());
        viewport.clearDirtyRects();
        scheduler.asyncProc(&viewport);
        EXPECT_TRUE(viewport.getDirtyRects().empty());
    }

    scheduler.stop();
    EXPECT_FALSE(viewport.isRenderThreadRunning());
    EXPECT_EQ(viewport.getExtensionProc(UxAsyncSubsystem::kSlot), nullptr);
    scheduler.unhookLayer(4);
    EXPECT_FALSE(scheduler.isHooked(4));
}

TEST(UxAsyncSubsystem, StepsTheAnimationsOfItsHookedLayersWithTheFrameTime) {
    const auto oldFactory = ViewportServices::installFrameSourceFactory(makeThreeFrames);
    pf::installFakeClock(1000);
    {
        FCLayerViewport viewport(nullptr, FCString("view.main"), 0, 0, 64, 48);
        UxAsyncSubsystem scheduler(&viewport);
        for (int index : {4, 5}) {
            viewport.createLayer(index, 8, 8, 0, 0, 8, 8, 10 * index, 2, 8, 8, 0, 0, -2, 16, -1, 0);
            ASSERT_TRUE(viewport.getLayer(index)->addAnimation(1, 1, 1, 16, 0x200000, "a.dlt", 0, 0, nullptr, 0, 50,
                                                               true));
        }
        scheduler.hookLayer(4);
        const auto frame = [&] {
            FCLock hold(viewport.getViewportLock());
            viewport.clearDirtyRects();
            scheduler.asyncProc(&viewport);
            return viewport.getDirtyRects();
        };
        // Only the hooked layer steps: its first frame at (41, 3).
        EXPECT_EQ(frame(), (std::vector<FCRect>{FCRect(41, 3, 47, 7)}));
        EXPECT_FALSE(viewport.getLayer(5)->findAnimation(1)->getDelta()->hasStarted());
        EXPECT_TRUE(frame().empty()) << "nothing is due at the same time";
        pf::advanceFakeClock(50);
        EXPECT_EQ(frame(), (std::vector<FCRect>{FCRect(41, 3, 47, 7)}));
        pf::advanceFakeClock(100);
        EXPECT_EQ(frame(), (std::vector<FCRect>{FCRect(41, 3, 47, 7)})) << "the last frame goes";
        EXPECT_FALSE(viewport.getLayer(4)->hasAnimations());
        EXPECT_TRUE(viewport.getLayer(5)->hasAnimations());
    }
    pf::removeFakeClock();
    ViewportServices::installFrameSourceFactory(oldFactory);
}

}  // namespace
