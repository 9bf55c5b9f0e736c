// The script flow actions as a scenario meets them: assembled by kbqtool
// and run by the executor, whose MESSAGE prints and waits for the reader
// (the reader scripted): the delayed action runs in the next wait, a block
// call asked for from the script or from the wait runs that block, and a
// text for the frame window goes there or, refused, to the debugger.
#include "actions/ScriptFlowActions.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "actions/ActionsStartup.h"
#include "adv/AdvServices.h"
#include "host/FCUlvex.h"
#include "message/MessageStartup.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"
#include "message/PelorinMessageParam.h"
#include "platform/testing/DebugCapture.h"
#include "platform/testing/TestWindow.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/WindowMessages.h"
#include "system/SystemServices.h"
#include "system/tests/PelorinExecTestSupport.h"
#include "viewport/FCLayerViewport.h"

namespace {

using exec_test::Step;

// The action the delayed action names, noted instead of run.
constexpr int kFlowNotedAction = 5;
constexpr int kFlowSpeakers = 4;
// The reader's Return, which ends a wait, and a pointer leaving every
// item, which does nothing (after either the delayed action runs, and its
// answer decides).
constexpr int kFlowReturnKey = 0x20000 | pf::VK_RETURN;
constexpr int kFlowNoInput = FCLayerViewport::kResultHover - 1;

// The executor's test system whose MESSAGE is the engine's own: printed
// into window 0 and waited for.
class FlowWaitPelorin : public exec_test::ExecTestPelorin {
public:
    using ExecTestPelorin::ExecTestPelorin;
    struct Noted {
        int flags, p0, p1, p2, p3;
        std::string s0;
    };
    std::vector<Noted> noted;
    int action(int id, pf::ULONG flags, int a, int b, int c, int d, const char* text, int* out,
               PelorinSelectView* view, LocalHolder* holder) override {
        if (id != kFlowNotedAction) return ExecTestPelorin::action(id, flags, a, b, c, d, text, out, view, holder);
        noted.push_back({static_cast<int>(flags), a, b, c, d, text != nullptr ? text : "(null)"});
        return kActionNothing;
    }

protected:
    void cmdMessage(CMD_DATA& record, bool replay, LocalHolder& holder, LocalPosCorrector& corrector,
                    SelectItemManager* const manager) override {
        ExecTestPelorin::cmdMessage(record, replay, holder, corrector, manager);
        PelorinSystem::cmdMessage(record, replay, holder, corrector, manager);
    }
};

class ScriptFlowWaitTest : public exec_test::ExecFixture {
protected:
    ScriptFlowWaitTest()
        : previousCharacters_(AdvServices::installCharacterManagerMaker(nullptr)),
          previousPrint_(AdvServices::installPrintManagerMaker(nullptr)),
          previousRows_(SystemServices::installActionRows(nullptr)) {
        MessageStartup::install();
        ActionsStartup::install();
        startHandTicked<FlowWaitPelorin>(1000);
        onScenario([&] {
            PelorinCharacterManager& characters = *PelorinCharacterManager::of(exec_.get());
            characters.create(exec_->view(), &exec_->asyncSubsystem(), kFlowSpeakers, 6, 24, 5, 2);
            for (int c = 0; c < kFlowSpeakers; ++c) characters.chara(c)->create(c, 1, exec_.get());
            exec_->prepareMessageArea(0)->setFrame(0, 16, 0, 400, 800, 200, 20, 40, 760, 140, 20, 4, 200, 30);
            exec_->messageFrame(0, 0, false, false);
        });
        exec_->onHitInput = [this](int, int) {
            ++waits_;
            if (inputs_.empty()) return kFlowReturnKey;
            const int input = inputs_.front();
            inputs_.pop_front();
            return input;
        };
    }
    ~ScriptFlowWaitTest() override {
        onScenario([&] { exec_.reset(); });
        manager_->getHostBlock().frameWindow = nullptr;
        SystemServices::installActionRows(previousRows_);
        AdvServices::installPrintManagerMaker(previousPrint_);
        AdvServices::installCharacterManagerMaker(previousCharacters_);
    }
    FlowWaitPelorin& sys() { return static_cast<FlowWaitPelorin&>(*exec_); }
    // A message of speaker 3 that waits for the reader.
    static std::string message(const char* text) {
        return std::string("MESSAGE 3 1 1 1 -1 -1 -1 | \"*\" \"") + text + "\" \"\"\n";
    }
    // The steps' kinds and record indices, as "T8 M4 ...".
    std::string trail() {
        std::string text;
        for (const Step& step : exec_->steps) text += std::string(1, step.what) + std::to_string(step.index) + " ";
        return text;
    }

    AdvServices::CharacterManagerMaker previousCharacters_;
    AdvServices::PrintManagerMaker previousPrint_;
    SystemServices::ActionRows previousRows_;
    // The reader's inputs, Return once they have run out; how often it
    // was asked.
    std::deque<int> inputs_;
    int waits_ = 0;
};

// 051 leaves an action for the next message wait, which runs it once,
// after the reader's first input, with the delayed values and 0 in the
// fourth; p0 -2 keeps what is set.
TEST_F(ScriptFlowWaitTest, TheDelayedActionRunsOnceInTheNextWait) {
    assemble("delayed", "BLOCK 0 0\n"
                        "ACTION | \"51,-1,5,1,2,3,text\"\n"
                        "ACTION | \"51,-1,-2,0,0,0,*\"\n" +
                            message("first") + message("second") + "TERMINATE\n");
    inputs_ = {kFlowNoInput};
    run("delayed");
    ASSERT_EQ(sys().noted.size(), 1u) << "once, in the first wait";
    const FlowWaitPelorin::Noted& call = sys().noted[0];
    EXPECT_EQ((std::vector<int>{call.flags, call.p0, call.p1, call.p2, call.p3}), (std::vector<int>{1, 1, 2, 3, 0}))
        << "in the message wait's context";
    EXPECT_EQ(call.s0, "text");
    EXPECT_EQ(waits_, 3) << "nothing done: the reader ends the first wait, then the second";
    onScenario([&] { EXPECT_FALSE(exec_->isExistDelayAction()); });
}

// 051 with 90: the wait ends by the delayed action, after the reader's
// first input that did nothing.
TEST_F(ScriptFlowWaitTest, ADelayedAdvanceEndsTheWait) {
    assemble("advance", "BLOCK 0 0\nACTION | \"51,-1,90,0,0,0,*\"\n" + message("first") + "TERMINATE\n");
    inputs_ = {kFlowNoInput};
    run("advance");
    EXPECT_EQ(waits_, 1);
}

// 056 asks for a call of block 12 from the script's ACTION and from a
// wait's delayed action; either way block 12 runs and the run comes back.
TEST_F(ScriptFlowWaitTest, ABlockCallRunsThatBlock) {
    assemble("call", "BLOCK 0 0\n"
                     "ACTION | \"56,-1,12,0,0,0,*\"\n"
                     "COMMENT\n"
                     "ACTION | \"51,-1,56,12,0,0,*\"\n" +
                         message("wait") +
                         "COMMENT\n"
                         "TERMINATE\n"
                         "BLOCK 12 0\n"
                         "COMMENT\n"
                         "RETURN\n");
    run("call");
    // Records: 2 the first COMMENT, 4 the MESSAGE, 5 the last COMMENT, 8
    // block 12's. The message runs again once the call has returned.
    EXPECT_EQ(trail(), "T8 T2 M4 T8 M4 T5 ");
}

// 096 hands the text to the frame window from the wait; a frame that
// refuses it sends message 16 to the debugger instead.
TEST_F(ScriptFlowWaitTest, TheFrameTextFromAWait) {
    std::vector<std::string> texts;
    int answer = 1;
    platform::testing::TestWindow frame(
        pf::WS_OVERLAPPEDWINDOW, pf::RECT{0, 0, 100, 100}, nullptr,
        [&](pf::HWND, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) -> std::optional<pf::LRESULT> {
            if (message != PelorinSystem::kTolmaqMessage || wParam != ScriptFlowActions::kTolmaqText)
                return std::nullopt;
            texts.push_back(reinterpret_cast<const char*>(lParam));
            return answer;
        });
    manager_->getHostBlock().frameWindow = frame.handle();
    assemble("text", "BLOCK 0 0\nACTION | \"51,-1,96,0,0,0,hello\"\n" + message("first") + "TERMINATE\n");
    platform::testing::DebugCapture capture;
    run("text");
    EXPECT_EQ(texts, (std::vector<std::string>{"hello"}));
    EXPECT_TRUE(capture.lines().empty());
    answer = 0;
    run("text");
    EXPECT_EQ(texts.size(), 2u);
    EXPECT_EQ(capture.lines().size(), 1u) << "refused: message 16";
}

}  // namespace
