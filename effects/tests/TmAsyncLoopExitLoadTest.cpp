// The end of a delta animation's loop while a load is pending, ticked by
// hand on the fake clock: a pending load counts as skipping, so the
// animation, even covered by a layer above it, is waited for (its loop
// ends at the block end and the next animation becomes current, the one
// after it kept); without the load a covered animation's queue is dropped
// up to the next one at once.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "effects/TmAsyncDelta.h"
#include "effects/UxAsyncSubsystem.h"
#include "effects/tests/DeltaCountingFile.h"
#include "effects/tests/SchedulerFixture.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "platform/kernel/Clock.h"
#include "platform/testing/TempDrive.h"

namespace {

constexpr int kLoopExitLayer = 5;
constexpr int kLoopExitCover = 20;

class LoopExitWithLoad : public effects::test::SchedulerFixture {
protected:
    LoopExitWithLoad() {
        pf::installFakeClock(1000);
        drive_.writeFile("loop.dlt", effects::test::countingDlt({4, false, true}));
        drive_.writeFile("next.dlt", effects::test::countingDlt({4, false, false, 0x40}));
        viewport_->createLayer(kLoopExitLayer, 8, 8, 0, 0, 8, 8, 0, 0, 8, 8, 0, 0, -2, 16, -1,
                               FCLayerViewport::kLayerFullColour);
        viewport_->showLayer(kLoopExitLayer, 0, 16);
        viewport_->createLayer(kLoopExitCover, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0,
                               -2, 16, -1, FCLayerViewport::kLayerFullColour);
        viewport_->showLayer(kLoopExitCover, 0, 16);
        startWithoutRenderThread();
        tick();
        // The loop (id 1) at 10 ms a page, then 2 and 3 at a second a page,
        // the loop current after one frame.
        scheduler_->tmInitDelta(0, kLoopExitLayer, path("loop.dlt").c_str(), 1, 10, 0, 0, 0, nullptr, 0);
        scheduler_->tmPrepareDelta(0, path("next.dlt").c_str(), 2, 1000, 0);
        scheduler_->tmPrepareDelta(0, path("next.dlt").c_str(), 3, 1000, 0);
        scheduler_->tmExecDelta(0, true, -1);
        frame();
    }
    ~LoopExitWithLoad() override {
        scheduler_->tmExitDelta(0, false);
        system_.loadPending = false;
        pf::removeFakeClock();
    }

    std::string path(const char* name) const { return drive_.root() + name; }
    void frame() {
        pf::advanceFakeClock(20);
        tick();
    }
    TmAsyncDelta& delta() { return *scheduler_->deltaAt(0); }
    int currentId() {
        FCLock hold(viewport_->getViewportLock());
        return delta().currentId();
    }
    int queued() {
        FCLock hold(viewport_->getViewportLock());
        return delta().queueSize();
    }

    platform::testing::TempDrive drive_{'L'};
};

TEST_F(LoopExitWithLoad, CoveredWithoutALoadTheQueueIsDropped) {
    ASSERT_EQ(currentId(), 1);
    scheduler_->tmExitLoopAnimation(0, 2, -1);
    EXPECT_EQ(currentId(), 2);
    EXPECT_EQ(queued(), 0) << "3 dropped";
}

TEST_F(LoopExitWithLoad, APendingLoadWaitsForTheCoveredAnimation) {
    ASSERT_EQ(currentId(), 1);
    system_.loadPending = true;
    std::atomic<bool> done{false};
    std::thread exiting([&] {
        try {
            scheduler_->tmExitLoopAnimation(0, 2, -1);
        } catch (const ExitScenarioException&) {
        }
        done = true;
    });
    // The call waits for 2 to become current; taken for unseen, it would
    // have dropped the queue and returned.
    EXPECT_TRUE(delta().waitUntilAwaiting(10000) && !done.load()) << "it did not wait";
    viewport_->hideLayer(kLoopExitCover, 0);
    // Seen now: the loop ends at its block end and 2 becomes current, which
    // ends the wait.
    for (int i = 0; i < 1000 && currentId() != 2; ++i) frame();
    if (currentId() != 2) manager_->requestQuit();
    exiting.join();
    EXPECT_EQ(currentId(), 2);
    EXPECT_EQ(queued(), 1) << "3 kept";
}

}  // namespace
