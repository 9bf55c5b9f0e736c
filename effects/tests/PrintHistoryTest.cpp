// The backlog scroll on the fake clock: how scroll commands are recorded
// (repeats within 40 ms become the continuous scroll, which further
// commands accelerate or stop), the query of the idle end, the unit time's
// acceleration, the steps due after a stall, the frame procedure's calls,
// and the slot.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "effects/TmAsyncPrintHistory.h"
#include "effects/UxAsyncSubsystem.h"
#include "effects/tests/FrameCountedFixture.h"
#include "platform/kernel/Clock.h"

namespace {

using Backlog = effects::test::FrameCountedFixture;
using History = TmAsyncPrintHistory;

// What the frame procedure saw: (mode, command, value) per call.
struct BacklogCalls {
    std::vector<std::vector<int>> seen;
};

// The data value is the address of the test's BacklogCalls, which has to outlive the effect. The
// triple is read before initCommand clears the command; without that clearing the same command
// would bring another call in the next frame.
void backlogProcedure(History* effect, scobjLayerViewport* /*view*/, pf::DWORD /*now*/, std::intptr_t data) {
    reinterpret_cast<BacklogCalls*>(data)->seen.push_back({effect->mode(), effect->command(), effect->value()});
    effect->initCommand();
}

TEST_F(Backlog, ScrollCommandsAreRecordedAsTheirTimingAndTheScrollMakeThem) {
    const struct {
        const char* name;
        // Mode and amount are set between the two commands, so the first is always recorded by an
        // idle backlog.
        int mode;
        int amount;
        // Two code-2 commands this far apart, and their values.
        pf::DWORD apart;
        // Only the sign of the second value survives in a continuous scroll (5 becomes 1, -5
        // becomes -1), while a plain scroll keeps the value itself. The limit is exclusive: 40 ms
        // apart is no longer a repeat.
        int first;
        int second;
        int code;
        int value;
    } cases[] = {
        {"30 ms apart: the continuous scroll", History::kIdle, 0, 30, 1, 5, History::kContinuous, 1},
        {"30 ms apart, upwards", History::kIdle, 0, 30, -1, -5, History::kContinuous, -1},
        {"40 ms apart: a plain scroll", History::kIdle, 0, 40, 1, 3, History::kScrollBy, 3},
        {"during the scroll, the same way: faster", History::kModeContinuous, 2, 500, 1, 1, History::kAccelerate, 50},
        {"during the scroll, the other way: stop", History::kModeContinuous, 2, 500, 1, -1, History::kStop, 0},
        {"during an upward scroll, down: stop", History::kModeContinuous, -2, 10, -1, 1, History::kStop, 0},
    };
    for (const auto& c : cases) {
        History history(nullptr, 0);
        // Moves the first command well away from the new object's start, so that only the gap
        // between the two commands decides.
        pf::advanceFakeClock(1000);
        history.command(History::kScrollBy, c.first, nullptr, nullptr);
        history.setMode(c.mode);
        history.setAmount(c.amount);
        pf::advanceFakeClock(c.apart);
        // The other calls pass no lock; this one hands over the scheduler's.
        EXPECT_EQ(history.command(History::kScrollBy, c.second, scheduler_->lockPtr(), nullptr), 0) << c.name;
        EXPECT_EQ(history.command(), c.code) << c.name;
        EXPECT_EQ(history.value(), c.value) << c.name;
    }
}

TEST_F(Backlog, TheContinuousScrollAcceleratesToFiftyMillisecondsAndRestartsAtTwoHundred) {
    History history(nullptr, 0);
    history.setMode(History::kModeContinuous);
    history.setAmount(1);
    std::vector<pf::DWORD> units;
    for (int i = 0; i < 5; ++i) {
        // While scrolling, a command in the same direction is an acceleration however soon it
        // comes. Each takes 50 ms off the unit time, from 200 to 150, 100 and 50, where it stays.
        history.command(History::kScrollBy, 1, nullptr, nullptr);
        history.setScrollUnitTime(1000);
        units.push_back(history.unitTime());
    }
    EXPECT_EQ(units, (std::vector<pf::DWORD>{150, 100, 50, 50, 50}));
    // The jump replaces the pending acceleration, so applying the unit time again finds nothing to
    // subtract.
    history.command(History::kJump, 7, nullptr, nullptr);
    history.setScrollUnitTime(1000);
    EXPECT_EQ(history.unitTime(), 50u) << "only an acceleration changes it";

    // A quick repeat once the scroll has stopped starts over at 200 ms.
    history.setMode(History::kIdle);
    // The 100 ms keep the first command from counting as a repeat; the second, 10 ms later, is
    // one, and recording it is enough to reset the unit time.
    pf::advanceFakeClock(100);
    history.command(History::kScrollBy, 1, nullptr, nullptr);
    pf::advanceFakeClock(10);
    history.command(History::kScrollBy, 1, nullptr, nullptr);
    EXPECT_EQ(history.unitTime(), 200u);
}

TEST_F(Backlog, StepsComeOnePerUnitTimeAndAtMostEightAfterAStall) {
    // Only the sign of the amount matters to the steps: 3 gives steps of 1, and -3 steps of -1.
    for (const int amount : {3, -3}) {
        History history(nullptr, 0);
        history.setAmount(amount);
        const int sign = amount < 0 ? -1 : 1;
        history.setStartScrollTime(1000);
        EXPECT_EQ(history.getScrollUnit(1000), sign) << "the first step at once";
        EXPECT_EQ(history.getScrollUnit(1150), 0);
        EXPECT_EQ(history.getScrollUnit(1200), sign);
        // 450 ms after the step at 1200 two whole units of 200 ms have passed.
        EXPECT_EQ(history.getScrollUnit(1650), 2 * sign);
        // More than 30 units are overdue by now. The rest beyond eight is dropped rather than made
        // up later, as the next call at the same time returns 0.
        EXPECT_EQ(history.getScrollUnit(9000), 8 * sign) << "after a stall";
        EXPECT_EQ(history.getScrollUnit(9000), 0);
        history.initScrollUnit();
        EXPECT_EQ(history.unitTime(), 200u);
    }
}

TEST_F(Backlog, TheQueryAnswersForAnIdleBacklogAtItsEndOnly) {
    History history(nullptr, 0);
    int atEnd = 0;
    // The query reads the position through the pointer: 0 counts as the end, 12 does not, and a
    // null pointer is answered with 0.
    int elsewhere = 12;
    EXPECT_EQ(history.command(History::kQueryIdleAtEnd, 0, nullptr, &atEnd), 1);
    EXPECT_EQ(history.command(History::kQueryIdleAtEnd, 0, nullptr, &elsewhere), 0);
    EXPECT_EQ(history.command(History::kQueryIdleAtEnd, 0, nullptr, nullptr), 0);
    history.setMode(History::kModeContinuous);
    EXPECT_EQ(history.command(History::kQueryIdleAtEnd, 0, nullptr, &atEnd), 0) << "while scrolling";
    EXPECT_EQ(history.command(21, 5, nullptr, &atEnd), 0);
    EXPECT_EQ(history.command(), 0) << "neither query records anything";
}

TEST_F(Backlog, TheProcedureRunsOnlyWithAModeOrACommand) {
    BacklogCalls calls;
    scheduler_->tmInitPrintHistory(1, backlogProcedure, reinterpret_cast<std::intptr_t>(&calls));
    EXPECT_EQ(scheduler_->tmCommandPrintHistory(1, History::kJump, 4, nullptr), 0);
    // Init alone does not count as a running effect; tmExecPrintHistory adds it.
    scheduler_->tmInitPrintHistory(0, backlogProcedure, reinterpret_cast<std::intptr_t>(&calls));
    EXPECT_EQ(scheduler_->getEffectCount(), 0);
    scheduler_->tmExecPrintHistory(0);
    EXPECT_EQ(scheduler_->getEffectCount(), 1);
    tick();
    EXPECT_TRUE(calls.seen.empty()) << "idle, no command";
    scheduler_->tmCommandPrintHistory(0, History::kJump, 40, nullptr);
    tick();
    // The second tick shows that the command was used up: the procedure cleared it, and with the
    // mode still 0 it is not called again.
    tick();
    EXPECT_EQ(calls.seen, (std::vector<std::vector<int>>{{0, History::kJump, 40}}));
    auto* history = static_cast<History*>(
        scheduler_->tmSlot(UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kPrintHistory, 0)));
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->getCmpValue(), -1);
    // No command is pending here, so the call in the next tick comes from the mode alone.
    history->setMode(2);
    tick();
    EXPECT_EQ(calls.seen.size(), 2u) << "a mode alone calls it";
    EXPECT_TRUE(history->isExec()) << "it never ends by itself";

    // isReverse compares the pending value with the scroll's direction.
    history->setAmount(5);
    // The value -3 points against the amount 5, which makes it a reversal while a mode is set;
    // once idle, the same pair no longer counts as one.
    scheduler_->tmCommandPrintHistory(0, History::kJump, -3, nullptr);
    EXPECT_TRUE(history->isReverse());
    history->setMode(History::kIdle);
    EXPECT_FALSE(history->isReverse());

    scheduler_->tmExitPrintHistory(0, true);
    EXPECT_EQ(scheduler_->getEffectCount(), 0);
    // With the slot emptied, the command is answered with 0 instead of reaching a backlog.
    EXPECT_EQ(scheduler_->tmCommandPrintHistory(0, History::kQueryIdleAtEnd, 0, nullptr), 0);
    scheduler_->tmInitPrintHistory(0, backlogProcedure, reinterpret_cast<std::intptr_t>(&calls));
    scheduler_->tmExecPrintHistory(0);
    // Removes a running backlog as well, before the local calls it points to goes out of scope.
    scheduler_->exceptionTm();
    EXPECT_EQ(scheduler_->getEffectCount(), 0);
}

}  // namespace
