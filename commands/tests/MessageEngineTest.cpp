// The message engine over the real print and character managers of a
// headless main view: the print flags of a request, the name forms, the
// "＄Ｎ" replacement, the name-area swap, the hit-wait with scripted input on
// the fake clock (auto mode, skip, disabled keys, links, a title request),
// the message commands during a load replay, each line entering the history
// once as its MESSAGE ends, and the return to the title closing the window.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "adv/PE_PARAMS.h"
#include "adv/state/LocalHolder.h"
#include "commands/tests/CommandsTestSupport.h"
#include "foundation/Diagnostic.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinMessageParam.h"
#include "message/PelorinPrintManager.h"
#include "message/PrintLinkBlock.h"
#include "platform/kernel/Clock.h"
#include "platform/system/DesktopOpener.h"
#include "platform/testing/DebugCapture.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Keyboard.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCPrintArea.h"

using exec_test::ExecTestPelorin;

namespace {

constexpr int kMessageEngineCharacters = 8;
// The window of area 0 and its text and name rectangles (window-relative).
constexpr int kMessageEngineWindowY = 400;
// "＄Ｎ".
constexpr char kMessageEngineMark[] = "\x81\x90\x82\x6D";

CMD_DATA messageEngineRecord(int speaker, int number, int waitBits, pf::ULONG flags, const char* name,
                             const char* text) {
    CMD_DATA record;
    record.code = CMD_DATA::makeCode(PelorinSystem::kCmdMessage, 7, 3, 0);
    record.ints[0] = speaker;
    record.ints[1] = number;
    record.ints[2] = waitBits;
    record.ints[3] = static_cast<int>(flags);
    record.ints[4] = record.ints[5] = record.ints[6] = -1;
    record.strings[0] = name;
    record.strings[1] = text;
    return record;
}

class MessageEngine : public commands_test::CommandsFixture {
protected:
    MessageEngine() {
        onScenario([&] {
            characters()->create(exec_->view(), &exec_->asyncSubsystem(), kMessageEngineCharacters, 6, 24, 5, 2);
            for (int c = 0; c < kMessageEngineCharacters; ++c) {
                const std::string first = "Name" + std::to_string(c);
                characters()->chara(c)->create(c, 1, exec_.get());
                characters()->chara(c)->name("", first.c_str(), "", "");
            }
            PelorinMessageParam* area = exec_->prepareMessageArea(0);
            area->setFrame(0, 16, 0, kMessageEngineWindowY, 800, 200, 20, 40, 760, 140, 20, 4, 200, 30);
            exec_->messageFrame(0, 0, false, false);
            exec_->enterMessage(0, 0, PelorinSystem::kMessageFadeSlot);
        });
        exec_->onHitInput = [this](int timeout, int options) {
            timeouts_.push_back(timeout);
            options_.push_back(options);
            situations_.push_back(exec_->getSituation());
            if (inputs_.empty()) return whenEmpty_;
            const int input = inputs_.front();
            inputs_.pop_front();
            return input;
        };
        pf::clearOpenedAddresses();
    }
    ~MessageEngine() override { pf::clearKeyStates(); }

    PelorinPrintManager& printer() { return *PelorinPrintManager::of(*exec_); }
    std::string textRegister(int n) {
        std::string text;
        onScenario([&] { text = exec_->treg(n).getText(); });
        return text;
    }
    // MESSAGE carried out by the engine; false when the wait raised an
    // exception of the run.
    void message(CMD_DATA record, bool replay = false) {
        onScenario([&] {
            LocalHolder holder(*exec_, false);
            try {
                exec_->messageCommand(record, replay, holder);
            } catch (const ExitException&) {
                ADD_FAILURE() << "the message's wait asked to quit";
            }
        });
    }
    std::string nowName() {
        std::string text;
        onScenario([&] { text = printer().getNowMessage().name().getText(); });
        return text;
    }
    std::string nowText() {
        std::string text;
        onScenario([&] { text = printer().getNowMessage().message().getText(); });
        return text;
    }
    // hitwait with no time-out; its result, kMessageEngineQuit when the
    // script ran out and the wait asked to quit.
    static constexpr pf::ULONG kMessageEngineQuit = 0xFFFF;
    pf::ULONG wait(pf::ULONG timeout = static_cast<pf::ULONG>(-1)) {
        pf::ULONG result = 0;
        onScenario([&] {
            try {
                result = exec_->hitwait(0, timeout, false, 0, nullptr);
            } catch (const ExitException&) {
                result = kMessageEngineQuit;
            }
        });
        return result;
    }

    std::deque<int> inputs_;
    // What the reader does once the script has run out.
    int whenEmpty_ = FCLayerViewport::kResultBreak;
    std::vector<int> timeouts_;
    std::vector<int> options_;
    std::vector<int> situations_;
};

// The print flags P of printEngine over the real print manager: the
// message flags, the talker against the last one, the window kinds of the
// area, the print position at its start, local flag 6.
TEST_F(MessageEngine, PrintFlagsOfARequest) {
    struct Row {
        const char* what;
        pf::ULONG flags;
        pf::ULONG sayFlags;
        int talker;
        int kind;       // the area's window kind
        bool printed;   // the print position has left its start
        bool keepFlag;  // local flag 6
        pf::ULONG expected;
    };
    const Row rows[] = {
        {"plain", 0, 1, 3, 0, true, false, 0x01},
        {"bit 0, kind 0: clear", 0x1, 1, 3, 0, true, false, 0x0B},
        {"bit 0, kind 1, same talker", 0x1, 1, 3, 1, true, false, 0x09},
        {"bit 0, kind 1, talker change", 0x1, 1, 4, 1, true, false, 0x0D},
        {"bit 0, kind 2", 0x1, 1, 3, 2, true, false, 0x0D},
        {"bit 0, kind 2 at the start", 0x1, 1, 3, 2, false, false, 0x09},
        {"bit 0, kind 3", 0x1, 1, 3, 3, true, false, 0x0B},
        {"bit 1, same talker", 0x2, 1, 3, 0, true, false, 0x05},
        {"bit 1, talker change", 0x2, 1, 5, 0, true, false, 0x0D},
        {"bit 1 at the start", 0x2, 1, 3, 0, false, false, 0x01},
        {"bits 0 and 1", 0x3, 1, 3, 0, true, false, 0x0F},
        {"bit 3: replay", 0x8, 1, 3, 0, true, false, 0x41},
        {"bit 5: voice, no wait", 0x20, 0, 3, 0, true, false, 0x10},
        {"bit 27 with wait", 0x8000000, 1, 3, 0, true, false, 0x21},
        {"bit 27 without wait", 0x8000000, 0, 3, 0, true, false, 0x20},
        {"local flag 6 with wait", 0, 1, 3, 0, true, true, 0x21},
        {"local flag 6 without wait", 0, 0, 3, 0, true, true, 0x00},
        {"bit 29", 0x20000000, 1, 3, 0, true, false, 0x101},
        {"bit 31", 0x80000000, 1, 3, 0, true, false, 0x181},
        {"bits 31 and 30", 0xC0000000, 1, 3, 0, true, false, 0x81},
    };
    for (const Row& row : rows) {
        pf::ULONG p = 0;
        onScenario([&] {
            exec_->currentMessageArea()->setMode(row.kind);
            exec_->setLocalFlag(6, row.keepFlag, false);
            exec_->setPrevTalker(3, 0);
            printer().clear2(0, 0);
            if (row.printed) printer().printEx(-1, -1, nullptr, "abc", 0, 0, nullptr);
            PE_PARAMS params;
            params.talker = row.talker;
            params.flags = row.flags;
            params.sayFlags = row.sayFlags;
            p = exec_->messagePrintFlags(params);
        });
        EXPECT_EQ(p, row.expected) << row.what;
    }
}

// The four name forms, "$dummy$" and "$noname$": the history entry the
// print manager records tells the name and text printed.
TEST_F(MessageEngine, NameForms) {
    struct Row {
        const char* what;
        int speaker;
        const char* name;
        std::string expectedName;
        std::string expectedText;
    };
    const Row rows[] = {
        {"the character's own name", 3, "*", "Name3", "hello"},
        {"a name of the script", 4, "Guest", "Guest", "hello"},
        {"speaker 1 has no name", 1, "Guest", "", "hello"},
        {"speaker 0 without a name", 0, "*", "", "hello"},
        {"$noname$", 5, "$noname$", "", "hello"},
    };
    for (const Row& row : rows) {
        message(messageEngineRecord(row.speaker, 10, 0, 0x1, row.name, "hello"));
        EXPECT_EQ(nowName(), row.expectedName) << row.what;
        EXPECT_EQ(nowText(), row.expectedText) << row.what;
    }
    // "$dummy$" clears the window and prints nothing, as talker 1.
    message(messageEngineRecord(6, 10, 0, 0x1, "$dummy$", "hello"));
    int talker = 0;
    bool empty = false;
    onScenario([&] {
        talker = exec_->getLastMessageTalker();
        empty = printer().isFirstPrint();
    });
    EXPECT_EQ(talker, 1);
    EXPECT_TRUE(empty);
}

// A named message in a window whose area has a name area of its own shows
// the name there only: its text starts where a message without a name
// starts, not a line lower under the name printed once more.
TEST_F(MessageEngine, ANameAreaTakesTheNameAlone) {
    const auto textEnd = [this] {
        FCPoint at;
        onScenario([&] { at = printer().getPrintAreaPtr()->getPosition(); });
        return at;
    };
    bool nameArea = false;
    onScenario([&] { nameArea = printer().hasNameArea(); });
    ASSERT_TRUE(nameArea);
    message(messageEngineRecord(0, 10, 0, 0x1, "*", "hello"));
    const FCPoint unnamed = textEnd();
    message(messageEngineRecord(3, 11, 0, 0x1, "*", "hello"));
    EXPECT_EQ(nowName(), "Name3");
    EXPECT_EQ(textEnd().y, unnamed.y);
    EXPECT_EQ(textEnd().x, unnamed.x);
}

// "＄Ｎ" with message flag 31 takes the named character's name in the text
// and in a shown name; a long name makes a text far beyond any fixed
// buffer, printed whole.
TEST_F(MessageEngine, ReplaceMarkIsNeverCut) {
    const std::string longName(3000, 'n');
    // The long text fills pages: the print manager's page waits reach the
    // hit-wait through the "hit" object, and the reader presses Return.
    whenEmpty_ = 0x2000D;
    onScenario([&] {
        characters()->chara(7)->name("", longName.c_str(), "", "");
        exec_->setReplaceNameCharacter(7);
    });
    const std::string text = std::string("<") + kMessageEngineMark + kMessageEngineMark + ">";
    message(messageEngineRecord(3, 11, 0, 0x80000001, (std::string("Mr ") + kMessageEngineMark).c_str(),
                                text.c_str()));
    EXPECT_TRUE(nowText() == "<" + longName + longName + ">") << nowText().size();
    EXPECT_TRUE(nowName() == "Mr " + longName) << nowName().size();
    EXPECT_FALSE(timeouts_.empty()) << "no page wait";
    // Without flag 31 the mark stays; a mark's bytes inside a double-byte
    // character are not a mark.
    const std::string inside = "\x88\x81\x90\x82\x6D";
    message(messageEngineRecord(3, 12, 0, 0x1, "*", inside.c_str()));
    EXPECT_EQ(nowText(), inside);
    message(messageEngineRecord(3, 12, 0, 0x80000001, "*", inside.c_str()));
    EXPECT_EQ(nowText(), inside);
}

// The name area's picture goes into the window layer when the message
// shows a name and is cleared when it does not; "$noname$" counts as a
// change.
TEST_F(MessageEngine, NameAreaSwap) {
    const FCRect rect(10, 4, 40, 20);
    onScenario([&] {
        PelorinSystem::IntelligentNameAreaData& data = exec_->prepareINAreaData(0);
        data.area = rect;
        data.image = std::make_unique<FCVSurface>();
        data.image->create(rect.getWidth(), rect.getHeight(), 8);
        data.image->fill(5);
        exec_->view()->getLayerSurface(PelorinSystem::kLayerMessageWindow)->surface8()->fill(9);
    });
    const auto pixel = [&] {
        pf::DWORD value = 0;
        onScenario([&] {
            value = exec_->view()->getLayerSurface(PelorinSystem::kLayerMessageWindow)->getPixel(20, 10);
        });
        return value;
    };
    message(messageEngineRecord(3, 1, 0, 0x1, "*", "a"));
    EXPECT_EQ(pixel(), 5u) << "a named speaker";
    message(messageEngineRecord(3, 1, 0, 0x1, "$noname$", "b"));
    EXPECT_EQ(pixel(), 0u) << "$noname$ hides the name";
    message(messageEngineRecord(3, 1, 0, 0x1, "*", "c"));
    EXPECT_EQ(pixel(), 5u) << "from $noname$ back to the name";
    message(messageEngineRecord(1, 1, 0, 0x1, "*", "d"));
    EXPECT_EQ(pixel(), 0u) << "a speaker without a name";
    onScenario([&] { exec_->view()->getLayerSurface(PelorinSystem::kLayerMessageWindow)->surface8()->fill(9); });
    message(messageEngineRecord(2, 1, 0, 0x1, "*", "e"));
    EXPECT_EQ(pixel(), 9u) << "no change of the name state: nothing drawn";
}

// Auto mode: a 20-byte text without a voice waits max(register 13, 20 x
// register 12); a negative register 12 has no time-out; the voice's end
// ends the wait 200 ms later.
TEST_F(MessageEngine, AutoModeTimeOuts) {
    struct Row {
        int charWait;
        int minWait;
        int expected;
    };
    const Row rows[] = {{10, 150, 200}, {10, 500, 500}, {-1, 150, -1}};
    for (const Row& row : rows) {
        timeouts_.clear();
        onScenario([&] {
            exec_->setAutoMessage(1, true);
            exec_->sreg(UxAdvSystem::kRegCharWait, row.charWait);
            exec_->sreg(UxAdvSystem::kRegMinWait, row.minWait);
        });
        inputs_ = {FCLayerViewport::kResultTimeout};
        message(messageEngineRecord(3, 1, 1, 0, "*", "01234567890123456789"));
        ASSERT_EQ(timeouts_.size(), 1u);
        EXPECT_EQ(timeouts_[0], row.expected) << row.charWait << " " << row.minWait;
    }
    inputs_ = {0x30002};
    const pf::DWORD before = pf::timeGetTime();
    EXPECT_EQ(wait(), 0u);
    EXPECT_EQ(pf::timeGetTime() - before, 200u) << "the voice's end, then 200 ms";
    EXPECT_TRUE(inputs_.empty());
}

// While skipping the wait ends at once with 258; a click inside the game
// leaves the skip and the wait then waits for the reader.
TEST_F(MessageEngine, SkipPassesTheWait) {
    onScenario([&] { exec_->setUISkip(true); });
    inputs_ = {FCLayerViewport::kResultTimeout};
    EXPECT_EQ(wait(), PelorinSystem::kHitwaitSkipped);
    EXPECT_EQ(timeouts_, std::vector<int>{1});

    timeouts_.clear();
    // A new system object's skip exit starts latched: its first look at
    // the keys, before the click, only clears the latch.
    bool stopped = true;
    onScenario([&] { stopped = exec_->checkExitSkip(false); });
    EXPECT_FALSE(stopped);
    pf::setKeyState(pf::VK_LBUTTON, true);
    pf::POINT point{40, 30};
    pf::ClientToScreen(viewport().getHwnd(), &point);
    pf::SetCursorPos(point.x, point.y);
    inputs_ = {FCLayerViewport::kResultTimeout, 0x2000D};
    EXPECT_EQ(wait(), 0u);
    EXPECT_EQ(timeouts_, (std::vector<int>{1, -1}));
    bool skipping = true;
    onScenario([&] { skipping = exec_->isDoSkip(); });
    EXPECT_FALSE(skipping);
}

// The pointer leaving every item (an answer's panel gone under it, the
// hover of item -1) does not end the wait: only the key after it does.
TEST_F(MessageEngine, LeavingEveryItemIsNoClick) {
    inputs_ = {FCLayerViewport::kResultHover - 1, 0x2000D};
    EXPECT_EQ(wait(), 0u);
    EXPECT_TRUE(inputs_.empty());
}

// With the keys disabled the wheel, the right button and other keys do
// nothing; each of the six keys ends the wait.
TEST_F(MessageEngine, DisabledKeys) {
    onScenario([&] { exec_->enterDisableKey(); });
    for (int key : {13, 27, 32, 34, 88, 90}) {
        inputs_ = {0x20041, 0x80001, FCLayerViewport::kResultRightClick, 0x20000 | key};
        EXPECT_EQ(wait(), 0u) << key;
        EXPECT_TRUE(inputs_.empty()) << key;
    }
    onScenario([&] { exec_->leaveDisableKey(); });
    inputs_ = {0x20041, 0x20020};
    EXPECT_EQ(wait(), 0u);
    EXPECT_TRUE(inputs_.empty()) << "Space advances, A does not";
}

// Links under the pointer: type 0 stores its jump and ends the wait; type 2
// asks the script's question 4 before a web address goes to the opener
// (this script defines none: nothing is opened) and goes on waiting; any
// other address is refused.
TEST_F(MessageEngine, LinksOfTheMessage) {
    const auto addLink = [&](int type, const char* target) {
        onScenario([&] {
            auto* link = new PrintLinkBlock;
            link->type = type;
            link->id = 7;
            link->target = target;
            link->rect1.set(-1000, -1000, 1000, 1000);
            printer().appendPlbList(link);
        });
    };
    addLink(0, "12");
    inputs_ = {0x0101};
    EXPECT_EQ(wait(), 0u);
    int jump = 0;
    onScenario([&] { jump = exec_->getLinkJump(); });
    EXPECT_EQ(jump, 12);
    EXPECT_EQ(textRegister(PelorinSystem::kTregLink), "7;0;-1000;-1000;1000;1000;12");

    addLink(2, "https://example.org/a");
    inputs_ = {0x0101, 0x2000D};
    EXPECT_EQ(wait(), 0u);
    EXPECT_TRUE(inputs_.empty()) << "the wait went on after the link";
    EXPECT_TRUE(pf::openedAddresses().empty()) << "no question 4 to agree to";

    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "C:\\Windows\\notepad.exe"}) {
        pf::clearOpenedAddresses();
        addLink(2, refused);
        inputs_ = {0x0101, 0x2000D};
        EXPECT_EQ(wait(), 0u);
        EXPECT_TRUE(pf::openedAddresses().empty()) << refused;
    }
}

// A title request from a delayed action raises TitleException; the
// situation code and the wait mark are put back on the way out.
TEST_F(MessageEngine, TitleRequestRestoresTheSituation) {
    exec_->onAction = [](exec_test::ExecTestPelorin&, int id) {
        return id == 5 ? PelorinSystem::kActionTitle : PelorinSystem::kActionNothing;
    };
    onScenario([&] { exec_->setDelayAction(5, 0, 0, 0, 0, nullptr); });
    inputs_ = {FCLayerViewport::kResultTimeout};
    bool title = false;
    onScenario([&] {
        try {
            exec_->hitwait(0, static_cast<pf::ULONG>(-1), false, 0, nullptr);
        } catch (const TitleException&) {
            title = true;
        }
    });
    EXPECT_TRUE(title);
    EXPECT_EQ(situations_, std::vector<int>{PelorinSystem::kSituationHitwait});
    int situation = -1;
    bool marked = true;
    onScenario([&] {
        situation = exec_->getSituation();
        marked = printer().isEnter();
    });
    EXPECT_EQ(situation, 0);
    EXPECT_FALSE(marked);
}

// During a load replay RETMESSAGE does nothing, CLEARMESSAGE clears at once
// and MESSAGE prints without waiting.
TEST_F(MessageEngine, LoadReplay) {
    onScenario([&] {
        exec_->setLoadIndex(3);
        printer().printEx(-1, -1, nullptr, "abc", 0, 0, nullptr);
    });
    const auto position = [&] {
        FCPoint at;
        onScenario([&] { at = printer().getPrintAreaPtr()->getPosition(); });
        return at;
    };
    const FCPoint before = position();
    CMD_DATA ret;
    ret.code = CMD_DATA::makeCode(29, 0, 1, 1);
    ret.strings[0] = "1";
    CMD_DATA clear;
    clear.code = CMD_DATA::makeCode(30, 2, 0, 1);
    clear.ints[0] = 0;
    clear.ints[1] = 5000;
    bool atStart = false;
    onScenario([&] {
        LocalHolder holder(*exec_, false);
        LocalPosCorrector corrector;
        exec_->cmdRetMessage(ret, holder, corrector, nullptr);
    });
    EXPECT_EQ(position().x, before.x);
    EXPECT_EQ(position().y, before.y);
    onScenario([&] {
        LocalHolder holder(*exec_, false);
        LocalPosCorrector corrector;
        exec_->cmdClearMessage(clear, holder, corrector, nullptr);
        atStart = printer().isFirstPrint();
    });
    EXPECT_TRUE(atStart);
    message(messageEngineRecord(3, 2, 1, 0, "*", "replayed"), true);
    EXPECT_TRUE(timeouts_.empty()) << "no wait during the replay";
    EXPECT_EQ(nowText(), "replayed");

    // Outside the replay the line break moves the print position.
    const FCPoint printed = position();
    onScenario([&] {
        exec_->clearLoadIndex();
        LocalHolder holder(*exec_, false);
        LocalPosCorrector corrector;
        exec_->cmdRetMessage(ret, holder, corrector, nullptr);
    });
    EXPECT_TRUE(position().x != printed.x || position().y != printed.y);
}

// A MESSAGE whose speaker no CREATECHARACTER made, or who lies beyond the
// characters, prints nothing and the script goes on; the debug trace says
// so for each, naming the record, and a debug run once on stderr. Neither
// says a thing in a plain run.
TEST_F(MessageEngine, ASkippedSpeakerIsSaid) {
    onScenario([&] {
        characters()->create(exec_->view(), &exec_->asyncSubsystem(), kMessageEngineCharacters, 6, 24, 5, 2);
        characters()->chara(3)->create(3, 1, exec_.get());
        characters()->chara(3)->name("", "Name3", "", "");
    });
    const auto skipped = [&](int speaker, int index) {
        CMD_DATA record = messageEngineRecord(speaker, 10, 0, 0x1, "*", "\x82\xA0 lost");
        record.index = index;
        message(record);
    };
    struct Run {
        const char* what;
        bool debugRun;
        std::uint32_t debugMode;
        std::vector<std::string> trace;
        std::string stderrStart;
        std::string stderrReason;
    };
    const Run runs[] = {
        {"a plain run", false, 0, {}, "", ""},
        {"a debug run with the trace on", true, 1,
         {"[0012] MESSAGE skipped, no character 5 (, record 12)\n",
          "[0013] MESSAGE skipped, no character 20 (, record 13)\n"},
         ", record 12: MESSAGE \"\u3042 lost\" skipped: ",
         "character 5 was not made by CREATECHARACTER before it; further skipped messages show in the debug trace only\n"},
    };
    for (const Run& run : runs) {
        onScenario([&] {
            exec_->setDebugRun(run.debugRun);
            exec_->liteSetDebugMode(run.debugMode);
        });
        message(messageEngineRecord(3, 9, 0, 0x1, "*", "before"));
        std::vector<std::string> trace;
        {
            platform::testing::DebugCapture capture;
            ::testing::internal::CaptureStderr();
            skipped(5, 12);
            skipped(kMessageEngineCharacters + 12, 13);
            const std::string said = ::testing::internal::GetCapturedStderr();
            trace = capture.lines();
            EXPECT_EQ(said, run.stderrStart + run.stderrReason) << run.what;
        }
        EXPECT_EQ(trace, run.trace) << run.what;
        EXPECT_EQ(nowText(), "before") << run.what << ": a skipped message prints nothing";
        message(messageEngineRecord(3, 11, 0, 0x1, "*", "after"));
        EXPECT_EQ(nowText(), "after") << run.what << ": the script goes on";
    }
    onScenario([&] { exec_->liteSetDebugMode(0); });
}

}  // namespace

namespace {

// The in-window history: older and newer entries by key until Escape, and
// history mode left when the run is asked to quit meanwhile.
TEST_F(MessageEngine, HistoryViewerLeaves) {
    message(messageEngineRecord(3, 1, 0, 0x1, "*", "first"));
    message(messageEngineRecord(3, 2, 0, 0x1, "*", "second"));
    inputs_ = {0x20000 | pf::VK_UP, 0x20000 | pf::VK_ESCAPE};
    bool inHistory = true;
    onScenario([&] {
        exec_->history();
        inHistory = printer().isEnterHistory();
    });
    EXPECT_FALSE(inHistory);
    EXPECT_TRUE(inputs_.empty());
    EXPECT_EQ(options_, (std::vector<int>{13, 13}));

    bool quit = false;
    onScenario([&] {
        try {
            exec_->history();
        } catch (const ExitException&) {
            quit = true;
        }
        inHistory = printer().isEnterHistory();
    });
    EXPECT_TRUE(quit);
    EXPECT_FALSE(inHistory);
}

// The executor hands each line to the history when its MESSAGE ends: the
// last line of a run is there after TERMINATE. A key or link that calls a
// block during a message's wait makes the message run again after the
// return; the line enters the history then, once.
TEST_F(MessageEngine, EachLineEntersTheHistoryOnceWhenItsMessageEnds) {
    assemble("lines",
             "BLOCK 1 0\n"
             "MESSAGE 3 1 1 1 -1 -1 -1 | \"*\" \"A\" \"\"\n"  // 1: calls 50 in its wait
             "MESSAGE 3 2 1 1 -1 -1 -1 | \"*\" \"B\" \"\"\n"  // 2
             "TERMINATE\n"
             "BLOCK 50 0\n"
             "MESSAGE 4 3 1 1 -1 -1 -1 | \"*\" \"C\" \"\"\n"
             "RETURN\n");
    onScenario([&] { printer().historyData().create(8, false); });
    whenEmpty_ = 0x20000 | pf::VK_RETURN;
    exec_->realMessages = true;
    bool called = false;
    exec_->onInline = [&](ExecTestPelorin& system, const CMD_DATA& record) {
        if (record.index != 1 || called) return;
        called = true;
        system.requestCallActionBranch(50);
    };
    run("lines");
    std::vector<std::string> ring;
    bool pending = true;
    onScenario([&] {
        for (int i = 0; i < printer().numberOfItem(); ++i)
            if (const MessageContainer* entry = printer().historyData().getAt(i))
                ring.push_back(entry->message().getText());
        pending = printer().isExistDelayHistoryData();
    });
    EXPECT_EQ(ring, (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_FALSE(pending);
}

// Back to the title: the chapter's message window closes and its text is
// cleared, whatever the window's count, as at a new start.
TEST_F(MessageEngine, BackToTheTitleLeavesNoMessageWindow) {
    assemble("title", "COMMENT\n");
    onScenario([&] { exec_->enterMessage(0, 0, PelorinSystem::kMessageFadeSlot); });
    message(messageEngineRecord(3, 1, 0, 0x1, "*", "the last line"));
    const auto windowShown = [&] {
        FCLock hold(viewport().getViewportLock());
        return viewport().isLayerInUse(PelorinSystem::kLayerMessageWindow) &&
               viewport().getLayer(PelorinSystem::kLayerMessageWindow)->isVisible();
    };
    bool open = false;
    bool cleared = true;
    onScenario([&] {
        open = exec_->isEnterMessage();
        cleared = printer().isFirstPrint();
    });
    ASSERT_TRUE(open);
    ASSERT_TRUE(windowShown());
    ASSERT_FALSE(cleared);
    onScenario([&] {
        exec_->exceptionEntry(1);
        open = exec_->isEnterMessage();
        cleared = printer().isFirstPrint();
    });
    EXPECT_FALSE(open);
    EXPECT_FALSE(windowShown());
    EXPECT_TRUE(cleared);
}

// The system's history colours (0x00BBGGRR) show the entries while the
// viewer runs; the message's own colours come back when it ends.
TEST_F(MessageEngine, HistoryViewerShowsItsOwnColours) {
    message(messageEngineRecord(3, 1, 0, 0x1, "*", "first"));
    pf::DWORD before = 0;
    pf::DWORD during = 0;
    pf::DWORD after = 0;
    onScenario([&] {
        before = printer().prop().textColour;
        exec_->setHistoryColor(0x000000FF, false);
    });
    exec_->onHitInput = [&](int, int) {
        during = printer().prop().textColour;
        return 0x20000 | pf::VK_ESCAPE;
    };
    onScenario([&] {
        exec_->history();
        after = printer().prop().textColour;
    });
    EXPECT_EQ(during, 0x00FF0000u) << "red, as the print's own colours keep it";
    EXPECT_EQ(after, before);
}

}  // namespace

namespace {

// A pointer move over a link shows the highlight on layer 142, the next
// move takes it away, and the end of the wait releases it.
TEST_F(MessageEngine, LinkHighlight) {
    onScenario([&] {
        auto* link = new PrintLinkBlock;
        link->type = 2;
        link->target = "https://example.org/";
        link->rect1.set(0, 0, 100, 20);
        printer().appendPlbList(link);
    });
    pf::POINT point{50, 450};
    pf::ClientToScreen(viewport().getHwnd(), &point);
    pf::SetCursorPos(point.x, point.y);
    std::vector<bool> shown;
    exec_->onHitInput = [&](int, int) {
        shown.push_back(viewport().isLayerInUse(PelorinSystem::kLayerLinkHighlight));
        return shown.size() < 4 ? FCLayerViewport::kResultHover : 0x2000D;
    };
    EXPECT_EQ(wait(), 0u);
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false, true}));
    EXPECT_FALSE(viewport().isLayerInUse(PelorinSystem::kLayerLinkHighlight));
}

// The dramatic HTML recording hears every message with its voice number
// and speaker: the character's own name, or the script's.
std::vector<std::string> messageEngineHtmlLines;

class MessageEngineHtml : public SystemServices::DramaticHtml {
public:
    bool create(const char*) override { return true; }
    bool writeCss() override { return true; }
    void enterHtml(const char*) override {}
    bool getImageFilename(FCString&, const char*, int) override { return false; }
    void htmlCgBlock() override {}
    void htmlCmdChange(const char*) override {}
    void htmlCmdMessage(int voiceId, const char* name, const char* message) override {
        messageEngineHtmlLines.push_back(std::to_string(voiceId) + "|" + name + "|" + message);
    }
    void leaveHtml() override {}
    bool writeHtml() override { return false; }
};

std::unique_ptr<SystemServices::DramaticHtml> makeMessageEngineHtml() {
    return std::make_unique<MessageEngineHtml>();
}

TEST_F(MessageEngine, TheRecordingHearsEachMessage) {
    const SystemServices::DramaticHtmlMaker before = SystemServices::installDramaticHtmlMaker(&makeMessageEngineHtml);
    messageEngineHtmlLines.clear();
    onScenario([&] { EXPECT_TRUE(exec_->rdhCreate("rec", false)); });
    message(messageEngineRecord(3, 10, 0, 0x1, "*", "hi <b>"));
    message(messageEngineRecord(4, 11, 0, 0x1, "Guest", "x"));
    onScenario([&] { exec_->setRdhPause(true); });
    message(messageEngineRecord(4, 12, 0, 0x1, "Guest", "paused"));
    SystemServices::installDramaticHtmlMaker(before);
    EXPECT_EQ(messageEngineHtmlLines, (std::vector<std::string>{"10|Name3|hi <b>", "11|Guest|x"}));
}

}  // namespace
