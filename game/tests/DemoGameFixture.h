// The demo game as the build makes it, played in process: its program
// folder on a test drive, the player that sends it keys and clicks on the
// fake clock, the run of `game` itself, and where the demo's scripts and
// screens put what a test looks at.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "adv/UxAdvSystem.h"
#include "foundation/FCLock.h"
#include "game/LaunchFlags.h"
#include "game/ProgramStart.h"
#include "game/UxGameHostWindow.h"
#include "game/WinMain.h"
#include "host/FCUlvex.h"
#include "host/GpuPresenter.h"
#include "host/HostServices.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"
#include "platform/files/FileOps.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/sound/MultimediaTimer.h"
#include "platform/sound/SoundBackend.h"
#include "platform/system/Module.h"
#include "platform/system/Resources.h"
#include "platform/testing/CommandOutput.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/ScopedEnvironment.h"
#include "platform/testing/ScopedProgramPath.h"
#include "platform/testing/TempDrive.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "surface/FCVSurface24.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace demo_game {

// Where the player clicks to go on from a message: inside the message
// window, away from every question's answers.
constexpr int kDemoMessageX = 600;
constexpr int kDemoMessageY = 520;
// The register the title's question answers into.
constexpr int kDemoTitleRegister = 500;
// The player's patience: rounds of input it gives one step of the script.
constexpr int kDemoRoundsPerStep = 400;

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
    // A right click at a point of the view.
    void rightClick(int x, int y) {
        pf::POINT point{x, y};
        pf::ClientToScreen(viewWindow(), &point);
        pf::routeMouse(pf::WM_MOUSEMOVE, point);
        pf::routeMouse(pf::WM_RBUTTONDOWN, point);
        pf::routeMouse(pf::WM_RBUTTONUP, point);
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
            step();
        }
        return false;
    }
    // The game has gone round its wait twice since `seen` and since the
    // view's queue was last seen holding records (the first arming may
    // belong to the round under way, which took them), or stopped. A wait
    // may start with records of the input still queued, which arrived while
    // the game handled the wait before: the input is not lost, and sent
    // again it would come twice.
    void untilRoundAfter(unsigned seen) {
        bool queued = false;
        while (!stop_) {
            FCUlvex* owner = manager();
            if (owner == nullptr) return;
            FCLayerViewport* view = owner->getHostBlock().mainViewport.load();
            const bool queuedNow = view != nullptr && !view->isMouseInputEmpty();
            if (queued || queuedNow) seen = owner->getInputArmings();
            else if (owner->getInputArmings() - seen >= 2) return;
            queued = queuedNow;
            step();
        }
    }
    // One step of the clock, taken by the game's timers and its sound
    // output before the next (the mixer keeps up with the steps however
    // loaded the machine is), then a short look for the input armed.
    static void step() {
        pf::advanceFakeClock(kDemoClockStep);
        pf::settleTimers();
        pf::settleSoundOutputs();
        FCUlvex::waitForArmedInput(kDemoPollMs);
    }
    // While the player moves the clock, the game's sleeps wait for its
    // moves: a loop of sleeps (a wait for a sound's end) cannot run the
    // clock ahead of the threads that would end it. Once the player is done
    // they move it again.
    void play() {
        pf::setFakeSleepWaits(true);
        playSteps();
        pf::setFakeSleepWaits(false);
    }
    void playSteps() {
        for (const Step& step : steps_) {
            for (int round = 0; !stop_ && !step.reached(); ++round) {
                if (round >= kDemoRoundsPerStep) return giveUp();
                if (!untilWaiting()) return;
                if (step.reached()) break;
                const unsigned seen = manager()->getInputArmings();
                step.input(*this);
                untilRoundAfter(seen);
            }
            if (stop_) return;
            ++reached_;
        }
    }

    // A step that is never reached ends the game, so that the test fails
    // rather than waits for ever.
    static void giveUp() {
        if (FCUlvex* owner = manager()) owner->requestQuit();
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
// wave-out device played (44100 Hz, 16-bit stereo) is kept there. The run
// draws with the presenters `presenter` makes; without a GPU (level 0) the
// warning comes first.
inline int runDemoGame(std::vector<pf::BYTE>* sound = nullptr, const char* commandLine = "",
                       HostServices::GpuPresenterFactory presenter = &demoWithoutPresenter) {
    pf::setSoundBackend(pf::SoundBackend::Capture);
    pf::clearCapturedSound();
    const HostServices::GpuPresenterFactory previous = HostServices::installGpuPresenterFactory(presenter);
    if (presenter == &demoWithoutPresenter) platform::testing::DialogScript::instance().expect(911).press(pf::IDOK);
    UxGameHostWindow::holdEngine(false);
    const int exitCode = WinMain(nullptr, nullptr, commandLine, pf::SW_SHOWNORMAL);
    // The run's switches (an editor mode) go with it.
    if (commandLine[0] != '\0') LaunchFlags::reset();
    UxGameHostWindow::holdEngine(true);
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

// Where the scripts stand, as the test reads them off the run's system
// object (the register file: a block's entry writes its pending registers
// there).
constexpr int kDemoBlockRegister = 2;
constexpr int kDemoAnswerRegister = 501;
constexpr int kDemoOfferRegister = 502;
// The chapter's blocks, and the message of each answer's block.
constexpr int kDemoYesBlockId = 20;
constexpr int kDemoNoBlockId = 30;
constexpr int kDemoNoMessage = 4;
// The load screen as load.layout.zpw lays it out: its background layer,
// its slots 520 x 90, 110 pixels apart from (140, 140), and the tab of its
// third page (the automatic saves), 60 x 32 at (670, 90), item 42 of the
// buttons' layer; on that page slot i is automatic save i.
constexpr int kDemoLoadLayer = 186;
constexpr int kDemoLoadSlotLeft = 140;
constexpr int kDemoLoadSlotTop = 140;
constexpr int kDemoLoadSlotStep = 110;
constexpr int kDemoLoadSlotWidth = 520;
constexpr int kDemoLoadSlotHeight = 90;
constexpr int kDemoLoadButtons = 187;
constexpr int kDemoLoadAutoTab = 42;
constexpr int kDemoLoadAutoTabX = 670 + 30;
constexpr int kDemoLoadAutoTabY = 90 + 16;

inline PelorinSystem* demoSystem() { return dynamic_cast<PelorinSystem*>(UxAdvSystem::current()); }

inline int demoBlock() { return demoRegister(kDemoBlockRegister); }

// The main view shows the layer.
inline bool demoLayerShown(int layer) {
    FCUlvex* owner = FCUlvex::instance();
    FCLayerViewport* view = owner != nullptr ? owner->getHostBlock().mainViewport.load() : nullptr;
    if (view == nullptr) return false;
    FCLock hold(view->getViewportLock());
    return view->isLayerInUse(layer) && view->getLayer(layer)->isVisible();
}

// The save and the load screens share their layers; the load screen's
// buttons alone have the automatic saves' page tab.
inline bool demoLoadTabMade() {
    FCUlvex* owner = FCUlvex::instance();
    FCLayerViewport* view = owner != nullptr ? owner->getHostBlock().mainViewport.load() : nullptr;
    if (view == nullptr) return false;
    FCLock hold(view->getViewportLock());
    return view->isLayerInUse(kDemoLoadButtons) && view->getSelectItem(kDemoLoadButtons << 8 | kDemoLoadAutoTab, true) != nullptr;
}
inline bool demoLoadScreenShown() { return demoLayerShown(kDemoLoadLayer) && demoLoadTabMade(); }
inline bool demoSaveScreenShown() { return demoLayerShown(kDemoLoadLayer) && !demoLoadTabMade(); }

// A key and a click at the message spot in turn (a click there does
// nothing to a question and a number key nothing to a message).
inline std::function<void(DemoPlayer&)> demoKeyAndClicks(char key) {
    return [key, round = 0](DemoPlayer& p) mutable {
        if (round++ % 2 == 0) p.key(key);
        else p.click(kDemoMessageX, kDemoMessageY);
    };
}

// The clock after a line comes up by which its window and text are
// printed.
constexpr pf::DWORD kDemoLinePrinted = 5000;

// True once `point` has held for kDemoLinePrinted of the clock (false
// again whenever it does not hold).
inline std::function<bool()> demoPrintedAt(std::function<bool()> point) {
    return [point = std::move(point), since = pf::DWORD{0}, seen = false]() mutable {
        if (!point()) {
            seen = false;
            return false;
        }
        if (!seen) since = pf::timeGetTime();
        seen = true;
        return pf::timeGetTime() - since >= kDemoLinePrinted;
    };
}

// The character the chapter brings on.
constexpr int kDemoHana = 3;

// The main view's composed frame written as a PNG to the drive; where the
// character's layer stands (its left and top) when she is on, else -1.
struct DemoFrame {
    std::string path;
    int characterX = -1;
    int characterY = -1;
};

inline bool demoTakeFrame(const std::string& hostPath, const std::string& drivePath, DemoFrame& out) {
    FCUlvex* owner = FCUlvex::instance();
    FCLayerViewport* view = owner != nullptr ? owner->getHostBlock().mainViewport.load() : nullptr;
    UxAdvSystem* system = UxAdvSystem::current();
    if (view == nullptr || system == nullptr) return false;
    FCLock hold(view->getViewportLock());
    FCVSurface24 frame(view->getClientWidth(), view->getClientHeight());
    view->snapshot(frame, -2, 0);
    if (!frame.saveAs(4, drivePath.c_str(), nullptr, 0, 0, nullptr)) return false;
    out.path = hostPath;
    PelorinCharacterManager* characters = PelorinCharacterManager::of(system);
    const int layer = characters != nullptr && characters->isEnter(kDemoHana) ? characters->chara(kDemoHana)->layer() : -1;
    if (layer >= 0 && view->isLayerInUse(layer)) {
        FCRect at;
        view->getLayer(layer)->getRects(nullptr, &at);
        out.characterX = at.getLeft();
        out.characterY = at.getTop();
    }
    return true;
}

// Pixels that differ (ImageMagick, fuzz 1 %) between the frame and the
// reference, both with the rectangles ("x0,y0 x1,y1", several separated by
// ";") blacked out, or inside the one rectangle alone. Both cuts are
// written beside the frame, on the test's own drive: a reference from the
// build is shared by the tests that run at the same time.
inline long demoDifference(const std::string& frame, const std::string& reference, const char* rectangles, bool inside) {
    std::string cut;
    if (inside) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        std::sscanf(rectangles, "%d,%d %d,%d", &x0, &y0, &x1, &y1);
        cut = "-crop " + std::to_string(x1 - x0 + 1) + "x" + std::to_string(y1 - y0 + 1) + "+" + std::to_string(x0) +
              "+" + std::to_string(y0) + " +repage";
    } else {
        cut = "-fill black";
        std::istringstream list(rectangles);
        for (std::string rectangle; std::getline(list, rectangle, ';');) cut += " -draw 'rectangle " + rectangle + "'";
    }
    const std::string a = frame + ".cut.png";
    const std::string b = frame + ".reference.cut.png";
    const std::string make =
        "convert '" + frame + "' " + cut + " '" + a + "' && convert '" + reference + "' " + cut + " '" + b + "'";
    if (std::system(make.c_str()) != 0) return -1;
    const std::string out = platform::testing::commandOutput("compare -metric AE -fuzz 1% '" + a + "' '" + b + "' null: 2>&1");
    return out.empty() ? -1 : std::atol(out.c_str());
}

// The layer is shown at its full level.
inline bool demoLayerOpaque(int layer) {
    FCUlvex* owner = FCUlvex::instance();
    FCLayerViewport* view = owner != nullptr ? owner->getHostBlock().mainViewport.load() : nullptr;
    if (view == nullptr) return false;
    FCLock hold(view->getViewportLock());
    return view->isLayerInUse(layer) && view->getLayer(layer)->isVisible() &&
           view->getLayer(layer)->getLevel() == FCLayerSurface::kOpaqueLevel;
}

// The system menu's panel layer, as menu.layout.zpw lays it out.
constexpr int kDemoMenuLayer = 145;
// The backlog as backlog.layout.zpw lays it out: its background layer, its
// three blocks 620 x 130 from (90, 110), 140 pixels apart, each with its
// message rectangle, the scroll bar and the close button.
constexpr int kDemoBacklogLayer = 190;
constexpr char kDemoBacklogControls[] =
    "90,110 709,239;90,250 709,379;90,390 709,519;730,110 745,519;590,546 709,589";
constexpr const char* kDemoBacklogMessages[] = {"170,152 689,231", "170,292 689,371", "170,432 689,511"};
constexpr const char* kDemoBacklogNames[] = {"170,122 469,147", "170,262 469,287", "170,402 469,427"};
// The blocks' voice buttons, on the text layer.
constexpr int kDemoBacklogTextLayer = 191;
constexpr int kDemoBacklogFirstVoice = 20;
constexpr int kDemoBacklogCloseX = 650;
constexpr int kDemoBacklogCloseY = 568;
// Dialog 0, the quit question, as common.kbq's DEFDIALOG lays it out: its
// picture's layer, and its buttons 140 x 44 at (40, 110) and (220, 110) of
// the picture at (200, 210).
constexpr int kDemoQuitLayer = 196;
constexpr int kDemoQuitYesX = 200 + 40 + 70;
constexpr int kDemoQuitNoX = 200 + 220 + 70;
constexpr int kDemoQuitButtonY = 210 + 110 + 22;

// The save screen as save.layout.zpw lays it out: its background layer,
// the slots 520 x 90, 110 pixels apart from (140, 140), the page tabs 60 x
// 32 at (600, 90) and (670, 90), the mark's place left of each slot.
constexpr int kDemoSaveLayer = 186;
constexpr char kDemoSaveControls[] =
    "140,140 659,229;140,250 659,339;140,360 659,449;600,90 729,121;108,173 131,196;108,283 131,306;108,393 131,416";
constexpr int kDemoSaveSlotX = 140 + 260;
constexpr int kDemoSaveSlotY = 140 + 45;

// A file's bytes (empty when it cannot be read).
inline std::string demoReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The gallery's page layer, as block 911 of the scripts puts it up.
constexpr int kDemoGalleryPageLayer = 150;

// The game waits in the message.
inline bool demoWaitingIn(int message) {
    PelorinSystem* system = demoSystem();
    return system != nullptr && DemoPlayer::waiting() && system->getLastMessageId() == message;
}

// The quick-save key's code (F5).
constexpr int kDemoKeyF5 = 116;

// The key, sent once for the step (a key that switches a mode on must not
// switch it off again in a later round).
inline std::function<void(DemoPlayer&)> demoKeyOnce(int code) {
    return [code, sent = false](DemoPlayer& p) mutable {
        if (!sent) p.key(code);
        sent = true;
    };
}

// A click, sent once for the step (a second click in a message would play
// it on and hide what the first did).
inline std::function<void(DemoPlayer&)> demoClickOnce(int x, int y) {
    return [x, y, sent = false](DemoPlayer& p) mutable {
        if (!sent) p.click(x, y);
        sent = true;
    };
}

// The screen's layer has gone and the game waits again.
inline std::function<bool()> demoClosed(int layer) {
    return [layer] { return !demoLayerShown(layer) && DemoPlayer::waiting(); };
}

// Esc asks the quit question and its "yes" ends the game.
constexpr int kDemoKeyEscape = 27;
inline void demoAppendQuit(std::vector<DemoPlayer::Step>& steps) {
    steps.push_back({"Esc's quit question", [](DemoPlayer& p) { p.key(kDemoKeyEscape); },
                     [] { return demoLayerShown(kDemoQuitLayer); }});
    steps.push_back({"the quit question's \"yes\"", [](DemoPlayer& p) { p.click(kDemoQuitYesX, kDemoQuitButtonY); },
                     [] { return false; }});
}

// The demo played with the steps, the last of which quits: the player
// reaches that step and the game ends with 0.
inline void demoPlayToQuit(const std::vector<DemoPlayer::Step>& steps) {
    const std::size_t quitStep = steps.size() - 1;
    DemoPlayer player(steps);
    const int exitCode = runDemoGame();
    player.stop();
    EXPECT_GE(player.stepsReached(), quitStep) << "stuck at " << player.stuckAt();
    EXPECT_EQ(exitCode, 0);
}

// The title's answer, then Hana's first line waiting.
constexpr int kDemoFirstMessage = 1;
// Hana's last line before the offer.
constexpr int kDemoLastMessage = 5;
inline std::vector<DemoPlayer::Step> demoToFirstMessage() {
    return {
        {"the title's answer", [](DemoPlayer& p) { p.key('1'); },
         [] { return demoRegister(kDemoTitleRegister) == 1; }},
        {"Hana's first line", [](DemoPlayer&) {}, [] { return demoWaitingIn(kDemoFirstMessage); }},
    };
}

}  // namespace demo_game
