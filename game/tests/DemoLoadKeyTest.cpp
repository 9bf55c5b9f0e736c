// The load screen opened by its key (L) while the demo waits in a message:
// a save made there with S, one message played on, then L and a click on
// that save take the game back to the saved message and block.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/tests/DemoGameFixture.h"
#include "platform/kernel/Clock.h"

namespace {

using namespace demo_game;

// How much of the fake clock a step with a once-only input may wait for
// input before the player ends the game: the step is not reached.
constexpr pf::DWORD kStepBudget = 120000;

// `point`, with the game ended once the game has waited for input for
// kStepBudget of the clock without reaching it (it would otherwise wait for
// ever for input that does not come). The budget runs only while the game
// waits: the clock moves on while it works (a save and its sound), and on
// a loaded machine that work may take a long stretch of it.
std::function<bool()> withinBudget(std::function<bool()> point) {
    return [point = std::move(point), since = pf::DWORD{0}, started = false]() mutable {
        if (point()) return true;
        if (!DemoPlayer::waiting()) {
            started = false;
            return false;
        }
        if (!started) since = pf::timeGetTime();
        started = true;
        if (pf::timeGetTime() - since >= kStepBudget) {
            if (FCUlvex* owner = FCUlvex::instance()) owner->requestQuit();
        }
        return false;
    };
}

// What the game showed when the save was made, one message on, and after
// the load.
struct Seen {
    std::atomic<int> savedBlock{-1};
    std::atomic<int> nextMessage{-1};
    std::atomic<int> block{-1};
    std::atomic<int> message{-1};
};

TEST_F(DemoGame, TheLoadKeysScreenLoadsTheClickedSave) {
    constexpr int kSlotX = kDemoLoadSlotLeft + kDemoLoadSlotWidth / 2;
    constexpr int kSlotY = kDemoLoadSlotTop + kDemoLoadSlotHeight / 2;
    const std::string u0 = drive_.host() + "/data/vantrel/VantrelDemo/userdata/u0";
    Seen seen;
    std::vector<DemoPlayer::Step> steps = demoToFirstMessage();
    steps.push_back({"S", demoKeyOnce('S'), [&seen] {
                         if (!demoSaveScreenShown()) return false;
                         seen.savedBlock = demoBlock();
                         return true;
                     }});
    steps.push_back({"the save screen's first slot", demoClickOnce(kDemoSaveSlotX, kDemoSaveSlotY),
                     withinBudget([u0] { return std::filesystem::exists(u0); })});
    steps.push_back({"Esc", [](DemoPlayer& p) { p.key(kDemoKeyEscape); },
                     [] { return demoClosed(kDemoSaveLayer)() && demoWaitingIn(kDemoFirstMessage); }});
    steps.push_back({"the next message", [](DemoPlayer& p) { p.click(kDemoMessageX, kDemoMessageY); },
                     [&seen] {
                         PelorinSystem* system = demoSystem();
                         if (system == nullptr || !DemoPlayer::waiting() ||
                             system->getLastMessageId() == kDemoFirstMessage)
                             return false;
                         seen.nextMessage = system->getLastMessageId();
                         return true;
                     }});
    steps.push_back({"the next message printed", [](DemoPlayer&) {}, demoPrintedAt([&seen] {
                         PelorinSystem* system = demoSystem();
                         return system != nullptr && DemoPlayer::waiting() &&
                                system->getLastMessageId() == seen.nextMessage.load();
                     })});
    steps.push_back({"L", demoKeyOnce('L'),
                     withinBudget([] { return demoLoadScreenShown() && DemoPlayer::waiting(); })});
    steps.push_back({"the load screen's first slot", demoClickOnce(kSlotX, kSlotY), withinBudget([&seen] {
                         if (demoLayerShown(kDemoLoadLayer) || !demoWaitingIn(kDemoFirstMessage)) return false;
                         seen.block = demoBlock();
                         seen.message = demoSystem()->getLastMessageId();
                         return true;
                     })});
    demoAppendQuit(steps);
    demoPlayToQuit(steps);
    EXPECT_NE(seen.nextMessage.load(), -1);
    EXPECT_NE(seen.nextMessage.load(), kDemoFirstMessage);
    EXPECT_EQ(seen.message.load(), kDemoFirstMessage);
    EXPECT_NE(seen.savedBlock.load(), -1);
    EXPECT_EQ(seen.block.load(), seen.savedBlock.load());
}

}  // namespace
