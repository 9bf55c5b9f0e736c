// The frame-counted animation effects: a strip's frames drawn into a layer
// step by step (AsyncAnimation), and a run of layers shown one per step,
// plain or with a half-level trail (AsyncLayerAnimation).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/AsyncAnimation.h"
#include "effects/AsyncLayerAnimation.h"
#include "effects/tests/SchedulerFixture.h"
#include "platform/testing/TempDrive.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"

namespace {

constexpr int kStripLayer = 2;
// The run takes layers 10 to 12, clear of the strip's layer 2.
constexpr int kRunFirst = 10;
constexpr int kRunCount = 3;

class AsyncLayerAnimationTest : public effects::test::SchedulerFixture {
protected:
    AsyncLayerAnimationTest() {
        for (int layer = kRunFirst; layer < kRunFirst + kRunCount; ++layer) {
            viewport_->createLayer(layer, 4, 4, 0, 0, 4, 4, 0, 0, 4, 4, 0, 0, -2, 16, -1,
                                   FCLayerViewport::kLayerFullColour);
        }
    }
    // Drives one tick by hand under the viewport's lock. The effects are never handed to the
    // scheduler, so a test decides exactly how many ticks they get.
    void tickEffect(FCAsyncEffect& effect) {
        FCLock hold(viewport_->getViewportLock());
        effect.exec(scheduler_->view(), 0);
    }
    // Each layer of the run: -1 hidden, else its level.
    std::vector<int> runLevels() {
        std::vector<int> levels;
        for (int layer = kRunFirst; layer < kRunFirst + kRunCount; ++layer) {
            FCLayerSurface* surface = viewport_->getLayer(layer);
            levels.push_back(surface->isVisible() ? surface->getLevel() : -1);
        }
        return levels;
    }
    FCRect placeOf(int layer) {
        FCRect rect;
        scheduler_->view()->getLayerRect(rect, layer);
        return rect;
    }

    // One file has two names here: hostPath for the shell command that makes it, root() plus the
    // name for the effect that loads it.
    platform::testing::TempDrive drive_;
};

TEST_F(AsyncLayerAnimationTest, AOnceStripEndsOnTheTickAfterItsLastFrame) {
    // Three frames of 2 × 2: red 10, 20, 30.
    effects::test::commandOutput("convert -size 2x2 xc:'#0A0000' xc:'#140000' xc:'#1E0000' +append "
                                 "-define png:bit-depth=8 -define png:color-type=3 png8:" +
                                 drive_.hostPath("strip.png"));
    // Larger than the 2 × 2 frame, which leaves pixels around it to show where the frame was put.
    viewport_->createLayer(kStripLayer, 8, 8, 0, 0, 8, 8, 0, 0, 8, 8, 0, 0, -2, 16, -1,
                           FCLayerViewport::kLayerFullColour);
    AsyncAnimation animation(kStripLayer, (drive_.root() + "strip.png").c_str(), 3, "abc", 4, 2, true);
    animation.enableExec();
    UxLayerSurface* surface = scheduler_->view()->getLayerSurface(kStripLayer);
    // Tick by tick the letters a, b, c pick frames 0, 1, 2, and the low byte of the pixel read
    // back is its red.
    for (pf::DWORD red : {10u, 20u, 30u}) {
        tickEffect(animation);
        // At (4, 2) the frame covers x 4 to 5 and y 2 to 3, so this is its bottom-right pixel; (3,
        // 2) lies just left of it and stays black.
        EXPECT_EQ(surface->getPixel(5, 3) & 0xFF, red);
        EXPECT_EQ(surface->getPixel(3, 2) & 0xFF, 0u) << "drawn at (4, 2)";
        EXPECT_TRUE(animation.isExec());
    }
    // The effect still runs after drawing the last frame; only the fourth tick finds the sequence
    // used up and ends it.
    tickEffect(animation);
    EXPECT_FALSE(animation.isExec());

    AsyncAnimation looping(kStripLayer, (drive_.root() + "strip.png").c_str(), 3, "a", 0, 0, false);
    looping.enableExec();
    for (int i = 0; i < 5; ++i) tickEffect(looping);
    EXPECT_TRUE(looping.isExec());
    EXPECT_EQ(looping.who(), 20);
}

TEST_F(AsyncLayerAnimationTest, PlainModeKeepsASingleFrameShownAndTrailModeLeavesHalfLevels) {
    struct Case {
        const char* name;
        bool trail;
        const char* sequence;
        bool loop;
        // The run's layers after each tick (-1 hidden, else the level).
        std::vector<std::vector<int>> levels;
        bool endsAfter;
    };
    // In the trail case the second tick shows frame 1 at 12 and drops frame 0 to 12 / 2 = 6; the
    // third hides frame 0 and halves frame 1. The ending tick clears what is left of the trail but
    // keeps the last frame shown, as plain mode does.
    const Case cases[] = {
        {"plain, one frame looping", false, "a", true, {{12, -1, -1}, {12, -1, -1}, {12, -1, -1}}, false},
        {"plain, frames 0 1 2", false, "abc", false, {{12, -1, -1}, {-1, 12, -1}, {-1, -1, 12}, {-1, -1, 12}}, true},
        {"trail, frames 0 1 2", true, "abc", false, {{12, -1, -1}, {6, 12, -1}, {-1, 6, 12}, {-1, -1, 12}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before leaves a layer shown, which would otherwise turn up in the first levels
        // of this one.
        for (int layer = kRunFirst; layer < kRunFirst + kRunCount; ++layer) viewport_->hideLayer(layer, 0);
        AsyncLayerAnimation animation(kRunFirst, kRunCount, 12);
        animation.setSequence(c.sequence, c.loop);
        if (c.trail) animation.enableBlur();
        animation.setStartPos(20, 10);
        animation.addLayer(1, 3, 4);
        // Index 3 is one past the run's last, 2. The call must change nothing: the levels and
        // places expected below take no account of it.
        animation.addLayer(kRunCount, 99, 99);
        animation.enableExec();
        for (const std::vector<int>& expected : c.levels) {
            tickEffect(animation);
            EXPECT_EQ(runLevels(), expected);
        }
        EXPECT_EQ(!animation.isExec(), c.endsAfter);
    }
    // The last case has hidden layers 10 and 11 by now, but a hidden layer keeps its rectangle.
    // Frame 0 has no offset and sits at the start position; frame 1 sits at 20 + 3 = 23 and 10 + 4
    // = 14.
    EXPECT_EQ(placeOf(kRunFirst).getLeft(), 20);
    EXPECT_EQ(placeOf(kRunFirst + 1).getLeft(), 23) << "the frame's offset";
    EXPECT_EQ(placeOf(kRunFirst + 1).getTop(), 14);
}

TEST_F(AsyncLayerAnimationTest, TheRunAndItsIndexes) {
    AsyncLayerAnimation run(kRunFirst, kRunCount, 16);
    EXPECT_EQ(run.index2Layer(0), kRunFirst);
    EXPECT_EQ(run.index2Layer(kRunCount - 1), kRunFirst + kRunCount - 1);
    // Valid indexes are 0 to 2, for layers 10 to 12; one step outside on either side gives -1
    // instead of a neighbouring layer.
    EXPECT_EQ(run.index2Layer(kRunCount), -1);
    EXPECT_EQ(run.index2Layer(-1), -1);
    run.setMaxLayer();
    // The sort key becomes the run's highest layer, 12.
    EXPECT_EQ(run.getCmpValue(), kRunFirst + kRunCount - 1);
    // Layer 10 does exist, so only the count of 0 keeps this effect from showing it.
    AsyncLayerAnimation none(kRunFirst, 0, 16);
    EXPECT_EQ(none.index2Layer(0), -1);
    none.setSequence("a", true);
    none.enableExec();
    tickEffect(none);
    EXPECT_EQ(runLevels(), (std::vector<int>{-1, -1, -1})) << "no layers: frame 0 is beyond the run";
    // An exit request ends it at its next tick (unregistered, exit does not
    // wait).
    run.setSequence("a", true);
    // A looping sequence never ends by itself, so the end below can only come from the exit
    // request.
    run.enableExec();
    tickEffect(run);
    run.exit();
    // The request is only noted; the effect counts as running until a tick acts on it.
    EXPECT_TRUE(run.isExec());
    tickEffect(run);
    EXPECT_FALSE(run.isExec());
}

}  // namespace
