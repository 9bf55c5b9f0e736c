// The effect scheduler's hold on the main viewport's render thread: its
// slot, start, pause, restart and stop.
#include "effects/UxAsyncSubsystem.h"

#include <gtest/gtest.h>

#include "foundation/FCLock.h"
#include "platform/Kernel.h"
#include "viewport/FCLayerViewport.h"

namespace {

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

}  // namespace
