// The scheduler on the scenario thread: time correction under Ctrl and the
// override, the direct key test against the pointer and the window in
// front, the key wait's timing, the waits and updates on a scheduler that
// does not run, one whose render thread moves the fake clock, one that is
// paused, and a quit during a key wait.
#include "effects/UxAsyncSubsystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "effects/AsyncCounter.h"
#include "effects/UxIgnoreDoSkip.h"
#include "effects/tests/SchedulerFixture.h"
#include "foundation/Diagnostic.h"
#include "platform/kernel/Clock.h"
#include "viewport/FCLayerSurface.h"

namespace {

using effects::test::ProbeEffect;
using Scheduler = effects::test::SchedulerFixture;
using Clock = std::chrono::steady_clock;

// Measures on the steady clock, which the fake clock does not touch. The limits below are
// therefore real waiting times, even in tests where the effect clock runs on fake time.
long long msSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Either held Ctrl or the system's own skipping turns 1000 into 0. The force argument keeps 1000
// against Ctrl, and the override keeps it against both causes.
TEST_F(Scheduler, CtrlOverTheGameMakesDurationsZeroUnlessForcedOrOverridden) {
    bringGameToFront();
    pointAt(insideGame());
    const struct {
        bool ctrl;
        bool skipping;
        bool force;
        bool override;
        pf::DWORD expected;
    } cases[] = {
        {false, false, false, false, 1000}, {true, false, false, false, 0}, {false, true, false, false, 0},
        {true, false, true, false, 1000},   {true, false, false, true, 1000}, {false, true, false, true, 1000},
    };
    for (const auto& c : cases) {
        pf::setKeyState(pf::VK_CONTROL, c.ctrl);
        system_.skipping = c.skipping;
        std::unique_ptr<UxIgnoreDoSkip> guard;
        // Held through a pointer because just some cases want the override. It goes at the end of
        // each round, so the next case begins without it.
        if (c.override) guard = std::make_unique<UxIgnoreDoSkip>(scheduler_.get());
        EXPECT_EQ(scheduler_->correctTime(pf::DWORD{1000}, c.force), c.expected)
            << c.ctrl << c.skipping << c.force << c.override;
        // The same cases again through the int overload, which has to agree with the one for
        // DWORD.
        EXPECT_EQ(scheduler_->correctTime(1000, c.force), static_cast<int>(c.expected));
    }
    EXPECT_FALSE(scheduler_->isDoSkipIgnored()) << "the guard ends the override";
    {
        UxIgnoreDoSkip outer(scheduler_.get());
        { UxIgnoreDoSkip inner(scheduler_.get()); }
        EXPECT_FALSE(scheduler_->isDoSkipIgnored()) << "the inner guard ends it for the outer one too";
    }
}

// Mouse buttons need the pointer over the game unless kSkipAnywhere is given, while Space counts
// with the pointer outside. A key that is down but not named in the mask does not count: the right
// button fails against the left button's bit, and Return against Ctrl's.
TEST_F(Scheduler, DirectKeysCountOverTheGameAndButtonsUnderThePointer) {
    bringGameToFront();
    const struct {
        bool over;
        int key;
        pf::DWORD keys;
        bool expected;
    } cases[] = {
        {false, pf::VK_LBUTTON, UxAsyncSubsystem::kSkipLeftButton, false},
        {true, pf::VK_LBUTTON, UxAsyncSubsystem::kSkipLeftButton, true},
        {false, pf::VK_LBUTTON, UxAsyncSubsystem::kSkipLeftButton | UxAsyncSubsystem::kSkipAnywhere, true},
        {true, pf::VK_RBUTTON, UxAsyncSubsystem::kSkipLeftButton, false},
        {true, pf::VK_MBUTTON, UxAsyncSubsystem::kSkipMiddleButton, true},
        {false, pf::VK_SPACE, UxAsyncSubsystem::kSkipSpace, true},
        {false, pf::VK_RETURN, UxAsyncSubsystem::kSkipCtrl, false},
    };
    for (const auto& c : cases) {
        pointAt(c.over ? insideGame() : outsideGame());
        pf::setKeyState(c.key, true);
        EXPECT_EQ(scheduler_->checkDirectKeySkip(c.keys), c.expected) << c.key << " " << c.keys;
        pf::setKeyState(c.key, false);
    }
    // A key counts only while the game is in front.
    pf::SetForegroundWindow(other_.handle());
    // Ctrl stays down while the window in front changes, so the differing answers of isSkip come
    // from the window and not from the key.
    pf::setKeyState(pf::VK_CONTROL, true);
    EXPECT_FALSE(scheduler_->checkDirectKeySkip(UxAsyncSubsystem::kSkipCtrl));
    EXPECT_FALSE(scheduler_->isSkip(false));
    bringGameToFront();
    EXPECT_TRUE(scheduler_->isSkip(false));
    pf::setKeyState(pf::VK_CONTROL, false);
    // No key is down at this point, so the pending load is enough by itself to make isSkip true.
    system_.loadPending = true;
    EXPECT_TRUE(scheduler_->isSkip(false)) << "a pending load";
    system_.loadPending = false;
    // Return counts when the argument is true and is ignored when it is false; Ctrl above was
    // accepted with false already.
    pf::setKeyState(pf::VK_RETURN, true);
    EXPECT_FALSE(scheduler_->isSkip(false));
    EXPECT_TRUE(scheduler_->isSkip(true));
}

// Goes through the ways a key wait can end: cut by Space, ended by the effect, cut by Ctrl, and
// not begun at all. True means cut short, false means the effect ended or there was nothing to
// wait for.
TEST_F(Scheduler, SpaceCutsAKeyWaitAfterItsFirst500MsButNotAnEffectThatEnds) {
    bringGameToFront();
    pointAt(insideGame());
    // A paused scheduler is waited for: the effect stands still.
    scheduler_->start(50);
    scheduler_->pause();
    ProbeEffect standing(36, 1);
    standing.enableExec();
    scheduler_->registration(&standing, false, 0);
    // Space is down before the wait begins and stays down through the next one as well. The
    // opening 300 ms and one interval of 200 ms pass before it is tested, hence at least 500 ms;
    // the upper limit merely leaves room for a slow machine.
    pf::setKeyState(pf::VK_SPACE, true);
    auto start = Clock::now();
    EXPECT_TRUE(scheduler_->waitWithKeyWait(&standing, 200));
    const long long cut = msSince(start);
    EXPECT_GE(cut, 500) << "300 ms, then one interval, then the test";
    EXPECT_LT(cut, 5000);
    scheduler_->unregister(&standing);

    // The render thread moves the fake clock: an effect that ends at 100 ms
    // of the effect clock ends by itself, Space or not.
    pf::installFakeClock(1000);
    scheduler_->restart();
    ProbeEffect ending(36, 1, nullptr, 0, 100);
    ending.enableExec();
    scheduler_->registration(&ending, false, 0);
    // Space is still held, but the effect reaches its end at 100 before the first key test, and so
    // the answer is false.
    EXPECT_FALSE(scheduler_->waitWithKeyWait(&ending, 200));
    EXPECT_GE(ending.lastNow.load(), 100u);
    scheduler_->unregister(&ending);

    pf::setKeyState(pf::VK_CONTROL, true);
    // Has no end time, so the key has to cut the wait. The limit of 300 ms is as long as the
    // opening delay, which shows that Ctrl is tested before that delay and not after it.
    ProbeEffect another(36, 1);
    another.enableExec();
    scheduler_->registration(&another, false, 0);
    start = Clock::now();
    EXPECT_TRUE(scheduler_->waitWithKeyWait(&another, 200)) << "Ctrl cuts at once";
    EXPECT_LT(msSince(start), 300);
    EXPECT_FALSE(scheduler_->waitWithKeyWait(nullptr, 200));
    another.disableExec();
    EXPECT_FALSE(scheduler_->waitWithKeyWait(&another, 200)) << "not running";
    scheduler_->unregister(&another);
    scheduler_->stop();
}

// Without a render thread no tick would ever finish an effect, so every wait has to return by
// itself. The second round repeats the checks after the start and stop at the end of the first.
TEST_F(Scheduler, WithoutARunningSchedulerOneTickEffectsRunAtOnceAndOtherWaitsEndCutShort) {
    // Never started, then started and stopped.
    for (int round = 0; round < 2; ++round) {
        viewport_->createLayer(3, 20, 10, 0, 0, 20, 10, 5, 6, 20, 10, 0, 0, -2, 16, -1, 0);
        const struct {
            int layer;
            std::vector<FCRect> dirty;
        } cases[] = {
            {224, {}}, {-2, {}}, {-1, {FCRect(0, 0, kWidth, kHeight)}}, {3, {FCRect(5, 6, 25, 16)}},
        };
        // Layers 224 and -2 are outside the range and draw nothing, -1 stands for the whole view,
        // and layer 3 gives its own rectangle: 20 by 10 at (5, 6), which ends at (25, 16).
        for (const auto& c : cases) {
            viewport_->clearDirtyRects();
            scheduler_->update(c.layer);
            EXPECT_EQ(viewport_->getDirtyRects(), c.dirty) << "round " << round << ", update (" << c.layer << ")";
        }
        viewport_->clearDirtyRects();
        // A negative size reaches back from the given corner: 40 - 30 and 25 - 20 give the left
        // top corner (10, 5), and (40, 25) becomes the right bottom one.
        scheduler_->update(40, 25, -30, -20);
        EXPECT_EQ(viewport_->getDirtyRects(), (std::vector<FCRect>{FCRect(10, 5, 40, 25)})) << "normalised";
        EXPECT_EQ(scheduler_->getEffectCount(), 0);

        ProbeEffect waiting(36, 1);
        waiting.enableExec();
        scheduler_->registration(&waiting, false, 0);
        // An infinite wait would hang here if it waited for a tick. The scheduler's wait says cut
        // short, the effect's own wait reports a timeout, and the key wait answers true although
        // no key is down.
        EXPECT_EQ(scheduler_->waitEffect(waiting, pf::INFINITE), UxAsyncSubsystem::WaitEnd::kCutShort);
        EXPECT_EQ(waiting.wait(pf::INFINITE), pf::WAIT_TIMEOUT);
        EXPECT_TRUE(scheduler_->waitWithKeyWait(&waiting, 200)) << "cut short";
        scheduler_->unregister(&waiting);

        scheduler_->start(50);
        EXPECT_TRUE(scheduler_->isRunning());
        scheduler_->stop();
        EXPECT_FALSE(scheduler_->isRunning());
    }
}

TEST_F(Scheduler, TheRenderThreadRunsUpdatesAndCountersOnItsClock) {
    pf::installFakeClock(1000);
    scheduler_->start(50);
    // The call returns after the render thread has run the update and taken it off the list, so
    // the count can be read directly afterwards.
    scheduler_->update(-1);
    EXPECT_EQ(scheduler_->getEffectCount(), 0) << "registered, run and removed";

    AsyncCounter counter(3);
    counter.enableExec();
    scheduler_->registration(&counter, false, 0);
    // A wait that ends because the effect finished gives 0, unlike the timeout of a scheduler that
    // does not run. The count has gone from 3 past zero to -1 by then.
    EXPECT_EQ(counter.wait(pf::INFINITE), 0u);
    EXPECT_EQ(counter.getCount(), -1);
    scheduler_->unregister(&counter);

    ProbeEffect timed(36, 2, nullptr, 0, 1000);
    timed.enableExec();
    scheduler_->registration(&timed, false, 0);
    EXPECT_EQ(scheduler_->waitEffect(timed, pf::INFINITE), UxAsyncSubsystem::WaitEnd::kEnded);
    EXPECT_GE(timed.lastNow.load(), 1000u);
    EXPECT_GE(scheduler_->nowTime(), 1000u) << "the clock moved with the render thread's frames";
    // Taken off the list while the render thread still runs, so that thread cannot reach the local
    // effect once the test returns.
    scheduler_->unregister(&timed);
    scheduler_->stop();
}

// What a fade's final state would draw: here a mark.
std::atomic<int> finalStates{0};
void markFinalState(FCAsyncEffect& /*effect*/) { ++finalStates; }

// A second thread waits on a slot while this one asks for the quit. The wait must leave by an
// exception, and the slot has to be emptied on that way out too.
TEST_F(Scheduler, AQuitDuringAKeyWaitRaisesWithinASliceAndEmptiesTheSlot) {
    finalStates = 0;
    const int slot = UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kFade, 3);
    ASSERT_EQ(slot, 3);
    scheduler_->start(50);
    // Paused, the effect stands still and cannot end by itself, so the quit is what ends the wait
    // below.
    scheduler_->pause();
    // The slot takes over the effect, which this test does not delete. Filling the slot does not
    // yet register it; that happens in tmExecSlot, after which the count is 1.
    scheduler_->tmInitSlot(slot, new ProbeEffect(36, 1));
    ASSERT_TRUE(scheduler_->tmExecSlot(slot));
    EXPECT_EQ(scheduler_->getEffectCount(), 1);

    std::atomic<bool> raised{false};
    std::atomic<long long> afterQuit{-1};
    std::atomic<bool> quitAsked{false};
    Clock::time_point quitAt;
    std::thread waiter([&] {
        // The exception has to be caught inside the thread, because one that leaves a thread's
        // function ends the whole process.
        try {
            scheduler_->tmExitSlotKeyWait(slot, true, false, markFinalState);
        } catch (const ExitScenarioException&) {
            raised = true;
            afterQuit = msSince(quitAt);
        }
    });
    // Gives the other thread time to get into its wait, so that the quit meets a wait under way
    // and not one about to begin.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Written before the quit is requested; the waiter reads it after the exception that this quit
    // raises, so it does not see an unset time.
    quitAt = Clock::now();
    quitAsked = true;
    manager_->requestQuit();
    waiter.join();
    EXPECT_TRUE(raised.load());
    EXPECT_LT(afterQuit.load(), 2000) << "within a slice, with room for a loaded machine";
    EXPECT_EQ(scheduler_->tmSlot(slot), nullptr);
    EXPECT_EQ(scheduler_->getEffectCount(), 0);
    EXPECT_EQ(finalStates.load(), 0);
    EXPECT_THROW(scheduler_->update(-1), ExitScenarioException) << "later waits end at once";
    scheduler_->stop();
}

TEST_F(Scheduler, KeyWaitExitsGiveTheirResultAndSlotsStayWithinTheirKind) {
    using Kind = UxAsyncSubsystem::TmKind;
    EXPECT_EQ(UxAsyncSubsystem::tmSlotIndex(Kind::kFade, 11), -1);
    // An index outside its kind gives -1 and does not run on into the next kind's slots. Within a
    // kind the index is added to the first slot: 7 gives 20 for kMove, which begins at 13, and 93
    // for kMovie, which begins at 86.
    EXPECT_EQ(UxAsyncSubsystem::tmSlotIndex(Kind::kFade, -1), -1);
    EXPECT_EQ(UxAsyncSubsystem::tmSlotIndex(Kind::kMove, 7), 20);
    EXPECT_EQ(UxAsyncSubsystem::tmSlotIndex(Kind::kMovie, 7), 93);
    EXPECT_FALSE(scheduler_->isValidId(-1, 10));
    EXPECT_FALSE(scheduler_->isValidId(10, 10));
    EXPECT_TRUE(scheduler_->isValidId(9, 10));
    int total = 0;
    for (int kind = 0; kind < static_cast<int>(Kind::kCount); ++kind) {
        // Each kind has to begin where the one before it ended. Together with the total this shows
        // that the ranges have no gaps or overlaps and fill the slot table exactly.
        EXPECT_EQ(UxAsyncSubsystem::tmRange(static_cast<Kind>(kind)).first, total) << kind;
        total += UxAsyncSubsystem::tmRange(static_cast<Kind>(kind)).count;
    }
    EXPECT_EQ(total, UxAsyncSubsystem::kSlotCount);

    // Not running: a wait is cut short and the final state drawn.
    const struct {
        bool wait;
        bool finish;
        int result;
        int finals;
    } cases[] = {{true, false, 1, 1}, {false, true, 1, 1}, {false, false, 2, 0}};
    // The result is 1 when the final state was drawn, either because the wait was cut short or
    // because finishing was asked for, and 2 when the effect was dropped without it. The slot is
    // empty afterwards in every case.
    for (const auto& c : cases) {
        finalStates = 0;
        scheduler_->tmInitSlot(0, new ProbeEffect(36, 1));
        scheduler_->tmExecSlot(0);
        EXPECT_EQ(scheduler_->tmExitSlotKeyWait(0, c.wait, c.finish, markFinalState), c.result);
        EXPECT_EQ(finalStates.load(), c.finals);
        EXPECT_EQ(scheduler_->tmSlot(0), nullptr);
    }
    EXPECT_EQ(scheduler_->tmExitSlotKeyWait(0, true, false, markFinalState), -1) << "an empty slot";
    EXPECT_FALSE(scheduler_->tmExecSlot(0));

    // An effect that ended by itself: 0, no final state.
    finalStates = 0;
    // The plain pointer is kept just to end the effect from outside. The slot owns it, so it is
    // not used again after the exit.
    auto* ended = new ProbeEffect(36, 1);
    scheduler_->tmInitSlot(5, ended);
    scheduler_->tmExecSlot(5);
    ended->end();
    EXPECT_EQ(scheduler_->tmExitSlotKeyWait(5, true, false, markFinalState), 0);
    EXPECT_EQ(finalStates.load(), 0);

    // Initialising a slot again replaces (and unregisters) its effect; the
    // teardowns empty every slot.
    scheduler_->tmInitSlot(13, new ProbeEffect(33, 1));
    scheduler_->tmExecSlot(13);
    scheduler_->tmInitSlot(13, new ProbeEffect(33, 1));
    // Zero shows two things: the first effect was unregistered when it was replaced, and the new
    // one is not listed until its slot is executed.
    EXPECT_EQ(scheduler_->getEffectCount(), 0);
    scheduler_->tmExecSlot(13);
    scheduler_->tmInitSlot(93, new ProbeEffect(22, 1));
    scheduler_->tmExecSlot(93);
    scheduler_->exceptionTm();
    EXPECT_EQ(scheduler_->getEffectCount(), 0);
    EXPECT_EQ(scheduler_->tmSlot(13), nullptr);
    EXPECT_EQ(scheduler_->tmSlot(93), nullptr);
    scheduler_->tmInitSlot(40, new ProbeEffect(38, 1));
    // This slot was filled but not executed; leaving it must still empty it.
    scheduler_->tmExitSlotUnlimited(40, true);
    EXPECT_EQ(scheduler_->tmSlot(40), nullptr);
    scheduler_->tmInitSlot(57, new ProbeEffect(43, 1));
    scheduler_->exitTm();
    EXPECT_EQ(scheduler_->tmSlot(57), nullptr);
    scheduler_->gcTm();

    // A scheduler that goes, started, with a listed effect that outlives it
    // and a running slot effect: stopped first, the effect forgotten.
    ProbeEffect outliving(36, 1);
    {
        UxAsyncSubsystem second;
        second.create("view.main", &system_);
        second.start(50);
        outliving.enableExec();
        second.registration(&outliving, false, 0);
        second.tmInitSlot(0, new ProbeEffect(36, 1));
        second.tmExecSlot(0);
    }
    EXPECT_FALSE(viewport_->isRenderThreadRunning());
    EXPECT_EQ(viewport_->getExtensionProc(UxAsyncSubsystem::kSlot), nullptr);
    EXPECT_EQ(outliving.getScheduler(), nullptr);
    // With its scheduler gone the effect has to give up an infinite wait at once, or this line
    // would block for good.
    EXPECT_EQ(outliving.wait(pf::INFINITE), pf::WAIT_TIMEOUT) << "nothing runs it any more";
}

}  // namespace
