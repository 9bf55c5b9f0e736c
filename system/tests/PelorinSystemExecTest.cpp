// The executor's flow: blocks, jumps, calls and returns over scenarios
// assembled by kbqtool, the block lookup, the runtime error lines and
// the action branches that the message and question commands request.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "foundation/Diagnostic.h"
#include "host/FCUlvex.h"
#include "host/HostServices.h"
#include "host/scobjLayerViewport.h"
#include "platform/sound/MessageBeep.h"
#include "platform/testing/DebugCapture.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/Painting.h"
#include "platform/windows/Window.h"
#include "system/tests/PelorinExecTestSupport.h"
#include "system/tests/WindowProcHook.h"
#include "viewport/FCLayerViewport.h"

using exec_test::ExecFixture;
using exec_test::ExecTestPelorin;
using exec_test::Step;

namespace {

// The counter is cumulative, so the tests read it before and after a run and compare the
// difference. An absolute value would depend on what beeped earlier.
int execWarningBeeps() { return pf::messageBeepCount(pf::MB_ICONWARNING); }

class PelorinExecFlow : public ExecFixture {};

// One pass over the flow commands, with the COMMENT records as probes. Each COMMENT that is
// reached leaves a Step, so a wrong jump shows as a missing, extra or misplaced entry.
TEST_F(PelorinExecFlow, BlocksCallsJumpsAndReturns) {
    assemble("flow",
             "BLOCK 7 0 | \"seven\"\n"        // 0
             "COMMENT\n"                      // 1
             "BLOCK -1 0 | \"eight\"\n"       // 2: 7 + 1
             "COMMENT\n"                      // 3
             "CALL 20\n"                      // 4
             "COMMENT\n"                      // 5: back from 20
             "JUMP 30\n"                      // 6
             "BLOCK 20 0\n"                   // 7
             "COMMENT\n"                      // 8: in the call, register 5 stays 4
             "BLOCK 21 1\n"                   // 9: a sub-block keeps 20
             "COMMENT\n"                      // 10
             "RETURN\n"                       // 11
             "BLOCK 30 0\n"                   // 12
             "COMMENT\n"                      // 13
             "TERMINATE\n"                    // 14
             "COMMENT\n");                    // 15: never reached
    makeExec();
    EXPECT_EQ(run("flow"), 0);
    // A Step holds the kind of record ('T' here for COMMENT), its index, register 2 (the block),
    // register 5 (the record) and the call depth. After the RETURN, record 5 still shows block 20:
    // returning restores the position and the depth but not the block number, which changes only
    // at the next main block, 30.
    const std::vector<Step> expected = {
        {'T', 1, 7, 1, 0},  {'T', 3, 8, 3, 0},  {'T', 8, 20, 4, 1}, {'T', 10, 20, 4, 1},
        {'T', 5, 20, 5, 0}, {'T', 13, 30, 13, 0},
    };
    EXPECT_EQ(exec_->steps, expected);
    // Blocks 7 and 8 carried titles and the later blocks have none, so neither title may still be
    // in the register after the run.
    onScenario([&] { EXPECT_STREQ(exec_->treg(PelorinSystem::kTregBlockTitle).getText(), ""); });
}

TEST_F(PelorinExecFlow, StartBlockAndVariantOneTitle) {
    // Variant 1 has five fields: its fifth, the title, is the seventh of
    // the later variants, and takes the rest of the text.
    assemble("titles",
             "BLOCK/1 | \"5,0,-1,*,Title $b of $s, with, commas\"\n"  // 0
             "COMMENT\n"                                              // 1
             "BLOCK/2 | \"6,0,-1,*,-1,0,Six\"\n"                      // 2
             "COMMENT\n");                                            // 3
    makeExec();
    EXPECT_EQ(run("titles", 5), 0);
    const std::vector<Step> expected = {{'T', 1, 5, 1, 0}, {'T', 3, 6, 3, 0}};
    EXPECT_EQ(exec_->steps, expected);
    // $b becomes the block number and $s the scenario's name without its extension. The commas
    // after the fourth one stay in the title, because variant 1 stops splitting at its last field.
    const std::vector<std::string> titles = {"Title 5 of titles, with, commas", "Six"};
    EXPECT_EQ(exec_->titles, titles);
    // From block 6: its BLOCK runs first.
    exec_->steps.clear();
    EXPECT_EQ(run("titles", 6), 0);
    ASSERT_EQ(exec_->steps.size(), 1u);
    EXPECT_EQ(exec_->steps[0], (Step{'T', 3, 6, 3, 0}));
}

// The rules for finding a block by id. A FUNC and a sub-block are found like a plain block, and of
// two blocks with the same id the first wins. A written id of -1 means the previous block's plus
// one: the FUNC 40 does not take part in that count (3 gives 4), but the sub-block 9 does (9 gives
// 10).
TEST_F(PelorinExecFlow, BlockLookup) {
    assemble("lookup",
             "COMMENT\n"          // 0
             "BLOCK 3 0\n"        // 1
             "FUNC 40\n"          // 2
             "BLOCK -1 0\n"       // 3: 4
             "BLOCK 9 1\n"        // 4: a sub-block
             "BLOCK/2 | \"-1,0\"\n"  // 5: 10
             "BLOCK 3 0\n");      // 6: a second 3
    makeExec();
    // Loading without running is enough, since the lookup works on the loaded records and not on
    // the state of a run.
    onScenario([&] { ASSERT_TRUE(exec_->liteLoad("kbq\\lookup.kbq", 0)); });
    // Id 0 gives index 0 although no block is numbered 0, so it stands for the start of the
    // scenario. The -1 that numbers blocks in a script is not an id to search for and gives -1,
    // like any id that is absent.
    const struct {
        int id;
        int index;
    } cases[] = {{0, 0}, {3, 1}, {40, 2}, {4, 3}, {9, 4}, {10, 5}, {5, -1}, {77, -1}, {-1, -1}};
    for (const auto& c : cases) EXPECT_EQ(exec_->blockId2Index(c.id), c.index) << c.id;
}

TEST_F(PelorinExecFlow, RuntimeErrorsBeepWriteTheirLineAndGoOn) {
    assemble("errors",
             "BLOCK 1 0\n"   // 0
             "RETURN\n"      // 1: the stack is empty (variant 0 names its i0)
             "JUMP 99\n"     // 2
             "CALL 98\n"     // 3: nothing pushed
             "COMMENT\n"     // 4
             "RETURN/1 | \"0\"\n"  // 5: still empty (later variants name the block)
             "COMMENT\n");   // 6
    makeExec();
    platform::testing::DebugCapture capture;
    const int beeps = execWarningBeeps();
    // The run still ends with 0: these errors are reported but do not change the result or stop
    // the sequence.
    EXPECT_EQ(run("errors"), 0);
    const std::vector<std::string> lines = {
        "[CMD_RETURN] 戻り先を記録したスタックが空です\nBLOCKID:0\n",
        "[CMD_JUMP] 分岐先ブロックがありません\nBLOCKID:99\n",
        "[CMD_CALL] 分岐先ブロックがありません\nBLOCKID:98\n",
        "[CMD_RETURN] 戻り先を記録したスタックが空です\nBLOCKID:1\n",
    };
    EXPECT_EQ(capture.lines(), lines);
    EXPECT_EQ(execWarningBeeps() - beeps, 4);
    // Both COMMENT records run in block 1 at depth 0. The failed CALL has therefore left no return
    // position behind, which is also why the second RETURN finds the stack empty.
    const std::vector<Step> expected = {{'T', 4, 1, 4, 0}, {'T', 6, 1, 6, 0}};
    EXPECT_EQ(exec_->steps, expected);
}

// Calls the error writer directly, in both its forms, to fix the text for each kind. The codes -10
// and -11 belong to the action branches, call and jump, which have no command record of their own.
TEST_F(PelorinExecFlow, RuntimeErrorLinesByKind) {
    makeExec();
    platform::testing::DebugCapture capture;
    const int beeps = execWarningBeeps();
    onScenario([&] {
        exec_->liteRuntimeError(PelorinSystem::kCmdReturn, 1, 5, nullptr);
        exec_->liteRuntimeError(PelorinSystem::kCmdBlock, 0, 12, nullptr);
        exec_->liteRuntimeError(PelorinSystem::kCmdChangeScenario, 0, 0, "gone");
        exec_->liteRuntimeError(-10, 1, 7, nullptr);
        exec_->liteRuntimeError(-11, 0, 8, nullptr);
        exec_->liteRuntimeError(74, 0, 8, nullptr);
        CMD_DATA jump;
        jump.code = CMD_DATA::makeCode(PelorinSystem::kCmdJump, 1, 0, 0);
        jump.ints[0] = 33;
        exec_->liteRuntimeError(jump, 0, 0);
        // The two forms differ for a code without a text. Given as a number, 74 writes a bare
        // newline and beeps; given as a record, it does neither. That is why eight calls leave
        // seven lines and seven beeps.
        CMD_DATA other;
        other.code = CMD_DATA::makeCode(74, 0, 0, 0);
        exec_->liteRuntimeError(other, 0, 0);
    });
    const std::vector<std::string> lines = {
        "\n",
        "[CMD_BLOCK] 条件を満たさない場合の分岐先ブロックがありません\nBLOCKID:12\n",
        "[CMD_CHANGESCENARIO] 指定されたエントリーが見つかりません\nENTRY:gone\n",
        "[ActionBranchCall] 分岐先ブロックがありません\nBLOCKID:7\n",
        "[ActionBranchJump] 分岐先ブロックがありません\nBLOCKID:8\n",
        "\n",
        "[CMD_JUMP] 分岐先ブロックがありません\nBLOCKID:33\n",
    };
    EXPECT_EQ(capture.lines(), lines);
    EXPECT_EQ(execWarningBeeps() - beeps, 7);
}

// A branch requested while a message or question runs is followed once that record is done. After
// a called branch returns, a MESSAGE runs again, while a QUESTION is left behind and the next
// record follows. A jump does not come back, and a missing target costs one error line before the
// flow goes on.
TEST_F(PelorinExecFlow, ActionBranchesOfMessagesAndQuestions) {
    assemble("branches",
             "BLOCK 1 0\n"         // 0
             "MESSAGE | \"m\"\n"   // 1: calls 50, then runs again
             "COMMENT\n"           // 2
             "QUESTION\n"          // 3: calls 50, resumes behind it
             "COMMENT\n"           // 4
             "MESSAGE | \"n\"\n"   // 5: calls the missing 77
             "COMMENT\n"           // 6
             "MESSAGE | \"j\"\n"   // 7: jumps to 60
             "COMMENT\n"           // 8: jumped over
             "TERMINATE\n"         // 9
             "BLOCK 50 0\n"        // 10
             "COMMENT\n"           // 11
             "RETURN\n"            // 12
             "BLOCK 60 0\n"        // 13
             "COMMENT\n");         // 14
    makeExec();
    int requests = 0;
    exec_->onInline = [&](ExecTestPelorin& system, const CMD_DATA& record) {
        // Each record asks at most three times: a record that ran again
        // and again would show it.
        if (++requests > 6) return;
        // The step is logged before this hook is called, so a size of 1 means the first visit to
        // record 1. Without that test, the rerun after the RETURN would ask for block 50 again.
        if (record.index == 1 && system.steps.size() == 1) system.requestCallActionBranch(50);
        if (record.index == 3) system.requestCallActionBranch(50);
        if (record.index == 5) system.requestCallActionBranch(77);
        if (record.index == 7) system.requestJumpActionBranch(60);
    };
    platform::testing::DebugCapture capture;
    EXPECT_EQ(run("branches"), 0);
    // Record 1 appears twice, the second time with block 50, since the branch's block number
    // outlives its RETURN. Inside the branch, register 5 keeps the index of the record that asked:
    // 1 for the message, 3 for the question.
    const std::vector<Step> expected = {
        {'M', 1, 1, 1, 0}, {'T', 11, 50, 1, 1}, {'M', 1, 50, 1, 0}, {'T', 2, 50, 2, 0},  {'Q', 3, 50, 3, 0},
        {'T', 11, 50, 3, 1}, {'T', 4, 50, 4, 0}, {'M', 5, 50, 5, 0}, {'T', 6, 50, 6, 0}, {'M', 7, 50, 7, 0},
        {'T', 14, 60, 14, 0},
    };
    EXPECT_EQ(exec_->steps, expected);
    const std::vector<std::string> lines = {"[ActionBranchCall] 分岐先ブロックがありません\nBLOCKID:77\n"};
    EXPECT_EQ(capture.lines(), lines);
    // A request is used up whether it was followed or failed; one left pending would be taken by a
    // later record.
    onScenario([&] { EXPECT_FALSE(exec_->isRequestActionBranch()); });
}

TEST_F(PelorinExecFlow, ExecKbqRunsAPlainSequenceBesideTheScenario) {
    assemble("main", "BLOCK 3 0\nCOMMENT\n");
    assemble("incl", "COMMENT 9\n");
    assemble("sub",
             ".include incl\n"
             "BLOCK 4 0\n"          // 0
             "COMMENT\n"            // 1
             "AUTOSAVE | \"m\"\n"   // 2
             "JUMP 3\n"             // 3
             "CALL 3\n"             // 4
             "RETURN\n"             // 5
             "MESSAGE | \"x\"\n"    // 6
             "QUESTION\n"           // 7
             "COMMENT\n"            // 8
             "TERMINATE\n"          // 9
             "COMMENT\n");          // 10, then the include's 11
    makeExec();
    EXPECT_EQ(run("main"), 0);
    exec_->steps.clear();
    exec_->onInline = [](ExecTestPelorin& system, const CMD_DATA&) { system.requestCallActionBranch(3); };
    platform::testing::DebugCapture capture;
    // A start value that execKbq is not expected to give, so that the 0 below must come from the
    // call.
    int result = -5;
    onScenario([&] { result = exec_->execKbq("sub"); });
    EXPECT_EQ(result, 0);
    // No block registers: register 2 and 5 as the main run left them; the
    // question's branch request is not followed.
    const std::vector<Step> expected = {{'T', 1, 3, 1, 0}, {'Q', 7, 3, 1, 0}, {'T', 8, 3, 1, 0}};
    EXPECT_EQ(exec_->steps, expected);
    // A RETURN on an empty stack writes an error line in a scenario run. None here shows that the
    // plain sequence passes over it; the missing 'M' step shows the same for MESSAGE.
    EXPECT_TRUE(capture.lines().empty());
    // The scenario's path, record count and name must still be those of main, because the sequence
    // runs beside it and does not replace it.
    onScenario([&] {
        EXPECT_STREQ(exec_->treg(PelorinSystem::kTregScenarioPath).getText(), "kbq\\main.kbq");
        EXPECT_EQ(exec_->getRecordCount(), 2);
        EXPECT_STREQ(exec_->getCurrentScenarioName().getText(), "main.kbq");
    });
    // Past its TERMINATE, and the include's record after it.
    exec_->steps.clear();
    assemble("sub2", ".include incl\nCOMMENT\n");
    onScenario([&] { EXPECT_EQ(exec_->execKbq("sub2"), 0); });
    ASSERT_EQ(exec_->steps.size(), 2u);
    // The included record has index 1 although the .include line comes first: included records are
    // placed behind the file's own.
    EXPECT_EQ(exec_->steps[1].index, 1);
    // A file that is not there also gives 0, so the result does not tell a caller whether anything
    // ran.
    onScenario([&] { EXPECT_EQ(exec_->execKbq("missing"), 0); });
}

// Each exception is thrown from the first traced record of "start", and the run must catch it,
// load the matching entry and carry on there. A demo abort takes the name in entry 2 and falls
// back to the title when that name is empty.
TEST_F(PelorinExecFlow, TitleExitAndDemoAbortLoadTheirEntries) {
    assemble("start", "BLOCK 1 0\nCOMMENT\n");
    assemble("title", "COMMENT 1\nTERMINATE\n");
    assemble("exit", "COMMENT 0\nCOMMENT 0\n");
    makeExec();
    struct Case {
        const char* what;
        std::function<void()> raise;
        const char* entries;  // loadEntryName's text
        std::vector<int> traced;  // the records traced after the first
        const char* scenario;
    };
    const Case cases[] = {
        {"title", [] { throw TitleException(); }, "", {0}, "title.kbq"},
        {"exit", [] { throw ExitException(); }, "", {0, 1}, "exit.kbq"},
        {"demo abort, entry 2 emptied", [] { throw AbortDemoException(); }, "1,2.", {0}, "title.kbq"},
        {"demo abort to entry 2", [] { throw AbortDemoException(); }, "1,2.exit", {0, 1}, "exit.kbq"},
    };
    for (const Case& c : cases) {
        exec_->steps.clear();
        // All cases share one executor, so the entry names are set back before a case loads its
        // own.
        exec_->setDefaultEntryName(-1);
        if (*c.entries != '\0') exec_->loadEntryName(FCString(c.entries));
        bool raised = false;
        // The hook is also called for the records of the entry loaded after the exception. The
        // flag lets it throw only once; otherwise each newly loaded entry would be aborted in
        // turn.
        exec_->onTrace = [&](ExecTestPelorin&, const CMD_DATA&) {
            if (raised) return;
            raised = true;
            c.raise();
        };
        EXPECT_EQ(run("start"), 0) << c.what;
        std::vector<int> traced;
        // Step 0 is the record of "start" that raised the exception, logged before the throw, so
        // the comparison begins at 1.
        for (std::size_t i = 1; i < exec_->steps.size(); ++i) traced.push_back(exec_->steps[i].index);
        EXPECT_EQ(traced, c.traced) << c.what;
        EXPECT_STREQ(exec_->getCurrentScenarioName().getText(), c.scenario) << c.what;
    }
    onScenario([&] { EXPECT_EQ(exec_->reg(PelorinSystem::kRegRestoredBlock), -1); });
}

// The paints of the main view's window: each WM_PAINT that finds something
// to paint is counted before the window's own procedure paints it. The
// counting procedure goes in and out on the window's thread, the engine
// manager's UI thread, through the popup-menu hook.
struct ExecWindowPaints {
    // Atomic because the window's thread adds to it while the trace hook reads it during a run. It
    // is not reset between cases.
    static inline std::atomic<int> count{0};

    static void see(pf::HWND hwnd, pf::UINT message, pf::LPARAM) {
        // The update region has to be asked for before the window's procedure runs, since painting
        // validates it and the answer would then be empty. With a null rectangle the call only
        // tells whether a region exists, and FALSE keeps it from erasing the background.
        if (message == pf::WM_PAINT && pf::GetUpdateRect(hwnd, nullptr, pf::FALSE)) count.fetch_add(1);
    }
};
using ExecWindowPaintsHook = exec_test::WindowProcHook<ExecWindowPaints>;

TEST_F(PelorinExecFlow, SkipRepaintsTheMainWindowAfterEachRecord) {
    assemble("repaint", "COMMENT\nCOMMENT\n");
    makeExec();
    FCLayerViewport* viewport = nullptr;
    onScenario([&] {
        UxAdvSystem::setCurrent(exec_.get());
        kbq_test::setRunParam(*exec_, kbq_test::kSmallRunParam);
        exec_->initScenario(0, 0, 0);
        viewport = exec_->view()->getViewport();
        // The render loop held: its ticks compose and present nothing, so
        // that every paint of the window is one somebody asked for.
        viewport->start(50);
        viewport->pause(true);
    });
    ASSERT_NE(viewport, nullptr);
    // The hook's functions are static and work on this window, so it has to be set before subclass
    // is requested.
    ExecWindowPaintsHook::window = viewport->getHwnd();
    // Borrows the popup-menu hook to run a function on the window's thread: install it, request a
    // menu so that it is called, then put the previous hook back so that later menu requests find
    // their own.
    const auto onUiThread = [&](HostServices::PopupMenuHook work) {
        const HostServices::PopupMenuHook previous = HostServices::installPopupMenu(work);
        onScenario([&] { EXPECT_EQ(manager_->requestPopupMenu(1, nullptr, 0, 0), 1); });
        HostServices::installPopupMenu(previous);
    };
    onUiThread(&ExecWindowPaintsHook::subclass);
    // The paints between the first COMMENT and the second: the executor's
    // repaint is a synchronous one, done before the next record runs.
    std::vector<int> counts;
    exec_->onTrace = [&](ExecTestPelorin&, const CMD_DATA&) { counts.push_back(ExecWindowPaints::count.load()); };
    const struct {
        const char* what;
        bool skipping;
        bool ctrl;
        bool skipUpdateOff;
        int paints;
    } cases[] = {
        {"not skipping", false, false, false, 0},
        {"skipping", true, false, false, 1},
        {"Ctrl down", false, true, false, 1},
        {"skipping with Ctrl down, skip updates off", true, true, true, 0},
    };
    // Every case runs through both execKbq and liteExec, as both must repaint under the same
    // conditions: skipping or Ctrl asks for one paint per record, and switching skip updates off
    // suppresses it even when both are set.
    for (const auto& c : cases) {
        for (const bool kbq : {false, true}) {
            onScenario([&] {
                exec_->setUISkip(c.skipping);
                if (c.skipUpdateOff)
                    exec_->disableSkipUpdate();
                else
                    exec_->enableSkipUpdate();
                // Whatever was left to paint is painted now, not during the run.
                viewport->redraw(nullptr, false);
            });
            pf::setKeyState(pf::VK_CONTROL, c.ctrl);
            counts.clear();
            if (kbq) {
                onScenario([&] { exec_->execKbq("repaint"); });
            } else {
                EXPECT_EQ(run("repaint"), 0) << c.what;
            }
            // Released before the assertion below, which leaves the test on failure and would
            // otherwise keep Ctrl down for the tests that follow.
            pf::setKeyState(pf::VK_CONTROL, false);
            // Two COMMENT records give two samples. The size is checked first because the next
            // line reads counts[1].
            ASSERT_EQ(counts.size(), 2u) << c.what;
            EXPECT_EQ(counts[1] - counts[0], c.paints) << c.what << (kbq ? " (execKbq)" : " (liteExec)");
        }
    }
    // The window gets its own procedure back before the render loop is restarted, so the loop's
    // paints are not counted.
    onUiThread(&ExecWindowPaintsHook::unsubclass);
    onScenario([&] {
        exec_->setUISkip(false);
        exec_->enableSkipUpdate();
        viewport->restart();
    });
}

}  // namespace
