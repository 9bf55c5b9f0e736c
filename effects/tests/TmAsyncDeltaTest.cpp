// The delta animation effect played by hand against the clock: frames due
// by the wait, pausing at a page, the speed change, the automatic stop and
// the queue; and the scheduler's delta slots.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "effects/TmAsyncDelta.h"
#include "effects/tests/DeltaCountingFile.h"
#include "effects/tests/SchedulerFixture.h"
#include "foundation/Diagnostic.h"
#include "foundation/UxPairInt.h"
#include "platform/kernel/Clock.h"
#include "platform/testing/TempDrive.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"

namespace {

constexpr int kDeltaLayer = 3;
constexpr int kFrames = 16;

// Tests that use make() own their effect and step it by hand with run(); those that call
// tmInitDelta() leave it in a scheduler slot. The 16 pages at 100 ms last 1.6 s, which the clock
// ranges below build on.
class TmAsyncDeltaTest : public effects::test::SchedulerFixture {
protected:
    TmAsyncDeltaTest() {
        // kFrames full-colour pages at 100 ms.
        drive_.writeFile("once.dlt", effects::test::countingDlt({kFrames}));
        drive_.writeFile("loop.dlt", effects::test::countingDlt({kFrames, false, true}));
        // The 0x100 raises the pages' values, so page 0 of this file writes 0x101 and not 1; that
        // tells which of the two files a pixel came from.
        drive_.writeFile("other.dlt", effects::test::countingDlt({kFrames, false, false, 0x100}));
        viewport_->createLayer(kDeltaLayer, 8, 8, 0, 0, 8, 8, 0, 0, 8, 8, 0, 0, -2, 16, -1, FCLayerViewport::kLayerFullColour);
        viewport_->showLayer(kDeltaLayer, 0, 16);
    }
    std::string path(const char* name) const { return drive_.root() + name; }
    std::unique_ptr<TmAsyncDelta> make(const char* name, pf::DWORD stopTime = 0, pf::DWORD wait = 100) {
        return std::make_unique<TmAsyncDelta>(scheduler_->view(), kDeltaLayer, path(name).c_str(), 1, wait, 0, 0,
                                              stopTime, 0);
    }
    // Every step at the clock values.
    void run(TmAsyncDelta& delta, pf::DWORD from, pf::DWORD to, pf::DWORD step) {
        FCLock hold(viewport_->getViewportLock());
        for (pf::DWORD t = from; t <= to; t += step) delta.exec(scheduler_->view(), t);
    }
    pf::DWORD pixel(int k) { return scheduler_->view()->getLayerSurface(kDeltaLayer)->getPixel(k % 8, k / 8) & 0xFFFFFF; }
    // The value page k writes, as the layer reads it back (red low).
    static pf::DWORD value(int k) { return static_cast<pf::DWORD>(k + 1) << 16; }

    platform::testing::TempDrive drive_;
};

TEST_F(TmAsyncDeltaTest, DueFramesAreDrawnTogetherAndALongGapIsNotCaughtUp) {
    auto delta = make("once.dlt");
    run(*delta, 0, 0, 1);
    EXPECT_EQ(delta->currentFrame(), 0) << "the first frame is due at once";
    run(*delta, 350, 350, 1);
    EXPECT_EQ(delta->currentFrame(), 3) << "three frames in one step";
    for (int k = 0; k <= 3; ++k) EXPECT_EQ(pixel(k), value(k)) << k;
    EXPECT_EQ(pixel(4), 0u);
    run(*delta, 10000, 10000, 1);
    EXPECT_EQ(delta->currentFrame(), 4) << "after a stall only one frame";
}

TEST_F(TmAsyncDeltaTest, PausesAtThePageAndRestartsAfterIt) {
    auto delta = make("once.dlt");
    // This stays a request only until page 5 is drawn and then turns into the pause itself, so the
    // two flags change places. Without it the run to 2000 would play out all 16 pages.
    delta->pause(5);
    EXPECT_TRUE(delta->isPausePageRequest());
    run(*delta, 0, 2000, 50);
    EXPECT_EQ(delta->currentFrame(), 5);
    EXPECT_TRUE(delta->isPaused());
    EXPECT_FALSE(delta->isPausePageRequest());
    delta->restart();
    // One page on from 5, although the clock is far past that page's time: the time spent paused
    // is not made up.
    run(*delta, 2100, 2100, 1);
    EXPECT_EQ(delta->currentFrame(), 6);
}

TEST_F(TmAsyncDeltaTest, AJumpShowsTheFrameWhilePaused) {
    auto delta = make("once.dlt");
    // With -1 no page is named and the effect holds from the start, so what is drawn comes from
    // the jump. Playing by the clock would have drawn page 10 at 1000, which the check of pixel 10
    // rules out.
    delta->pause(-1);
    delta->render(10);
    run(*delta, 0, 1000, 50);
    // The jump stands at page 10: pages 0 to 9 are drawn and it holds.
    EXPECT_EQ(delta->currentFrame(), 9);
    EXPECT_EQ(pixel(9), value(9));
    EXPECT_EQ(pixel(10), 0u);
}

TEST_F(TmAsyncDeltaTest, TheSpeedChangeReachesItsWaitAndKeepsIt) {
    auto delta = make("loop.dlt");
    // The wait goes from 100 to 50 within 1000 ms: at 500 it lies between the two, and from 1050
    // on it stays at 50. The file has to loop, because 16 pages at 100 ms or less are over before
    // 2000.
    delta->setSpeed(50, 1000);
    run(*delta, 0, 500, 50);
    EXPECT_GT(delta->current()->currentWait(), 50u);
    EXPECT_LT(delta->current()->currentWait(), 100u);
    run(*delta, 550, 1050, 50);
    EXPECT_EQ(delta->current()->currentWait(), 50u);
    run(*delta, 1100, 2000, 50);
    EXPECT_EQ(delta->current()->currentWait(), 50u);
}

TEST_F(TmAsyncDeltaTest, TheStopTimeEndsTheAnimationAfterItsTimeAndHidesTheLayer) {
    // The looping file has no end of its own, so the stop time is what ends it; once.dlt would
    // already be over after 1.6 s.
    auto delta = make("loop.dlt", 3000);
    run(*delta, 0, 2900, 50);
    EXPECT_NE(delta->current(), nullptr);
    EXPECT_TRUE(viewport_->getLayer(kDeltaLayer)->isVisible());
    run(*delta, 2950, 3100, 50);
    EXPECT_EQ(delta->current(), nullptr) << "ended after 3 s, not 2";
    EXPECT_FALSE(delta->isExec());
    EXPECT_FALSE(viewport_->getLayer(kDeltaLayer)->isVisible());
}

TEST_F(TmAsyncDeltaTest, QueuedAnimationsPlayOneAfterAnother) {
    auto delta = make("once.dlt");
    delta->prepare(path("other.dlt").c_str(), 2, 100, 0, 0);
    EXPECT_EQ(delta->queueSize(), 1);
    // The first file's pages 0 to 15 fall at 0 to 1500 and the next animation takes over at 1600;
    // its own 16 pages are over by 3200, inside the second run.
    run(*delta, 0, 1600, 100);
    EXPECT_EQ(delta->currentId(), 2) << "the first one ended";
    run(*delta, 1700, 3500, 100);
    EXPECT_EQ(delta->currentId(), -1);
    // 0x101 sets the blue and the green byte, which read back as 0x010100; the first file would
    // have left 0x010000.
    EXPECT_EQ(pixel(0), 0x010100u) << "the second file's value 0x101";
}

TEST_F(TmAsyncDeltaTest, SkippingTheQueueKeepsTheLastOfTheId) {
    auto delta = make("once.dlt");
    delta->prepare(path("other.dlt").c_str(), 2, 100, 0, 0);
    delta->prepare(path("once.dlt").c_str(), 3, 100, 0, 0);
    // Animation 1 is dropped to reach 2, and the 3 queued behind it goes as well, which leaves the
    // queue empty.
    delta->skipQueForBlind(2);
    EXPECT_EQ(delta->currentId(), 2);
    EXPECT_EQ(delta->queueSize(), 0);
}

TEST_F(TmAsyncDeltaTest, TheOutputListNamesEachLayerOnce) {
    auto delta = make("once.dlt");
    delta->prepareLink(4, path("once.dlt").c_str(), 5, 100, 0, 0, 0, 0, nullptr);
    delta->prepareLink(kDeltaLayer, path("once.dlt").c_str(), 6, 100, 0, 0, 0, 0, nullptr);
    FCNList<UxPairInt> list;
    delta->getOutputList(&list);
    // Three animations but two entries: layer 3 is named once for both the current one and id 6.
    // Linked ones count before they have played.
    EXPECT_EQ(list.getCount(), 2);
    EXPECT_TRUE(list.contains(UxPairInt(0, 4)));
    EXPECT_TRUE(delta->isTargetLayer());
    // No animation has the id 99, so the skip runs through all of them, the current one included.
    delta->skipQueForBlind(99);
    EXPECT_FALSE(delta->isTargetLayer()) << "no current animation";
}

TEST_F(TmAsyncDeltaTest, TheFillProxyReplacesTheAnimation) {
    auto delta = make("once.dlt");
    run(*delta, 0, 0, 1);
    delta->prepareProxyImage(nullptr, 2);
    {
        FCLock hold(viewport_->getViewportLock());
        delta->drawProxy();
    }
    EXPECT_EQ(pixel(0), 0xFFFFFFu);
    EXPECT_EQ(pixel(9), 0xFFFFFFu);
}

TEST_F(TmAsyncDeltaTest, TheSlotsIgnoreBadIndexesAndAnswerForTheirEffect) {
    // Index 10 lies outside the slots: the init makes nothing, and the queries answer false or -1.
    scheduler_->tmInitDelta(10, kDeltaLayer, path("once.dlt").c_str(), 1, 100, 0, 0, 0, nullptr, 0);
    EXPECT_FALSE(scheduler_->tmIsExecDelta(10));
    EXPECT_EQ(scheduler_->tmGetLayerDelta(-1), -1);
    EXPECT_EQ(scheduler_->tmExitDelta(10, false), -1);
    scheduler_->tmInitDelta(2, kDeltaLayer, path("once.dlt").c_str(), 1, 100, 0, 0, 0, nullptr, 0);
    EXPECT_TRUE(scheduler_->tmIsExecDelta(2));
    EXPECT_TRUE(scheduler_->tmIsTargetLayer(2));
    EXPECT_EQ(scheduler_->tmGetLayerDelta(2), kDeltaLayer);
    EXPECT_EQ(scheduler_->tmGetMaskModeDelta(2), 0);
    EXPECT_EQ(scheduler_->tmExitDelta(2, false), 2);
    EXPECT_FALSE(scheduler_->tmIsExecDelta(2));
}

TEST_F(TmAsyncDeltaTest, ACoveredAnimationHoldsAndResumesOnItsFrame) {
    constexpr int kCover = 10;
    viewport_->createLayer(kCover, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, -2, 16, -1,
                           FCLayerViewport::kLayerFullColour);
    viewport_->showLayer(kCover, 0, 16);
    ASSERT_EQ(viewport_->findCoveringLayer(true), kCover);
    auto delta = make("once.dlt");
    run(*delta, 0, 1000, 100);
    EXPECT_EQ(pixel(0), 0u) << "nothing drawn while covered";
    viewport_->hideLayer(kCover, 0);
    // The result is dropped: the call is there so that the viewport takes note of the hidden cover
    // before the next step.
    viewport_->findCoveringLayer(true);
    run(*delta, 1100, 1100, 1);
    EXPECT_EQ(pixel(0), value(0)) << "resumes at the first frame";
    EXPECT_EQ(pixel(1), 0u);
    run(*delta, 1200, 1200, 1);
    EXPECT_EQ(delta->currentFrame(), 1);
}

TEST_F(TmAsyncDeltaTest, StartNotifyReturnsWhenTheAwaitedAnimationBecomesCurrent) {
    scheduler_->tmInitDelta(0, kDeltaLayer, path("once.dlt").c_str(), 1, 100, 0, 0, 0, nullptr, 0);
    scheduler_->tmPrepareDelta(0, path("other.dlt").c_str(), 2, 100, 0);
    auto* delta = scheduler_->deltaAt(0);
    EXPECT_EQ(scheduler_->tmStartNotifyDelta(0, 1), 1) << "current already";
    std::atomic<bool> returned{false};
    std::thread waiter([&] {
        scheduler_->tmStartNotifyDelta(0, 2);
        returned = true;
    });
    // The waiter has reset the event once the awaited id is set.
    while (!delta->isAwaiting()) std::this_thread::yield();
    // Up to 1000 the first animation has drawn pages 0 to 10. The second becomes current at 1600,
    // so it is the next run that lets the waiter go and join() return.
    run(*delta, 0, 1000, 100);
    EXPECT_FALSE(returned.load()) << "the first animation still plays";
    run(*delta, 1100, 1700, 100);
    waiter.join();
    EXPECT_TRUE(returned.load());
    EXPECT_EQ(delta->currentId(), 2);
}

TEST_F(TmAsyncDeltaTest, CtrlCutsTheBlockingExecAndTheFillStandsIn) {
    bringGameToFront();
    pointAt(insideGame());
    scheduler_->start(20);
    scheduler_->pause();
    scheduler_->tmInitDelta(1, kDeltaLayer, path("loop.dlt").c_str(), 1, 100, 0, 0, 0, nullptr,
                            2u << TmAsyncDelta::kProxyModeShift);
    // The key has to be down before the call, because this thread then blocks in it. The scheduler
    // is paused and the file loops, so the animation cannot end by playing out.
    pf::setKeyState(pf::VK_CONTROL, true);
    scheduler_->tmExecDelta(1, false, -1);
    pf::setKeyState(pf::VK_CONTROL, false);
    EXPECT_FALSE(scheduler_->tmIsExecDelta(1));
    EXPECT_EQ(pixel(0), 0xFFFFFFu);
    EXPECT_EQ(pixel(63), 0xFFFFFFu);
    scheduler_->stop();
}

TEST_F(TmAsyncDeltaTest, AQuitDuringAPauseWaitRaises) {
    scheduler_->start(20);
    scheduler_->pause();
    scheduler_->tmInitDelta(1, kDeltaLayer, path("loop.dlt").c_str(), 1, 100, 0, 0, 0, nullptr, 0);
    scheduler_->tmExecDelta(1, true, -1);
    std::atomic<bool> raised{false};
    std::thread waiter([&] {
        // An exception leaving the thread's function would end the whole program, so it is caught
        // here and passed on as a flag.
        try {
            scheduler_->tmPauseDelta(1, 5);
        } catch (const ExitScenarioException&) {
            raised = true;
        }
    });
    // Gives the waiter time to get into its wait, so that the quit reaches it there.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    manager_->requestQuit();
    waiter.join();
    EXPECT_TRUE(raised.load()) << "the paused scheduler never reaches page 5";
    scheduler_->stop();
}

}  // namespace
