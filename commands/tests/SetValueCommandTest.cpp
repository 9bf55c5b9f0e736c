// SETVALUE through the executor: every kind of area, ranges in either
// order, flag bits modulo 32, fixed counters, the kinds that change
// nothing, the condition, and areas cut to their banks.
#include <gtest/gtest.h>

#include <string>

#include "commands/tests/CommandScriptSupport.h"
#include "system/tests/PelorinScriptTestSupport.h"

using command_test::CommandScriptFixture;
using script_test::ScopedCodePage;

namespace {

class SetValueCommand : public CommandScriptFixture {
protected:
    static constexpr int kFlagWord = kLocalBase + UxAdvSystem::kLocalFlags;
    // ExecFixture's banks.
    static constexpr int kRegisters = 100;
    static constexpr int kTextRegisters = 256;

    void setValue(const std::string& list) { runScript("SETVALUE | \"" + list + "\"\n"); }
};

TEST_F(SetValueCommand, RegisterKinds) {
    makeCommands();
    setReg(14, -1);
    setReg(21, -1);
    setReg(11, 2);
    setValue(",R20-R15.S20- 21.S1000002.L3.T13-t14.r40,R11+1");
    for (int n = 15; n <= 20; ++n) EXPECT_EQ(reg(n), 3) << n;
    EXPECT_EQ(reg(14), -1);
    EXPECT_EQ(reg(21), -1);
    EXPECT_EQ(sreg(20), 3);
    EXPECT_EQ(sreg(21), 3);
    EXPECT_EQ(sreg(kLocalBase + 2), 3);
    EXPECT_EQ(sreg(kLocalBase + 3), 3);
    // String registers take the value's text as written.
    EXPECT_EQ(treg(13), "R11+1");
    EXPECT_EQ(treg(14), "R11+1");
    EXPECT_EQ(reg(40), 3);
}

TEST_F(SetValueCommand, FlagBitsModulo32) {
    makeCommands();
    setValue(",F3.F35,1");
    EXPECT_EQ(sreg(kFlagWord), 1 << 3);
    setValue(",F0-F1,1");
    EXPECT_EQ(sreg(kFlagWord), (1 << 3) | 3);
    setValue(",F35,0");
    EXPECT_EQ(sreg(kFlagWord), 3);
    // 32 numbers in a row or more name every bit.
    setValue(",F5-2000000000,1");
    EXPECT_EQ(static_cast<unsigned>(sreg(kFlagWord)), 0xFFFFFFFFu);
    setValue(",F40-F71,0");
    EXPECT_EQ(sreg(kFlagWord), 0);
}

TEST_F(SetValueCommand, CountersAndMarks) {
    makeCommands();
    // CG counter 12 fixed at 0x7FFFFF00, as a stored block brings it.
    onScenario([&] {
        PelorinResManager& marks = exec_->resourceManager();
        marks.create(64, 13, 0, 0);
        int index = 100;
        marks.save(*exec_, index, false);
        exec_->sreg(100 + 4 + 12, PelorinResManager::kFixedCount);
        index = 100;
        ASSERT_TRUE(marks.load(*exec_, index));
    });
    setValue(",MG12.MG11.MV5.MM1.MS1,1");
    setValue(",MG12.MG11,1");
    onScenario([&] {
        const PelorinResManager& marks = exec_->resourceManager();
        EXPECT_EQ(marks.getCountCg(12), PelorinResManager::kFixedCount);
        EXPECT_EQ(marks.getCountCg(11), 2);
        EXPECT_TRUE(marks.isExperienceMessage(5));
    });
    setValue(",MG12.MG11.MV5,0");
    onScenario([&] {
        const PelorinResManager& marks = exec_->resourceManager();
        EXPECT_EQ(marks.getCountCg(12), PelorinResManager::kFixedCount);
        EXPECT_EQ(marks.getCountCg(11), 0);
        EXPECT_FALSE(marks.isExperienceMessage(5));
    });
}

TEST_F(SetValueCommand, KindsWithoutTargetsAndTheCondition) {
    ScopedCodePage page(1252);
    makeCommands();
    setReg(11, 5);
    setValue(",Q11.R12.C13.@14.B15,7");
    EXPECT_EQ(reg(11), 5);
    EXPECT_EQ(reg(12), 7);
    EXPECT_EQ(reg(13), 0);
    EXPECT_EQ(reg(14), 0);
    EXPECT_EQ(reg(15), 0);
    setValue(",R16,8,R11==4");
    EXPECT_EQ(reg(16), 0);
    setValue(",R16,8,R11==5");
    EXPECT_EQ(reg(16), 8);
    setValue(",R17,9,*");
    EXPECT_EQ(reg(17), 9);
}

TEST_F(SetValueCommand, AreasStopAtTheirBanks) {
    makeCommands();
    // Every bank's numbers past its end are left out: no register box, no
    // endless loop.
    setValue(",R0-2000000000.T0-2000000000.L0-2000000000.MG0-2000000000.MV0-2000000000,6");
    // (Registers 2 to 6 are the executor's own.)
    EXPECT_EQ(reg(0), 6);
    for (int n = 10; n < kRegisters; ++n) ASSERT_EQ(reg(n), 6) << n;
    EXPECT_EQ(treg(10), "6");
    EXPECT_EQ(treg(kTextRegisters - 1), "6");
    EXPECT_EQ(sreg(kLocalBase), 6);
    EXPECT_EQ(sreg(kExecSystemRegisters - 1), 6);
    onScenario([&] {
        const PelorinResManager& marks = exec_->resourceManager();
        EXPECT_EQ(marks.getCountCg(19), 1);
        EXPECT_TRUE(marks.isExperienceMessage(63));
    });
    // System registers: the plain ones that exist, then the local ones.
    setValue(",S190-S1000001,4");
    for (int n = 190; n < kExecSystemRegisters; ++n) EXPECT_EQ(sreg(n), 4) << n;
    EXPECT_EQ(sreg(kLocalBase), 4);
    EXPECT_EQ(sreg(kLocalBase + 1), 4);
    EXPECT_EQ(sreg(kLocalBase + 2), 6);
    EXPECT_EQ(sreg(kLocalBase - 1), 0);
}

}  // namespace
