// The animated view clip: the clip set at each drawing tick with the client
// area marked dirty, skipping, the slot's exits and the use-camera flag,
// and the view-clip bound.
#include <gtest/gtest.h>

#include <vector>

#include "effects/TmAsyncViewClip.h"
#include "effects/UxAsyncSubsystem.h"
#include "effects/tests/CameraFixture.h"
#include "viewport/FCLayerViewport.h"

namespace {

constexpr pf::DWORD kClipStart = 2000;

class ViewClip : public effects::test::CameraFixture {
protected:
    ViewClip() : CameraFixture('T') {}

    FCRect clip() {
        FCRect r;
        viewport_->getViewClip(&r);
        return r;
    }
    // Whether the dirty set holds the whole client area.
    bool clientDirty() {
        for (const FCRect& r : viewport_->getDirtyRects()) {
            if (r.contains(FCRect(0, 0, kWidth, kHeight))) return true;
        }
        return false;
    }
};

TEST_F(ViewClip, ClipFollowsTheRectangle) {
    // (0, 0, 64, 48) -> (16, 12, 48, 36): twice the size, into the centre.
    TmAsyncViewClip effect(1000, 0, 0, kWidth, kHeight, 16, 12, 32, 24);
    execAt(effect, kClipStart);
    struct Step {
        pf::DWORD t;
        FCRect want;
        bool drawn;
    };
    const Step steps[] = {
        {0, FCRect(0, 0, 64, 48), false},      // the start rectangle: nothing to change
        {250, FCRect(4, 3, 60, 45), true},
        {250, FCRect(4, 3, 60, 45), false},    // unchanged: not set again
        {500, FCRect(8, 6, 56, 42), true},
        {1000, FCRect(16, 12, 48, 36), true},  // the end, and the effect ends
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.t);
        viewport_->clearDirtyRects();
        execAt(effect, kClipStart + s.t);
        EXPECT_EQ(effect.nowRect(), s.want);
        EXPECT_EQ(clientDirty(), s.drawn);
        if (s.drawn) {
            EXPECT_EQ(clip(), s.want);
        }
    }
    EXPECT_FALSE(effect.isExec());
}

TEST_F(ViewClip, SlotExitsKeepTheClip) {
    pf::installFakeClock(1000);
    startWithoutRenderThread();
    tick();  // the first tick after a start runs no effect
    // Skipping: the duration is 0 and the first drawing tick sets the end.
    system_.skipping = true;
    scheduler_->tmInitViewClip(0, 0, 0, kWidth, kHeight, 16, 12, 32, 24, 1000);
    system_.skipping = false;
    scheduler_->tmExecViewClip(0, true, 0);
    tick();
    pf::advanceFakeClock(20);
    tick();
    EXPECT_EQ(clip(), FCRect(16, 12, 48, 36));
    FCRect now;
    FCRect end;
    EXPECT_FALSE(scheduler_->tmExitViewClip(0, false, &now, &end));
    EXPECT_EQ(now, FCRect(16, 12, 48, 36));

    // Stopped while running: true, the rectangle shown and the end it was
    // moving to; the clip stays; the use-camera flag is cleared.
    scheduler_->tmInitViewClip(0, 16, 12, 32, 24, 0, 0, kWidth, kHeight, 1000);
    scheduler_->tmExecViewClip(0, true, 0);
    scheduler_->setUseCameraOnViewClip();
    tick();
    pf::advanceFakeClock(500);
    tick();
    EXPECT_TRUE(scheduler_->tmIsExecViewClip(0));
    EXPECT_TRUE(scheduler_->tmExitViewClip(0, false, &now, &end));
    EXPECT_EQ(now, FCRect(8, 6, 56, 42));
    EXPECT_EQ(end, FCRect(0, 0, kWidth, kHeight));
    EXPECT_EQ(clip(), FCRect(8, 6, 56, 42));
    EXPECT_FALSE(scheduler_->isUseCameraOnViewClip());
    EXPECT_FALSE(scheduler_->tmIsExecViewClip(0));
    EXPECT_FALSE(scheduler_->tmExitViewClip(0, false, &now, &end));
    EXPECT_FALSE(scheduler_->tmExitViewClip(1, false, &now, &end));
    pf::removeFakeClock();
}

// The bound is written only while the slot holds an effect, and goes back
// to 256 when the clip is cleared.
TEST_F(ViewClip, BoundFollowsTheSlotAndTheClip) {
    scheduler_->tmSetBound(0, 40);
    EXPECT_EQ(viewport_->getClipLayerLimit(), FCLayerViewport::kNoClipLayerLimit);
    scheduler_->tmInitViewClip(0, 0, 0, kWidth, kHeight, 16, 12, 32, 24, 1000);
    scheduler_->tmSetBound(1, 40);
    EXPECT_EQ(viewport_->getClipLayerLimit(), FCLayerViewport::kNoClipLayerLimit);
    scheduler_->tmSetBound(0, 40);
    EXPECT_EQ(viewport_->getClipLayerLimit(), 40);
    viewport_->setViewClip(4, 4, 20, 20, 0);
    EXPECT_EQ(viewport_->getClipLayerLimit(), 40);
    viewport_->setViewClip(0, 0, -1, -1, 0);
    EXPECT_EQ(viewport_->getClipLayerLimit(), FCLayerViewport::kNoClipLayerLimit);
    scheduler_->tmAllExitViewClip();
    EXPECT_FALSE(scheduler_->tmIsExecViewClip(0));
}

}  // namespace
