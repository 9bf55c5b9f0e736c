// The timed key wait: TKSTART with "NULL" keeps entry name 2 and only
// records an end; TKCHECK without the key flag waits on the time keeper's
// timer; with it a held Return past the limit (on the fake clock) ends the
// wait, which with an entry name aborts the demo into that scenario;
// TKCONTROL switches the key flag.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "commands/tests/CommandsTestSupport.h"
#include "host/UxDemoTimer.h"
#include "platform/windows/Keyboard.h"

using exec_test::ExecTestPelorin;
using exec_test::Step;

namespace {

class TimeKeeperCommands : public commands_test::CommandsFixture {
protected:
    TimeKeeperCommands() { pf::clearKeyStates(); }
    ~TimeKeeperCommands() override { pf::clearKeyStates(); }

    std::int32_t keeperFlags() {
        std::int32_t flags = 0;
        onScenario([&] { flags = exec_->timeKeeper().getDemoFlags(); });
        return flags;
    }
    int reg(int n) {
        int value = 0;
        onScenario([&] { value = exec_->reg(n); });
        return value;
    }
};

TEST_F(TimeKeeperCommands, StartSetsTheFlagsAndTheEntryName) {
    onScenario([&] { exec_->setEntryName(2, "before"); });
    runScript("null", "TKSTART | \"9,3,NULL\"\n");
    EXPECT_EQ(keeperFlags(), UxDemoTimer::kDemoMode | UxDemoTimer::kDeferAbort);
    onScenario([&] { EXPECT_STREQ(exec_->getEntryName(2).getText(), "before"); });
    runScript("named", "TKSTART | \"0,0,demo\"\nTKCONTROL 0 1\n");
    EXPECT_EQ(keeperFlags(), UxDemoTimer::kDemoMode);
    onScenario([&] { EXPECT_STREQ(exec_->getEntryName(2).getText(), "demo"); });
    runScript("off", "TKCONTROL 0 0\n");
    EXPECT_EQ(keeperFlags(), 0);
}

// Without the key flag a check waits on the time keeper's timer until its
// time from the start (held keys do not end it): that wait lies on the
// engine's quit event, which the fake clock does not move, so the real
// time it took is the measure (a loaded machine only lengthens it).
TEST_F(TimeKeeperCommands, CheckWaitsOnTheTimerWithoutTheKeyFlag) {
    pf::setKeyState(pf::VK_RETURN, true);
    onScenario([&] { exec_->reg(350, 7); });
    const auto begun = std::chrono::steady_clock::now();
    runScript("wait", "TKSTART | \"0,0,NULL\"\nTKCHECK 0 100 -1 350 0\nBLOCK 900 0\n");
    EXPECT_GE(std::chrono::steady_clock::now() - begun, std::chrono::milliseconds(100));
    EXPECT_EQ(reg(350), 0);
    EXPECT_EQ(keeperFlags() & UxDemoTimer::kAborted, 0);
}

// With the key flag and no entry name, a held Return past the limit only
// marks the wait over: the check after it answers 1.
TEST_F(TimeKeeperCommands, AHeldKeyPastTheLimitMarksTheWaitOver) {
    assemble("marked",
             "TKSTART | \"0,1,NULL\"\nCOMMENT\nTKCHECK 0 100 100 350 0\nTKCHECK 0 100 100 351 0\nBLOCK 900 0\n");
    onScenario([&] { exec_->reg(350, 7); });
    exec_->onTrace = [](ExecTestPelorin&, const CMD_DATA&) {
        pf::advanceFakeClock(200);
        pf::setKeyState(pf::VK_RETURN, true);
    };
    EXPECT_EQ(run("marked"), 0);
    EXPECT_EQ(reg(350), 0);
    EXPECT_EQ(reg(351), 1);
    EXPECT_NE(keeperFlags() & UxDemoTimer::kAborted, 0);
}

// With an entry name the same key aborts the demo: the executor hands it
// to the exception entry, and entry 2's scenario runs.
TEST_F(TimeKeeperCommands, AHeldKeyAbortsTheDemoIntoEntryTwo) {
    assemble("demo2", "COMMENT\n");
    assemble("demo", "TKSTART | \"0,1,demo2\"\nCOMMENT\nTKCHECK 0 100 100 350 0\nCOMMENT\n");
    exec_->onTrace = [](ExecTestPelorin& system, const CMD_DATA&) {
        if (system.steps.size() != 1) return;
        pf::advanceFakeClock(200);
        pf::setKeyState(pf::VK_RETURN, true);
    };
    EXPECT_EQ(run("demo"), 0);
    const std::vector<Step> expected = {{'T', 1, 0, 1, 0}, {'T', 0, 0, 0, 0}};
    EXPECT_EQ(exec_->steps, expected);
}

}  // namespace
