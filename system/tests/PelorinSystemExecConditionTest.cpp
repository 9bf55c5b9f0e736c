// The executor's conditions and assignments over scenarios assembled by
// kbqtool: a BLOCK whose condition fails goes to its f2 block or the
// next one, JUMP and RETURN by condition text and by record clauses, and
// CALL with its register assignments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/DebugCapture.h"
#include "system/tests/PelorinExecTestSupport.h"
#include "system/tests/PelorinScriptTestSupport.h"

using exec_test::ExecFixture;
using exec_test::Step;
using script_test::ScopedCodePage;

namespace {

class PelorinExecConditions : public ExecFixture {
protected:
    int reg(int n) {
        int value = 0;
        onScenario([&] { value = exec_->reg(n); });
        return value;
    }
};

TEST_F(PelorinExecConditions, FailingBlocksGoToTheirTargetOrTheNextBlock) {
    ScopedCodePage page(1252);
    assemble("blocks",
             "BLOCK/2 | \"1,0,-1,*\"\n"          // 0
             "COMMENT\n"                         // 1
             "BLOCK/2 | \"2,0,5,R1==1\"\n"       // 2: fails, to block 5
             "COMMENT\n"                         // 3: never
             "BLOCK/2 | \"5,0,-1,R1==0\"\n"      // 4: holds
             "COMMENT\n"                         // 5
             "BLOCK/2 | \"6,0,-1,R1==1\"\n"      // 6: fails, to block 7
             "COMMENT\n"                         // 7: never
             "BLOCK/2 | \"7,0,-1,R1!=1\"\n"      // 8
             "COMMENT\n");                       // 9
    makeExec();
    EXPECT_EQ(run("blocks"), 0);
    const std::vector<Step> expected = {{'T', 1, 1, 1, 0}, {'T', 5, 5, 5, 0}, {'T', 9, 7, 9, 0}};
    EXPECT_EQ(exec_->steps, expected);
}

TEST_F(PelorinExecConditions, JumpsCallsAndReturnsByCondition) {
    ScopedCodePage page(1252);
    // The record clauses: kind 0 (a register), register 11, operator 0
    // (equal), value s0; the other four clauses none.
    const std::string r11Is5 = " 0 11 0 -1 0 0 -1 0 0 -1 0 0 -1 0 0 | \"5\"";
    assemble("flow",
             "BLOCK 1 0\n"                                  // 0
             "JUMP/1 40 | \"R11==1\"\n"                      // 1: R11 is 0
             "CALL/1 | \"20,*,R11=5;R12=R11+1\"\n"             // 2
             "COMMENT\n"                                    // 3: back from 20
             "CALL/1 | \"20,R11==9,R13=1\"\n"                 // 4: not taken
             "CALL/1 | \"99,*,R14=1\"\n"                     // 5: no such block
             "JUMP 30" + r11Is5 + "\n"                       // 6: R11 is 5
             "COMMENT\n"                                    // 7: never
             "BLOCK 20 0\n"                                 // 8
             "COMMENT\n"                                    // 9
             "RETURN/1 | \"1,R11==0\"\n"                     // 10: stays
             "COMMENT\n"                                    // 11
             "RETURN 0" + r11Is5 + "\n"                      // 12: returns
             "COMMENT\n"                                    // 13: never
             "BLOCK 30 0\n"                                 // 14
             "COMMENT\n"                                    // 15
             "JUMP/1 40 | \"R12==6 & R13==0 & R14==0\"\n"      // 16
             "COMMENT\n"                                    // 17: never
             "BLOCK 40 0\n"                                 // 18
             "COMMENT\n"                                    // 19
             "JUMP 1 0 11 1 -1 0 0 -1 0 0 -1 0 0 -1 0 0 | \"5\"\n"  // 20: R11 is 5: no jump
             "COMMENT\n");                                  // 21
    makeExec();
    platform::testing::DebugCapture capture;
    EXPECT_EQ(run("flow"), 0);
    std::vector<int> indexes;
    for (const Step& s : exec_->steps) indexes.push_back(s.index);
    const std::vector<int> expected = {9, 11, 3, 15, 19, 21};
    EXPECT_EQ(indexes, expected);
    // The capture reads the line in the code page of the test, 1252.
    const std::vector<std::string> lines = capture.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("[CMD_CALL] ", 0), 0u) << lines[0];
    EXPECT_TRUE(lines[0].ends_with("\nBLOCKID:99\n")) << lines[0];
    EXPECT_EQ(reg(11), 5);
    EXPECT_EQ(reg(12), 6);
    EXPECT_EQ(reg(13), 0);
    EXPECT_EQ(reg(14), 0);
}

TEST_F(PelorinExecConditions, CallAssignmentsRunInOrder) {
    ScopedCodePage page(1252);
    // A later item sees what an earlier one stored.
    // A call or jump whose condition is empty is made, as one with "*".
    assemble("assign",
             "BLOCK 1 0\n"                                          // 0
             "CALL/1 | \"20,*,R10=3;R11=R10*R10-1;T12=\\\"done\"\n"  // 1
             "CALL/1 | \"20\"\n"                                    // 2
             "JUMP/1 30\n"                                          // 3
             "COMMENT\n"                                            // 4: never
             "BLOCK 20 0\n"                                         // 5
             "COMMENT\n"                                            // 6
             "RETURN\n"                                             // 7
             "BLOCK 30 0\n");                                       // 8
    makeExec();
    EXPECT_EQ(run("assign"), 0);
    std::vector<int> indexes;
    for (const Step& s : exec_->steps) indexes.push_back(s.index);
    EXPECT_EQ(indexes, (std::vector<int>{6, 6}));
    EXPECT_EQ(reg(10), 3);
    EXPECT_EQ(reg(11), 8);
    onScenario([&] { EXPECT_STREQ(exec_->treg(12).getText(), "done"); });
}

}  // namespace
