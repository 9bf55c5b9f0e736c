// The mode and setting actions: auto and skip from the waits and from the
// script, the default skip mode, the local and system flag switches, save
// and load permissions with and without the controls, and the properties'
// results.
#include "actions/ModeActions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/tests/SystemActionsFixture.h"
#include "platform/kernel/Clock.h"
#include "system/tests/QuietLocalCtrl.h"

namespace {

using actions_test::SystemActionsTest;

// Drives the mode actions by number against a system object and checks the answer of each action
// and the state it leaves. A test sets up state inside on(), runs an action with run() or
// runWith(), then reads the state back inside on(). The first argument of runWith() is the context
// the action is called from: switching auto or skip on from context 1 answers kActionBranch, from
// 16 only kActionNothing. State carries over from one run to the next within a test, so the order
// of the steps matters.
constexpr int kContextHitwait = 1;
constexpr int kContextSelectView = 16;

class ModeActionsTest : public SystemActionsTest {
protected:
    bool autoOn() {
        bool value = false;
        on([&](PelorinSystem& s) { value = s.isAutoMessage(); });
        return value;
    }
    bool skipOn() {
        bool value = false;
        // The low four bits are nonzero while skip runs; bits 4 to 7 hold the default mode, so
        // they are masked out here.
        on([&](PelorinSystem& s) { value = (s.sreg(UxAdvSystem::kRegSkipMode) & 0xF) != 0; });
        return value;
    }
};

TEST_F(ModeActionsTest, AutoFromAWaitEndsItOnlyThereAndTurnsSkipOff) {
    // Skip has to be running first, or the later check that auto turned it off would prove
    // nothing.
    on([](PelorinSystem& s) { s.setMessageSkip(-1); });
    ASSERT_TRUE(skipOn());
    EXPECT_EQ(runWith(kContextHitwait, 143), PelorinSystem::kActionBranch);
    EXPECT_TRUE(autoOn());
    EXPECT_FALSE(skipOn());
    EXPECT_EQ(runWith(kContextHitwait, 143), PelorinSystem::kActionNothing) << "auto was on: off";
    EXPECT_FALSE(autoOn());
    EXPECT_EQ(runWith(kContextSelectView, 143), PelorinSystem::kActionNothing);
    EXPECT_TRUE(autoOn());
}

TEST_F(ModeActionsTest, SkipFromAWaitPausesThreeHundredMillisecondsOnTheFakeClock) {
    on([](PelorinSystem& s) { s.setAutoMessage(1, false); });
    pf::installFakeClock(1000);
    const int result = runWith(kContextHitwait, 144);
    // Read before the fake clock is removed, since the difference from 1000 only means something
    // on that clock.
    const pf::DWORD waited = pf::timeGetTime() - 1000;
    pf::removeFakeClock();
    EXPECT_EQ(result, PelorinSystem::kActionBranch);
    EXPECT_EQ(waited, ModeActions::kSkipStartPause);
    EXPECT_TRUE(skipOn());
    EXPECT_FALSE(autoOn());
    EXPECT_EQ(runWith(kContextHitwait, 144), PelorinSystem::kActionNothing) << "skip was running: off";
    EXPECT_FALSE(skipOn());

    // 165 switches skip on only, 166 mode 0 off.
    EXPECT_EQ(runWith(kContextSelectView, 165), PelorinSystem::kActionNothing);
    EXPECT_TRUE(skipOn());
    EXPECT_EQ(runWith(kContextHitwait, 165), PelorinSystem::kActionNothing) << "already running";
    run(166, 3);
    EXPECT_TRUE(skipOn()) << "an unknown mode does nothing";
    run(166, 0);
    EXPECT_FALSE(skipOn());
}

TEST_F(ModeActionsTest, TheDefaultSkipModeTogglesBackAndTheSettersHold) {
    int start = 0;
    on([&](PelorinSystem& s) { start = s.sreg(UxAdvSystem::kRegSkipMode) & 0xF0; });
    // Only bits 4 to 7 are compared, and only against the value found at the start, so the test
    // does not depend on which default mode that is.
    run(145);
    int flipped = 0;
    on([&](PelorinSystem& s) { flipped = s.sreg(UxAdvSystem::kRegSkipMode) & 0xF0; });
    EXPECT_NE(flipped, start);
    run(145);
    on([&](PelorinSystem& s) { EXPECT_EQ(s.sreg(UxAdvSystem::kRegSkipMode) & 0xF0, start); });
    run(168);
    on([](PelorinSystem& s) { EXPECT_EQ(s.sreg(UxAdvSystem::kRegSkipMode) & 0xF0, 0x10); });
    // The second run tells a setter from a toggle: 168 leaves 0x10 again, where 145 would have
    // flipped it back.
    run(168);
    on([](PelorinSystem& s) { EXPECT_EQ(s.sreg(UxAdvSystem::kRegSkipMode) & 0xF0, 0x10); });
    run(167);
    on([](PelorinSystem& s) { EXPECT_EQ(s.sreg(UxAdvSystem::kRegSkipMode) & 0xF0, 0); });
}

TEST_F(ModeActionsTest, ConditionsAndModesOfAutoAndSkipOffFromTheScript) {
    // One holder serves several runs, so that registers written by one action can be read later.
    // It is made and deleted inside on(), and an ASSERT added in between would return early and
    // leak it.
    LocalHolder* holder = nullptr;
    on([&](PelorinSystem& s) {
        holder = new LocalHolder(s, false);
        s.reg(10, 0);
        s.setAutoMessage(1, false);
    });
    // The literal is split because a hex escape takes in every hex digit after it: unsplit, the 1
    // would become part of the second escape.
    const char* falseCondition = "R10\x81\x81" "1";  // R10＝1
    EXPECT_EQ(runWith(0, 164, 1, 0, 0, 0, falseCondition, holder), PelorinSystem::kActionNothing);
    EXPECT_TRUE(autoOn()) << "a false condition leaves auto on";
    runWith(0, 164, 1, 0, 0, 0, "*", holder);
    EXPECT_FALSE(autoOn()) << "no condition";
    on([](PelorinSystem& s) { s.reg(10, 1); s.setAutoMessage(1, false); });
    runWith(0, 164, 0x81, 0, 0, 0, falseCondition, holder);
    EXPECT_FALSE(autoOn()) << "the condition holds now";

    // 163 p0 1 keeps the state in the holder's register p1 first.
    EXPECT_EQ(runWith(kContextHitwait, 163, 1, 12, 0, 0, nullptr, holder), PelorinSystem::kActionBranch);
    EXPECT_TRUE(autoOn());
    EXPECT_EQ(runWith(kContextHitwait, 163, 1, 13, 0, 0, nullptr, holder), PelorinSystem::kActionNothing);
    on([&](PelorinSystem&) {
        EXPECT_EQ(holder->getReg(12), 0);
        EXPECT_EQ(holder->getReg(13), 1);
    });
    run(164, 0);
    EXPECT_EQ(runWith(kContextHitwait, 163, 0), PelorinSystem::kActionBranch) << "4096 plus flags bit 0";
    EXPECT_EQ(runWith(kContextHitwait, 163, 0), PelorinSystem::kActionNothing);
    on([&](PelorinSystem&) { delete holder; });
}

TEST_F(ModeActionsTest, LocalAndSystemFlagSwitches) {
    struct Case {
        int aid;
        int flag;
        bool before;
        bool after;
    };
    // 171 and 178 are also run with their flag already set, which shows that they set it and do
    // not toggle it.
    const Case cases[] = {
        {171, 0, false, true}, {171, 0, true, true},  {172, 0, true, false}, {173, 2, false, true},
        {174, 2, true, false}, {175, 3, false, true}, {176, 3, true, false}, {177, 4, true, false},
        {178, 4, false, true}, {178, 4, true, true},  {146, 0, true, false}, {147, 2, false, true},
        {148, 3, true, false}, {149, 4, false, true}, {152, 6, true, false}, {190, 7, false, true},
        {191, 7, true, false},
    };
    for (const Case& c : cases) {
        // Each row puts its flag into the starting state itself, so the rows don't depend on each
        // other.
        on([&](PelorinSystem& s) { s.setLocalFlag(c.flag, c.before, true); });
        EXPECT_EQ(run(c.aid), PelorinSystem::kActionNothing);
        on([&](PelorinSystem& s) { EXPECT_EQ(s.checkLocalFlag(c.flag), c.after) << c.aid << " " << c.before; });
    }
    // p0 is a mask and p1 the new value: bit 0 stands for flag 6 and bit 1 for flag 7. So 3 with 1
    // sets both, and 2 with 0 clears flag 7 alone.
    run(155, 3, 1);
    on([](PelorinSystem& s) { EXPECT_TRUE(s.checkSystemFlag(6) && s.checkSystemFlag(7)); });
    run(155, 2, 0);
    on([](PelorinSystem& s) { EXPECT_TRUE(s.checkSystemFlag(6) && !s.checkSystemFlag(7)); });
    // 153 and 154 toggle: the first pair of runs leaves flags 2 and 3 set, the second pair clears
    // them.
    run(154);
    run(153);
    on([](PelorinSystem& s) { EXPECT_TRUE(s.checkSystemFlag(2) && s.checkSystemFlag(3)); });
    run(154);
    run(153);
    on([](PelorinSystem& s) { EXPECT_FALSE(s.checkSystemFlag(2) || s.checkSystemFlag(3)); });
}

TEST_F(ModeActionsTest, PropertiesAnswerTheirControlAndTheLatestSaveLoads) {
    for (int aid = 130; aid <= 137; ++aid) EXPECT_EQ(run(aid), aid - 130);
    // The answer is kActionLoaded with or without a save, so only isLoadRequest() tells whether a
    // load was really asked for.
    EXPECT_EQ(run(179), PelorinSystem::kActionLoaded);
    on([](PelorinSystem& s) {
        EXPECT_FALSE(s.isLoadRequest()) << "no save: nothing loaded";
        s.reg(31, 4);
        s.quickSave(1);
        // Changed after the save, so that reading 4 again proves the saved value came back.
        s.reg(31, 9);
    });
    EXPECT_EQ(run(179), PelorinSystem::kActionLoaded);
    on([](PelorinSystem& s) {
        EXPECT_TRUE(s.isLoadRequest());
        EXPECT_EQ(s.reg(31), 4);
    });
}

// A control panel that notes the save and load controls it greys.
std::vector<std::string> permissionCalls;
class PermissionCtrl : public exec_test::QuietLocalCtrl {
public:
    void disableSaveControl() override { permissionCalls.push_back("save off"); }
    void enableSaveControl() override { permissionCalls.push_back("save on"); }
    void disableLoadControl() override { permissionCalls.push_back("load off"); }
    void enableLoadControl() override { permissionCalls.push_back("load on"); }
    static std::unique_ptr<SystemServices::LocalCtrl> make() { return std::make_unique<PermissionCtrl>(); }
};

class PermissionActions : public SystemActionsTest {
protected:
    // The base constructor has finished when this body runs, so calls noted during its setup are
    // dropped.
    PermissionActions() : SystemActionsTest(&PermissionCtrl::make) { permissionCalls.clear(); }
};

TEST_F(PermissionActions, TheRequestWordForbidsAllowsAndShowsOnlyWithBitFifteen) {
    struct Case {
        int p0, p1;
        bool noSave, noLoad;
        std::vector<std::string> calls;
    };
    // With p0 -1, p1 is the request: the low four bits are for saving, the next four for loading,
    // where 1 allows, 2 forbids and 0 leaves things as they are. The rows build on each other:
    // 0x8010 allows loading only, and saving stays forbidden from the row before. Controls are
    // told only of a real change, and only with bit 15 set.
    const Case cases[] = {
        {-1, 0x0022, true, true, {}},
        {-1, 0x8022, true, true, {}},  // nothing changes: nothing shown
        {-1, 0x8011, false, false, {"save on", "load on"}},
        {-1, 0x8022, true, true, {"save off", "load off"}},
        {0, 0, false, false, {}},
        {1, 0, true, true, {}},
        {-1, 0x8010, true, false, {"load on"}},
        {-1, 0x0001, false, false, {}},
    };
    for (const Case& c : cases) {
        permissionCalls.clear();
        EXPECT_EQ(run(151, c.p0, c.p1), PelorinSystem::kActionNothing2);
        on([&](PelorinSystem& s) {
            EXPECT_EQ(s.isInvalidSave(), c.noSave) << c.p0 << " " << c.p1;
            EXPECT_EQ(s.isInvalidLoad(), c.noLoad) << c.p0 << " " << c.p1;
        });
        EXPECT_EQ(permissionCalls, c.calls) << c.p0 << " " << c.p1;
    }
    // A p0 other than -1 overrides p1: 5 gives 0x11, both allowed and bit 15 clear, although p1
    // asks to forbid both.
    EXPECT_EQ(ModeActions::permissionRequest(5, 0x8022), 0x11);
    // Only the low 16 bits of p1 are kept, so 0x18022 becomes 0x8022.
    EXPECT_EQ(ModeActions::permissionRequest(-1, 0x18022), 0x8022);
}

}  // namespace
