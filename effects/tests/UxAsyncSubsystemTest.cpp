// The scheduler's frames by hand on a fake clock: the first tick after a
// start or a restart, the order of the effects by key, the listing, the
// extension entries, the hooked layers' animations and overlay motions, the
// cursor during automatic play and the skip block's phases.
#include "effects/UxAsyncSubsystem.h"

#include <gtest/gtest.h>

#include <functional>

#include "effects/tests/SchedulerFixture.h"
#include "foundation/FCString.h"
#include "platform/kernel/Clock.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerSurfaceAnimation.h"
#include "viewport/FCOverlayLayers.h"
#include "viewport/LayerAnimationSources.h"
#include "viewport/ViewportServices.h"

namespace {

using effects::test::ProbeEffect;
using Scheduler = effects::test::SchedulerFixture;

// Frames of 6 × 4 pixels, 50 ms each, three of them.
class ThreeFrames : public LayerFrameSource {
public:
    bool load(const char* /*fileName*/) override { return true; }
    int getWidth() const override { return 6; }
    int getHeight() const override { return 4; }
    int getDefaultWait() const override { return 50; }
    bool hasAlpha() const override { return false; }
    // Counts its calls, so the first three answer 1 for a frame and the fourth answers 0 for the
    // end. The frame is filled on that last call too; the return value alone tells the caller that
    // nothing is left to show.
    int decodeNext(FCVSurface24& frame) override {
        frame.fill(0x00FFFFFF);
        return ++decoded_ <= 3 ? 1 : 0;
    }

private:
    int decoded_ = 0;
};

// Gives every caller a new source with its own count. Layers 4 and 5 therefore do not use up each
// other's three frames.
std::unique_ptr<LayerFrameSource> makeThreeFrames() { return std::make_unique<ThreeFrames>(); }

// Follows one scheduler through start, pause, restart and stop, reading the viewport's extension
// slot and pause state after each change.
TEST_F(Scheduler, RunsInSlotTwoOfTheRenderThread) {
    scheduler_->start(50);
    EXPECT_EQ(viewport_->getExtensionProc(UxAsyncSubsystem::kSlot), &UxAsyncSubsystem::AsyncProc);
    // The slot's argument carries the scheduler's address as an integer, which is how the static
    // AsyncProc can find its object.
    EXPECT_EQ(viewport_->getExtensionArg(UxAsyncSubsystem::kSlot), reinterpret_cast<std::uintptr_t>(scheduler_.get()));
    EXPECT_TRUE(viewport_->isRenderThreadRunning());
    EXPECT_TRUE(scheduler_->isRunning());
    {
        // The pause is made and read under the viewport lock, so the check sees the state that
        // pause() left. The block ends before restart() and stop(), so the test no longer holds
        // the lock when it calls them.
        FCLock hold(viewport_->getViewportLock());
        scheduler_->pause();
        EXPECT_EQ(viewport_->renderPause().load(), FCLayerViewport::kRenderComposeOnly);
    }
    EXPECT_TRUE(scheduler_->isRunning()) << "paused, still running";
    scheduler_->restart();
    EXPECT_EQ(viewport_->renderPause().load(), FCLayerViewport::kRenderRun);
    scheduler_->stop();
    EXPECT_FALSE(viewport_->isRenderThreadRunning());
    EXPECT_FALSE(scheduler_->isRunning());
    EXPECT_EQ(viewport_->getExtensionProc(UxAsyncSubsystem::kSlot), nullptr);

    // Without a view nothing is started.
    UxAsyncSubsystem unbound;
    unbound.create("missing", nullptr);
    // A view object exists even for an unknown name, but it has no viewport. The lock pointer is
    // then null and start() leaves the scheduler not running.
    EXPECT_EQ(unbound.view()->getViewport(), nullptr);
    EXPECT_EQ(unbound.lockPtr(), nullptr);
    unbound.start(50);
    EXPECT_FALSE(unbound.isRunning());
    // The bound scheduler hands out the viewport's own lock, not one of its own, so holding either
    // is holding the same lock.
    EXPECT_EQ(scheduler_->lockPtr(), &viewport_->getViewportLock());
    EXPECT_EQ(scheduler_->system(), &system_);
}

TEST_F(Scheduler, StepsTheAnimationsOfItsHookedLayersWithTheFrameTime) {
    // The factory is shared by the whole process. The earlier one is kept here and put back at the
    // end, so later tests do not get these frames.
    const auto oldFactory = ViewportServices::installFrameSourceFactory(makeThreeFrames);
    pf::installFakeClock(1000);
    for (int index : {4, 5}) {
        // The layer's x is 10 * index, so layer 4 lies at (40, 2) and layer 5 at (50, 2). The
        // animation sits at (1, 1) within its layer, which puts layer 4's 6 by 4 frame at (41, 3)
        // to (47, 7).
        viewport_->createLayer(index, 8, 8, 0, 0, 8, 8, 10 * index, 2, 8, 8, 0, 0, -2, 16, -1, 0);
        ASSERT_TRUE(viewport_->getLayer(index)->addAnimation(1, 1, 1, 16, 0x200000, "a.dlt", 0, 0, nullptr, 0, 50,
                                                             true));
    }
    scheduler_->hookLayer(4);
    const auto frame = [&] {
        // Emptied before the tick, so the returned list holds what this one tick made dirty and
        // nothing from setting up the layers.
        viewport_->clearDirtyRects();
        tick();
        return viewport_->getDirtyRects();
    };
    // Only the hooked layer steps: its first frame at (41, 3).
    EXPECT_EQ(frame(), (std::vector<FCRect>{FCRect(41, 3, 47, 7)}));
    EXPECT_FALSE(viewport_->getLayer(5)->findAnimation(1)->getDelta()->hasStarted());
    EXPECT_TRUE(frame().empty()) << "nothing is due at the same time";
    pf::advanceFakeClock(50);
    EXPECT_EQ(frame(), (std::vector<FCRect>{FCRect(41, 3, 47, 7)}));
    // This step covers two waits of 50 ms: the third frame falls due at 100 and the end at 150.
    // One tick catches up with both and reports a single rectangle, after which layer 4 has no
    // animation while layer 5 still keeps its own.
    pf::advanceFakeClock(100);
    EXPECT_EQ(frame(), (std::vector<FCRect>{FCRect(41, 3, 47, 7)})) << "the last frame goes";
    EXPECT_FALSE(viewport_->getLayer(4)->hasAnimations());
    EXPECT_TRUE(viewport_->getLayer(5)->hasAnimations());
    ViewportServices::installFrameSourceFactory(oldFactory);
}

// Runs the same steps for both ways of beginning. A first tick brings the effect to one frame,
// then the scheduler is begun anew, and two more ticks show which time is counted. Start clears
// the clock and restart keeps it, so later readings are compared with a base taken after the
// beginning.
TEST_F(Scheduler, TheFirstTickAfterAStartOrARestartOnlyTakesTheTime) {
    const struct {
        const char* name;
        std::function<void()> begin;
        bool clearsClock;
    } cases[] = {
        {"start", [this] { startWithoutRenderThread(); }, true},
        {"restart", [this] { scheduler_->restart(); }, false},
    };
    for (const auto& c : cases) {
        pf::installFakeClock(5000);
        ProbeEffect effect(36, 3);
        effect.enableExec();
        scheduler_->registration(&effect, false, 0);
        tick();
        const pf::DWORD before = scheduler_->nowTime();
        ASSERT_EQ(effect.frames.load(), 1);
        c.begin();
        if (c.clearsClock) {
            EXPECT_EQ(scheduler_->nowTime(), 0u) << "start clears the clock";
        }
        const pf::DWORD base = scheduler_->nowTime();
        // These 40 ms are lost on purpose: the next tick merely notes the time. With the following
        // 30 ms the clock stands at base + 30, not base + 70, so time spent stopped or paused does
        // not make effects jump.
        pf::advanceFakeClock(40);
        tick();
        EXPECT_EQ(effect.frames.load(), 1) << c.name << ": no effect runs";
        EXPECT_EQ(scheduler_->nowTime(), base) << c.name;
        pf::advanceFakeClock(30);
        tick();
        EXPECT_EQ(effect.frames.load(), 2) << c.name;
        EXPECT_EQ(scheduler_->nowTime(), base + 30) << c.name << ": only the time since that tick";
        EXPECT_EQ(effect.lastNow.load(), base + 30);
        // The clock had moved before the new beginning. Without this the zero expected after a
        // start would prove nothing, since the clock might have stood at zero anyway.
        EXPECT_NE(before, 0u);
        // The effect is a local of this round, so it leaves the list before it is destroyed, and
        // the next round begins with a new effect whose frame count is zero.
        scheduler_->unregister(&effect);
        scheduler_->stop();
        pf::removeFakeClock();
    }
}

// Registers seven effects with a shared log and reads the order of one tick from it. A passed
// layer of 5 replaces the effect's own maximum, while 0 and -1 leave that maximum as the key: tag
// 4 gets 5 instead of 9, and tag 5 keeps 9.
TEST_F(Scheduler, EffectsRunFromTheHighestKeyDownAndTheLaterOfEqualKeysFirst) {
    ProbeEffect::Log log;
    // Tag, the layer its setMaxLayer names, the layer registration passes,
    // and the key that results.
    const struct {
        int tag;
        int maxLayer;
        int layer;
        int key;
    } cases[] = {
        {1, 7, 0, 7}, {2, 3, 0, 3}, {3, 7, 0, 7}, {4, 9, 5, 5}, {5, 9, -1, 9}, {6, -1, 0, -1}, {7, 3, 0, 3},
    };
    std::vector<std::unique_ptr<ProbeEffect>> effects;
    for (const auto& c : cases) {
        effects.push_back(std::make_unique<ProbeEffect>(36, c.maxLayer, &log, c.tag));
        effects.back()->enableExec();
        scheduler_->registration(effects.back().get(), false, c.layer);
        EXPECT_EQ(effects.back()->getCmpValue(), c.key) << c.tag;
    }
    // Tag 2 ends here. The keys in falling order are 9 (tag 5), 7 (tags 3 and 1), 5 (tag 4), 3
    // (tags 7 and 2) and -1 (tag 6). With equal keys the later registration goes first, and
    // without tag 2 that gives 5, 3, 1, 4, 7, 6.
    effects[1]->end();
    tick();
    EXPECT_EQ(log.take(), (std::vector<int>{5, 3, 1, 4, 7, 6})) << "the ended one is skipped";
    EXPECT_EQ(scheduler_->getEffectCount(), 7) << "and stays listed";

    // Tag 4 was sorted in under key 5 and now says 100. A search by the present key would look in
    // the wrong place, so unregister must compare addresses.
    effects[3]->setCmpValue(100, true);
    for (auto& effect : effects) scheduler_->unregister(effect.get());
    EXPECT_EQ(scheduler_->getEffectCount(), 0) << "found by address even after its key changed";
    // This effect's key was -1, so the zero comes from unregistering and is not a value it already
    // had. The pointer back to the scheduler is cleared as well.
    EXPECT_EQ(effects[5]->getCmpValue(), 0) << "the key cleared";
    EXPECT_EQ(effects[0]->getScheduler(), nullptr);
    tick();
    EXPECT_TRUE(log.take().empty());
}

TEST_F(Scheduler, ListsTheRunningEffectsButTheDelayedFadeAndTheMusicControl) {
    ProbeEffect fade(36, -1), print(48, -1), delayed(42, -1), music(55, -1);
    fade.enableExec();
    delayed.enableExec();
    music.enableExec();
    scheduler_->registration(&fade, false, 1);
    scheduler_->registration(&print, false, 2);
    scheduler_->registration(&delayed, false, 3);
    scheduler_->registration(&music, false, 4);
    FCString out("> ");
    // The names are appended behind the text already in the string. The print was not enabled and
    // appears in brackets, yet it counts towards the two; the kinds 42 and 55 are left out
    // although they are executing. The fade with key 1 comes before the print with key 2, the
    // reverse of the order in which frames run them.
    EXPECT_EQ(scheduler_->getAsyncObjectList(out), 2);
    EXPECT_STREQ(out.getText(), "> TmAsyncFade [TmAsyncPrint] ");
    for (FCAsyncEffect* effect : std::initializer_list<FCAsyncEffect*>{&fade, &print, &delayed, &music})
        scheduler_->unregister(effect);

    {
        // Goes out of scope while still registered. The tick after the block would reach a dead
        // object if destruction left its entry in the list.
        ProbeEffect forgotten(36, 1);
        forgotten.enableExec();
        scheduler_->registration(&forgotten, false, 0);
    }
    EXPECT_EQ(scheduler_->getEffectCount(), 0) << "an effect deleted while listed leaves no entry behind";
    tick();
}

std::atomic<int> entryCalls{0};
std::atomic<pf::DWORD> entryClock{0};
// Keeps the clock value it is handed, so a test can tell that entries get the scheduler's clock
// and not the fake system time.
void countingEntry(FCLayerViewport* /*viewport*/, pf::DWORD clock) {
    ++entryCalls;
    entryClock = clock;
}

TEST_F(Scheduler, ExtensionEntriesRunWhileOneIsSetHoweverOftenTheyAreSetOrCleared) {
    entryCalls = 0;
    pf::installFakeClock(100);
    // The tick after a restart just takes the time, so it is spent here before an entry is set.
    // The effect clock still reads 0 at system time 100, and the 20 ms added below arrive at the
    // entry as 20.
    scheduler_->restart();
    tick();
    // Setting index 3 twice leaves one entry, clearing the unset 5 changes nothing, and 10 and -1
    // lie outside the range. The count is therefore 1 and the next tick makes one call.
    scheduler_->setExtensionEntry(3, countingEntry);
    scheduler_->setExtensionEntry(3, countingEntry);
    scheduler_->clearExtensionEntry(5);
    scheduler_->setExtensionEntry(10, countingEntry);
    scheduler_->setExtensionEntry(-1, countingEntry);
    EXPECT_EQ(scheduler_->getExtensionEntryCount(), 1);
    pf::advanceFakeClock(20);
    tick();
    EXPECT_EQ(entryCalls.load(), 1);
    EXPECT_EQ(entryClock.load(), 20u);
    // The second clear finds the entry gone already and must not lower the count below zero; a
    // count that went wrong here would make the scheduler misjudge whether entries are set.
    scheduler_->clearExtensionEntry(3);
    scheduler_->clearExtensionEntry(3);
    EXPECT_EQ(scheduler_->getExtensionEntryCount(), 0);
    tick();
    EXPECT_EQ(entryCalls.load(), 1);
    // Indexes 0 and 9 are the two ends of the valid range. Both run in the same tick, which takes
    // the calls from 1 to 3.
    scheduler_->setExtensionEntry(0, countingEntry);
    scheduler_->setExtensionEntry(9, countingEntry);
    tick();
    EXPECT_EQ(entryCalls.load(), 3);
    scheduler_->clearExtensionEntry();
    EXPECT_EQ(scheduler_->getExtensionEntryCount(), 0);
}

TEST_F(Scheduler, HooksLayersOnceEachWithinTheLayerRange) {
    UxAsyncSubsystem::HookSet hooks;
    EXPECT_FALSE(scheduler_->unhookLayer(4)) << "an empty set";
    // Of these five calls two are out of range (224 and -1) and one repeats 7, which leaves the
    // set with 4 and 7.
    scheduler_->hookLayer(224);
    scheduler_->hookLayer(-1);
    scheduler_->hookLayer(7);
    scheduler_->hookLayer(4);
    scheduler_->hookLayer(7);
    scheduler_->copyHookList(hooks);
    EXPECT_EQ(hooks, (UxAsyncSubsystem::HookSet{4, 7}));
    EXPECT_FALSE(scheduler_->unhookLayer(224));
    EXPECT_TRUE(scheduler_->unhookLayer(4));
    EXPECT_FALSE(scheduler_->unhookLayer(4));
    scheduler_->unhookLayers();
    // The caller's set still holds 4 and 7 from the first copy, so finding it empty shows that the
    // copy replaces the contents and does not add to them.
    scheduler_->copyHookList(hooks);
    EXPECT_TRUE(hooks.empty());
}

// Checks a motion in two coordinate systems: the overlay's rectangle is read within its layer,
// while the dirty rectangles are in the viewport, shifted by the layer's position (10, 5).
TEST_F(Scheduler, AHookedLayersOverlayMotionAdvancesWithTheTickTime) {
    pf::installFakeClock(1000);
    constexpr int kLayer = 4;
    constexpr int kOverlay = 9;
    // Layer 4 at (10, 5); an 8 × 8 overlay above it moves from (0, 0) to
    // (20, 0) of the layer in 100 ms, linearly. Layer 6 has the same overlay
    // but is not hooked.
    for (int index : {kLayer, 6}) {
        viewport_->createLayer(index, 32, 16, 0, 0, 32, 16, 10, 5, 32, 16, 0, 0, -2, 16, -1, 0x80);
        FCOverlayLayers& overlays = viewport_->getLayer(index)->getOverlays();
        overlays.createBlankOverlay(kOverlay, 1, FCOverlayLayers::kFullColour, 0, 0, 8, 8, 0, 0, 8, 8, 0, 0, 8, 8);
        overlays.setOverlayState(kOverlay, FCOverlayLayers::kStateShow, 1, nullptr, 0, 0, 0);
        const FCRect from(0, 0, 8, 8);
        const FCRect to(20, 0, 28, 8);
        overlays.setOverlayMotion(kOverlay, 100, nullptr, nullptr, &from, &to, 1, 0);
    }
    scheduler_->hookLayer(kLayer);
    const auto frame = [&] {
        viewport_->clearDirtyRects();
        tick();
        return viewport_->getDirtyRects();
    };
    const auto destination = [&](int index) {
        FCRect source, dest;
        viewport_->getLayer(index)->getOverlays().getOverlayRects(kOverlay, &source, &dest);
        return dest;
    };
    const struct {
        pf::DWORD advance;
        FCRect destination;
        std::vector<FCRect> dirty;
    } steps[] = {
        {0, FCRect(0, 0, 8, 8), {}},                                   // the motion starts
        {50, FCRect(10, 0, 18, 8), {FCRect(10, 5, 28, 13)}},           // half way
        {60, FCRect(20, 0, 28, 8), {FCRect(20, 5, 38, 13)}},           // its end
        {50, FCRect(20, 0, 28, 8), {}},                                 // over
    };
    // A dirty rectangle joins the old and the new place. At 50 ms the overlay goes from x 0 to 10
    // in the layer, which is 10 to 18 and 20 to 28 in the viewport, together 10 to 28. At 110 ms
    // the motion is past its 100 ms and stops at 20 instead of running on to 22.
    for (const auto& step : steps) {
        pf::advanceFakeClock(step.advance);
        EXPECT_EQ(frame(), step.dirty) << step.advance;
        EXPECT_EQ(destination(kLayer), step.destination) << step.advance;
    }
    EXPECT_EQ(destination(6), FCRect(0, 0, 8, 8)) << "a layer not hooked stays";
}

TEST_F(Scheduler, HidesAStillCursorDuringAutomaticPlayAndShowsItWhenItMoves) {
    pf::installFakeClock(1000);
    // The watch needs both this flag bit and automatic play; the end of the test takes them away
    // one at a time.
    system_.systemFlags = 1u << 15;
    system_.autoMessage = true;
    pf::SetCursorPos(300, 300);
    scheduler_->restart();
    tick();
    const struct {
        pf::DWORD advance;
        int x;
        int y;
        bool hidden;
        const char* what;
    } steps[] = {
        {0, 300, 300, false, "watching starts"},
        {3000, 300, 300, false, "3000 ms are not more than 3000"},
        {1, 300, 300, true, "hidden"},
        {500, 312, 312, true, "12 pixels on each axis are no move"},
        {10, 313, 300, false, "13 pixels on one axis show it"},
        {3001, 313, 300, true, "hidden again"},
    };
    // Movement is measured from the place where the watch began, not from the last tick. The step
    // to (312, 312) leaves that place at (300, 300), so (313, 300) is 13 away and shows the
    // cursor; measured from (312, 312) it would be 1 and 12 and stay hidden. The move also
    // restarts the 3000 ms.
    for (const auto& step : steps) {
        pf::advanceFakeClock(step.advance);
        pf::SetCursorPos(step.x, step.y);
        tick();
        EXPECT_EQ(scheduler_->isHideCursor(), step.hidden) << step.what;
        EXPECT_TRUE(scheduler_->isAutoPlaying()) << step.what;
    }
    system_.autoMessage = false;
    tick();
    EXPECT_FALSE(scheduler_->isAutoPlaying());
    EXPECT_FALSE(scheduler_->isHideCursor()) << "shown again when automatic play ends";

    system_.autoMessage = true;
    tick();
    system_.systemFlags = 0;
    tick();
    EXPECT_FALSE(scheduler_->isAutoPlaying()) << "the flag cleared stops the watch";
    // With automatic play over, the cursor's state can still be set directly, and it follows the
    // argument at once without a tick.
    scheduler_->apmcShow(false);
    EXPECT_TRUE(scheduler_->isHideCursor());
    scheduler_->apmcShow(true);
    EXPECT_FALSE(scheduler_->isHideCursor());
}

TEST_F(Scheduler, ASkipBlockMovesOnAndFiresOnlyWithThePointerOverTheGame) {
    const pf::POINT inside = insideGame();
    // The steps rely on this: the window under the inside point must have the same root window as
    // the viewport, or the pointer would not count as over the game.
    ASSERT_EQ(pf::GetAncestor(pf::WindowFromPoint(inside), pf::GA_ROOT),
              pf::GetAncestor(viewport_->getHwnd(), pf::GA_ROOT));
    const struct {
        bool over;
        int key;
        int modeAfter;
        bool firedAfter;
        const char* what;
    } steps[] = {
        {true, pf::VK_CONTROL, 1, false, "held in the first phase: stays"},
        {true, 0, 2, false, "all released: the second phase"},
        {false, pf::VK_SPACE, 2, false, "outside the game nothing changes"},
        {true, pf::VK_SPACE, 2, true, "pressed in the second phase: fires"},
    };
    system_.skipBlockMode = 1;
    for (const auto& step : steps) {
        pointAt(step.over ? inside : outsideGame());
        // The key is down for this one tick and released before the next step, so each row begins
        // without a key left over from the row before.
        if (step.key != 0) pf::setKeyState(step.key, true);
        tick();
        if (step.key != 0) pf::setKeyState(step.key, false);
        EXPECT_EQ(system_.skipBlockMode.load(), step.modeAfter) << step.what;
        EXPECT_EQ(system_.blockFired.load(), step.firedAfter) << step.what;
    }
    // Back to the first phase with no key down, the same state that moved on to phase 2 above. The
    // pointer's place is the one difference, so it alone holds the phase.
    system_.skipBlockMode = 1;
    system_.blockFired = false;
    pointAt(outsideGame());
    tick();
    EXPECT_EQ(system_.skipBlockMode.load(), 1) << "outside the game the first phase holds";
}

}  // namespace
