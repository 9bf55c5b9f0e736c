// The game's host window with the engine manager: the close question, the
// end of its modal loops and the end of the scenario thread.
#include "game/UxGameHostWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "foundation/Diagnostic.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "platform/testing/TestWindow.h"

namespace {

using platform::testing::TestWindow;

bool serveUntil(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        platform::testing::pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class GameHostTest : public ::testing::Test {
protected:
    GameHostTest()
        : frame_(pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{0, 0, 800, 600}),
          host_(frame_.handle(), 0, 0, 640, 480) {
        host_.create();
    }

    TestWindow frame_;
    UxGameHostWindow host_;
};

TEST_F(GameHostTest, TheScenarioStackIsKeptWithinItsLimits) {
    struct Case {
        int kilobytes;
        int bytes;
    };
    for (const Case& c : {Case{100, 2048 * 1024}, Case{4096, 4096 * 1024}, Case{50000, 32768 * 1024}})
        EXPECT_EQ(UxGameHostWindow::stackBytes(c.kilobytes), c.bytes) << c.kilobytes;
    ASSERT_TRUE(host_.isLive());
    FCUlvex* manager = host_.startManager(4096);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(host_.startManager(8192), manager) << "one manager";
    EXPECT_EQ(manager->getScenarioStackSize(), 4096 * 1024);
    EXPECT_EQ(manager->getHost().getHwnd(), host_.getHwnd());
    EXPECT_EQ(manager->getTopWindow(), frame_.handle());
}

TEST_F(GameHostTest, TheCloseBoxGoesByTheHostsAnswerAndEndsItsModalLoop) {
    FCUlvex* manager = host_.startManager(0);
    ASSERT_NE(manager, nullptr);
    host_.setCloseAnswer(pf::IDNO);
    pf::SendMessageA(frame_.handle(), pf::WM_SYSCOMMAND, pf::SC_CLOSE, 0);
    EXPECT_EQ(manager->getQuitEvent().wait(0), pf::WAIT_TIMEOUT);

    host_.setCloseAnswer(pf::IDYES);
    pf::SendMessageA(frame_.handle(), pf::WM_SYSCOMMAND, pf::SC_CLOSE, 0);
    EXPECT_EQ(manager->getQuitEvent().wait(0), pf::WAIT_OBJECT_0);
    EXPECT_FALSE(host_.runModal([] { return false; })) << "1123 ended the loop";
    EXPECT_TRUE(host_.runModal([] { return true; }));
}

TEST_F(GameHostTest, TheEndOfTheScenarioThreadDeletesTheManagerAndClosesTheGame) {
    FCUlvex* manager = host_.startManager(0);
    ASSERT_NE(manager, nullptr);
    struct Shared {
        FCUlvex* manager;
        pf::HWND host;
    } shared{manager, host_.getHwnd()};
    ASSERT_NE(manager->getScenarioThread().start(
                  [](void* argument) -> pf::DWORD {
                      auto* state = static_cast<Shared*>(argument);
                      try {
                          state->manager->wait(-1, 0, false);
                      } catch (ExitScenarioException&) {
                      }
                      pf::PostMessageA(state->host, FCUlvex::kHostScenarioEnded, 0, 0);
                      return 0;
                  },
                  &shared),
              nullptr);
    ASSERT_TRUE(serveUntil([&] { return manager->isInputArmed(); }));
    manager->requestQuit();
    EXPECT_TRUE(serveUntil([&] { return host_.isGameClosed(); }));
    EXPECT_EQ(host_.getManager(), nullptr);
    EXPECT_EQ(FCUlvex::instance(), nullptr);
    EXPECT_TRUE(serveUntil([&] { return !pf::IsWindow(frame_.handle()); })) << "the frame was closed";
}

}  // namespace
