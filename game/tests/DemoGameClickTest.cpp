// The demo game in process at level 1: the platform thread over SDL's
// display-less driver shows the program's window; once the demo's scene
// waits for its click, a click pushed as SDL events over the real window
// ends the first scene, the second prints the register the quick save kept,
// and the game ends with 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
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
    // game's picture, on the real window of the manager window.
    // A game that has not ended by the limit is closed, so that the test
    // fails instead of hanging.
    std::atomic<bool> stop{false};
    std::atomic<bool> clicked{false};
    std::atomic<bool> closed{false};
    std::thread player([&] {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(180);
        pf::HWND top = nullptr;
        while (!stop && std::chrono::steady_clock::now() < limit) {
            FCUlvex* manager = FCUlvex::instance();
            const pf::HWND view = manager != nullptr ? manager->getHostBlock().mainViewportWindow.load() : nullptr;
            if (view != nullptr) top = pf::GetAncestor(view, pf::GA_ROOT);
            if (!clicked && view != nullptr && manager->isInputArmed()) {
                platform::testing::PlatformSession::sync();
                clicked = platform::testing::pushClick(top, 400, 300);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!stop && top != nullptr) {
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
    stop = true;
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
