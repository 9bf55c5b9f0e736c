// A left click on the message window that the window queues while the
// message wait is busy with the result of its previous wait (the pointer's
// arrival over the window) is taken by the wait that follows: it ends the
// message wait as a click that arrives during a wait does.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "host/tests/ScenarioFixture.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/testing/TestWindow.h"
#include "platform/windows/WindowMessages.h"
#include "system/tests/PelorinExecTestSupport.h"

namespace {

// The message window: 400 x 100 at (200, 450) of the 800 x 600 view, and
// the point of it the player uses.
constexpr int kWindowX = 200;
constexpr int kWindowY = 450;
constexpr int kWindowWidth = 400;
constexpr int kWindowHeight = 100;
constexpr int kClickX = 300;
constexpr int kClickY = 500;
// The wait's results: the pointer over the message window, a click on it.
constexpr int kHoverOnWindow = 0x10000 + (PelorinSystem::kLayerMessageWindow << 8);
constexpr int kClickOnWindow = PelorinSystem::kLayerMessageWindow << 8;

class HitwaitClick : public exec_test::ExecFixture {
protected:
    HitwaitClick() {
        startHandTicked(1000);
        onScenario([&] {
            const int layer = PelorinSystem::kLayerMessageWindow;
            exec_->view()->createLayer(layer, kWindowWidth, kWindowHeight, 0, 0, kWindowWidth, kWindowHeight, kWindowX,
                                       kWindowY, kWindowWidth, kWindowHeight, 0, 0, -2, 16, -1, 0);
            exec_->view()->showLayer(layer, FCLayerViewport::kNoTransition, -1);
        });
    }
    ~HitwaitClick() override { exec_->onHitInput = nullptr; }

    // The wait for the reader runs on a scenario thread while this thread
    // serves the windows as the player: once the wait takes input it moves
    // the pointer over the message window; once `clickNow` is set it
    // presses and releases the button there, notes it in `clicked` and sets
    // `clickSent`. A wait that never ends is ended by a quit; whether it
    // ended by itself.
    bool playHitwait(const std::atomic<bool>& clickNow, std::promise<void>& clickSent, bool& clicked) {
        std::atomic<bool> done{false};
        std::thread scenario([&] {
            try {
                exec_->hitwait(0, static_cast<pf::ULONG>(-1), false, 0, nullptr);
            } catch (...) {
                // The quit of a wait that did not end.
            }
            done = true;
        });
        const pf::HWND window = viewport().getHwnd();
        const pf::LPARAM at = pf::MAKELPARAM(static_cast<pf::WORD>(kClickX), static_cast<pf::WORD>(kClickY));
        bool moved = false;
        clicked = false;
        const bool ended = host::test::serveUntil([&] {
            if (!moved && manager_->isInputArmed() && viewport().acceptingInput().load()) {
                pf::SendMessageA(window, pf::WM_MOUSEMOVE, 0, at);
                moved = true;
            }
            if (clickNow.load() && !clicked) {
                pf::SendMessageA(window, pf::WM_LBUTTONDOWN, pf::MK_LBUTTON, at);
                pf::SendMessageA(window, pf::WM_LBUTTONUP, 0, at);
                clicked = true;
                clickSent.set_value();
            }
            return done.load();
        });
        // A scenario thread still held for the click goes on to the quit.
        if (!clicked) clickSent.set_value();
        if (!ended) manager_->requestQuit();
        scenario.join();
        return ended;
    }
};

TEST_F(HitwaitClick, AClickBetweenTwoWaitsIsTaken) {
    std::atomic<bool> clickNow{false};
    std::promise<void> clickSent;
    std::future<void> clickDone = clickSent.get_future();
    std::vector<int> results;
    // The click comes while the message wait handles the pointer's arrival:
    // after the wait that saw it, before the next one starts.
    exec_->onHitInput = [&](int timeout, int options) {
        const int input = exec_->waitForInput(timeout, options);
        results.push_back(input);
        if (input == kHoverOnWindow && !clickNow.load()) {
            clickNow = true;
            clickDone.wait();
        }
        return input;
    };
    bool clicked = false;
    EXPECT_TRUE(playHitwait(clickNow, clickSent, clicked)) << "the click between the waits was lost";
    EXPECT_TRUE(clicked);
    EXPECT_EQ(results, (std::vector<int>{kHoverOnWindow, kClickOnWindow}));
}

}  // namespace
