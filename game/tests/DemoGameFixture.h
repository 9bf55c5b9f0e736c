// The demo game played in process, shared by the tests that run it: the
// demo's program folder on a test drive as the build makes it, the player
// that sends keys and clicks to the main view while the fake clock moves,
// and `game` run there headless (level 0, its sound captured).
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "adv/UxAdvSystem.h"
#include "game/LaunchFlags.h"
#include "game/ProgramStart.h"
#include "game/UxGameHostWindow.h"
#include "game/WinMain.h"
#include "host/FCUlvex.h"
#include "host/GpuPresenter.h"
#include "host/HostServices.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/sound/SoundBackend.h"
#include "platform/system/Module.h"
#include "platform/system/Resources.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/ScopedEnvironment.h"
#include "platform/testing/ScopedProgramPath.h"
#include "platform/testing/TempDrive.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "viewport/FCLayerViewport.h"

// The player's patience: rounds of input it gives one step of the script.
inline constexpr int kDemoRoundsPerStep = 400;

inline std::unique_ptr<GpuPresenter> demoWithoutPresenter() {
    return nullptr;
}

// The demo's program folder on a test drive, as the build makes it: the
// demo beside the program, the program's bundles and key picture, the
// engine and the scenario module linked in; the program's path and the
// user's runtime and data folders point into the drive while it lives.
class DemoProgramFolder {
public:
    explicit DemoProgramFolder(platform::testing::TempDrive& drive)
        : program_(drive.host() + "/prog/game"),
          runtime_("XDG_RUNTIME_DIR", drive.host().c_str()),
          data_("XDG_DATA_HOME", (drive.host() + "/data").c_str()) {
        namespace fs = std::filesystem;
        const fs::path built = GAME_DIR;
        const fs::path prog = drive.host() + "/prog";
        fs::create_directories(prog);
        for (const char* entry : {"demo", "keys", "clips", "icons"})
            fs::copy(built / entry, prog / entry, fs::copy_options::recursive);
        for (const char* file : {"lang_jp.json", "Vantrel.JP", "game.json"}) fs::copy_file(built / file, prog / file);
        fs::create_symlink(RESIDENT_LIBRARY, prog / "resident.so");
        fs::create_symlink(DEMO_MODULE, prog / "demo.so");
        // The test program has no bundle of its own: the program's (its
        // key picture) stands in.
        pf::loadResourceBundle(pf::programModule(), (prog / "game.json").string());
    }

private:
    platform::testing::ScopedProgramPath program_;
    platform::testing::ScopedEnvironment runtime_;
    platform::testing::ScopedEnvironment data_;
};

// A register of the run's system object (0 before it is there).
inline int demoRegister(int index) {
    UxAdvSystem* system = UxAdvSystem::current();
    return system != nullptr ? system->reg(index) : 0;
}

// The player: a thread that plays the demo through the main viewport's
// window, one scripted step at a time, each step's input sent again each
// time the game waits for input anew until the step's goal is reached.
// The fake clock moves while the game does not wait for input.
class DemoPlayer {
public:
    struct Step {
        const char* name;
        std::function<void(DemoPlayer&)> input;
        std::function<bool()> reached;
    };

    explicit DemoPlayer(std::vector<Step> steps) : steps_(std::move(steps)), thread_([this] { play(); }) {}
    ~DemoPlayer() { stop(); }
    DemoPlayer(const DemoPlayer&) = delete;
    DemoPlayer& operator=(const DemoPlayer&) = delete;

    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    // The steps reached, in order; the step the player was at.
    std::size_t stepsReached() const { return reached_.load(); }
    std::string stuckAt() const {
        const std::size_t at = reached_.load();
        return at < steps_.size() ? steps_[at].name : "(none)";
    }

    static FCUlvex* manager() { return FCUlvex::instance(); }
    static pf::HWND viewWindow() {
        FCUlvex* owner = manager();
        return owner != nullptr ? owner->getHostBlock().mainViewportWindow.load() : nullptr;
    }
    void key(int code) {
        pf::PostMessageA(viewWindow(), pf::WM_KEYDOWN, static_cast<pf::WPARAM>(code), 0);
    }
    // A click at a point of the view, routed as the platform routes one.
    void click(int x, int y) {
        pf::POINT point{x, y};
        pf::ClientToScreen(viewWindow(), &point);
        pf::routeMouse(pf::WM_MOUSEMOVE, point);
        pf::routeMouse(pf::WM_LBUTTONDOWN, point);
        pf::routeMouse(pf::WM_LBUTTONUP, point);
        // Two clicks on one spot in a row would make a double click.
        pf::POINT away{point.x + 1, point.y + 1};
        pf::routeMouse(pf::WM_MOUSEMOVE, away);
    }
    // A turn of the wheel at a point of the view (up: towards older).
    void wheel(int x, int y, int delta) {
        pf::POINT point{x, y};
        pf::ClientToScreen(viewWindow(), &point);
        pf::routeMouse(pf::WM_MOUSEMOVE, point);
        pf::routeMouse(pf::WM_MOUSEWHEEL, point, delta);
    }
    // A click where the pointer already is, as a mouse gives it: the
    // second of two clicks on one spot comes as a double click.
    void clickInPlace(int x, int y) {
        pf::POINT point{x, y};
        pf::ClientToScreen(viewWindow(), &point);
        const bool again = clickedInPlace_ && point.x == lastInPlace_.x && point.y == lastInPlace_.y;
        if (!again) pf::routeMouse(pf::WM_MOUSEMOVE, point);
        pf::routeMouse(again ? pf::WM_LBUTTONDBLCLK : pf::WM_LBUTTONDOWN, point);
        pf::routeMouse(pf::WM_LBUTTONUP, point);
        clickedInPlace_ = !again;
        lastInPlace_ = point;
    }

    // The game waits for input: the manager's input armed, the view taking
    // it.
    static bool waiting() {
        FCUlvex* owner = manager();
        FCLayerViewport* view = owner != nullptr ? owner->getHostBlock().mainViewport.load() : nullptr;
        return view != nullptr && owner->isInputArmed() && view->acceptingInput().load();
    }

private:
    // Until the game waits for input, moving the fake clock meanwhile;
    // false once stopped.
    bool untilWaiting() {
        while (!stop_) {
            if (waiting()) return true;
            pf::advanceFakeClock(kDemoClockStep);
            FCUlvex::waitForArmedInput(kDemoPollMs);
        }
        return false;
    }
    // The game has gone round its wait twice since `seen` (the first
    // arming may belong to the round under way), or stopped.
    void untilRoundAfter(unsigned seen) {
        while (!stop_) {
            FCUlvex* owner = manager();
            if (owner == nullptr || owner->getInputArmings() - seen >= 2) return;
            pf::advanceFakeClock(kDemoClockStep);
            FCUlvex::waitForArmedInput(kDemoPollMs);
        }
    }
    void play() {
        for (const Step& step : steps_) {
            for (int round = 0; !stop_ && !step.reached(); ++round) {
                if (round >= kDemoRoundsPerStep || !untilWaiting()) return;
                if (step.reached()) break;
                const unsigned seen = manager()->getInputArmings();
                step.input(*this);
                untilRoundAfter(seen);
            }
            if (stop_) return;
            ++reached_;
        }
    }

    static constexpr pf::DWORD kDemoClockStep = 20;
    static constexpr pf::DWORD kDemoPollMs = 5;
    std::vector<Step> steps_;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> reached_{0};
    bool clickedInPlace_ = false;
    pf::POINT lastInPlace_{0, 0};
    std::thread thread_;
};


// `game` in an empty folder, without words or with `commandLine`, the fake
// clock on and sound captured; the exit code. With `sound`, what the
// wave-out device played (44100 Hz, 16-bit stereo) is kept there.
inline int runDemoGame(std::vector<pf::BYTE>* sound = nullptr, const char* commandLine = "") {
    pf::setSoundBackend(pf::SoundBackend::Capture);
    pf::clearCapturedSound();
    // No GPU at level 0: the warning comes first.
    const HostServices::GpuPresenterFactory previous = HostServices::installGpuPresenterFactory(&demoWithoutPresenter);
    platform::testing::DialogScript::instance().expect(911).press(pf::IDOK);
    UxGameHostWindow::holdEngine(false);
    const int exitCode = WinMain(nullptr, nullptr, commandLine, pf::SW_SHOWNORMAL);
    UxGameHostWindow::holdEngine(true);
    // The run's switches (an editor mode) go with it.
    if (commandLine[0] != '\0') LaunchFlags::reset();
    // The run leaves no quit behind for the loops of later tests.
    for (pf::MSG quit{}; pf::PeekMessageA(&quit, nullptr, pf::WM_QUIT, pf::WM_QUIT, pf::PM_REMOVE);) {
    }
    HostServices::installGpuPresenterFactory(previous);
    pf::settleSoundOutputs();
    if (sound != nullptr) *sound = pf::capturedSound(pf::SoundStream::WaveOut);
    pf::resetSoundSettings();
    return exitCode;
}

class DemoGame : public ::testing::Test {
protected:
    DemoGame() : folder_(drive_) {
        pf::installFakeClock(1000);
        EXPECT_TRUE(pf::CreateDirectoryA((drive_.root() + "empty").c_str()));
        EXPECT_TRUE(pf::SetCurrentDirectoryA((drive_.root() + "empty").c_str()));
        EXPECT_TRUE(enterDemoFolder());
    }
    ~DemoGame() override { pf::removeFakeClock(); }

    platform::testing::TempDrive drive_;
    DemoProgramFolder folder_;
};
