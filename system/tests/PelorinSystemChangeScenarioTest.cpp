// CHANGESCENARIO over scenarios assembled by kbqtool: where each variant
// takes the name from, the run at the next scenario's start or at its end,
// a condition that does not hold, the assignments, and a scenario that is
// missing or named outside the game's "kbq\" folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sound/MessageBeep.h"
#include "platform/testing/DebugCapture.h"
#include "platform/testing/MessageBoxScript.h"
#include "system/tests/PelorinExecTestSupport.h"

using exec_test::ExecFixture;
using exec_test::ExecTestPelorin;
using exec_test::Step;

namespace {

constexpr char kChangeTestCaption[] = "Vantrel - ERROR";
// Conditions compare with the full-width operators ("＝") under the game's
// code page.
// The COMMENT of "second", reached from a change.
const Step kChangeTestArrived{'T', 1, 2, 1, 0};
// The COMMENTs before and after the change in "first" (in a call from
// record 1); the second is reached when the change changed nothing.
const Step kChangeTestBefore{'T', 4, 5, 1, 1};
const Step kChangeTestStayed{'T', 6, 5, 1, 1};

class PelorinChangeScenario : public ExecFixture {
protected:
    // "first" calls block 5 (setting R11 on the way), which holds the
    // change between two COMMENTs; "second" is block 2 with a COMMENT.
    void assembleWith(const std::string& change) {
        assemble("first",
                 "BLOCK 1 0\n"                            // 0
                 "CALL/1 | \"5,*,R11=42\"\n"              // 1
                 "COMMENT\n"                              // 2: never
                 "BLOCK 5 0\n"                            // 3
                 "COMMENT\n"                              // 4
                 + change + "\n"                          // 5
                 "COMMENT\n");                            // 6
        assemble("second",
                 "BLOCK 2 0 | \"two\"\n"                  // 0
                 "COMMENT\n");                            // 1
    }
};

// Each variant's name: written, from a text register, from the first
// string-database entry whose condition holds; a name that arrives runs
// "second" from its start with an empty stack.
TEST_F(PelorinChangeScenario, TheVariantsFindTheirName) {
    struct Row {
        const char* change;
        bool arrives;
    };
    const Row rows[] = {
        {"CHANGESCENARIO | \"second\"", true},
        {"CHANGESCENARIO/1 | \"second\" \"R11＝42\"", true},
        {"CHANGESCENARIO/2 | \"second,*,0\"", true},
        {"CHANGESCENARIO/2 | \"40,*,1\"", true},
        {"CHANGESCENARIO/2 | \"3,*,2\"", true},
        {"CHANGESCENARIO/3 | \"second,R11＝42,4\"", true},
        {"CHANGESCENARIO/1 | \"second\" \"R11＝1\"", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        assembleWith(row.change);
        makeExec();
        onScenario([&] {
            exec_->treg(40, "second");
            exec_->createStrDB(3, FCString("1\tR11\x81\x81" "1,nothere\n2\tR11\x81\x81" "42, second\n3\t*,third"));
        });
        EXPECT_EQ(run("first"), 0);
        ASSERT_FALSE(exec_->steps.empty());
        EXPECT_EQ(exec_->steps.back(), row.arrives ? kChangeTestArrived : kChangeTestStayed);
        if (row.arrives) {
            EXPECT_EQ(exec_->titles.back(), "two");
        }
    }
}

// Variant 0 with no name ends the run and keeps the scenario; a later
// variant whose name comes out empty (database 8, no entry that holds,
// flags 3) ends it and unloads the scenario.
TEST_F(PelorinChangeScenario, AnEmptyNameEndsTheRun) {
    struct Row {
        const char* change;
        bool keeps;
    };
    const Row rows[] = {
        {"CHANGESCENARIO | \"\"", true},
        {"CHANGESCENARIO/2 | \"8,*,2\"", false},
        {"CHANGESCENARIO/2 | \"3,*,2\"", false},
        {"CHANGESCENARIO/2 | \"second,*,3\"", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        assembleWith(row.change);
        makeExec();
        onScenario([&] { exec_->createStrDB(3, FCString("1\tR11\x81\x81" "1,second")); });
        EXPECT_EQ(run("first"), 0);
        EXPECT_EQ(exec_->steps, std::vector<Step>{kChangeTestBefore});
        EXPECT_EQ(exec_->getRecordCount() > 0, row.keeps);
    }
}

// A condition that does not hold leaves the call stack, the registers and
// a load replay as they were.
TEST_F(PelorinChangeScenario, AFalseConditionChangesNothing) {
    assembleWith("CHANGESCENARIO/1 | \"second\" \"R11＝1\"");
    makeExec();
    // Registers 3, 6 and 11, the load index, at each COMMENT.
    std::vector<std::vector<int>> seen;
    exec_->onTrace = [&](ExecTestPelorin& system, const CMD_DATA&) {
        seen.push_back({system.reg(PelorinSystem::kRegRestoredBlock), system.reg(PelorinSystem::kRegLoadSkipBan),
                        system.reg(11), system.getLoadIndex()});
    };
    run("first", 0, 9);
    EXPECT_EQ(exec_->steps, (std::vector<Step>{kChangeTestBefore, kChangeTestStayed}));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], seen[0]);
    EXPECT_EQ(seen[0][2], 42);
    EXPECT_EQ(seen[0][3], 9);
}

// "*" assigns nothing; a list is carried out before the new scenario
// loads, and a change ends a running load replay.
TEST_F(PelorinChangeScenario, AssignmentsAndTheLoadReplay) {
    for (const char* assignments : {"*", "R20=7;R21=R11+1"}) {
        SCOPED_TRACE(assignments);
        assembleWith(std::string("CHANGESCENARIO/3 | \"second,*,0,") + assignments + "\"");
        makeExec();
        int loadIndex = 0;
        exec_->onTrace = [&](ExecTestPelorin& system, const CMD_DATA&) { loadIndex = system.getLoadIndex(); };
        run("first", 0, 9);
        EXPECT_EQ(exec_->steps.back(), kChangeTestArrived);
        EXPECT_EQ(loadIndex, -1);
        const bool assigned = std::string(assignments) != "*";
        onScenario([&] {
            EXPECT_EQ(exec_->reg(20), assigned ? 7 : 0);
            EXPECT_EQ(exec_->reg(21), assigned ? 43 : 0);
        });
    }
}

// A scenario that is not there, or that is named by a path outside the
// game's "kbq\" folder, gives the load error box, one runtime error line
// and one beep, and ends the run with -1 and no scenario loaded.
TEST_F(PelorinChangeScenario, AMissingOrOutsideScenarioEndsWithMinusOne) {
    // A file the ".." name would reach if it were allowed.
    assemble("../x", "BLOCK 2 0\nCOMMENT\n");
    struct Row {
        const char* change;
        const char* name;
    };
    const Row rows[] = {
        {"CHANGESCENARIO | \"gone\"", "gone"},
        {"CHANGESCENARIO/2 | \"gone,*,0\"", "gone"},
        {"CHANGESCENARIO | \"..\\\\x\"", "..\\x"},
        {"CHANGESCENARIO/2 | \"U:\\\\game\\\\kbq\\\\second,*,0\"", "U:\\game\\kbq\\second"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        assembleWith(row.change);
        makeExec();
        platform::testing::messageBoxScript().expect(pf::IDOK, kChangeTestCaption);
        platform::testing::DebugCapture capture;
        const int beeps = pf::messageBeepCount(pf::MB_ICONWARNING);
        EXPECT_EQ(run("first"), -1);
        EXPECT_EQ(exec_->steps, std::vector<Step>{kChangeTestBefore});
        EXPECT_EQ(exec_->getRecordCount(), 0);
        const std::vector<std::string> lines = {
            std::string("[CMD_CHANGESCENARIO] 指定されたエントリーが見つかりません\nENTRY:") + row.name + "\n"};
        EXPECT_EQ(capture.lines(), lines);
        EXPECT_EQ(pf::messageBeepCount(pf::MB_ICONWARNING) - beeps, 1);
        EXPECT_EQ(platform::testing::messageBoxScript().pendingAnswers(), 0u);
    }
}

}  // namespace
