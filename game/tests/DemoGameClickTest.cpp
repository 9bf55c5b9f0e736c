// The demo game in process at level 1: the platform thread over SDL's
// display-less driver shows the program's window; once the demo's scene
// waits for its click, a click pushed as SDL events over the real window
// ends the first scene, the second prints the register the quick save kept,
// and the game ends with 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/ProgramStart.h"
#include "game/UxGameHostWindow.h"
#include "game/WinMain.h"
#include "game/tests/DemoProgramFolder.h"
#include "host/FCUlvex.h"
#include "host/GpuPresenter.h"
#include "host/HostServices.h"
#include "platform/files/FileOps.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/sound/SoundBackend.h"
#include "platform/testing/DebugCapture.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/PlatformSession.h"
#include "platform/testing/ScopedEnvironment.h"
#include "platform/testing/ScopedProgramPath.h"
#include "platform/testing/TempDrive.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"

namespace {

std::unique_ptr<GpuPresenter> clickDemoWithoutPresenter() { return nullptr; }

TEST(DemoGameClick, APushedClickEndsTheWaitingScene) {
    platform::testing::TempDrive drive;
    // The program's folder as the build makes it.
    const game::test::DemoProgramFolder folder(drive);
    ASSERT_TRUE(pf::CreateDirectoryA((drive.root() + "empty").c_str()));
    ASSERT_TRUE(pf::SetCurrentDirectoryA((drive.root() + "empty").c_str()));
    ASSERT_TRUE(enterDemoFolder());

    platform::testing::PlatformSession session("dummy");
    if (!session.started()) GTEST_SKIP() << "SDL's dummy video driver cannot start";
    pf::setSoundBackend(pf::SoundBackend::Null);
    // No GPU: the warning about the scalers comes first.
    const HostServices::GpuPresenterFactory previous =
        HostServices::installGpuPresenterFactory(&clickDemoWithoutPresenter);
    platform::testing::DialogScript::instance().expect(911).press(pf::IDOK);

    // Once the scene waits for its click, the click over the middle of the
    // game's picture, on the real window of the manager window: the player
    // is woken by the arming of the wait itself, and looks a second at a
    // time whether the game ended without one. A game that has not ended by
    // the limit is closed, so that the test fails instead of hanging.
    // The player reads the engine manager only while the scene waits for
    // the click, which the manager outlives; the top window's handle, kept
    // from then, outlives the manager (a message posted to a window that
    // has gone is refused).
    std::mutex stopLock;
    std::condition_variable stopped;
    bool stop = false;
    std::atomic<bool> clicked{false};
    std::atomic<bool> closed{false};
    std::thread player([&] {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(180);
        const auto stopping = [&](std::chrono::steady_clock::time_point until) {
            std::unique_lock<std::mutex> hold(stopLock);
            return stopped.wait_until(hold, until, [&] { return stop; });
        };
        const auto topWindow = [] {
            FCUlvex* manager = FCUlvex::instance();
            const pf::HWND view = manager != nullptr ? manager->getHostBlock().mainViewportWindow.load() : nullptr;
            return view != nullptr ? pf::GetAncestor(view, pf::GA_ROOT) : nullptr;
        };
        pf::HWND top = nullptr;
        while (!clicked && !stopping(std::chrono::steady_clock::now()) && std::chrono::steady_clock::now() < limit) {
            if (!FCUlvex::waitForArmedInput(1000)) continue;
            if (const pf::HWND found = topWindow()) top = found;
            if (top != nullptr) {
                platform::testing::PlatformSession::sync();
                clicked = platform::testing::pushClick(top, 400, 300);
            }
            // An armed wait without a window, or a click that could not be
            // pushed, is tried again a little later.
            if (!clicked && stopping(std::chrono::steady_clock::now() + std::chrono::milliseconds(100))) break;
        }
        if (!stopping(limit) && top != nullptr) {
            closed = true;
            pf::PostMessageA(top, pf::WM_CLOSE, 0, 0);
        }
    });
    UxGameHostWindow::holdEngine(false);
    platform::testing::DebugCapture debug;
    const int exitCode = WinMain(nullptr, nullptr, "", pf::SW_SHOWNORMAL);
    UxGameHostWindow::holdEngine(true);
    // The run leaves no quit behind for the loops of later tests.
    for (pf::MSG quit{}; pf::PeekMessageA(&quit, nullptr, pf::WM_QUIT, pf::WM_QUIT, pf::PM_REMOVE);) {
    }
    {
        std::lock_guard<std::mutex> hold(stopLock);
        stop = true;
    }
    stopped.notify_all();
    player.join();
    HostServices::installGpuPresenterFactory(previous);
    pf::resetSoundSettings();

    ASSERT_TRUE(clicked) << "the scene never waited for its click, or the click could not be pushed";
    EXPECT_FALSE(closed) << "the click did not end the game";
    EXPECT_EQ(exitCode, 0);
    const std::vector<std::string> lines = debug.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "register 7 = 1234\n"), lines.end())
        << "the second scene prints the register the quick save kept";
}

}  // namespace
