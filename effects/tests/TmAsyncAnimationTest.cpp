// The time-based animation effects: whole units with the fraction carried,
// sound commands, exit frames, the DLT mode's expressions, and the
// scheduler's animation slots, blocking waits and the end of a delta loop.
// Strips are made with ImageMagick; cell k shows red 10 × (k + 1).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "animation/UxDeltaPlayer.h"
#include "effects/TmAsyncAnimation.h"
#include "effects/TmAsyncDelta.h"
#include "effects/TmAsyncExtAnimation.h"
#include "effects/tests/DeltaCountingFile.h"
#include "effects/tests/SchedulerFixture.h"
#include "foundation/Diagnostic.h"
#include "platform/testing/TempDrive.h"
#include "surface/UxLayerSurface.h"

namespace {

using namespace std::chrono_literals;

// The layer the fixture creates and shows. The number after it stays free until one test creates
// it itself, to see an effect wait for its layer.
constexpr int kAnimLayer = 5;
// With red 10 × (k + 1) the cells run from 10 to 80, so none is 0, which cellShown() reads as
// nothing drawn.
constexpr int kAnimCells = 8;
// Bounds of the waits that the render thread ends: generous for a loaded
// two-core machine.
constexpr auto kAnimBound = 20s;

// The system link of these tests: it records the sound effects played and
// answers whether the system skips.
class AnimationLink : public effects::test::TestSystemLink {
public:
    // One recorded call. Nothing is sounded, so the tests compare arguments and the number of
    // calls instead of audio.
    struct Played {
        int id;
        bool async;
        int left;
        int right;
    };
    void playEffectDirect(UxAdvSystem& /*system*/, int id, bool async, int left, int right) override {
        played.push_back(Played{id, async, left, right});
    }
    // The answer follows the fixture's system flag, so a test switches skipping on by setting
    // system_.skipping before the effect asks.
    bool isAllSkip(UxAdvSystem& s) override { return s.skipping.load(); }

    // Grows with each sound until a test clears it, so counts read from it are running totals.
    std::vector<Played> played;
};

// A strip of kAnimCells cells of 2 × 2; cell k red 10 × (k + 1).
std::string animationStripCommand(const std::string& hostPath) {
    std::string command = "convert";
    for (int k = 0; k < kAnimCells; ++k) {
        char colour[16];
        // Two hex digits a cell: k = 0 gives #0A0000 and k = 7 gives #500000. That is seven
        // characters and the terminator, well within the buffer.
        std::snprintf(colour, sizeof colour, "#%02X0000", 10 * (k + 1));
        command += std::string(" -size 2x2 xc:'") + colour + "'";
    }
    // +append joins the squares from left to right, making a 16 × 2 picture with cell k starting
    // at x = 2k. PNG24 keeps the file in plain RGB rather than a palette.
    return command + " +append PNG24:" + hostPath;
}

// Tests drive effects in one of two ways: run() executes a tick on the test's own thread at a time
// the test picks, which makes each step exact, or scheduler_->start() leaves the ticks to the
// render thread and the test waits for results.
class TmAsyncAnimationTest : public effects::test::SchedulerFixture {
protected:
    TmAsyncAnimationTest() {
        // Replaces the link the base fixture uses. The base is already built at this point, and
        // animLink_, being a member, exists before this body runs.
        EffectsServices::installSystemLink(&animLink_);
        effects::test::commandOutput(animationStripCommand(drive_.hostPath("strip.png")));
        viewport_->createLayer(kAnimLayer, 8, 8, 0, 0, 8, 8, 0, 0, 8, 8, 0, 0, -2, 16, -1,
                               FCLayerViewport::kLayerFullColour);
        viewport_->showLayer(kAnimLayer, 0, 16);
    }
    // The base fixture's link goes back in here because animLink_ is destroyed right after this
    // body, while the base is torn down later and must not find a pointer to a dead link
    // installed.
    ~TmAsyncAnimationTest() override { EffectsServices::installSystemLink(&link_); }

    std::string path(const char* name) const { return drive_.root() + name; }
    // Slot `slot` of the effect from the strip, playing the sequence.
    TmAsyncAnimation_PrepareParams stripSlot(int slot, const char* sequence) {
        // The parameters carry only a bare pointer to the file name, so the string is kept in the
        // fixture; a local one would be gone before the caller reaches prepare().
        stripPath_ = path("strip.png");
        TmAsyncAnimation_PrepareParams p;
        p.slot = slot;
        p.file = stripPath_.c_str();
        p.cells = kAnimCells;
        p.sequence = sequence;
        p.flags = TmAsyncAnimation_PrepareParams::kAreaMode | TmAsyncAnimation_PrepareParams::kFullColour;
        return p;
    }
    // Executes one tick under the viewport lock with `now` as the clock. No real time passes, so a
    // test can jump from 300 to 650 and know how many units are due.
    void run(FCAsyncEffect& effect, pf::DWORD now) {
        FCLock hold(viewport_->getViewportLock());
        effect.exec(scheduler_->view(), now);
    }
    // The cell shown at (0, 0) of the layer, -1 for none.
    int cellShown() {
        // Undoes the strip's colouring: red 40 gives 40 / 10 - 1 = 3. The lock keeps the render
        // thread from drawing during the read when the scheduler runs.
        FCLock hold(viewport_->getViewportLock());
        const pf::DWORD red = scheduler_->view()->getLayerSurface(kAnimLayer)->getPixel(0, 0) & 0xFF;
        return red == 0 ? -1 : static_cast<int>(red / 10) - 1;
    }
    // Polls every 5 ms and gives false once the bound has passed, so a condition that never comes
    // fails the test instead of hanging it. The condition is tried before the clock, so one
    // already met returns at once.
    static bool waitFor(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + kAnimBound;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }

    platform::testing::TempDrive drive_;
    AnimationLink animLink_;
    std::string stripPath_;
};

TEST_F(TmAsyncAnimationTest, WholeUnitsSoundCommandsAndExitFrames) {
    // One call of run() and the state expected after it: the time passed in, the cell on the
    // layer, the sounds played since the case began and whether the effect still runs.
    struct Tick {
        pf::DWORD now;
        int cell;
        int sounds;
        bool running;
    };
    struct Case {
        const char* name;
        const char* sequence;
        // -1 leaves the effect without an exit frame, so it keeps running through all the ticks of
        // the case.
        int exitFrame;
        std::vector<Tick> ticks;
    };
    // Letters name cells from a = 0, so "bcdefgh" shows cell 1 on its first unit. In the sound
    // case the command sits between b and c: it plays on the unit that brings c and takes no unit
    // of its own. In the exit case two units are due at 300, the walk goes from 1 to 3, and the
    // exit frame is drawn before the effect ends.
    const Case cases[] = {
        // The first tick records the start; at 130 one unit (start 100), at
        // 260 one more (start 200), so 300 is a whole unit later; at 650
        // three units are caught up at once.
        {"units", "bcdefgh", -1,
         {{0, -1, 0, true}, {50, -1, 0, true}, {130, 1, 0, true}, {260, 2, 0, true}, {299, 2, 0, true},
          {300, 3, 0, true}, {650, 6, 0, true}}},
        {"sound", "b#9(2)cd", -1, {{0, -1, 0, true}, {100, 1, 0, true}, {200, 2, 1, true}, {300, 3, 1, true}}},
        {"exit", "bcdefgh", 3, {{0, -1, 0, true}, {100, 1, 0, true}, {300, 3, 0, false}, {400, 3, 0, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The layer and the record are shared by the cases; without clearing both, the -1 and 0
        // expected at the first tick would meet the previous case's last cell and sounds.
        scheduler_->view()->getLayerSurface(kAnimLayer)->fill(0, nullptr, nullptr);
        animLink_.played.clear();
        TmAsyncAnimation animation(kAnimLayer, 100, &system_);
        animation.prepare(stripSlot(0, c.sequence));
        if (c.exitFrame >= 0) animation.setExitPattern(0, c.exitFrame);
        animation.enableExec();
        for (const Tick& t : c.ticks) {
            run(animation, t.now);
            EXPECT_EQ(cellShown(), t.cell) << t.now;
            EXPECT_EQ(static_cast<int>(animLink_.played.size()), t.sounds) << t.now;
            EXPECT_EQ(animation.isExec(), t.running) << t.now;
        }
        // The 2 in brackets in "#9(2)" arrives as the effect id. For the cases without a sound
        // command this loop has nothing to check.
        for (const AnimationLink::Played& p : animLink_.played) {
            EXPECT_EQ(p.id, 2);
            EXPECT_TRUE(p.async);
            EXPECT_EQ(p.left, 256);
            EXPECT_EQ(p.right, 256);
        }
    }
}

TEST_F(TmAsyncAnimationTest, AUnitTimeOfZeroCountsAsOneAndAnUnusedLayerWaits) {
    TmAsyncAnimation animation(kAnimLayer + 1, 0, &system_);
    animation.prepare(stripSlot(0, "bcdefgh"));
    animation.enableExec();
    run(animation, 0);
    run(animation, 3);
    EXPECT_TRUE(animation.isExec()) << "no layer in use: nothing happens";
    viewport_->createLayer(kAnimLayer + 1, 8, 8, 0, 0, 8, 8, 0, 0, 8, 8, 0, 0, -2, 16, -1,
                           FCLayerViewport::kLayerFullColour);
    // The start stays at 0 although the tick at 3 found no layer, so five units are due here: b,
    // c, d, e, f. That is cell 5, red 10 × 6 = 60.
    run(animation, 5);
    // Five units of 1 ms passed: the area walked five steps and drew once.
    EXPECT_EQ(scheduler_->view()->getLayerSurface(kAnimLayer + 1)->getPixel(0, 0) & 0xFF, 60u);
}

TEST_F(TmAsyncAnimationTest, TheExternalAnimationStepsAnAreaItDoesNotOwn) {
    // Declared outside the inner block so that it is still there after the effect's destructor has
    // run, which is what the check behind the block relies on.
    UxAnimationArea area;
    {
        TmAsyncExtAnimation animation(kAnimLayer, &area, 100, &system_);
        // The slot is filled after the effect was made: the effect works on the caller's area
        // through the pointer, so later changes to it count.
        area.setSlot(0, path("strip.png").c_str(), kAnimCells, true, "bc", 0, 0, -2, -1);
        area.getSlot(0)->setExitFrame(2);
        animation.enableExec();
        run(animation, 0);
        run(animation, 100);
        EXPECT_EQ(cellShown(), 1);
        run(animation, 200);
        EXPECT_EQ(cellShown(), 2);
        EXPECT_FALSE(animation.isExec()) << "the exit frame ends it";
    }
    EXPECT_NE(area.getSlot(0), nullptr) << "the area outlives the effect";
    // With no area there is nothing to step and no exit frame to reach, so the effect stays
    // running however much time passes.
    TmAsyncExtAnimation none(kAnimLayer, nullptr, 100, &system_);
    none.enableExec();
    run(none, 0);
    run(none, 500);
    EXPECT_TRUE(none.isExec());
}

TEST_F(TmAsyncAnimationTest, TheDltModeSwitchesExpressionsByShow) {
    // An id packs the show number above bit 24 and the family below it: kFirst is 0x01000005 and
    // kSecond 0x02000005, two expressions of one family.
    constexpr int kFamily = 5;
    constexpr int kFirst = 1 << 24 | kFamily;
    constexpr int kSecond = 2 << 24 | kFamily;
    drive_.writeFile("one.dlt", effects::test::countingDlt({8, false, false, 0x10}));
    drive_.writeFile("two.dlt", effects::test::countingDlt({8, false, false, 0x20}));
    scheduler_->tmInitAnimation(3, kAnimLayer, 100);
    const std::string one = path("one.dlt");
    const std::string two = path("two.dlt");
    const std::string missing = path("missing.dlt");
    TmAsyncAnimation_PrepareParams p;
    p.flags = TmAsyncAnimation_PrepareParams::kDltMode | TmAsyncAnimation_PrepareParams::kDltSelect;
    p.slot = kFirst;
    p.file = one.c_str();
    scheduler_->tmPrepareAnimation(3, p);
    // Without kDltSelect the second file is loaded but does not become current, so the first ticks
    // below still play one.dlt.
    p.flags = TmAsyncAnimation_PrepareParams::kDltMode;
    p.slot = kSecond;
    p.file = two.c_str();
    scheduler_->tmPrepareAnimation(3, p);
    // A negative id takes the number of animations held: 2.
    p.slot = -1;
    // The missing file is tried first under the same negative id. Its failed load must not count
    // as an animation held, so that one.dlt then gets id 2.
    p.file = missing.c_str();
    scheduler_->tmPrepareAnimation(3, p);
    p.file = one.c_str();
    scheduler_->tmPrepareAnimation(3, p);
    TmAsyncAnimation* animation = scheduler_->animationAt(3);
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(animation->isPlayDlt());
    EXPECT_NE(animation->decodeManager()->find(2), nullptr);

    EXPECT_EQ(scheduler_->tmGetMaskModeAnimation(3, 7), 0) << "an id not loaded";
    // Starting from -1 shows that the call itself wrote both sizes.
    int width = -1;
    int height = -1;
    scheduler_->tmGetSizeAnimationSurface(3, 2, width, height);
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 8);

    animation->enableExec();
    run(*animation, 0);
    // Three units of 100 are due here, yet the value expected is 0x11, one above the file's base
    // of 0x10, and not 0x13.
    run(*animation, 350);
    // One page a tick however many units passed.
    EXPECT_EQ(scheduler_->view()->getLayerSurface(kAnimLayer)->getPixel(0, 0) & 0xFFFFFF, 0x11u << 16);
    // The 2 selects the show within the family, hence kSecond, and not the animation held under
    // plain id 2. The picture tells them apart: two.dlt counts from 0x20, while id 2 was loaded
    // from one.dlt, which counts from 0x10.
    scheduler_->tmShowAnimation(3, 2, true);
    run(*animation, 450);
    EXPECT_EQ(scheduler_->view()->getLayerSurface(kAnimLayer)->getPixel(0, 0) & 0xFFFFFF, 0x21u << 16);
    EXPECT_TRUE(animation->decodeManager()->isCurrent(kSecond));
    // Hiding puts it back: with nothing current the animation ends.
    scheduler_->tmHideAnimation(3, 2);
    // With nothing current, idFor() hands the number back unchanged.
    EXPECT_EQ(animation->decodeManager()->idFor(9), 9);
    run(*animation, 550);
    EXPECT_FALSE(animation->isExec());
    scheduler_->tmExitAnimation(3, false);
    EXPECT_FALSE(scheduler_->tmIsExecAnimation(3));

    // Layer -1 plays into the background picture.
    viewport_->createLayerBase(kWidth, kHeight);
    TmAsyncAnimation background(-1, 100, &system_);
    // p still names one.dlt from the last load above; only the flags and the id need setting
    // again. The select flag is needed because this new effect has nothing current yet.
    p.flags = TmAsyncAnimation_PrepareParams::kDltMode | TmAsyncAnimation_PrepareParams::kDltSelect;
    p.slot = kFirst;
    background.prepare(p);
    background.enableExec();
    run(background, 0);
    run(background, 100);
    EXPECT_EQ(viewport_->getBasePicture()->getPixel(0, 0) & 0xFFFFFF, 0x11u << 16);
}

TEST_F(TmAsyncAnimationTest, EmptySlotsAndBadIndexesAnswerQuietly) {
    // 0 and 17 are the first and last animation slots, both still empty; 18 and -1 lie outside the
    // range. Both kinds must answer alike.
    for (const int index : {0, 17, 18, -1}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(scheduler_->tmGetAnimationForLS(index), nullptr);
        EXPECT_EQ(scheduler_->tmGetMaskModeAnimation(index, 0), 0);
        EXPECT_FALSE(scheduler_->tmIsExecAnimation(index));
        // Odd starting values show that a query with no animation behind it leaves the caller's
        // variables alone.
        int width = 7;
        int height = 9;
        scheduler_->tmGetSizeAnimationSurface(index, 0, width, height);
        EXPECT_EQ(width, 7);
        EXPECT_EQ(height, 9);
        // The scheduler is not started, so no thread could ever show cell 3: these calls have to
        // return at once or the test would hang here.
        scheduler_->tmWaitAnimation(index, 0, 3);
        scheduler_->tmExitAnimation(index, 0, 3, true);
    }
    scheduler_->tmInitAnimation(18, kAnimLayer, 100);
    scheduler_->tmInitExtAnimation(1, kAnimLayer, nullptr, 100);
    EXPECT_FALSE(scheduler_->tmIsExecExtAnimation(1));
    scheduler_->tmInitAnimation(17, kAnimLayer, 100);
    EXPECT_NE(scheduler_->tmGetAnimationForLS(17), nullptr);
    // The external kind has a place at index 0 but not at 1, and it counts as running straight
    // after its init, with no exec call and even without an area.
    scheduler_->tmInitExtAnimation(0, kAnimLayer, nullptr, 100);
    EXPECT_TRUE(scheduler_->tmIsExecExtAnimation(0));
    // A prepared animation that never ran counts as ended for the clean-up.
    scheduler_->tmGCAnimation();
    EXPECT_FALSE(scheduler_->tmIsExecAnimation(17));
    scheduler_->tmAllExitExtAnimation();
    EXPECT_FALSE(scheduler_->tmIsExecExtAnimation(0));
}

TEST_F(TmAsyncAnimationTest, TheBlockingOperationsReturnWhenTheFrameIsShown) {
    scheduler_->start(10);
    // A non-async exec returns once the exit frame ended the animation.
    scheduler_->tmInitAnimation(0, kAnimLayer, 10);
    scheduler_->tmPrepareAnimation(0, stripSlot(0, "bcdefgh"));
    // Has to be set before the exec: that call holds this thread until the animation ends, and
    // reaching cell 4 is what ends it.
    scheduler_->animationAt(0)->setExitPattern(0, 4);
    scheduler_->tmExecAnimation(0, false);
    EXPECT_FALSE(scheduler_->tmIsExecAnimation(0));
    EXPECT_EQ(cellShown(), 4);

    // An exit with an exit frame waits until the slot shows it.
    scheduler_->tmInitAnimation(1, kAnimLayer, 10);
    scheduler_->tmPrepareAnimation(1, stripSlot(0, "bcdefgh"));
    scheduler_->tmExecAnimation(1, true);
    // Cell 7 is the h at the end of the sequence. The call stops the animation only after that
    // cell is drawn, and the layer keeps the picture afterwards.
    scheduler_->tmExitAnimation(1, 0, 7, false);
    EXPECT_FALSE(scheduler_->tmIsExecAnimation(1));
    EXPECT_EQ(cellShown(), 7);

    // A sequence change after a wait for a frame: the new text follows it.
    scheduler_->tmInitAnimation(2, kAnimLayer, 10);
    scheduler_->tmPrepareAnimation(2, stripSlot(0, "bcdefgh"));
    scheduler_->tmExecAnimation(2, true);
    TmAsyncAnimation_SeqParams seq;
    seq.slot = 0;
    seq.waitFrame = 5;
    // The first sequence has no a, so cell 0 on the layer can only come from the new text.
    seq.sequence = "a";
    scheduler_->tmSetSeqAnimation(2, seq);
    ASSERT_TRUE(waitFor([&] { return cellShown() == 0; }));
    scheduler_->tmWaitAnimation(2, 0, 0);
    seq.waitFrame = -1;
    // seq.sequence still says "a", but kRestore brings back the text saved at the change. The wait
    // for cell 6 below also depends on that, as "a" alone would never show it.
    seq.flags = TmAsyncAnimation_SeqParams::kRestore | TmAsyncAnimation_SeqParams::kLoop;
    scheduler_->tmSetSeqAnimation(2, seq);
    scheduler_->tmWaitAnimation(2, 0, 6);
    EXPECT_STREQ(scheduler_->animationAt(2)->getUxAnimationAreaPtr()->getSlot(0)->getSequence().getText().getText(),
                 "bcdefgh")
        << "the saved text again";
    scheduler_->tmAllExitAnimation();
    EXPECT_FALSE(scheduler_->tmIsExecAnimation(2));
    scheduler_->stop();
}

TEST_F(TmAsyncAnimationTest, AQuitDuringAWaitForACellNeverShownRaises) {
    scheduler_->start(10);
    scheduler_->tmInitAnimation(4, kAnimLayer, 10);
    // Only cells 1 and 2 are ever shown, so the wait for cell 6 can end in no way but the quit.
    scheduler_->tmPrepareAnimation(4, stripSlot(0, "bc"));
    scheduler_->tmExecAnimation(4, true);
    std::atomic<bool> raised{false};
    // The wait blocks, so it needs a thread of its own. The exception is caught inside, since one
    // leaving a thread's function would end the whole program.
    std::thread waiter([&] {
        try {
            scheduler_->tmWaitAnimation(4, 0, 6);
        } catch (const ExitScenarioException&) {
            raised = true;
        }
    });
    // Gives the waiter time to be inside the wait, so that the quit interrupts a wait in progress.
    std::this_thread::sleep_for(150ms);
    manager_->requestQuit();
    waiter.join();
    EXPECT_TRUE(raised.load());
    scheduler_->stop();
}

TEST_F(TmAsyncAnimationTest, TheEndOfADeltaLoopWaitsOnlyWhenTheAnimationCanBeSeen) {
    constexpr int kCover = 20;
    drive_.writeFile("loop.dlt", effects::test::countingDlt({4, false, true}));
    drive_.writeFile("next.dlt", effects::test::countingDlt({4, false, false, 0x40}));
    // As large as the whole view, so that kAnimLayer is fully hidden while this layer is shown.
    viewport_->createLayer(kCover, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, -2, 16, -1,
                           FCLayerViewport::kLayerFullColour);
    struct Case {
        const char* name;
        bool covered;
        bool skipping;
        // Whether the end of the loop should wait for the animation to get there. Being covered
        // removes the wait, unless the system is skipping.
        bool waits;
    };
    scheduler_->start(10);
    for (const Case c : {Case{"seen", false, false, true}, Case{"covered", true, false, false},
                         Case{"covered while skipping", true, true, true}}) {
        SCOPED_TRACE(c.name);
        if (c.covered) {
            viewport_->showLayer(kCover, 0, 16);
        } else {
            viewport_->hideLayer(kCover, 0);
        }
        system_.skipping = c.skipping;
        // The loop (id 1) at 10 ms a page, then 2 and 3 at a second a page.
        scheduler_->tmInitDelta(0, kAnimLayer, path("loop.dlt").c_str(), 1, 10, 0, 0, 0, nullptr, 0);
        // At a second a page, 2 is still current when the checks below look at it; at the loop's
        // 10 ms it could already have given way to 3.
        scheduler_->tmPrepareDelta(0, path("next.dlt").c_str(), 2, 1000, 0);
        scheduler_->tmPrepareDelta(0, path("next.dlt").c_str(), 3, 1000, 0);
        scheduler_->tmExecDelta(0, true, -1);
        // A covered animation stands still: the cover goes once the call
        // waits for the next animation.
        std::thread uncover;
        // Only a case that is both covered and expected to wait needs the helper: the covered loop
        // would never reach its end and the call below would not return. In the case that does not
        // wait, the cover has to stay.
        if (c.covered && c.waits) {
            uncover = std::thread([&] {
                // An EXPECT and not an ASSERT, so the cover is removed even after a failure and
                // the blocked call can still finish.
                EXPECT_TRUE(scheduler_->deltaAt(0)->waitUntilAwaiting(10000)) << "it did not wait";
                viewport_->hideLayer(kCover, 0);
            });
        }
        // Waits for 1 (frame - 1) to be current, asks the loop to end at
        // its block end and waits for 2; unseen, the queue is dropped up to
        // 2 at once.
        scheduler_->tmExitLoopAnimation(0, 2, -1);
        // A std::thread destroyed while joinable ends the program, so the helper is joined before
        // the round is over; in the other cases none was started.
        if (uncover.joinable()) uncover.join();
        TmAsyncDelta* delta = scheduler_->deltaAt(0);
        {
            // Both values are read under one lock, so the render thread cannot move on to the next
            // animation between them.
            FCLock hold(viewport_->getViewportLock());
            EXPECT_EQ(delta->currentId(), 2);
            EXPECT_EQ(delta->queueSize(), c.waits ? 1 : 0) << "3 is dropped only unseen";
        }
        // Frees slot 0 for the next round, which sets up its own loop and queue there.
        scheduler_->tmExitDelta(0, false);
    }
    system_.skipping = false;
    scheduler_->stop();
}

}  // namespace
