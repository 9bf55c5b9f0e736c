// The adventure system's registers and flags over the scenario host's
// register files: the accessors and their bounds, the flags mirrored at
// once, the display settings, random numbers, the register codes of message
// texts, and the effects' system link.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "adv/AdvStartup.h"
#include "adv/tests/TestAdvSystem.h"
#include "effects/EffectsServices.h"
#include "host/scobjLayerViewport.h"
#include "platform/testing/MessageBoxScript.h"
#include "viewport/FCLayerViewport.h"

namespace {

using adv::test::AdvSystemFixture;
using adv::test::TestAdvSystem;
using platform::testing::messageBoxScript;

// System register in which local register 0 sits once the system has started; local n is therefore
// read directly as kLocalBase + n. The expectations below hold only while the system places its
// locals by this same sum, so the two must change together.
constexpr int kLocalBase = 43 + 2 * TestAdvSystem::kCharacters;

class AdvSystemRegisters : public AdvSystemFixture {
protected:
    // A started system (so the local registers have their base).
    AdvSystemRegisters() { makeSystem(800, 600, true); }

    // Goes straight to the host's register file, past the system's accessors, so a setter and
    // getter that agree on a wrong place still fail the check.
    int sys(int i) { return *scenario_->getSysReg().item(i); }
    // A snapshot by value, so it can be compared with the file again after later accesses.
    std::vector<int> allSystemRegisters() {
        std::vector<int> values;
        for (int i = 0; i < kSystemRegisters; ++i) values.push_back(sys(i));
        return values;
    }
};

// The rows run in table order on one system without a reset between them. Rows that need a known
// start write it first, and the others build on what the previous rows left.
TEST_F(AdvSystemRegisters, AccessorsReadAndWriteTheHostsRegisterFiles) {
    struct Case {
        const char* what;
        // Left empty in rows that only read; the loop tests for that, because calling an empty
        // std::function throws.
        std::function<void(TestAdvSystem&)> act;
        int systemRegister;  // -1: none to check
        // The whole register is compared, so damage to neighbouring bits shows too. Colours 9 and
        // 2 set over 0x7FFFF give 0x7A9FF: 9 is cut to 1 in bits 8 to 10, 2 goes into bits 12 to
        // 14, and bits 11 and 15 stay set.
        int expected;
        // Covers what the raw number can't show, such as defaults. Register 4 holding 0x12 lacks
        // bit 0x8000, so the window fade reads 255; setWinFade(0x1AB) keeps the low byte and adds
        // that bit, giving 0x180AB over 0x10000. In register 42 the mark is bit 0x10: without it
        // the ruby fade reads 12, and setting 0x25 stores 5 with the mark, 0x15.
        std::function<bool(TestAdvSystem&)> check;  // null: none
    };
    // Order matters here. "always HQ kept without apply" needs the row before it: flag 3 goes from
    // the register, but isAlwaysHQClip still answers true because the mirrored state was not
    // updated. The skip update rows then start from the 0 it leaves, and "ruby line fade set"
    // starts from the 0x10007 written one row earlier.
    const Case cases[] = {
        {"sreg writes memory", [](TestAdvSystem& s) { s.sreg(60, 12); }, 60, 12, {}},
        {"sregOr adds bits", [](TestAdvSystem& s) { s.sreg(61, 0x10); s.sregOr(61, 0x3); }, 61, 0x13, {}},
        {"loc_sreg is relative to register 15", [](TestAdvSystem& s) { s.loc_sreg(9, 44); }, kLocalBase + 9, 44,
         [](TestAdvSystem& s) { return s.loc_sreg(9) == 44; }},
        {"correctSregExpression below the offset", {}, -1, 0,
         [](TestAdvSystem& s) { return s.correctSregExpression(999999) == 999999; }},
        {"correctSregExpression of the offset", {}, -1, 0,
         [](TestAdvSystem& s) { return s.correctSregExpression(1000000) == kLocalBase; }},
        {"system flag 31", [](TestAdvSystem& s) { s.sreg(23, 0); s.setSystemFlag(31, true); }, 23, INT_MIN,
         [](TestAdvSystem& s) { return s.checkSystemFlag(31); }},
        {"system flag 32 changes nothing", [](TestAdvSystem& s) { s.sreg(23, 5); s.setSystemFlag(32, true); }, 23, 5,
         [](TestAdvSystem& s) { return !s.checkSystemFlag(-1) && !s.checkSystemFlag(32); }},
        {"system flag cleared", [](TestAdvSystem& s) { s.sreg(23, 7); s.setSystemFlag(1, false); }, 23, 5, {}},
        {"network feature: flags 16 to 18",
         [](TestAdvSystem& s) { s.sreg(23, 0); s.setNetworkFeature(true); }, 23, 0x70000,
         [](TestAdvSystem& s) { return !s.isDisableNetwork(); }},
        {"local flag 7", [](TestAdvSystem& s) { s.loc_sreg(4, 0); s.enableLoadIndex(); }, kLocalBase + 4, 0x80, {}},
        {"local flag 40 changes nothing", [](TestAdvSystem& s) { s.loc_sreg(4, 1); s.setLocalFlag(40, true, true); },
         kLocalBase + 4, 1, [](TestAdvSystem& s) { return s.isEnableAALog() && !s.checkLocalFlag(-3); }},
        {"always HQ mirrored at once", [](TestAdvSystem& s) { s.loc_sreg(4, 0); s.setLocalFlag(3, true, true); },
         kLocalBase + 4, 0x8, [](TestAdvSystem& s) { return s.isAlwaysHQ() && s.isAlwaysHQClip(); }},
        {"always HQ kept without apply", [](TestAdvSystem& s) { s.setLocalFlag(3, false, false); }, kLocalBase + 4, 0,
         [](TestAdvSystem& s) { return !s.isAlwaysHQ() && s.isAlwaysHQClip(); }},
        {"skip update off reaches the viewport", [](TestAdvSystem& s) { s.disableSkipUpdate(); }, kLocalBase + 4, 0x20,
         [](TestAdvSystem& s) { return !s.isSkipUpdate() && !s.view()->getViewport()->isSkipUpdate(); }},
        {"skip update on again", [](TestAdvSystem& s) { s.setLocalFlag(5, false, true); }, kLocalBase + 4, 0,
         [](TestAdvSystem& s) { return s.isSkipUpdate() && s.view()->getViewport()->isSkipUpdate(); }},
        {"read and VSD colours, database messages",
         [](TestAdvSystem& s) { s.sreg(23, 0x5600); s.setDisableDBMClear(); }, 23, 0x805600,
         [](TestAdvSystem& s) {
             // 0x5600 has 6 in bits 8 to 10 and 5 in bits 12 to 14. The database message flag is
             // bit 23, which turns the register into 0x805600 and leaves both colours alone.
             return s.getReadMessageColor() == 6 && s.getVSDMessageColor() == 5 && s.isDisableDBMClear();
         }},
        {"read and VSD colours set, their low three bits, the other bits kept",
         [](TestAdvSystem& s) { s.sreg(23, 0x7FFFF); s.setReadMessageColor(9); s.setVSDMessageColor(2); }, 23, 0x7A9FF,
         [](TestAdvSystem& s) { return s.getReadMessageColor() == 1 && s.getVSDMessageColor() == 2; }},
        {"condition bits", [](TestAdvSystem& s) { s.addCondition(0x30C); s.deleteCondition(0x4); }, -1, 0,
         [](TestAdvSystem& s) {
             // Of the bits added, 0x308 remains after 0x4 is deleted. The next row relies on 0x8
             // still being set, to show that switching off the edit frame and console leaves other
             // conditions alone.
             return s.checkCondition(0x8) && !s.checkCondition(0x4) && s.isValidEditFrame() && s.isEnableConsole();
         }},
        {"edit frame and console off", [](TestAdvSystem& s) { s.setValidEditFrame(false); s.setEnableConsole(false); },
         -1, 0, [](TestAdvSystem& s) { return !s.isValidEditFrame() && !s.isEnableConsole() && s.checkCondition(0x8); }},
        {"flushSysreg clears register 0", [](TestAdvSystem& s) { s.sreg(0, 3); s.flushSysreg(); }, 0, 0, {}},
        {"window fade unset", [](TestAdvSystem& s) { s.sreg(4, 0x12); }, 4, 0x12,
         [](TestAdvSystem& s) { return s.getWinFade() == 255; }},
        {"window fade set keeps other bits", [](TestAdvSystem& s) { s.sreg(4, 0x10000); s.setWinFade(0x1AB); }, 4,
         0x180AB, [](TestAdvSystem& s) { return s.getWinFade() == 0xAB; }},
        {"ruby line fade unset", [](TestAdvSystem& s) { s.sreg(42, 0x10007 & ~0x10); }, 42, 0x10007,
         [](TestAdvSystem& s) { return s.getRubiLineFade() == 12; }},
        {"ruby line fade set", [](TestAdvSystem& s) { s.setRubiLineFade(0x25); }, 42, 0x10015,
         [](TestAdvSystem& s) { return s.getRubiLineFade() == 5; }},
        {"message style backup", [](TestAdvSystem& s) { s.sreg(14, 0x7F000003); s.setMessageStyleBackup(0x1C2); },
         14, 0x7FC20003, [](TestAdvSystem& s) { return s.getMessageStyleBackup() == 0xC2; }},
        {"automatic cursor move is flag 2", [](TestAdvSystem& s) { s.sreg(23, 0); s.enableAutoMoveCursor(true); }, 23,
         4, [](TestAdvSystem& s) { return s.isEnableAutoMoveCursor(); }},
    };
    onScenario([&] {
        for (const Case& c : cases) {
            if (c.act) c.act(*system_);
            // The raw register is compared before the row's check runs, so the check's own calls
            // can't affect the number.
            if (c.systemRegister >= 0) {
                EXPECT_EQ(sys(c.systemRegister), c.expected) << c.what;
            }
            if (c.check) {
                EXPECT_TRUE(c.check(*system_)) << c.what;
            }
        }
    });
}

TEST_F(AdvSystemRegisters, IntegerAndTextRegistersAndTheirResets) {
    onScenario([&] {
        system_->reg(3, -7);
        EXPECT_EQ(system_->reg(3), -7);
        system_->setFlag(4);
        EXPECT_TRUE(system_->flag(4));
        system_->clearFlag(4);
        EXPECT_FALSE(system_->flag(4));
        system_->treg(2, "name");
        EXPECT_STREQ(scenario_->getStrReg().item(2).getText(), "name");
        // A null text empties the register instead of keeping "name".
        system_->treg(2, nullptr);
        EXPECT_STREQ(scenario_->getStrReg().item(2).getText(), "");
        // Gives the resets something to clear; register 3 also still holds -7 from above.
        system_->treg(5, "kept");
        system_->reg(15, 9);
        system_->initReg();
        system_->initTreg();
        for (int i = 0; i < kRegisters; ++i) EXPECT_EQ(*scenario_->getReg().item(i), 0) << i;
        for (int i = 0; i < kTextRegisters; ++i) EXPECT_STREQ(scenario_->getStrReg().item(i).getText(), "") << i;
    });
}

// An index equal to the file's size is the first invalid one. Each such access raises one message
// box, whose answer has to be scripted before the access is made.
TEST_F(AdvSystemRegisters, OnePastAFileShowsTheRangeBoxAndChangesNoRegister) {
    onScenario([&] {
        // Different values in each register make a stray write visible wherever it lands, which
        // equal values could hide.
        for (int i = 0; i < kRegisters; ++i) system_->reg(i, 100 + i);
        for (int i = 0; i < kTextRegisters; ++i) system_->treg(i, std::to_string(i).c_str());
        // Taken after the fills and before the first bad access, so only the out of range calls
        // can make a difference.
        const std::vector<int> systemBefore = allSystemRegisters();

        messageBoxScript().expect(pf::IDOK, "FCReg - item()", "40");
        system_->reg(kRegisters, 5);
        messageBoxScript().expect(pf::IDOK, "FCReg - item()", "40");
        // The 5 just written past the end must not come back: an out of range write is not kept
        // for a later out of range read.
        EXPECT_EQ(system_->reg(kRegisters), 0) << "the spare register reads 0";
        messageBoxScript().expect(pf::IDOK, "FCReg - item()", "100");
        system_->sreg(kSystemRegisters, 5);
        messageBoxScript().expect(pf::IDOK, "FCReg - item()", "100");
        EXPECT_EQ(system_->sreg(kSystemRegisters), 0);
        messageBoxScript().expect(pf::IDOK, "FCStrReg - item()", "8");
        system_->treg(kTextRegisters, "lost");
        // A negative index takes the same path as one that is too large.
        messageBoxScript().expect(pf::IDOK, "FCReg - item()", "-1");
        EXPECT_EQ(system_->sreg(-1), 0);

        for (int i = 0; i < kRegisters; ++i) EXPECT_EQ(*scenario_->getReg().item(i), 100 + i) << i;
        for (int i = 0; i < kTextRegisters; ++i)
            EXPECT_STREQ(scenario_->getStrReg().item(i).getText(), std::to_string(i).c_str()) << i;
        EXPECT_EQ(allSystemRegisters(), systemBefore) << "register 0 included";
    });
}

TEST_F(AdvSystemRegisters, RandomNumbersStayInTheirRangeAndNeverDivideByZero) {
    onScenario([&] {
        // The one-argument form excludes its limit, so limits 0 and 1 both leave 0 as the only
        // answer.
        EXPECT_EQ(system_->random(0u), 0);
        EXPECT_EQ(system_->random(1u), 0);
        EXPECT_EQ(system_->random(5, 4), 5) << "a reversed range gives its low end";
        EXPECT_EQ(system_->random(-3, -9), -3);
        EXPECT_EQ(system_->random(7, 7), 7);
        // With even draws, the chance that 600 of them miss one of six values is below 1 in 10^46,
        // so a failure here means a value can't be reached.
        bool seen[6] = {};
        for (int i = 0; i < 600; ++i) {
            const int n = system_->random(6u);
            ASSERT_GE(n, 0);
            ASSERT_LT(n, 6);
            seen[n] = true;
            // Unlike the one-argument form, the two-argument form includes its upper end: -2 to 3
            // are six values.
            const int m = system_->random(-2, 3);
            ASSERT_GE(m, -2);
            ASSERT_LE(m, 3);
        }
        for (bool s : seen) EXPECT_TRUE(s);
        // This range has 2^32 values, a count that wraps to 0 in 32 bits and would then be a zero
        // divisor. Any int is a valid result, so just the call is exercised.
        system_->random(INT_MIN, INT_MAX);  // the full range: no overflow
    });
}

TEST_F(AdvSystemRegisters, MessageCodesAppendTheRegisterTheyName) {
    struct Case {
        const char* text;
        int radix;
        int width;
        char fill;
        bool result;
        const char* appended;
    };
    // The number after the letters may be decimal, 0x or 0b, and either letter case works. R12
    // holds 0xAB, so radix 16, width 4 and fill 0 give "00ab". S1000005 is 5 past the 1000000
    // offset, so it reads local register 5, and 55 padded to width 3 with '*' gives "*55". Unknown
    // codes and an empty text return false.
    const Case cases[] = {
        {"R12", 16, 4, '0', true, "00ab"},     {"r0x1F", 10, 0, ' ', true, "-31"},
        {"R0b101", 10, 0, ' ', true, "5"},
        {"L3", 10, 0, ' ', true, "33"},        {"S1000005", 10, 3, '*', true, "*55"},
        {"s23", 2, 0, ' ', true, "1"},         {"T2", 10, 0, ' ', true, "two"},
        {"MV7", 10, 0, ' ', true, "0"},        {"mg300", 10, 2, '0', true, "00"},
        {"MX", 10, 0, ' ', false, ""},         {"Q", 10, 0, ' ', false, ""},
        {"", 10, 0, ' ', false, ""},
    };
    onScenario([&] {
        system_->reg(12, 0xAB);
        system_->reg(31, -31);
        system_->reg(5, 5);
        system_->loc_sreg(3, 33);
        system_->loc_sreg(5, 55);
        system_->sreg(23, 1);
        system_->treg(2, "two");
        for (const Case& c : cases) {
            // The leading "<" proves that the value is appended and that a refused code leaves the
            // output as it was.
            FCString out("<");
            FCString text(c.text);
            EXPECT_EQ(system_->str2DirectRegValue(out, text, c.radix, c.width, c.fill), c.result) << c.text;
            EXPECT_EQ(std::string(out.getText()), std::string("<") + c.appended) << c.text;
        }
    });
}

TEST_F(AdvSystemRegisters, TheEffectsAskTheSystemThroughTheLink) {
    AdvStartup::install();
    onScenario([&] {
        UxAdvSystem* system = system_.get();
        system_->sreg(23, 0);
        system_->setSystemFlag(3, true);
        system_->sreg(24, 0x3123);
        EXPECT_TRUE(EffectsServices::checkSystemFlag(system, 3));
        EXPECT_FALSE(EffectsServices::checkSystemFlag(system, 4));
        // Flag numbers past 31 answer false through the link too, as they do on the system itself.
        EXPECT_FALSE(EffectsServices::checkSystemFlag(system, 40));
        EXPECT_EQ(EffectsServices::sreg(system, 24), 0x3123);
        EXPECT_FALSE(EffectsServices::isValidLoadIndex(system));
        // Index 0 already counts as a valid load index, so validity is not a test for nonzero.
        system_->loadIndex = 0;
        EXPECT_TRUE(EffectsServices::isValidLoadIndex(system));
        // Nothing skips until the scheduler arms a skip block and fires it.
        EXPECT_FALSE(EffectsServices::isDoSkip(system));
        // While nothing skips, the first argument comes back unchanged; once a skip is active the
        // second replaces it.
        EXPECT_EQ(system_->correctSkipInt(40, 0), 40);
        EXPECT_FALSE(EffectsServices::isAutoMessage(system));
        // Firing before a block is armed has no effect, so the same call has to be repeated after
        // the mode is set.
        EffectsServices::setSkipBlock(system, true);
        EXPECT_FALSE(EffectsServices::isBlockSkip(system)) << "no block armed";
        // Mode 1 arms a block that also counts as the first one; mode 2, set further down, does
        // not.
        EffectsServices::setSkipBlockMode(system, 1);
        EXPECT_TRUE(EffectsServices::isValidSkipBlock(system));
        EXPECT_TRUE(EffectsServices::isFirstSkipBlock(system));
        EffectsServices::setSkipBlock(system, true);
        EXPECT_TRUE(EffectsServices::isBlockSkip(system));
        EXPECT_TRUE(EffectsServices::isDoSkip(system));
        // The same call gave 40 before the block was fired, so the difference comes from the skip
        // alone.
        EXPECT_EQ(system_->correctSkipInt(40, 0), 0);
        EXPECT_EQ(system_->correctSkipDword(40, 0), 0u);
        EffectsServices::setSkipBlockMode(system, 2);
        EXPECT_FALSE(EffectsServices::isFirstSkipBlock(system));
        system_->setAutoMessage(1, false);
        EXPECT_TRUE(EffectsServices::isAutoMessage(system));
    });
}

}  // namespace
