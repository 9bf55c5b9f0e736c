// The debug console end to end over a socket pair: the dispatch of a line
// to its handler family, the switch that every open obeys, a close that
// returns while nobody types or a command waits, a loop ended by "exit"
// that opens again, and commands that run on the scenario thread between
// records and in the hit-wait.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "devtools/DevtoolsStartup.h"
#include "devtools/tests/DevtoolsTestSupport.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCString.h"
#include "platform/kernel/Kernel.h"
#include "platform/testing/ConsolePeer.h"
#include "system/PelorinSystem.h"
#include "system/SystemServices.h"
#include "system/tests/ActionRecorder.h"
#include "system/tests/PelorinExecTestSupport.h"
#include "viewport/FCLayerViewport.h"

namespace {

using platform::testing::ConsolePeer;

// How long the scenario thread of a test waits for the console at most.
constexpr pf::DWORD kConsoleTestPatience = 10000;

// A handler that answers with its family and arguments.
void consoleTestEcho(PelorinSystem& /*system*/, int family, const FCString& first, const FCString& second,
                     FCString& out) {
    // The family is written in hexadecimal, so an answer such as 5000000:msg|dir:b shows the
    // family chosen and how the line was split into first and second.
    out.appendLong(family, 16);
    out.append(":");
    out.append(first.getText());
    out.append("|");
    out.append(second.getText());
    out.append("\n");
}

class ConsoleTest : public exec_test::ExecFixture {
protected:
    // The handlers are installed before the system is made, and the switch is turned on because
    // every open is refused without it. Console calls on the system go through the scenario
    // thread.
    ConsoleTest() {
        DevtoolsStartup::install();
        makeExec();
        onScenario([&] { exec_->setEnableConsole(true); });
    }
    // The console is closed while the system still exists. Installing again puts the real handlers
    // back even when a test stopped at a failed ASSERT before restoring the ones it had replaced.
    ~ConsoleTest() override {
        onScenario([&] { exec_->closeConsole(); });
        DevtoolsStartup::install();
    }

    // Reports whether a console is open afterwards, not whether this call opened it: with one
    // already open a refused call would still give true.
    bool open(int kind) {
        bool opened = false;
        onScenario([&] {
            exec_->openConsole(kind);
            opened = exec_->isOpenConsole();
        });
        return opened;
    }

    // The scenario thread serves the console's commands while the
    // developer works on a thread of its own.
    void serve(const std::function<void()>& developer) {
        // Written by the developer's thread and read by the scenario thread, hence atomic. A
        // failed ASSERT leaves only the developer function, so done is still set and the loop
        // below ends.
        std::atomic<bool> done{false};
        std::thread side([&] {
            developer();
            done = true;
        });
        // Commands are only queued by the console and wait for this thread to run them; without
        // the loop the developer would wait in vain for an answer. The wait is cut to 20 ms so
        // that the end of the developer is noticed even when no command comes.
        onScenario([&] {
            servedOn_ = std::this_thread::get_id();
            while (!done.load())
                if (pf::WaitForSingleObject(exec_->consoleQueueEvent(), 20) == pf::WAIT_OBJECT_0)
                    exec_->runConsoleQueue(nullptr);
        });
        side.join();
    }

    // The scenario thread of the last serve.
    std::thread::id servedOn_;
};

TEST_F(ConsoleTest, LinesReachTheirHandlers) {
    // The echo takes the place of the real handlers, so that only the dispatch is tested; the
    // previous one is put back at the end.
    const SystemServices::ConsoleCommand previous = SystemServices::installConsoleCommand(&consoleTestEcho);
    ConsolePeer peer;
    ASSERT_TRUE(open(PelorinSystem::kConsoleSystemKind));
    // Commands may be shortened, but not all alike: "sys" goes to the family of set and only the
    // whole word reaches system, "cmdx" goes to the family of cg, and "ex" does not count as exit.
    // An empty line is help. The first word after the command becomes first and the rest second,
    // trimmed outside but with its inner spaces kept.
    const struct {
        const char* line;
        const char* answer;
    } cases[] = {
        {"SYSTEM", "5000000:|\n"},
        {"system msg dir:b", "5000000:msg|dir:b\n"},
        {"sys", "2000000:|\n"},
        {"set a b c", "2000000:a|b c\n"},
        {"cmd regout on", "7000000:regout|on\n"},
        {"cg get 1-3", "6000000:get|1-3\n"},
        {"cmdx", "6000000:|\n"},
        {"", "8000000:|\n"},
        {"Help get", "8000000:get|\n"},
        {"  \tget\t reg   R1 , R2  ", "1000000:reg|R1 , R2\n"},
        {"report", "4000000:|\n"},
        {"action 5 1,2", "3000000:5|1,2\n"},
        {"ex", "  * unknown command.\n\n"},
        {"xyz", "  * unknown command.\n\n"},
    };
    serve([&] {
        EXPECT_TRUE(peer.waitFor("Vantrel SYSTEM CONSOLE"));
        for (const auto& c : cases) {
            ASSERT_TRUE(peer.send(std::string(c.line) + "\n"));
            EXPECT_TRUE(peer.waitFor(c.answer)) << c.line << "\n" << peer.received();
        }
        // exit has to come last, since it ends the console's loop and closes the connection.
        ASSERT_TRUE(peer.send("exit\n"));
        EXPECT_TRUE(peer.closedByPeer());
    });
    SystemServices::installConsoleCommand(previous);
}

TEST_F(ConsoleTest, TheUserConsoleRefusesActions) {
    const SystemServices::ConsoleCommand previous = SystemServices::installConsoleCommand(&consoleTestEcho);
    ConsolePeer peer;
    ASSERT_TRUE(open(PelorinSystem::kConsoleUserKind));
    serve([&] {
        EXPECT_TRUE(peer.waitFor("Vantrel USER CONSOLE"));
        // Two lines in one send are still two commands. With the echo installed, a dispatched
        // action would answer 3000000:, so the refusal shows that it never reached a handler, and
        // the next line shows that the console goes on.
        ASSERT_TRUE(peer.send("action 1\nget reg R1\n"));
        EXPECT_TRUE(peer.waitFor("  * invalid user command.\n\n"));
        EXPECT_TRUE(peer.waitFor("1000000:reg|R1\n"));
        peer.close();
    });
    SystemServices::installConsoleCommand(previous);
}

TEST_F(ConsoleTest, TheHandlersAnswerOverTheSocket) {
    // Over the socket the text is UTF-8, while the handlers called directly answer in the game's
    // own encoding, so the golden text is asked for in that form.
    const auto golden = [](const std::string& arguments) { return devtools_test::consoleGolden("--utf8 " + arguments); };
    FCString folder;
    onScenario([&] {
        exec_->getFolder(UxAdvSystem::kFolderUserData, folder, 0, 0);
        folder.append("out");
        ASSERT_TRUE(FCFileUty::createFolder(folder.getText()));
    });
    // The rows build on each other: regout first asks for its form because nothing is known yet,
    // then accepts a range and the folder made above. An empty answer means that the prompt
    // follows at once.
    const struct {
        const char* line;
        std::string answer;
    } cases[] = {
        {"", golden("help system general")},
        {"HELP GET REG", golden("help system reg")},
        {"system msg target:3", ""},
        {"cmd regout on", golden("regoutneeds")},
        {"cmd regout on,1000,out", "  * regout on (1000 - 1000)\n    folder: out\\\n"},
        {"cmd foo", golden("cmdusage foo")},
        {"cmd", golden("cmdusage")},
    };
    ConsolePeer peer;
    ASSERT_TRUE(open(PelorinSystem::kConsoleSystemKind));
    serve([&] {
        EXPECT_TRUE(peer.waitFor("Vantrel SYSTEM CONSOLE"));
        for (const auto& c : cases) {
            ASSERT_TRUE(peer.send(std::string(c.line) + "\n"));
            // Each answer comes before the next prompt.
            EXPECT_TRUE(peer.waitFor(c.answer + ">")) << c.line << "\n" << peer.received();
        }
        ASSERT_TRUE(peer.send("exit\n"));
        EXPECT_TRUE(peer.closedByPeer());
    });
}

TEST_F(ConsoleTest, TheUserConsolesOwnAnswers) {
    ConsolePeer peer;
    ASSERT_TRUE(open(PelorinSystem::kConsoleUserKind));
    serve([&] {
        EXPECT_TRUE(peer.waitFor("Vantrel USER CONSOLE"));
        ASSERT_TRUE(peer.send("action 1\n"));
        EXPECT_TRUE(peer.waitFor("  * invalid user command.\n\n>"));
        ASSERT_TRUE(peer.send("help action\n"));
        // The user console has no help on actions, so this topic falls back to its general help.
        EXPECT_TRUE(peer.waitFor(devtools_test::consoleGolden("--utf8 help user general") + ">")) << peer.received();
        peer.close();
    });
}

TEST_F(ConsoleTest, ActionsRunOnTheScenarioThread) {
    // 261 is recorded as well, so that a run of it would raise the count checked below.
    action_test::ActionRecorder recorder({12, 261});
    std::thread::id ranOn;
    recorder.during[12] = [&](PelorinSystem&, PelorinActionParams*) { ranOn = std::this_thread::get_id(); };
    ConsolePeer peer;
    ASSERT_TRUE(open(PelorinSystem::kConsoleSystemKind));
    serve([&] {
        // Lines are worked off in order, so the answer to the last one shows that both actions
        // have been dealt with.
        ASSERT_TRUE(peer.send("action 12 1,2\naction 261 0,0,0,0,https://x\nget reg R5\n"));
        EXPECT_TRUE(peer.waitFor("  * R5 = ")) << peer.received();
        peer.close();
    });
    ASSERT_EQ(recorder.runs.size(), 1u) << "261 is not run from the console";
    // Both ids were stored on the scenario thread while serve ran, and serve has returned, so they
    // can be read here.
    EXPECT_EQ(ranOn, servedOn_);
}

TEST_F(ConsoleTest, EveryOpenNeedsTheSwitch) {
    ConsolePeer peer;
    // The switch is on here; 2 is neither of the two kinds and opens nothing.
    EXPECT_FALSE(open(2));
    onScenario([&] { exec_->setEnableConsole(false); });
    EXPECT_FALSE(open(PelorinSystem::kConsoleSystemKind));
    EXPECT_FALSE(open(PelorinSystem::kConsoleUserKind));
    onScenario([&] { exec_->setEnableConsole(true); });
    ASSERT_TRUE(open(PelorinSystem::kConsoleUserKind));
    // Switched off meanwhile: not even the other kind replaces it.
    onScenario([&] {
        exec_->setEnableConsole(false);
        exec_->openConsole(PelorinSystem::kConsoleSystemKind);
        EXPECT_TRUE(exec_->isUserConsole());
    });
}

TEST_F(ConsoleTest, CloseReturnsWhileNobodyTypes) {
    ConsolePeer peer;
    ASSERT_TRUE(open(PelorinSystem::kConsoleSystemKind));
    // Nothing has been typed, so this text is from the greeting: the console's loop is running
    // before it is told to close.
    EXPECT_TRUE(peer.waitFor("exit"));
    // onScenario fails the test when the scenario thread does not come back.
    onScenario([&] { exec_->closeConsole(); });
    EXPECT_TRUE(peer.closedByPeer());
    onScenario([&] { EXPECT_FALSE(exec_->isOpenConsole()); });
}

TEST_F(ConsoleTest, CloseReturnsWhileACommandWaits) {
    ConsolePeer peer;
    ASSERT_TRUE(open(PelorinSystem::kConsoleSystemKind));
    ASSERT_TRUE(peer.send("help\n"));
    onScenario([&] {
        // The scenario thread waits here itself and does not run the queue, so the command is
        // surely queued and unanswered when the close comes. The close must drop it and not wait
        // for an answer that only this thread could give.
        ASSERT_EQ(pf::WaitForSingleObject(exec_->consoleQueueEvent(), kConsoleTestPatience), pf::WAIT_OBJECT_0);
        exec_->closeConsole();
        EXPECT_FALSE(exec_->hasConsoleCommandWaiting());
    });
    EXPECT_TRUE(peer.closedByPeer());
}

TEST_F(ConsoleTest, ALoopEndedByExitOpensAgain) {
    {
        // The block ends the first peer before the second is made. Nothing calls closeConsole in
        // between, so the next open has to cope with a loop that ended by itself.
        ConsolePeer peer;
        ASSERT_TRUE(open(PelorinSystem::kConsoleSystemKind));
        ASSERT_TRUE(peer.send("exit\n"));
        EXPECT_TRUE(peer.closedByPeer());
    }
    ConsolePeer again;
    ASSERT_TRUE(open(PelorinSystem::kConsoleSystemKind));
    EXPECT_TRUE(again.waitFor("Vantrel SYSTEM CONSOLE"));
}

TEST_F(ConsoleTest, CommandsRunBetweenRecords) {
    // Four records that do nothing, with indexes 0 to 3; the trace callback sends its commands at
    // 1 and 2 and looks for the results one record later.
    assemble("console", "COMMENT\nCOMMENT\nCOMMENT\nCOMMENT\n");
    ConsolePeer peer;
    ASSERT_TRUE(open(PelorinSystem::kConsoleSystemKind));
    ASSERT_TRUE(peer.waitFor(">"));
    std::vector<std::string> seen;
    exec_->onTrace = [&](exec_test::ExecTestPelorin& system, const CMD_DATA& record) {
        if (record.index == 1) {
            peer.send("set abc def\n");
            // Waiting for the event holds the script at this record until the command is queued.
            // Without it the command could arrive after record 2 and the check there would fail by
            // chance.
            ASSERT_EQ(pf::WaitForSingleObject(system.consoleQueueEvent(), kConsoleTestPatience), pf::WAIT_OBJECT_0);
            EXPECT_TRUE(system.hasConsoleCommandWaiting());
        } else if (record.index == 2) {
            // It ran after record 1, before this one.
            EXPECT_FALSE(system.hasConsoleCommandWaiting());
            EXPECT_TRUE(peer.waitFor("  * abc\n  * def\n")) << peer.received();
            peer.send("get reg R5\n");
            ASSERT_EQ(pf::WaitForSingleObject(system.consoleQueueEvent(), kConsoleTestPatience), pf::WAIT_OBJECT_0);
        } else if (record.index == 3) {
            // The record index that register 5 held between records 2 and 3.
            EXPECT_TRUE(peer.waitFor("  * R5 = 2\n")) << peer.received();
        }
    };
    EXPECT_EQ(run("console"), 0);
}

TEST_F(ConsoleTest, CommandsRunInTheHitWait) {
    ConsolePeer peer;
    ASSERT_TRUE(open(PelorinSystem::kConsoleSystemKind));
    ASSERT_TRUE(peer.waitFor(">"));
    int calls = 0;
    // The first call stands for input interrupted by the console: it returns kResultExtraEvent
    // once the command is queued. The hit-wait then has to run the command and ask for input
    // again, and the second call ends it with a key.
    exec_->onHitInput = [&](int, int) {
        if (++calls == 1) {
            peer.send("set x y\n");
            EXPECT_EQ(pf::WaitForSingleObject(exec_->consoleQueueEvent(), kConsoleTestPatience), pf::WAIT_OBJECT_0);
            return FCLayerViewport::kResultExtraEvent;
        }
        EXPECT_FALSE(exec_->hasConsoleCommandWaiting());
        return 0x2000D;  // Return
    };
    onScenario([&] { exec_->hitwait(0, static_cast<pf::ULONG>(-1), false, 0, nullptr); });
    // Two calls show that the console's event did not end the wait; the key did.
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(peer.waitFor("  * x\n  * y\n"));
}

}  // namespace
