// The console's handlers as the scenario thread runs them: registers in
// every radix and kind within what exists, the get topics and actions, the
// console's actions through the table (refused ids, the reports, the
// actions that reach outside), help of both kinds against
// console_golden.py, set, cgmode, and the block-register switch with its
// folder kept below the user-data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "devtools/DevtoolsStartup.h"
#include "devtools/tests/DevtoolsTestSupport.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCString.h"
#include "message/PelorinPrintManager.h"
#include "platform/testing/ConsolePeer.h"
#include "system/PelorinSystem.h"
#include "system/tests/ActionRecorder.h"
#include "system/tests/PelorinExecTestSupport.h"
#include "viewport/FCPrintArea.h"

namespace {

// The tests call the console's handlers directly on the scenario thread and compare the text they
// leave in an FCString with literals or with the golden answers. One helper makes the call and the
// shorter ones fix the handler for it. Another helper opens a user console around the same call,
// since some handlers answer differently there. A second fixture runs on a started system and
// reads back the directions that the message words set in the name and print areas.
class ConsoleCommands : public exec_test::ExecFixture {
protected:
    ConsoleCommands() { makeExec(); }

    using Handler = void (PelorinSystem::*)(const FCString&, const FCString&, FCString&);
    // The handler is a member pointer called on exec_ inside onScenario. The answer is read only
    // after onScenario returns, and it is copied into a std::string because the FCString ends with
    // this call.
    std::string answer(Handler handler, const char* first, const char* second) {
        FCString out;
        onScenario([&] { (exec_.get()->*handler)(FCString(first), FCString(second), out); });
        return out.getText();
    }
    std::string get(const char* first, const char* second) { return answer(&PelorinSystem::conCmdGet, first, second); }
    std::string command(const char* second) { return answer(&PelorinSystem::conCmdCommand, "regout", second); }
    std::string help(const char* first, const char* second) { return answer(&PelorinSystem::conCmdHelp, first, second); }
    // The handler's answer as the user console gives it.
    std::string asUser(Handler handler, const char* first, const char* second) {
        // The text returned is what the handler wrote, not what went over the socket; the open
        // console only sets the kind the handlers see. The peer has to exist before openConsole
        // and outlive closeConsole, so it is declared first and the console is closed before the
        // return.
        DevtoolsStartup::install();
        platform::testing::ConsolePeer peer;
        onScenario([&] {
            exec_->setEnableConsole(true);
            exec_->openConsole(PelorinSystem::kConsoleUserKind);
        });
        const std::string text = answer(handler, first, second);
        onScenario([&] { exec_->closeConsole(); });
        return text;
    }
    static std::string golden(const std::string& arguments) { return devtools_test::consoleGolden(arguments); }
};

TEST_F(ConsoleCommands, RegistersInEachRadix) {
    // The values tell the radixes apart: 258 is 0x102 and has two bits set, -1 shows that
    // hexadecimal prints the unsigned pattern 0xFFFFFFFF, and 8 in base 7 is 11 (one seven and
    // one).
    onScenario([&] {
        exec_->reg(1, 1);
        exec_->reg(2, -1);
        exec_->reg(3, 16);
        exec_->reg(5, 258);
        exec_->reg(6, 8);
        exec_->treg(3, "abc");
        exec_->sreg(7, 7);
    });
    // A suffix picks the form: .a gives binary, hexadecimal and decimal, .h hexadecimal, .b binary
    // and a digit that base, while an unknown one such as .x falls back to decimal. Letter case
    // does not matter. A range given backwards, R3-R1, still prints upwards, and an empty text
    // register prints its name with nothing after the sign.
    const struct {
        const char* list;
        const char* answer;
    } cases[] = {
        {"R5.a", "  * R5 = 00000000_00000000_00000001_00000010  0x00000102  258\n"},
        {"R3-R1.h", "  * R1 = 0x00000001\n  * R2 = 0xFFFFFFFF\n  * R3 = 0x00000010\n"},
        {"R6.7", "  * R6 = 11 (base 7)\n"},
        {"r6.B", "  * R6 = 00000000_00000000_00000000_00001000\n"},
        {"R2", "  * R2 = -1\n"},
        {"R1, R6.x", "  * R1 = 1\n  * R6 = 8\n"},
        {"T3", "  * T3 = abc\n"},
        {"t2-t3", "  * T2 = \n  * T3 = abc\n"},
        // Only what exists: 400 registers, 256 text registers.
        {"R398-R2000000000", "  * R398 = 0\n  * R399 = 0\n"},
        {"R401-R400", ""},
        {"T256", ""},
        {"S7", "  * S7 = 7\n"},
        {"MG0-MG3", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(get("reg", c.list), c.answer) << c.list;
}

TEST_F(ConsoleCommands, EveryKindStopsAtItsEnd) {
    // The line counts give the last register of each kind: C5 to C31 is 27 lines, S190 to S199 is
    // 10 and T250 to T255 is 6. A huge upper bound must be cut to that end rather than walked. MG
    // is no register kind here and gives no line.
    const struct {
        const char* list;
        std::size_t lines;
    } cases[] = {
        {"R0-R2000000000", 400}, {"F0-F100", 32}, {"C5-C40", 27}, {"Q0-Q100", 30},
        {"S190-S5000", 10},      {"T250-T999", 6}, {"MG0-MG9", 0}, {"R0-R0", 1},
    };
    for (const auto& c : cases) {
        const std::string text = get("reg", c.list);
        // Each register prints one line, so counting the line ends counts the registers.
        EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), c.lines) << c.list;
    }
}

TEST_F(ConsoleCommands, GetTopics) {
    EXPECT_EQ(get("", ""), "");
    EXPECT_EQ(get("KEY", ""), "");
    EXPECT_EQ(get("0", "1,2"), "") << "an id that reads 0 does nothing";
    // A word that is no topic gets the list of options, unlike the empty word and KEY above, which
    // get no answer at all.
    EXPECT_EQ(get("nothing", ""), golden("getoptions"));
    const std::string backlog = get("backlog", "what");
    // rfind with position 0 matches only at the start, so this checks the head of the answer and
    // leaves the rest of the help text free to change.
    EXPECT_EQ(backlog.rfind("  get backlog option is ...\n  get backlog output\n", 0), 0u) << backlog;
    // No database: the summaries count nothing and a range is out of it.
    EXPECT_EQ(get("backlog", "db,5-3"), "  * \x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBD" "3\x82\xAA\x94\xCD\x88\xCD\x8AO (0-0)\n");
    EXPECT_EQ(get("backlog", "print,0"), "") << "the latest none";
    EXPECT_EQ(get("func", "@mod(2'17'5)"), "  * @mod(2'17'5) = 2\n");
}

TEST_F(ConsoleCommands, GetRunsActionsOnTheSystemConsoleOnly) {
    // The recorder stands in for these actions, and outs holds the result each one hands back. 227
    // and 261 are listed although neither should run here, so that a run of one would show in the
    // counts below.
    action_test::ActionRecorder recorder({12, 208, 212, 227, 261});
    recorder.outs[208] = 99;
    recorder.outs[212] = 1;
    EXPECT_EQ(get("12", "1,2,3,4,abc"), "");
    ASSERT_EQ(recorder.runs.size(), 1u);
    const action_test::ActionRun& run = recorder.runs[0];
    EXPECT_EQ(run.id, 12);
    EXPECT_EQ(run.flags, 0);
    // The parameter text is split at the commas: the first four values fill p0 to p3 and the
    // fifth, a text, becomes s0.
    EXPECT_EQ(std::vector<int>({run.p0, run.p1, run.p2, run.p3}), std::vector<int>({1, 2, 3, 4}));
    EXPECT_EQ(run.s0, "abc");
    // "*" gives no parameters; the reports follow the setting actions.
    EXPECT_EQ(get("208", "*,5"), golden("report 208 99"));
    EXPECT_EQ(recorder.runs.back().p0, 0);
    EXPECT_EQ(get("212", ""), golden("report 212 1"));
    EXPECT_EQ(asUser(&PelorinSystem::conCmdGet, "12", "1"), "");
    // The three runs are 12, 208 and 212; the same request for 12 from the user console adds none.
    EXPECT_EQ(recorder.runs.size(), 3u) << "nothing from the user console";
    // Refused ids: outside the table, or a slot that holds no action.
    for (const char* id : {"400", "-1", "13"})
        EXPECT_EQ(get(id, ""), golden(std::string("invalidaction ") + id)) << id;
    // The action that reaches outside the game runs nothing from here.
    int result = -1;
    FCString out;
    onScenario([&] { result = exec_->conCmdAction(261, FCString("0,0,0,0,https://x"), true, out); });
    // result started at -1, so the 0 comes from the call and not from the variable's first value.
    EXPECT_EQ(result, 0);
    EXPECT_STREQ(out.getText(), "");
    FCString zero;
    // Given straight to conCmdAction, id 0 is reported as invalid, while the get command above
    // drops it without an answer.
    onScenario([&] { exec_->conCmdAction(0, FCString("1"), true, zero); });
    EXPECT_EQ(std::string(zero.getText()), golden("invalidaction 0"));
    EXPECT_EQ(recorder.runs.size(), 3u);
}

TEST_F(ConsoleCommands, TheSelectItemReportAsksThreeTimes) {
    action_test::ActionRecorder recorder({227});
    // The reply depends on p2: 42 for 0, 0 for 1 and 1 for 2. The report below therefore shows the
    // value 42, the hidden state from the 0 and the enabled state from the 1, and a mix-up of the
    // three questions would change the text.
    recorder.during[227] = [](PelorinSystem&, PelorinActionParams* params) {
        *params->out = params->p2 == 0 ? 42 : params->p2 == 2 ? 1 : 0;
    };
    FCString out;
    onScenario([&] {
        // This overload takes ready parameters instead of a text. p0 and p1 come back in the
        // report as LID 5 and SIID 7, while the report itself fills p2 for each question.
        PelorinActionParams params;
        params.p0 = 5;
        params.p1 = 7;
        exec_->conCmdAction(227, params, true, out);
    });
    ASSERT_EQ(recorder.runs.size(), 3u) << "reported, its three parts asked; not run itself";
    EXPECT_EQ(std::vector<int>({recorder.runs[0].p2, recorder.runs[1].p2, recorder.runs[2].p2}),
              std::vector<int>({0, 1, 2}));
    // "  * 選択アイテム LID:5 SIID:7", "    [非表示] [有効] 値:42"
    EXPECT_EQ(std::string(out.getText()),
              "  * \x91I\x91\xF0\x83\x41\x83\x43\x83\x65\x83\x80 LID:5 SIID:7\n    "
              "[\x94\xF1\x95\x5C\x8E\xA6] [\x97L\x8C\xF8] \x92l:42\n");
}

TEST_F(ConsoleCommands, HelpOfEachKindAndSet) {
    // Words match in any letter case. A shortened "s" is enough for the help of set, but "g r"
    // does not reach the register help and gets the general one, as an unknown word does.
    const struct {
        const char* first;
        const char* second;
        const char* golden;
    } cases[] = {
        {"", "", "general"},   {"get", "reg", "reg"},    {"GET", "REG", "reg"}, {"g", "r", "general"},
        {"action", "", "action"}, {"s", "", "set"},     {"exit", "", "exit"},  {"xyz", "", "general"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(help(c.first, c.second), golden(std::string("help system ") + c.golden)) << c.first << " " << c.second;
    const std::string layer = help("get", "layer");
    EXPECT_EQ(layer.rfind("  ---- Vantrel CONSOLE HELP\n  get layer [lid]\n  ----\n", 0), 0u) << layer;

    // The user console's help has no actions, and a shorter register help.
    EXPECT_EQ(asUser(&PelorinSystem::conCmdHelp, "action", ""), golden("help user general"));
    EXPECT_EQ(asUser(&PelorinSystem::conCmdHelp, "get", "reg"), golden("help user reg"));
    EXPECT_EQ(answer(&PelorinSystem::conCmdSet, "a", "b c"), "  * a\n  * b c\n");
}

TEST_F(ConsoleCommands, SystemAndCgModeWords) {
    EXPECT_EQ(answer(&PelorinSystem::conCmdSystem, "", "dir:b"), "");
    // Accepted words answer with nothing, so the empty text is the success case; only an unknown
    // first word gets a message.
    EXPECT_EQ(answer(&PelorinSystem::conCmdSystem, "Msg", "target:3"), "");
    EXPECT_EQ(answer(&PelorinSystem::conCmdSystem, "foo", ""), golden("unsupported foo"));
    EXPECT_EQ(answer(&PelorinSystem::conCmdCgMode, "set", "1"), "");
    const std::string other = answer(&PelorinSystem::conCmdCgMode, "foo", "");
    EXPECT_EQ(other.rfind("  * foo \x82\xCD", 0), 0u) << other;
}

TEST_F(ConsoleCommands, RegoutKeepsItsFolderBelowTheUserData) {
    // Nothing known yet: the form is asked for.
    std::string text = command("on");
    // A bare "on" can only switch back to a range and folder given earlier, and at this point
    // there are none.
    EXPECT_EQ(text, golden("regoutneeds"));

    FCString folder;
    // The folder has to exist before the command names it, because a missing one is refused, as
    // the "nothing" row below shows.
    onScenario([&] {
        exec_->getFolder(UxAdvSystem::kFolderUserData, folder, 0, 0);
        folder.append("regs");
        ASSERT_TRUE(FCFileUty::createFolder(folder.getText()));
    });
    // Spaces and letter case are ignored, the range 1005-1000 is put in order, and the folder is
    // kept relative to the user-data folder with a backslash added.
    EXPECT_EQ(command("ON , 1005-1000 , regs"), "  * regout on (1000 - 1005)\n    folder: regs\\\n");
    EXPECT_EQ(command("off"), "  * regout off\n");
    // Switching off keeps the range and the folder, so "on" alone brings both back.
    EXPECT_EQ(command("on"), "  * regout on (1000 - 1005)\n    folder: regs\\\n");
    // Outside the user-data folder, or missing: refused, switched off.
    for (const char* outside : {"on,1,..\\regs", "on,1,U:\\regs", "on,1,/tmp", "on,1,nothing"}) {
        text = command(outside);
        EXPECT_EQ(text.rfind("! ", 0), 0u) << outside << ": " << text;
        // The last 15 characters are exactly the line "  * regout off" with its line end: 4 for
        // the lead, 10 for the words and 1 for the end.
        EXPECT_EQ(text.substr(text.size() - 15), "  * regout off\n") << outside;
    }
    // A refused folder must not replace the remembered one.
    onScenario([&] { EXPECT_STREQ(exec_->getCheckBlockRegFolder().getText(), "regs\\"); });

    // A single number is a range of one register.
    EXPECT_EQ(command("on,1000,regs"), "  * regout on (1000 - 1000)\n    folder: regs\\\n");
    EXPECT_EQ(answer(&PelorinSystem::conCmdCommand, "foo", ""), golden("cmdusage foo"));
    EXPECT_EQ(answer(&PelorinSystem::conCmdCommand, "", ""), golden("cmdusage"));
}

// The message directions need a started system with its print manager.
class ConsoleSystemCommand : public exec_test::ExecFixture {
protected:
    ConsoleSystemCommand() { startHandTicked(0); }
    std::pair<int, int> directions(const char* first, const char* second) {
        // A failed ASSERT inside the lambda leaves only the lambda, so the caller would then get
        // this 0, 0 pair along with the reported failure.
        std::pair<int, int> found{0, 0};
        onScenario([&] {
            PelorinPrintManager* manager = PelorinPrintManager::of(*exec_);
            ASSERT_NE(manager, nullptr);
            ASSERT_NE(manager->getNameAreaPtr(), nullptr);
            ASSERT_NE(manager->getPrintAreaPtr(), nullptr);
            // A direction no command gives, to see a call.
            manager->getNameAreaPtr()->setDirection(FCPrintArea::kLeftDown);
            manager->getPrintAreaPtr()->setDirection(FCPrintArea::kLeftDown);
            FCString out;
            exec_->conCmdSystem(FCString(first), FCString(second), out);
            EXPECT_STREQ(out.getText(), "");
            // Name first, text second. A direction still at kLeftDown means that the command did
            // not touch that area.
            found = {manager->getNameAreaPtr()->direction(), manager->getPrintAreaPtr()->direction()};
        });
        return found;
    }
};

TEST_F(ConsoleSystemCommand, MessageDirections) {
    // setDir(1, 0, 2): the name in the plain direction, the text downwards.
    EXPECT_EQ(directions("msg", "dir:b"), std::make_pair(FCPrintArea::kRightDown, FCPrintArea::kDownLeft));
    // Keys and values may carry spaces and capitals, and a value may be a letter or a whole word:
    // "bottom" gives the name the same direction that "b" gave the text above. With dirName the
    // name gets a direction of its own instead of the plain one.
    EXPECT_EQ(directions("MESSAGE", " dir : T , dirName:bottom"),
              std::make_pair(FCPrintArea::kDownLeft, FCPrintArea::kUpLeft));
    // Nothing to set: no call.
    EXPECT_EQ(directions("msg", "target:3"), std::make_pair(FCPrintArea::kLeftDown, FCPrintArea::kLeftDown));
    // An unknown value is dropped silently and both areas keep their directions.
    EXPECT_EQ(directions("msg", "dir:x"), std::make_pair(FCPrintArea::kLeftDown, FCPrintArea::kLeftDown));
}

}  // namespace
