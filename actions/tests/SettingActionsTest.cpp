// The register, flag and setting actions: the register arithmetic, the
// register lists and ranges, the queries, and the flags they switch.
#include "actions/SettingActions.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "actions/ActionsStartup.h"
#include "adv/state/LocalHolder.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "system/PelorinActionParams.h"
#include "system/tests/KbqTestSupport.h"
#include "viewport/FCLayerViewport.h"

namespace {

// Runs the setting actions by number on a small started system and checks what they leave in
// registers, flags and the out value. The constructor installs the action rows before it starts
// the run, and the destructor puts the former rows back. run() returns the action's answer and
// leaves its out value in out_, query() returns that out value, and on() gives a lambda the system
// to prepare or inspect. Registers and flags carry over between the runs of one test, so the order
// of the calls matters.
class SettingActionsTest : public kbq_test::PelorinLoadFixture {
protected:
    // Installing null returns the rows that were in place, and this happens before install() sets
    // new ones, so the destructor restores the right table.
    SettingActionsTest() : previousRows_(SystemServices::installActionRows(nullptr)) {
        ActionsStartup::install();
        startSmallRun();
    }
    ~SettingActionsTest() override { SystemServices::installActionRows(previousRows_); }

    // The action's result; its out value in out_ (-999 when untouched).
    int run(int aid, int p0, int p1 = 0, int p2 = 0, int p3 = 0, const char* s0 = nullptr) {
        int result = 0;
        // Reset before the call, so a value left by an earlier run cannot pass for an answer of
        // this one.
        out_ = -999;
        onScenario([&] { result = pelorin_->action(aid, 1, p0, p1, p2, p3, s0, &out_, nullptr, nullptr); });
        return result;
    }
    // An action that writes no out value makes this return -999.
    int query(int aid, int p0 = 0) {
        run(aid, p0);
        return out_;
    }
    template <class F>
    void on(F f) {
        onScenario([&] { f(*pelorin_); });
    }
    // The size of the register bank, from which a test works out the number of the last register.
    int regCount() { return scenario_->getReg().getCount(); }

    SystemServices::ActionRows previousRows_;
    int out_ = -999;
};

TEST_F(SettingActionsTest, ArithmeticMapsSlidersAndRangesInSixtyFourBits) {
    struct Case {
        int p0, p1, p2, p3, slider, range;
    };
    // 298 gives (p0 - p2) x p1 / (p3 - p2), cut toward zero: for 1, 3, 5, 0 that is -4 x 3 / -5 =
    // 2.4, so 2. 299 goes the other way with p2 + p0 x (p3 - p2) / p1, the quotient rounded up.
    // The rows with INT_MAX and INT_MIN have products beyond 32 bits, and their results are held
    // to the int range.
    const Case cases[] = {
        {50, 256, 0, 100, 128, 20},       // 299: 5000 / 256 = 19.5 rounded up
        {50, 256, 7, 7, 0, 7},            // equal bounds: 298 gives 0
        {1, 3, 0, 10, 0, 4},              // 299: 10 / 3 = 3 remainder 1 -> 4
        {1, 0, 0, 10, 0, 10},             // p1 0: p3
        {3, 3, 0, 10, 0, 10},             // p1 = p0: p3; 298 truncates 0.9
        {1, 3, 0, -10, 0, -3},            // a negative quotient (-3.33) rounds up to -3
        {1, 3, 5, 0, 2, 4},               // 5 + ceil(-5 / 3) = 5 - 1
        {INT_MAX, INT_MAX, 0, 1, INT_MAX, 1},  // 298 clamped, not wrapped
        {INT_MIN, INT_MAX, 0, 1, INT_MIN, -1},
        {INT_MAX, 2, 0, INT_MAX, 2, INT_MAX},  // 299 clamped
        {INT_MIN, 2, 0, INT_MAX, -2, INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.p0 << ", " << c.p1 << ", " << c.p2 << ", " << c.p3);
        EXPECT_EQ(run(298, c.p0, c.p1, c.p2, c.p3), PelorinSystem::kActionNothing);
        EXPECT_EQ(out_, c.slider);
        run(299, c.p0, c.p1, c.p2, c.p3);
        EXPECT_EQ(out_, c.range);
    }
    int result = 0;
    // The out pointer is null here: the action must accept that and give the same answer.
    onScenario([&] { result = pelorin_->action(298, 1, 50, 256, 0, 100, nullptr, nullptr, nullptr, nullptr); });
    EXPECT_EQ(result, PelorinSystem::kActionNothing);
}

TEST_F(SettingActionsTest, RegisterListsAndRangesWalkOnlyTheirRegisters) {
    on([](PelorinSystem& s) {
        // Each register holds its own number plus 100, so one that was written by mistake, or
        // copied from a neighbour, is noticed.
        for (int n = 0; n < 12; ++n) s.reg(n, 100 + n);
    });
    // p0 -1 means the registers are listed in s0, single numbers and ranges split at ".", and p1
    // is the value. With p2 1 the answer is kActionReport; the next run leaves p2 at 0 and gets
    // kActionNothing.
    EXPECT_EQ(run(300, -1, 7, 1, 0, "3.5-7.9"), PelorinSystem::kActionReport);
    on([](PelorinSystem& s) {
        for (int n : {3, 5, 6, 7, 9}) EXPECT_EQ(s.reg(n), 7) << n;
        for (int n : {2, 4, 8, 10}) EXPECT_EQ(s.reg(n), 100 + n) << n;
    });
    EXPECT_EQ(run(300, 11, 42), PelorinSystem::kActionNothing);
    on([](PelorinSystem& s) { EXPECT_EQ(s.reg(11), 42); });

    // The bounds may come in either order: 10 and 5 empty registers 5 to 10. Their neighbours 4
    // and 11 are checked below. p0 picks the bank: 0 registers, 1 string registers, 2 local system
    // registers.
    EXPECT_EQ(run(346, 0, 10, 5), PelorinSystem::kActionNothing);
    on([](PelorinSystem& s) {
        for (int n = 5; n <= 10; ++n) EXPECT_EQ(s.reg(n), 0) << n;
        EXPECT_EQ(s.reg(4), 104);
        EXPECT_EQ(s.reg(11), 42);
    });

    // Whole-int ranges cost what the bank costs, and reach its last register.
    const int last = regCount() - 1;
    // The upper bound is far beyond the bank, so the range has to be cut to it. That register last
    // is reached shows the cut does not fall one short.
    run(300, -1, 9, 0, 0, "0-2147483647");
    on([&](PelorinSystem& s) { EXPECT_EQ(s.reg(last), 9); });
    run(346, 0, 0, INT_MAX);
    on([&](PelorinSystem& s) { EXPECT_EQ(s.reg(last), 0); });
    // Adding 16 to p0 fills in place of emptying, so 18 writes p3 to the local system registers
    // and 17 writes s0 to the string registers. Bounds below zero, past the end or reversed are
    // cut to the bank in the same way.
    run(346, 18, INT_MIN, INT_MAX, 5);
    run(346, 17, INT_MAX, 0, 0, "all");
    on([](PelorinSystem& s) {
        EXPECT_EQ(s.loc_sreg(0), 5);
        EXPECT_STREQ(s.treg(255).getText(), "all");
    });
    // Empties only string registers 3 and 4, and the next run only local register 1. Their
    // neighbours still hold the fill from above, which shows where the ranges stop.
    run(346, 1, 3, 4);
    run(346, 2, 1, 1);
    on([](PelorinSystem& s) {
        EXPECT_STREQ(s.treg(3).getText(), "");
        EXPECT_STREQ(s.treg(5).getText(), "all");
        EXPECT_EQ(s.loc_sreg(1), 0);
        EXPECT_EQ(s.loc_sreg(2), 5);
    });
}

TEST_F(SettingActionsTest, FillWithValueAlsoWritesTheCallersHolder) {
    onScenario([&] {
        // run() passes no holder, so this test builds the parameters itself and hands them to the
        // other form of action().
        LocalHolder holder(*pelorin_, false);
        holder.setReg(2, 77);
        PelorinActionParams params;
        // 16 is bank 0 plus the fill bit, and the bounds 3 and 1 are reversed again, so registers
        // 1 to 3 get the 8.
        params.p0 = 16;
        params.p1 = 3;
        params.p2 = 1;
        params.p3 = 8;
        params.holder = &holder;
        EXPECT_EQ(pelorin_->action(346, &params), PelorinSystem::kActionNothing);
        // Both places are written: the holder's register 2 loses its 77, and the global registers
        // get the value too. Register 4, just past the range, stays 0.
        EXPECT_EQ(holder.getReg(2), 8);
        EXPECT_EQ(pelorin_->reg(1), 8);
        EXPECT_EQ(pelorin_->reg(4), 0);
    });
}

TEST_F(SettingActionsTest, QueriesReadTheirRegistersAndFlags) {
    on([](PelorinSystem& s) {
        // Registers 17 to 22 get values of their own, 170 to 220, so a query that reads the wrong
        // one gives a wrong number.
        for (int r = 17; r <= 22; ++r) s.sreg(r, r * 10);
        s.sreg(13, 1500);
        s.sreg(12, 34);
        // Only the high word is the answer of 208 to 210. The 7 in the low word is there to show
        // that it is dropped.
        s.sreg(31, (100 << 16) | 7);
        s.sreg(32, (120 << 16) | 7);
        s.sreg(33, (140 << 16) | 7);
        // One register holds two settings: the top four bits, 5, answer query 217, and the low
        // twelve, 0x123, answer query 218.
        s.sreg(24, 0x5123);
        s.sreg(10, 0);
        s.muteMusic(true);
        s.muteEnv(false);
        s.setSystemFlag(0, true);
        s.setSystemFlag(1, true);
        s.setLocalFlag(0, false, true);
        s.setLocalFlag(2, true, true);
        s.setLocalFlag(3, false, true);
        s.setLocalFlag(4, true, true);
    });
    const std::pair<int, int> expected[] = {
        {200, 170}, {201, 180}, {202, 190}, {203, 200}, {204, 210}, {205, 220}, {206, 1500}, {207, 34},
        {208, 100}, {209, 120}, {210, 140}, {212, 1},   {213, 0},   {216, 1},   {217, 5},   {218, 0x123},
        {219, 0},   {220, 0},   {221, 1},   {222, 0},   {223, 1},   {224, 0},   {226, 1},
    };
    for (const auto& [aid, value] : expected) EXPECT_EQ(query(aid), value) << aid;
    // 226 answers the opposite of a bit: 1 while register 10 was 0, and 0 once bit 0x20 is set.
    on([](PelorinSystem& s) { s.sreg(10, 0x20); });
    EXPECT_EQ(query(226), 0);
    int result = 0;
    // As with 298, a null out pointer must be accepted.
    onScenario([&] { result = pelorin_->action(200, 1, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr); });
    EXPECT_EQ(result, PelorinSystem::kActionNothing);
}

TEST_F(SettingActionsTest, SettersWriteRegistersAndSwitchFlags) {
    run(306, 11);
    run(311, 66);
    run(304, 900);
    // The 1 as the third parameter makes the answer kActionReport, as it does for 303 below; 302
    // runs without it and answers kActionNothing.
    EXPECT_EQ(run(301, 50, 3, 1), PelorinSystem::kActionReport);
    EXPECT_EQ(run(302, 7, 0, 0, 0, "text"), PelorinSystem::kActionNothing);
    EXPECT_EQ(run(303, 6, 9, 1), PelorinSystem::kActionReport);
    on([](PelorinSystem& s) {
        // Gives the top four bits a value before the volume is set, so the checks can show that
        // 330 leaves them alone.
        s.sreg(24, 0x5000);
        s.sreg(23, 0x700);
    });
    // Only the low twelve bits of 0x1234 are taken, so the volume reads 0x234 and the quality is
    // still 5.
    run(330, 0x1234);
    run(348, 3);
    on([](PelorinSystem& s) {
        EXPECT_EQ(s.sreg(17), 11);
        EXPECT_EQ(s.sreg(22), 66);
        EXPECT_EQ(s.loc_sreg(5), 900);
        EXPECT_EQ(s.sreg(50), 3);
        EXPECT_STREQ(s.treg(7).getText(), "text");
        EXPECT_EQ(s.loc_sreg(6), 9);
        EXPECT_EQ(s.volumeMovie(), 0x234);
        EXPECT_EQ(s.qualityMovie(), 5);
        EXPECT_EQ(s.getReadMessageColor(), 3);
    });
    // The other half of the same register: of 0x1F the low four bits, 0xF, go to the top, and the
    // 0x234 set before stays, which makes 0xF234.
    run(329, 0x1F);
    on([](PelorinSystem& s) { EXPECT_EQ(s.sreg(24), 0xF234); });

    // 341 toggled twice comes back; 335 and 270 by their signs.
    bool first = false;
    // The flag's starting state is read and not assumed, as the check is only that one toggle
    // changes it and a second brings it back.
    on([&](PelorinSystem& s) { first = s.checkSystemFlag(9); });
    run(341, 9, -1);
    on([&](PelorinSystem& s) { EXPECT_NE(s.checkSystemFlag(9), first); });
    run(341, 9, -1);
    on([&](PelorinSystem& s) { EXPECT_EQ(s.checkSystemFlag(9), first); });
    // A positive value sets the flag and a negative one clears it. The set comes first so that the
    // clear has something to undo.
    run(335, 5);
    on([](PelorinSystem& s) { EXPECT_TRUE(s.checkSystemFlag(2)); });
    run(335, -1);
    on([](PelorinSystem& s) { EXPECT_FALSE(s.checkSystemFlag(2)); });
    run(270, 1);
    on([](PelorinSystem& s) { EXPECT_TRUE(s.checkLocalFlag(5)); });
    run(270, -1);
    on([](PelorinSystem& s) { EXPECT_FALSE(s.checkLocalFlag(5)); });
    // Two actions for one flag: 198 switches it on and 199 off, both with the same parameter 0.
    run(198, 0);
    on([](PelorinSystem& s) { EXPECT_TRUE(s.isThroughVoice()); });
    run(199, 0);
    on([](PelorinSystem& s) { EXPECT_FALSE(s.isThroughVoice()); });
    run(328, 1, 1);
    // One run switches two system flags, 0 and 24, so both are checked.
    on([](PelorinSystem& s) { EXPECT_TRUE(s.checkSystemFlag(0) && s.checkSystemFlag(24)); });
    run(340, 7, 1);
    on([](PelorinSystem& s) { EXPECT_TRUE(s.checkLocalFlag(7)); });
    run(312, 2000);
    run(313, 50);
    on([](PelorinSystem& s) {
        EXPECT_EQ(s.autoMessageMinWait(), 2000);
        EXPECT_EQ(s.autoMessageCharWait(), 50);
    });
}

TEST_F(SettingActionsTest, QuickLogSaveAndRestore) {
    on([](PelorinSystem& s) { s.setLocalFlag(2, true, true); });
    // A restore without a save keeps the flag.
    run(339, 1);
    on([](PelorinSystem& s) { EXPECT_TRUE(s.isEnableQuickLog()); });
    // p0 0 saves the present state and then applies p1, where 1 switches the quick log off and 0
    // switches it on.
    run(339, 0, 1);
    on([](PelorinSystem& s) { EXPECT_FALSE(s.isEnableQuickLog()); });
    run(339, 1);
    on([](PelorinSystem& s) {
        EXPECT_TRUE(s.isEnableQuickLog());
        // The restore uses up the saved state. One save therefore serves one restore, and a
        // further restore would change nothing, as the first run of this test shows.
        EXPECT_EQ(s.savedQuickLog(), PelorinSystem::kNoSavedQuickLog);
        s.setLocalFlag(2, false, true);
    });
    run(339, 0, 0);
    on([](PelorinSystem& s) {
        EXPECT_TRUE(s.isEnableQuickLog());
        // The saved value has the same sense as p1, so a quick log that was off is saved as 1.
        EXPECT_EQ(s.savedQuickLog(), 1);
        // liteInit() drops a saved state that no restore has used.
        s.liteInit();
        EXPECT_EQ(s.savedQuickLog(), PelorinSystem::kNoSavedQuickLog);
    });
}

TEST_F(SettingActionsTest, LayerSavingSwitchesTheFlagAndEmptiesTheSavedText) {
    on([](PelorinSystem& s) { s.treg(208, "0,1,51"); });
    // The list goes to string register 209, and the text saved earlier in 208 is emptied in the
    // same step, so it cannot outlive the list it was made for.
    run(360, 1, 0, 0, 0, "51-54");
    on([](PelorinSystem& s) {
        EXPECT_TRUE(s.isSaveLayer());
        EXPECT_STREQ(s.treg(209).getText(), "51-54");
        EXPECT_STREQ(s.treg(208).getText(), "");
        // Filled again so that the next run, which switches saving off, also has a text to empty.
        s.treg(208, "x");
    });
    run(360, 0);
    on([](PelorinSystem& s) {
        EXPECT_FALSE(s.isSaveLayer());
        EXPECT_STREQ(s.treg(209).getText(), "");
        EXPECT_STREQ(s.treg(208).getText(), "");
    });
}

}  // namespace

// 156 and 157: the long push's time and the flick length, bindings whose
// parameters come from s0 split at ".", and the two switches.
TEST_F(SettingActionsTest, LongPushAndFlickSettings) {
    // Gives a binding as one line: mask, action, four numbers and the text, with "-" for no text
    // and "none" for no binding.
    const auto binding = [this](bool longPush, int number) -> std::string {
        const PelorinShortcutParam* p =
            longPush ? pelorin_->getLongPushAction(number) : pelorin_->getFlickAction(number);
        if (p == nullptr) return "none";
        std::string out = std::to_string(p->getMask()) + " " + std::to_string(p->getAction());
        for (int i = 0; i < 4; ++i) out += " " + std::to_string(p->getParam(i));
        return out + " " + (p->getStrParam() != nullptr ? p->getStrParam() : "-");
    };
    // p1 is a bit position, so 0 and 2 name long pushes 1 and 4. The first four fields of s0
    // become numbers, and what remains is kept as text.
    EXPECT_EQ(run(156, 1, 2, 123, 0x5, "7.8.9.10.a.b"), PelorinSystem::kActionNothing);
    EXPECT_EQ(binding(true, 4), "5 123 7 8 9 10 a.b") << "p1 2 is long push 4; the text keeps its dots";
    run(156, 1, 0, 44, 1, "*.1.2");
    EXPECT_EQ(binding(true, 1), "1 44 0 0 0 0 -") << "a first field \"*\" gives no parameters";
    run(156, 1, 3, 55, 1, nullptr);
    EXPECT_EQ(binding(true, 8), "none");
    EXPECT_EQ(binding(true, 3), "none") << "p1 3 names no long push";
    // Here p1 is the number itself, with no shift. Blanks around a field are ignored, missing
    // fields are 0, and with fewer than five fields there is no text.
    run(157, 1, 9, 66, 2, " 1 . 2");
    EXPECT_EQ(binding(false, 9), "2 66 1 2 0 0 -") << "any direction is taken";

    // With p0 0 the action takes the sound in p1 and the length in p2.
    run(157, 0, 5, 20);
    EXPECT_EQ(pelorin_->getFlickLength(), 20);
    EXPECT_EQ(pelorin_->getFlickSound(), 5);
    for (int length : {0, -3}) {
        // Sound and length are judged apart, and both are refused here: the length because it is
        // not above 0, the sound because it is below -1.
        run(157, 0, -2, length);
        EXPECT_EQ(pelorin_->getFlickLength(), 20) << "a length of " << length << " keeps the old one";
    }
    EXPECT_EQ(pelorin_->getFlickSound(), 5) << "a sound below -1 is not taken";

    int longPressTime = 0;
    run(156, 0, 250);
    on([&](PelorinSystem& s) { longPressTime = s.view()->getViewport()->getLongPressTime(); });
    EXPECT_EQ(longPressTime, 250);
    run(156, 0, 0);
    on([&](PelorinSystem& s) { longPressTime = s.view()->getViewport()->getLongPressTime(); });
    // A time of 0 is not stored as such; the viewport goes to 1000.
    EXPECT_EQ(longPressTime, 1000);

    // The switches: -1 toggles, 0 clears, 1 sets, anything else leaves.
    const auto flags = [this] { return std::to_string(pelorin_->isFlick()) + std::to_string(pelorin_->isLongPush()); };
    // Both switches get a known state first, as the toggles below depend on what was there.
    on([](PelorinSystem& s) {
        s.setFlick(false);
        s.setLongPush(false);
    });
    run(156, 2, 1);
    EXPECT_EQ(flags(), "01");
    run(156, 2, 2);
    EXPECT_EQ(flags(), "01");
    run(156, 2, -1);
    EXPECT_EQ(flags(), "00");
    run(157, 2, 1, 0);
    EXPECT_EQ(flags(), "10") << "without p2 bit 0 the long push stays";
    // Each switch toggles from its own state: the flick goes from 1 to 0 and the long push from 0
    // to 1. The flick's new state is not copied to the other.
    run(157, 2, -1, 1);
    EXPECT_EQ(flags(), "01") << "p2 bit 0: the long push switched the same way";
    run(157, 2, 0, 1);
    EXPECT_EQ(flags(), "00");
    // A p0 that names none of the forms is ignored by both actions, with the usual answer and the
    // switches as they were.
    EXPECT_EQ(run(156, 9, 1), PelorinSystem::kActionNothing);
    EXPECT_EQ(run(157, 9, 1), PelorinSystem::kActionNothing);
    EXPECT_EQ(flags(), "00");
}
