// The manager window's states, sizes and screen modes on two displays of
// their own: the size presets, the snap, the borders, the mode lists, the
// display-mode changes of full screen and back, the GPU's capabilities, the
// default configuration's chain and the screen-configuration dialogs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "foundation/FCMessageTable.h"
#include "game/LaunchFlags.h"
#include "game/UxGameHostWindow.h"
#include "game/UxTolmaqWindow.h"
#include "game/tests/CapsOnlyPresenter.h"
#include "game/tests/LaunchFixture.h"
#include "host/GpuPresenter.h"
#include "host/HostServices.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Dialog.h"
#include "platform/files/FileOps.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/PlatformSession.h"
#include "platform/testing/ScopedDisplays.h"
#include "platform/testing/ScopedProgramPath.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestWindow.h"
#include "platform/testing/WindowPicture.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/Monitor.h"
#include "platform/windows/WindowMessages.h"
#include "viewport/FCLayerViewport.h"

namespace {

using platform::testing::DialogScript;
using platform::testing::TestDisplay;
using platform::testing::TestDisplayMode;

// Configuration lines (the "wincnf" text form) of monitor 1: fixed size at
// the smallest mode that holds the view, software balanced; and the same
// naming no monitor.
const std::string kStatesFixedConfig = "1," + std::to_string(UxWindowConfig::kValid | UxWindowConfig::kResolution1 |
                                                       UxWindowConfig::kSoftwareBalanced) +
                                 ",1,800,600,0,0,0,0";
// As the tests below fill them, the fields are 1, the flags, the monitor, width and height, the
// shader field, the display width and height, and 0. This line also lacks kValid, so full screen
// has to find a mode by itself.
const std::string kStatesNoMonitorConfig = "1," + std::to_string(UxWindowConfig::kResolution1 |
                                                           UxWindowConfig::kSoftwareBalanced) +
                                     ",0,800,600,0,0,0,0";
// Freely resizable, keeping the aspect.
const std::string kStatesFreeConfig = "1," + std::to_string(UxWindowConfig::kValid | UxWindowConfig::kWindowBased |
                                                      UxWindowConfig::kKeepAspect | UxWindowConfig::kSoftwareBalanced) +
                                ",1,0,0,0,0,0,0";

// A GPU with a capability record of the test's choice, for every monitor.
RendererCaps statesCaps;
// Answers with whatever statesCaps holds when it is asked, so make() fills that record before it
// installs the factory. The monitor number is ignored: both displays get the same capabilities.
class StatesCapsPresenter final : public CapsOnlyPresenter {
public:
    bool queryCaps(int, RendererCaps& caps) const override {
        caps = statesCaps;
        return true;
    }
};
// The factory takes no arguments, which is why the record reaches the presenter through a global.
std::unique_ptr<GpuPresenter> makeStatesCapsPresenter() {
    return std::make_unique<StatesCapsPresenter>();
}
// The record of the program's own presenter: any texture size, point and
// linear filters, no shaders.
RendererCaps programPresenterCaps() {
    // Fields not set here keep the defaults of RendererCaps. The GPU tests start from this record
    // and change just the texture and shader fields.
    RendererCaps caps;
    caps.TextureFilterCaps = RendererCaps::kFilterMinPoint | RendererCaps::kFilterMinLinear |
                             RendererCaps::kFilterMagPoint | RendererCaps::kFilterMagLinear;
    caps.MaxTextureWidth = caps.MaxTextureHeight = 16384;
    return caps;
}

// A manager whose engine shows its picture in a layer viewport of the test.
class StatesManager : public UxTolmaqWindow {
public:
    explicit StatesManager(const char* userFolder) : UxTolmaqWindow(nullptr, "", pf::SW_SHOWNORMAL, userFolder) {}
    // The viewport is a child of the host window, so it is released here, before the base class is
    // taken down.
    ~StatesManager() override { viewport_.reset(); }

    // The main viewport, a child of the host window.
    FCLayerViewport& attachViewport() {
        // Needs a created manager, since the host window must exist. The configuration applied by
        // create() did not meet this viewport; a test has to apply one afterwards to see its
        // effect.
        viewport_ = std::make_unique<FCLayerViewport>(getHostWindow()->getHwnd(), FCString("view.main"), 0, 0,
                                                      getViewWidth(), getViewHeight());
        return *viewport_;
    }

protected:
    // Null until attachViewport() was called, so the tests without a viewport run the manager with
    // none.
    FCLayerViewport* mainViewport() const override { return viewport_.get(); }

private:
    std::unique_ptr<FCLayerViewport> viewport_;
};

std::string statesItemText(pf::HWND dialog, int item) {
    char text[1024] = {};
    pf::GetDlgItemTextA(dialog, item, text, sizeof text);
    return text;
}

// The selected row's text of a combo box.
std::string statesComboText(pf::HWND dialog, int item) {
    // The answer is negative when no row is selected; the text is then empty instead of being
    // asked for row -1.
    const pf::LRESULT row = pf::SendDlgItemMessageA(dialog, item, pf::CB_GETCURSEL, 0, 0);
    if (row < 0) return std::string();
    char text[256] = {};
    pf::SendDlgItemMessageA(dialog, item, pf::CB_GETLBTEXT, static_cast<pf::WPARAM>(row),
                            reinterpret_cast<pf::LPARAM>(text));
    return text;
}

// Every test here runs on the same two simulated displays and builds its managers through make().
// A manager is local to its test or case, so display modes and windows are given back before the
// fixture's members go.
class WindowStatesTest : public LaunchFixture {
protected:
    WindowStatesTest() : LaunchFixture("WindowStatesTest", "Window states test") {}

    // The primary display, 1920 x 1080, and a second one of 1280 x 1024 to
    // its right, with their modes.
    static std::vector<TestDisplay> twoDisplays() {
        TestDisplay primary;
        primary.name = "\\\\.\\DISPLAY1";
        primary.bounds = {0, 0, 1920, 1080};
        primary.work = {0, 0, 1920, 1040};
        primary.primary = true;
        primary.desktop = {1920, 1080, 32, 60};
        // The list is chosen for the mode tests. 960 x 800 and 1024 x 750 have the same area,
        // 768000 pixels, and 1280 x 720 comes in two colour depths. The desktop's own 1920 x 1080
        // is left out, yet enumerateModes() lists it last.
        primary.modes = {{640, 480, 32, 60},  {800, 600, 32, 60},   {960, 800, 32, 60},  {1024, 750, 32, 60},
                         {1280, 720, 32, 60}, {1280, 720, 16, 60},  {1280, 1024, 32, 60}};
        TestDisplay second;
        second.name = "\\\\.\\DISPLAY2";
        // The left edge continues where the primary ends: x from 1920 to 3199 lies on this
        // display.
        second.bounds = {1920, 0, 3200, 1024};
        second.work = second.bounds;
        second.desktop = {1280, 1024, 32, 60};
        second.modes = {{800, 600, 32, 60}, {1024, 768, 32, 60}};
        return {primary, second};
    }

    std::string userFolder() const { return drive_.root() + "user\\"; }

    // The window over a configuration file (none when empty) of a view of
    // that size; configs switch WINCNF on. With a GPU record the presenter
    // is there and no warning comes.
    void make(StatesManager& manager, const std::string& file, int viewWidth = 800, int viewHeight = 600,
              const RendererCaps* caps = nullptr) {
        if (!file.empty()) {
            drive_.writeFile("user/config.zpw", file);
            // The flag is set for the whole program and not taken back here; an empty file leaves
            // it as it is.
            LaunchFlags::setBits(LaunchFlags::kWindowConfigs, true);
        }
        HostServices::GpuPresenterFactory previous = nullptr;
        if (caps != nullptr) {
            statesCaps = *caps;
            // The record is copied before the factory goes in, because the presenter reads the
            // global. The earlier factory is kept and put back after create().
            previous = HostServices::installGpuPresenterFactory(&makeStatesCapsPresenter);
        }
        manager.selectLanguage("JP", "");
        // The snap test counts on this 8: a width of 805 is near enough to 800, 809 is not.
        manager.setSnapDistance(8);
        manager.setViewSize(viewWidth, viewHeight);
        // Language, snap distance and view size are set first; the environment is prepared and
        // then the window created from them.
        ASSERT_EQ(manager.prepareEnvironment("States"), 0);
        // The warning is scripted just where it will come. An expectation left in the queue would
        // stand in front of the next dialog's script.
        if (caps == nullptr) DialogScript::instance().expect(911).check(1113).press(pf::IDOK);
        ASSERT_EQ(manager.create(), 1);
        if (caps != nullptr) HostServices::installGpuPresenterFactory(previous);
    }

    static pf::SIZE clientSize(pf::HWND window) {
        pf::RECT client{};
        pf::GetClientRect(window, &client);
        // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
        return pf::SIZE{client.right, client.bottom};
    }

    static pf::RECT clientOnScreen(pf::HWND window) {
        pf::RECT client{};
        pf::GetClientRect(window, &client);
        // The client area's corner is turned into screen coordinates and the size added, so
        // results compare directly with window rectangles and display bounds.
        pf::POINT corner{0, 0};
        pf::ClientToScreen(window, &corner);
        return pf::RECT{corner.x, corner.y, corner.x + client.right, corner.y + client.bottom};
    }

    static std::string displayMode(const char* device) {
        pf::DEVMODEA mode{};
        // The size has to be filled in before the call. The result is the mode in force now, which
        // differs from the desktop's own while full screen has changed it.
        mode.dmSize = sizeof mode;
        pf::EnumDisplaySettingsA(device, pf::ENUM_CURRENT_SETTINGS, &mode);
        return std::to_string(mode.dmPelsWidth) + "x" + std::to_string(mode.dmPelsHeight);
    }

    static bool isTopmost(pf::HWND window) {
        return (static_cast<pf::DWORD>(pf::GetWindowLongPtrA(window, pf::GWL_EXSTYLE)) & pf::WS_EX_TOPMOST) != 0;
    }

    static void command(UxTolmaqWindow& manager, pf::WPARAM which) {
        // Sent and not posted, so the manager has handled the command when this returns and tests
        // can check at once.
        pf::SendMessageA(manager.getHwnd(), pf::WM_SYSCOMMAND, which, 0);
    }

    // Declared before the other members, so the displays stand first and are taken away last.
    platform::testing::ScopedDisplays displays_{twoDisplays()};
    platform::testing::TempDrive drive_;
    platform::testing::ScopedProgramPath program_{std::string(BUNDLE_DIR) + "/game"};
};

TEST_F(WindowStatesTest, PresetsSetTheClientAreaAndTheSmallestSizeHoldsSixteenByTwelve) {
    StatesManager manager(userFolder().c_str());
    make(manager, "wincnf1=" + kStatesFreeConfig + "\n");
    ASSERT_TRUE(manager.isResizingAllowed());
    struct Case {
        pf::WPARAM command;
        pf::LONG width;
        pf::LONG height;
    };
    // From the view of 800 x 600, 40010 gives twice its size, 40011 half and 40012 a quarter,
    // while 40013 and 40021 give 1920 x 1200 and 1024 x 600. Each command starts from the size the
    // one before it left. A client area higher than the 1080-line display is not cut down.
    const Case cases[] = {{40010, 1600, 1200}, {40011, 400, 300}, {40012, 200, 150},  {40013, 1920, 1200},
                          {40021, 1024, 600},  {40009, 800, 600}, {40008, 800, 600}};
    for (const Case& c : cases) {
        command(manager, c.command);
        const pf::SIZE size = clientSize(manager.getHwnd());
        EXPECT_EQ(size.cx, c.width) << c.command;
        EXPECT_EQ(size.cy, c.height) << c.command;
    }
    pf::RECT outer{};
    pf::GetWindowRect(manager.getHwnd(), &outer);
    // An outer size of 3 x 3 is smaller than the frame itself; the window must still keep a client
    // area of 16 x 12.
    pf::MoveWindow(manager.getHwnd(), outer.left, outer.top, 3, 3, 1);
    const pf::SIZE smallest = clientSize(manager.getHwnd());
    EXPECT_EQ(smallest.cx, 16);
    EXPECT_EQ(smallest.cy, 12);
}

TEST_F(WindowStatesTest, ANearSizeSnapsToTheViewAndTheHostKeepsTheAspect) {
    StatesManager manager(userFolder().c_str());
    make(manager, "wincnf1=" + kStatesFreeConfig + "\n");
    const pf::HWND window = manager.getHwnd();
    pf::RECT outer{};
    pf::GetWindowRect(window, &outer);
    // The client area is still 800 x 600 here, so the rest of the outer size is the frame.
    // MoveWindow takes outer sizes, and the cases add this to the client size they mean.
    const pf::LONG frameX = (outer.right - outer.left) - 800;
    const pf::LONG frameY = (outer.bottom - outer.top) - 600;
    struct Case {
        int width;
        int height;
        pf::LONG clientWidth;
        pf::LONG clientHeight;
        pf::RECT host;  // client coordinates
    };
    // 805 x 596 is off by 5 and 4, within the snap distance of 8, and becomes 800 x 600. 809 is
    // off by 9 and stays; the 800-wide host is centred with 9 / 2 = 4 to its left. At 1000 x 600
    // it has 100 on either side.
    const Case cases[] = {
        {805, 596, 800, 600, {0, 0, 800, 600}},
        {809, 600, 809, 600, {4, 0, 804, 600}},
        {1000, 600, 1000, 600, {100, 0, 900, 600}},
    };
    for (const Case& c : cases) {
        pf::MoveWindow(window, outer.left, outer.top, c.width + static_cast<int>(frameX),
                       c.height + static_cast<int>(frameY), 1);
        const pf::SIZE size = clientSize(window);
        EXPECT_EQ(size.cx, c.clientWidth) << c.width << "x" << c.height;
        EXPECT_EQ(size.cy, c.clientHeight) << c.width << "x" << c.height;
        pf::RECT host{};
        pf::GetWindowRect(manager.getHostWindow()->getHwnd(), &host);
        const pf::RECT client = clientOnScreen(window);
        // The host's rectangle is in screen coordinates, so the client corner is subtracted before
        // comparing with the case.
        EXPECT_EQ(host.left - client.left, c.host.left) << c.width << "x" << c.height;
        EXPECT_EQ(host.right - client.left, c.host.right) << c.width << "x" << c.height;
        EXPECT_EQ(host.bottom - client.top, c.host.bottom) << c.width << "x" << c.height;
    }
}

TEST_F(WindowStatesTest, TheEdgesSizeTheWindowOnlyWhereResizingIsAllowed) {
    struct Case {
        std::string file;
        bool freeResize;
        pf::LRESULT corner;
    };
    // A resizable configuration needs no launch flag, and a valid fixed one is not overruled by
    // it. Without a valid configuration the flag decides.
    const Case cases[] = {
        {"wincnf1=" + kStatesFreeConfig + "\n", false, pf::HTBOTTOMRIGHT},
        {"wincnf1=" + kStatesFixedConfig + "\n", true, pf::HTBORDER},
        {"wincnf1=" + kStatesNoMonitorConfig + "\n", false, pf::HTBORDER},
        {"wincnf1=" + kStatesNoMonitorConfig + "\n", true, pf::HTBOTTOMRIGHT},
    };
    for (const Case& c : cases) {
        // The flag is set before the manager is built, so that it holds during creation.
        LaunchFlags::setBits(LaunchFlags::kFreeResize, c.freeResize);
        StatesManager manager(userFolder().c_str());
        make(manager, c.file);
        pf::RECT outer{};
        pf::GetWindowRect(manager.getHwnd(), &outer);
        // The hit test takes a screen position. Right and bottom lie just outside the window, so 1
        // is taken off to stay on its last pixel.
        const pf::LRESULT part = pf::SendMessageA(
            manager.getHwnd(), pf::WM_NCHITTEST, 0,
            pf::MAKELPARAM(static_cast<pf::WORD>(outer.right - 1), static_cast<pf::WORD>(outer.bottom - 1)));
        EXPECT_EQ(part, c.corner) << c.file << (c.freeResize ? " resize" : "");
        const pf::LRESULT caption = pf::SendMessageA(
            manager.getHwnd(), pf::WM_NCHITTEST, 0,
            pf::MAKELPARAM(static_cast<pf::WORD>(outer.left + 100), static_cast<pf::WORD>(outer.top + 10)));
        EXPECT_EQ(caption, pf::HTCAPTION);
        // Takes back both this case's resize flag and the configuration flag set by make(), so
        // neither reaches the next case.
        LaunchFlags::reset();
    }
}

TEST_F(WindowStatesTest, TheFiltersAndTheBestModeOfOneList) {
    StatesManager manager(userFolder().c_str());
    make(manager, "");
    // Joins the modes in the order they were listed, so the expectations below also fix the order.
    // The count returned must match the list.
    auto sizes = [&](int monitor, int filter) {
        std::vector<UxDisplayMode> modes;
        const int count = manager.enumerateModes(modes, monitor, filter);
        std::string text;
        for (const UxDisplayMode& mode : modes)
            text += std::to_string(mode.width) + "x" + std::to_string(mode.height) + "/" + std::to_string(mode.bits) + " ";
        EXPECT_EQ(count, static_cast<int>(modes.size()));
        return text;
    };
    EXPECT_EQ(sizes(1, UxTolmaqWindow::kModesAll),
              "640x480/32 800x600/32 960x800/32 1024x750/32 1280x720/32 1280x720/16 1280x1024/32 1920x1080/32 ");
    EXPECT_EQ(sizes(1, UxTolmaqWindow::kModesMonitorAspect), "1280x720/32 1920x1080/32 ")
        << "32 bits, 60 Hz and 16:9";
    // Holding the view drops 640 x 480 alone; the 16-bit mode stays, as this filter does not look
    // at the depth.
    EXPECT_EQ(sizes(1, UxTolmaqWindow::kModesHoldingView),
              "800x600/32 960x800/32 1024x750/32 1280x720/32 1280x720/16 1280x1024/32 1920x1080/32 ");
    EXPECT_EQ(sizes(1, UxTolmaqWindow::kModesBoth), "1280x720/32 1920x1080/32 ");
    // 1280 x 1024 is 5:4, and both listed modes of monitor 2 are 4:3, so just its desktop mode is
    // left.
    EXPECT_EQ(sizes(2, UxTolmaqWindow::kModesMonitorAspect), "1280x1024/32 ");
    EXPECT_EQ(sizes(7, UxTolmaqWindow::kModesMonitorAspect), sizes(1, UxTolmaqWindow::kModesMonitorAspect))
        << "no such monitor: the primary";

    std::vector<UxDisplayMode> modes;
    manager.enumerateModes(modes, 1, UxTolmaqWindow::kModesAll);
    struct Case {
        int width;
        int height;
        bool found;
        int bestWidth;
        int bestHeight;
    };
    const Case cases[] = {
        {900, 700, true, 960, 800},     // 960x800 and 1024x750 tie: the first one
        {800, 600, true, 800, 600},     // exactly
        {1000, 760, true, 1280, 1024},  // neither tie holds it; 1280x720 is too low
        {2000, 600, false, 2000, 600},
    };
    // The wanted size goes in and the mode found comes out through the same two variables, so each
    // case works on copies. When nothing fits they keep their values: 2000 x 600 comes back
    // unchanged.
    for (const Case& c : cases) {
        int width = c.width;
        int height = c.height;
        // For 1000 x 760, 960 is too narrow and both 750 and 720 are too low, so 1280 x 1024 is
        // the next that holds it.
        EXPECT_EQ(UxTolmaqWindow::bestMode(modes, width, height), c.found) << c.width << "x" << c.height;
        EXPECT_EQ(width, c.bestWidth) << c.width << "x" << c.height;
        EXPECT_EQ(height, c.bestHeight) << c.width << "x" << c.height;
    }
}

TEST_F(WindowStatesTest, EnteringTheDisplayModeAnswersWhatItDid) {
    struct Case {
        std::string file;
        int viewWidth;
        int viewHeight;
        int first;
        std::string mode;  // of the display the mode changed on
        const char* device;
    };
    const std::string kindZero = "1," + std::to_string(UxWindowConfig::kValid | UxWindowConfig::kResolution0) +
                                 ",1,800,600,0,0,0,0";
    // Monitor 2 with a listed mode of its own; defwin=2 in the case below makes this the
    // configuration in use.
    const std::string secondMonitor = "1," + std::to_string(UxWindowConfig::kValid | UxWindowConfig::kResolution3) +
                                      ",2,1024,768,0,0,0,0";
    // A view of 1000 x 700 passes over 960 x 800 as too narrow and takes 1024 x 750. For 4000 x
    // 3000 no mode is large enough, so nothing changes. Resolution kind 0 keeps the desktop's mode
    // even though the line names 800 x 600.
    const Case cases[] = {
        {"wincnf1=" + kStatesFixedConfig + "\n", 800, 600, UxTolmaqWindow::kModeChanged, "800x600", "\\\\.\\DISPLAY1"},
        {"wincnf2=" + secondMonitor + "\ndefwin=2\n", 800, 600, UxTolmaqWindow::kModeChanged, "1024x768",
         "\\\\.\\DISPLAY2"},
        {"wincnf1=" + kindZero + "\n", 800, 600, UxTolmaqWindow::kModeNoChange, "1920x1080", "\\\\.\\DISPLAY1"},
        // No valid configuration: the best mode for the view.
        {"wincnf1=" + kStatesNoMonitorConfig + "\n", 1000, 700, UxTolmaqWindow::kModeChanged, "1024x750",
         "\\\\.\\DISPLAY1"},
        {"wincnf1=" + kStatesNoMonitorConfig + "\n", 4000, 3000, UxTolmaqWindow::kModeNoneFits, "1920x1080",
         "\\\\.\\DISPLAY1"},
    };
    for (const Case& c : cases) {
        StatesManager manager(userFolder().c_str());
        make(manager, c.file, c.viewWidth, c.viewHeight);
        EXPECT_EQ(manager.enterDisplayMode(false), c.first) << c.file;
        EXPECT_EQ(displayMode(c.device), c.mode) << c.file;
        // A change is made once: entering again answers that it is already done, and one restore
        // takes it back. The restore after this block therefore finds nothing to do, in every
        // case.
        if (c.first == UxTolmaqWindow::kModeChanged) {
            EXPECT_EQ(manager.enterDisplayMode(false), UxTolmaqWindow::kModeAlreadyChanged) << c.file;
            EXPECT_TRUE(manager.restoreDisplayMode());
        }
        EXPECT_FALSE(manager.restoreDisplayMode());
        // Both displays are checked, whichever one the case changed.
        EXPECT_EQ(displayMode("\\\\.\\DISPLAY1"), "1920x1080") << c.file;
        EXPECT_EQ(displayMode("\\\\.\\DISPLAY2"), "1280x1024") << c.file;
    }
}

TEST_F(WindowStatesTest, FullScreenOfAFixedConfigurationChangesTheModeAndMinimisingGivesItBack) {
    StatesManager manager(userFolder().c_str());
    make(manager, "wincnf1=" + kStatesFixedConfig + "\n");
    const pf::HWND window = manager.getHwnd();
    // The size asked for is 1 x 1; the position is taken and the size refused, leaving a client
    // area of 800 x 600.
    pf::MoveWindow(window, 100, 80, 1, 1, 1);  // a fixed size only moves
    pf::RECT normal{};
    pf::GetWindowRect(window, &normal);
    EXPECT_EQ(clientSize(window).cx, 800);
    EXPECT_EQ(normal.left, 100);

    command(manager, pf::SC_MAXIMIZE);
    EXPECT_EQ(manager.getWindowState(), UxTolmaqWindow::kStateMaximised);
    EXPECT_EQ(displayMode("\\\\.\\DISPLAY1"), "800x600");
    const pf::RECT full = clientOnScreen(window);
    EXPECT_EQ(full.left, 0);
    EXPECT_EQ(full.top, 0);
    EXPECT_EQ(full.right, 800) << "the client area covers the display in its new mode";
    EXPECT_EQ(full.bottom, 600);
    EXPECT_TRUE(isTopmost(window));
    pf::RECT host{};
    pf::GetWindowRect(manager.getHostWindow()->getHwnd(), &host);
    EXPECT_EQ(host.left, 0);
    EXPECT_EQ(host.right, 800);

    // The window is minimised straight from full screen. The desktop's mode must come back and the
    // topmost style go, or the small mode would stay on the desktop with the window out of sight.
    command(manager, pf::SC_MINIMIZE);
    EXPECT_EQ(manager.getWindowState(), UxTolmaqWindow::kStateMinimised);
    EXPECT_EQ(displayMode("\\\\.\\DISPLAY1"), "1920x1080") << "left before minimising";
    EXPECT_TRUE(pf::IsIconic(window));
    EXPECT_FALSE(isTopmost(window));

    // The first restore leads from minimised to full screen, and so changes the mode again; it
    // takes the second one below to reach the normal state.
    command(manager, pf::SC_RESTORE);
    EXPECT_EQ(manager.getWindowState(), UxTolmaqWindow::kStateMaximised) << "back into full screen";
    EXPECT_EQ(displayMode("\\\\.\\DISPLAY1"), "800x600");
    EXPECT_EQ(clientOnScreen(window).right, 800);
    EXPECT_TRUE(isTopmost(window));

    command(manager, pf::SC_RESTORE);
    EXPECT_EQ(manager.getWindowState(), UxTolmaqWindow::kStateNormal);
    EXPECT_EQ(displayMode("\\\\.\\DISPLAY1"), "1920x1080");
    pf::RECT back{};
    pf::GetWindowRect(window, &back);
    // The rectangle was noted before the first maximising, so the trip through minimised and back
    // has not overwritten it.
    EXPECT_EQ(back.left, normal.left) << "the remembered rectangle";
    EXPECT_EQ(back.top, normal.top);
    EXPECT_EQ(back.right, normal.right);
    EXPECT_EQ(back.bottom, normal.bottom);
    EXPECT_FALSE(isTopmost(window));

    // Full screen again; the window's end gives the desktop its mode back.
    command(manager, pf::SC_MAXIMIZE);
    EXPECT_EQ(displayMode("\\\\.\\DISPLAY1"), "800x600");
    // The window is still in full screen here: the display's mode must be given back without a
    // restore command before it.
    manager.restoreEnvironment();
    EXPECT_EQ(displayMode("\\\\.\\DISPLAY1"), "1920x1080");
}

TEST_F(WindowStatesTest, WithoutConfigurationOrResizingMaximisingGoesFullScreenOnTheWindowsMonitor) {
    StatesManager manager(userFolder().c_str());
    make(manager, "wincnf1=" + kStatesNoMonitorConfig + "\n");
    ASSERT_FALSE(manager.isConfigValid(manager.getScreenConfig()));
    const pf::HWND window = manager.getHwnd();
    // x = 2000 puts the window on the second display, which begins at 1920. Its size stays fixed.
    pf::MoveWindow(window, 2000, 100, 1, 1, 1);
    command(manager, pf::SC_MAXIMIZE);
    EXPECT_EQ(displayMode("\\\\.\\DISPLAY2"), "800x600") << "the window's monitor, the best mode for the view";
    EXPECT_EQ(displayMode("\\\\.\\DISPLAY1"), "1920x1080");
    const pf::RECT full = clientOnScreen(window);
    // The full-screen area starts at the second display's own corner and is 800 wide, so it ends
    // at 2720.
    EXPECT_EQ(full.left, 1920);
    EXPECT_EQ(full.right, 1920 + 800);
    EXPECT_EQ(full.bottom, 600);
    command(manager, pf::SC_RESTORE);
    EXPECT_EQ(displayMode("\\\\.\\DISPLAY2"), "1280x1024");
    pf::RECT back{};
    pf::GetWindowRect(window, &back);
    // Restoring returns the window to the second display, not to the primary.
    EXPECT_EQ(back.left, 2000) << "the remembered rectangle";
    EXPECT_EQ(back.top, 100);
    EXPECT_EQ(clientSize(window).cx, 800);
}

TEST_F(WindowStatesTest, AltEnterGoesFullScreenThroughTheHostAndBackToTheDesktopsMode) {
    StatesManager manager(userFolder().c_str());
    make(manager, "wincnf1=" + kStatesNoMonitorConfig + "\n");
    ASSERT_FALSE(manager.isResizingAllowed());
    const pf::HWND window = manager.getHwnd();
    pf::MoveWindow(window, 100, 80, 1, 1, 1);
    pf::RECT normal{};
    pf::GetWindowRect(window, &normal);
    // The host window posts the state change back to the manager window.
    const auto altEnter = [&] {
        // Bit 29 of lParam, 0x20000000, says that Alt is held down. The key alone does not finish
        // the change: it is posted, so the queue has to be pumped before checking.
        pf::SendMessageA(window, pf::WM_SYSKEYDOWN, pf::VK_RETURN, 0x20000000);
        platform::testing::pumpMessages();
    };

    altEnter();
    EXPECT_EQ(manager.getWindowState(), UxTolmaqWindow::kStateMaximised);
    EXPECT_EQ(displayMode("\\\\.\\DISPLAY1"), "800x600") << "the best mode for the view";
    const pf::RECT full = clientOnScreen(window);
    EXPECT_EQ(full.left, 0);
    EXPECT_EQ(full.top, 0);
    EXPECT_EQ(full.right, 800);
    EXPECT_EQ(full.bottom, 600);
    EXPECT_TRUE(isTopmost(window));

    // The same key leads back, with the mode, the rectangle and the topmost style of before.
    altEnter();
    EXPECT_EQ(manager.getWindowState(), UxTolmaqWindow::kStateNormal);
    EXPECT_EQ(displayMode("\\\\.\\DISPLAY1"), "1920x1080");
    pf::RECT back{};
    pf::GetWindowRect(window, &back);
    EXPECT_EQ(back.left, normal.left);
    EXPECT_EQ(back.top, normal.top);
    EXPECT_EQ(back.right, normal.right);
    EXPECT_EQ(back.bottom, normal.bottom);
    EXPECT_FALSE(isTopmost(window));
}

TEST_F(WindowStatesTest, FullScreenOfAFixedConfigurationSizesTheHostByItsDisplaySize) {
    // 1280 x 720 full screen; the display size and whether the aspect is
    // kept vary. The host starts at the view's 800 x 600.
    struct Case {
        bool keepAspect;
        int displayWidth;
        int displayHeight;
        pf::RECT host;  // on the screen
    };
    // The host is centred on the 1280 x 720 screen. A width of 1000 leaves 280, so it begins at
    // 140; a height of 500 leaves 220, so it begins at 110. With the aspect kept, 1000 x 720 ends
    // as 800 x 720, starting at (1280 - 800) / 2 = 240.
    const Case cases[] = {
        {false, 1000, 720, {140, 0, 1140, 720}},
        {true, 1000, 720, {240, 0, 1040, 720}},  // shorter than 720: its own width
        {true, 1000, 500, {140, 110, 1140, 610}},
        {false, 0, 0, {240, 60, 1040, 660}},     // no display size: the view's
    };
    for (const Case& c : cases) {
        // The flags are built per case, as keeping the aspect is one of them. The resolution
        // itself is the 1280 x 720 named in the line.
        const pf::DWORD flags = UxWindowConfig::kValid | UxWindowConfig::kResolution3 |
                                UxWindowConfig::kSoftwareBalanced | (c.keepAspect ? UxWindowConfig::kKeepAspect : 0);
        StatesManager manager(userFolder().c_str());
        make(manager, "wincnf1=1," + std::to_string(flags) + ",1,1280,720,0," + std::to_string(c.displayWidth) + "," +
                          std::to_string(c.displayHeight) + ",0\n");
        command(manager, pf::SC_MAXIMIZE);
        EXPECT_EQ(displayMode("\\\\.\\DISPLAY1"), "1280x720");
        pf::RECT host{};
        pf::GetWindowRect(manager.getHostWindow()->getHwnd(), &host);
        EXPECT_EQ(host.left, c.host.left) << c.keepAspect << " " << c.displayWidth << "x" << c.displayHeight;
        EXPECT_EQ(host.top, c.host.top) << c.keepAspect << " " << c.displayWidth << "x" << c.displayHeight;
        EXPECT_EQ(host.right, c.host.right) << c.keepAspect << " " << c.displayWidth << "x" << c.displayHeight;
        EXPECT_EQ(host.bottom, c.host.bottom) << c.keepAspect << " " << c.displayWidth << "x" << c.displayHeight;
        // Gives the display its desktop mode back, so that the next case again starts from 1920 x
        // 1080.
        manager.restoreEnvironment();
    }
}

TEST_F(WindowStatesTest, MinimisingAResizableFullScreenGivesTheMenuItsWindowEntriesBack) {
    StatesManager manager(userFolder().c_str());
    make(manager, "wincnf1=" + kStatesFreeConfig + "\n");
    // The answer is a set of bits, one for each group of entries that is enabled: 7 is all three,
    // 4 the last alone.
    const auto states = [&] { return manager.setMenuStates(0, 0); };
    EXPECT_EQ(states(), 7u) << "40007, the size menu and about";
    command(manager, pf::SC_MAXIMIZE);
    EXPECT_EQ(states(), 4u) << "full screen: about only";
    // Minimising brings the entries back although the next restore goes to full screen again,
    // where they must be taken away once more.
    command(manager, pf::SC_MINIMIZE);
    EXPECT_EQ(manager.getWindowState(), UxTolmaqWindow::kStateMinimised);
    EXPECT_EQ(states(), 7u);
    command(manager, pf::SC_RESTORE);
    EXPECT_EQ(manager.getWindowState(), UxTolmaqWindow::kStateMaximised) << "back into full screen";
    EXPECT_EQ(states(), 4u);
}

TEST_F(WindowStatesTest, AShaderScalerSetsItselfUpAgainOnTheScreenModeRequest) {
    // The viewport's mode is marked after the configuration was applied; a
    // request that applies it again replaces the mark (the test's GPU makes
    // no device, so the mode falls back to 0).
    constexpr std::int32_t kMark = 0x99;
    const pf::DWORD gpu = UxWindowConfig::kValid | UxWindowConfig::kGpuScaling;
    // A resizable configuration scales in both.
    const pf::DWORD both = UxWindowConfig::kWindowBased | UxWindowConfig::kInWindow | UxWindowConfig::kInFullScreen;
    // The shader's number sits in the second byte of its field: 2 << 8 is 512, and the 256 in the
    // "shader 1" case is 1 << 8.
    const std::string shader2 = std::to_string(2 << 8);
    struct Case {
        const char* name;
        std::string config;
        pf::WPARAM tag;
        bool fullScreen;
        bool applied;
    };
    // The request counts for tags from 0x1000000 to 0x1FFFFFF, of which the first two cases test
    // the ends; 0x2000000 is already outside. A valid tag still does nothing for shader 1 or for a
    // software scaler.
    const Case cases[] = {
        {"shader 2 in a window", "1," + std::to_string(gpu | both) + ",1,0,0," + shader2 + ",0,0,0",
         0x1000000, false, true},
        {"the tag's last value", "1," + std::to_string(gpu | both) + ",1,0,0," + shader2 + ",0,0,0",
         0x1FFFFFF, false, true},
        {"another tag", "1," + std::to_string(gpu | both) + ",1,0,0," + shader2 + ",0,0,0",
         0x2000000, false, false},
        {"shader 1", "1," + std::to_string(gpu | both) + ",1,0,0,256,0,0,0", 0x1000000, false,
         false},
        {"software", "1," + std::to_string(UxWindowConfig::kValid | both | UxWindowConfig::kSoftwareQuality) + ",1,0,0," + shader2 + ",0,0,0",
         0x1000000, false, false},
        // Scaled in full screen only: full screen keeps its scaler.
        {"full screen only", "1," + std::to_string(gpu | UxWindowConfig::kResolution1 | UxWindowConfig::kInFullScreen) +
                                 ",1,800,600," + shader2 + ",0,0,0",
         0x1000000, true, true},
    };
    for (const Case& c : cases) {
        StatesManager manager(userFolder().c_str());
        make(manager, "wincnf1=" + c.config + "\n");
        FCLayerViewport& viewport = manager.attachViewport();
        // The viewport was attached after create(), so the configuration has to be applied to it
        // once more, either by going to full screen or directly. Without this there would be no
        // proxy to check.
        if (c.fullScreen)
            command(manager, pf::SC_MAXIMIZE);
        else
            manager.applyScreenConfig(false, false);
        ASSERT_NE(viewport.getProxy(), nullptr) << c.name;
        // The mark is a value the manager did not set. If it is still there after the request, the
        // configuration was not applied again; if it is gone, it was.
        viewport.setScreenMode(kMark);
        pf::SendMessageA(manager.getHwnd(), UxTolmaqWindow::kScreenModeRequest, c.tag, 0);
        EXPECT_EQ(viewport.getScreenMode() != kMark, c.applied) << c.name;
        EXPECT_NE(viewport.getProxy(), nullptr) << c.name;
        manager.restoreEnvironment();
    }
}

TEST_F(WindowStatesTest, TheGpuShowsTheViewByItsTexturesAndShaders) {
    struct Case {
        const char* name;
        pf::DWORD textureCaps;
        pf::DWORD side;
        pf::DWORD vertex;
        pf::DWORD pixel;
        bool shows;
        int level;
    };
    // The view is 800 x 600, yet a side of 1023 is too small and 1024 is enough: the texture needs
    // the next power of two. Square-only textures rule the view out unless the conditional flag is
    // there as well. With unequal shader versions the lower one sets the level, so 2.0 and 3.0
    // give 2.
    const Case cases[] = {
        {"1024 textures", 0, 1024, 0, 0, true, 1},
        {"1023 textures", 0, 1023, 0, 0, false, 0},
        {"square only", RendererCaps::kTextureSquareOnly, 4096, 0, 0, false, 0},
        {"square unless conditional", RendererCaps::kTextureSquareOnly | RendererCaps::kTextureNonPow2Conditional,
         4096, 0, 0, true, 1},
        {"shaders 2.0", 0, 4096, RendererCaps::vertexShader(2, 0), RendererCaps::pixelShader(2, 0), true, 2},
        {"pixel shader 3.0 only", 0, 4096, RendererCaps::vertexShader(2, 0), RendererCaps::pixelShader(3, 0), true,
         2},
        {"shaders 3.0", 0, 4096, RendererCaps::vertexShader(3, 0), RendererCaps::pixelShader(3, 0), true, 3},
    };
    for (const Case& c : cases) {
        // Started afresh for each case, so the limits of one do not carry over to the next.
        RendererCaps caps = programPresenterCaps();
        caps.TextureCaps = c.textureCaps;
        caps.MaxTextureWidth = caps.MaxTextureHeight = c.side;
        caps.VertexShaderVersion = c.vertex;
        caps.PixelShaderVersion = c.pixel;
        StatesManager manager(userFolder().c_str());
        make(manager, "", 800, 600, &caps);
        EXPECT_EQ(manager.canShowViewOnGpu(1), c.shows) << c.name;
        // A GPU that cannot show the view has level 0, whatever its shaders; one that can but has
        // no shaders has level 1.
        EXPECT_EQ(manager.shaderLevel(1), c.level) << c.name;
        // The filters come from programPresenterCaps() and no case changes them, so the answers
        // are the same throughout.
        EXPECT_TRUE(manager.offersFilter(1, 1)) << c.name;
        EXPECT_FALSE(manager.offersFilter(1, 2)) << c.name;
        EXPECT_FALSE(manager.canShowViewOnGpu(3)) << "no such monitor";
    }
}

TEST_F(WindowStatesTest, TheDefaultChainGoesOnUntilAModeFitsOrACodeRepeats) {
    struct Step {
        int failed;
        int next;
    };
    // Each code names the one to try after it. 0x8000 goes to 0xC100, then to 0xA000, which names
    // itself and so ends the chain; 3 does the same. 2 and 0 go on to 1.
    const Step steps[] = {{2, 1},          {3, 3},          {0, 1},          {0x8000, 0xC100}, {0x8100, 0xC100},
                          {0xA000, 0xA000}, {0xC100, 0xA000}, {0xC000, 0xC100}, {0xE000, 1}};
    for (const Step& s : steps) EXPECT_EQ(UxTolmaqWindow::nextDefaultCode(s.failed), s.next) << s.failed;

    struct Case {
        int code;
        int viewWidth;
        bool windowBased;
        int width;
        int kind;
    };
    // A width or kind of -1 stands for the value that was stored before, which the built
    // configuration must keep.
    const Case cases[] = {
        {2, 800, false, 800, 2},            // a mode of the view's size
        {0, 1000, false, 1024, 1},          // the smallest that holds it
        {2, 4000, true, -1, -1},            // none fits: code 1, the monitor's resolution kept
        {0x8000, 4000, true, -1, -1},       // none fits: 0xC100, resizable through the GPU
        {0x8000, 800, false, 800, 1},
    };
    for (const Case& c : cases) {
        StatesManager manager(userFolder().c_str());
        manager.setDefaultScreenMode(c.code);
        // The height follows at 4:3: 1000 gives 1000 x 750, which 1024 x 750 just holds, and 4000
        // gives 4000 x 3000, more than any mode of the display.
        make(manager, "", c.viewWidth, c.viewWidth * 3 / 4);
        // Set a second time, so that the code under test is in force whatever creation made of it.
        manager.setDefaultScreenMode(c.code);
        // A copy taken before building, to compare with afterwards.
        const UxWindowConfig previous = manager.getStoredConfig(1);
        UxWindowConfig config;
        manager.buildDefaultConfig(config, 1);
        EXPECT_EQ(config.isWindowBased(), c.windowBased) << c.code << " " << c.viewWidth;
        EXPECT_EQ(config.width, c.width < 0 ? previous.width : c.width) << c.code << " " << c.viewWidth;
        EXPECT_EQ(config.resolutionKind(), c.kind < 0 ? previous.resolutionKind() : c.kind)
            << c.code << " " << c.viewWidth;
        EXPECT_TRUE(config.isValid());
        EXPECT_EQ(config.monitor, 1);
    }
}

TEST_F(WindowStatesTest, TheFirstRunBuildsTheDefaultConfigurationForTheWindowsMonitor) {
    StatesManager manager(userFolder().c_str());
    make(manager, "");
    // Without the GPU's scalers the default screen mode is 1: resizable.
    const UxWindowConfig& current = manager.getScreenConfig();
    EXPECT_TRUE(current.isValid());
    EXPECT_TRUE(current.isWindowBased());
    EXPECT_EQ(current.monitor, 1);
    // The new configuration is not just in use but also stored under its monitor.
    EXPECT_EQ(manager.getStoredConfig(1).flags, current.flags);
}

TEST_F(WindowStatesTest, SwitchingMonitorsKeepsEachMonitorsEditsAndOkAppliesTheChosenOne) {
    StatesManager manager(userFolder().c_str());
    make(manager, "wincnf1=" + kStatesFixedConfig + "\n");
    // OK applies the chosen configuration, and the viewport's mode, monitor and proxy are checked
    // for it at the end.
    FCLayerViewport& viewport = manager.attachViewport();
    std::vector<int> firstChecks;
    // The script edits monitor 1, goes to monitor 2 and edits that, looks at monitor 1 again, and
    // presses OK on monitor 2. Combo box 1110 chooses the monitor, with row 0 for monitor 1, and
    // 1109 lists the sizes.
    DialogScript::instance()
        .expect(UxTolmaqWindow::kConfigTemplate)
        .call([&](pf::HWND dialog) {
            EXPECT_EQ(statesComboText(dialog, 1110), "1.\\\\.\\DISPLAY1");
            EXPECT_EQ(pf::SendDlgItemMessageA(dialog, 1110, pf::CB_GETCOUNT, 0, 0), 2);
            EXPECT_EQ(statesComboText(dialog, 1109), "800 x 600");
        })
        .check(1024)
        .check(1028)
        .selectRow(1110, 1)
        .call([&](pf::HWND dialog) {
            EXPECT_EQ(pf::IsDlgButtonChecked(dialog, 1024), 0u) << "monitor 2's own";
            EXPECT_EQ(statesComboText(dialog, 1109), "800 x 600");
        })
        .check(1113)
        .check(1022)
        .selectRow(1110, 0)
        .call([&](pf::HWND dialog) {
            // 1113 was checked for monitor 2 alone. It is looked at here as well, so an edit that
            // leaked from one monitor to the other would show up in the list.
            for (int id : {1113, 1024, 1028})
                if (pf::IsDlgButtonChecked(dialog, id) != 0) firstChecks.push_back(id);
        })
        .selectRow(1110, 1)
        .press(pf::IDOK);
    // The script runs inside this call, so what its steps collected can be checked as soon as it
    // returns.
    command(manager, UxTolmaqWindow::kCmdConfigDialog);
    EXPECT_EQ(firstChecks, (std::vector<int>{1024, 1028})) << "monitor 1's edits came back";
    // OK stores the edits of both monitors, not just those of the one on show: 1024 became
    // software speed and 1028 resolution kind 0.
    const UxWindowConfig& first = manager.getStoredConfig(1);
    EXPECT_TRUE(first.isSoftwareSpeed());
    EXPECT_EQ(first.resolutionKind(), 0);
    const UxWindowConfig& second = manager.getStoredConfig(2);
    EXPECT_TRUE(second.isWindowBased());
    EXPECT_TRUE(second.isSoftwareQuality());
    EXPECT_EQ(second.monitor, 2);
    EXPECT_EQ(manager.getScreenConfig().monitor, 2) << "the selected monitor's becomes current";
    EXPECT_EQ(viewport.getScreenMode(), 18) << "software quality in the window";
    EXPECT_EQ(viewport.getTargetMonitor(), 2);
    EXPECT_NE(viewport.getProxy(), nullptr);
    // No step is left over, so the dialog really went through the whole script.
    EXPECT_EQ(DialogScript::instance().pending(), 0u);
}

TEST_F(WindowStatesTest, AForcedDialogEndsAsOkAndHelpFollowsF1) {
    StatesManager manager(userFolder().c_str());
    make(manager, "wincnf1=" + kStatesFixedConfig + "\n");
    // Starts as true, so the check for a disabled button fails if the step does not run.
    bool cancelEnabled = true;
    std::string forcedText, help;
    DialogScript::instance()
        .expect(UxTolmaqWindow::kConfigTemplate)
        .call([&](pf::HWND dialog) {
            cancelEnabled = pf::IsWindowEnabled(pf::GetDlgItem(dialog, pf::IDCANCEL)) != 0;
            forcedText = statesItemText(dialog, 1001);
            // F1 shows the help of the control with the focus, so the focus is put on 1114 first.
            // The help replaces the text in 1001, which was read before.
            pf::SetFocus(pf::GetDlgItem(dialog, 1114));
        })
        .key(pf::VK_F1)
        .call([&](pf::HWND dialog) { help = statesItemText(dialog, 1001); })
        .check(1024)
        .call([](pf::HWND dialog) { pf::SendMessageA(dialog, pf::WM_COMMAND, pf::IDCANCEL, 0); });
    // The script's last step sends IDCANCEL straight to the dialog, because the button is disabled
    // and could not be pressed. A forced dialog takes that as OK: it returns true and keeps the
    // edit of 1024.
    EXPECT_TRUE(manager.runConfigDialog(true));
    EXPECT_FALSE(cancelEnabled);
    EXPECT_EQ(forcedText, FCMessageTable::get(12, 0).getText());
    EXPECT_EQ(help, FCMessageTable::get(15, 0).getText()) << "keep aspect's help";
    EXPECT_TRUE(manager.getScreenConfig().isSoftwareSpeed()) << "ended as OK";

    // The same command in a dialog that is not forced: it returns false, and the checked 1022,
    // software quality, does not replace the speed setting stored above.
    DialogScript::instance().expect(UxTolmaqWindow::kConfigTemplate).check(1022).press(pf::IDCANCEL);
    EXPECT_FALSE(manager.runConfigDialog(false));
    EXPECT_TRUE(manager.getScreenConfig().isSoftwareSpeed()) << "cancelled: nothing changed";
}

TEST_F(WindowStatesTest, NoFittingModeSaysSoAndGreysTheResolutions) {
    StatesManager manager(userFolder().c_str());
    // A view of 4000 x 3000 is larger than every mode of both displays.
    make(manager, "wincnf1=" + kStatesFixedConfig + "\n", 4000, 3000);
    std::string message;
    // The message comes before the dialog itself, so it is scripted first; the scripts are
    // answered in the order in which they were queued.
    DialogScript::instance().expect(UxTolmaqWindow::kMessageTemplate).call([&](pf::HWND dialog) {
        message = statesItemText(dialog, 1001);
    }).press(pf::IDOK);
    std::vector<int> enabled;
    DialogScript::instance()
        .expect(UxTolmaqWindow::kConfigTemplate)
        .call([&](pf::HWND dialog) {
            // Collects the resolution buttons that can still be used, and none may be left. The
            // list would also be empty if the step did not run, but the message is checked as
            // well.
            for (int id = 1025; id <= 1028; ++id)
                if (pf::IsWindowEnabled(pf::GetDlgItem(dialog, id)) != 0) enabled.push_back(id);
        })
        .press(pf::IDCANCEL);
    manager.runConfigDialog(false);
    EXPECT_TRUE(enabled.empty());
    EXPECT_EQ(message, FCMessageTable::get(75, 0).getText());
}

TEST_F(WindowStatesTest, TheExtendedDialogOffersTheShadersOfTheMonitorsLevel) {
    struct Case {
        const char* name;
        pf::DWORD textureCaps;
        pf::DWORD vertex;
        pf::DWORD pixel;
        std::vector<int> greyed;
    };
    // Without shaders 1021, 1027 and 1028 are grey. Level 2 frees 1028 and level 3 the other two.
    // Square-only textures rule out the view on the GPU altogether, which also greys 1022.
    const Case cases[] = {
        {"the program's presenter", 0, 0, 0, {1021, 1027, 1028}},
        {"shaders 2.0", 0, RendererCaps::vertexShader(2, 0), RendererCaps::pixelShader(2, 0), {1021, 1027}},
        {"shaders 3.0", 0, RendererCaps::vertexShader(3, 0), RendererCaps::pixelShader(3, 0), {}},
        {"square textures", RendererCaps::kTextureSquareOnly, 0, 0, {1021, 1022, 1027, 1028}},
    };
    int shown = 0;
    for (const Case& c : cases) {
        RendererCaps caps = programPresenterCaps();
        caps.TextureCaps = c.textureCaps;
        caps.VertexShaderVersion = c.vertex;
        caps.PixelShaderVersion = c.pixel;
        StatesManager manager(userFolder().c_str());
        // Set before the dialog runs, since the script waits for the extended template and not the
        // plain one.
        manager.setExtendedConfigDialog(true);
        make(manager, "wincnf1=" + kStatesFixedConfig + "\n", 800, 600, &caps);
        std::vector<int> greyed;
        // The running number gives every case a picture file of its own.
        const std::string picture = drive_.host() + "/212-" + std::to_string(shown++) + ".png";
        DialogScript::instance()
            .expect(UxTolmaqWindow::kExtendedConfigTemplate)
            .call([&](pf::HWND dialog) {
                // The ids are asked in ascending order, the order in which the cases list them, as
                // the two vectors are compared element by element.
                for (int id : {1021, 1022, 1023, 1024, 1025, 1027, 1028})
                    if (pf::IsWindowEnabled(pf::GetDlgItem(dialog, id)) == 0) greyed.push_back(id);
                platform::testing::writeWindowPng(dialog, picture);
            })
            .press(pf::IDCANCEL);
        manager.runConfigDialog(false);
        EXPECT_EQ(greyed, c.greyed) << c.name;
        EXPECT_EQ(std::system(("pngcheck -q '" + picture + "' >/dev/null").c_str()), 0) << c.name;
    }
}

TEST_F(WindowStatesTest, ThePlainDialogDrawsAsAPicture) {
    StatesManager manager(userFolder().c_str());
    make(manager, "wincnf1=" + kStatesFixedConfig + "\n");
    const std::string picture = drive_.host() + "/180.png";
    DialogScript::instance()
        .expect(UxTolmaqWindow::kConfigTemplate)
        .call([&](pf::HWND dialog) { platform::testing::writeWindowPng(dialog, picture); })
        .press(pf::IDCANCEL);
    // The picture is drawn by a step of the script, while the dialog is open; the file exists once
    // this returns.
    manager.runConfigDialog(false);
    EXPECT_EQ(std::system(("pngcheck -q '" + picture + "' >/dev/null").c_str()), 0);
}

}  // namespace

// The same window on SDL's display-less driver: what its real window does.
class WindowStatesShown : public LaunchFixture {
protected:
    WindowStatesShown() : LaunchFixture("WindowStatesShown", "Shown states test") {}

    static void settle() {
        // Handling the queued messages can change the window again, so a second sync follows the
        // pump and the state read afterwards includes those changes.
        platform::testing::PlatformSession::sync();
        platform::testing::pumpMessages();
        platform::testing::PlatformSession::sync();
    }

    platform::testing::TempDrive drive_;
    platform::testing::ScopedProgramPath program_{std::string(BUNDLE_DIR) + "/game"};
};

TEST_F(WindowStatesShown, AFixedConfigurationGoesFullScreenAndComesBackAtItsSizeNeverSizable) {
    // Started before the manager creates its window, and declared outside the manager's block, so
    // that it outlasts the window.
    platform::testing::PlatformSession session("dummy");
    if (!session.started()) GTEST_SKIP() << "SDL's dummy video driver is not available";
    drive_.writeFile("user/config.zpw", "wincnf1=" + kStatesFixedConfig + "\n");
    LaunchFlags::setBits(LaunchFlags::kWindowConfigs, true);
    {
        StatesManager manager((drive_.root() + "user\\").c_str());
        manager.selectLanguage("JP", "");
        manager.setViewSize(800, 600);
        ASSERT_EQ(manager.prepareEnvironment("Shown"), 0);
        // Unlike in make(), no answer to dialog 911 is scripted here.
        ASSERT_EQ(manager.create(), 1);
        settle();
        platform::testing::ShownWindowState shown;
        // Reads the state of the window that is really shown, where the other tests look at the
        // manager's own state and rectangles.
        ASSERT_TRUE(platform::testing::readShownWindowState(manager.getHwnd(), shown));
        EXPECT_FALSE(shown.fullScreen);
        EXPECT_FALSE(shown.resizable) << "a fixed size";
        EXPECT_EQ(shown.width, 800);
        EXPECT_EQ(shown.height, 600);

        pf::SendMessageA(manager.getHwnd(), pf::WM_SYSCOMMAND, pf::SC_MAXIMIZE, 0);
        settle();
        ASSERT_TRUE(platform::testing::readShownWindowState(manager.getHwnd(), shown));
        EXPECT_TRUE(shown.fullScreen);

        // The shown window must leave full screen and take its 800 x 600 again, not keep the
        // display's size.
        pf::SendMessageA(manager.getHwnd(), pf::WM_SYSCOMMAND, pf::SC_RESTORE, 0);
        settle();
        ASSERT_TRUE(platform::testing::readShownWindowState(manager.getHwnd(), shown));
        EXPECT_FALSE(shown.fullScreen);
        EXPECT_EQ(shown.width, 800);
        EXPECT_EQ(shown.height, 600);

        // Alt+Enter goes the same way through the host window, and back.
        for (const bool fullScreen : {true, false}) {
            // One key press each way: the first turn of the loop expects full screen, the second
            // the window.
            pf::SendMessageA(manager.getHwnd(), pf::WM_SYSKEYDOWN, pf::VK_RETURN, 0x20000000);
            settle();
            ASSERT_TRUE(platform::testing::readShownWindowState(manager.getHwnd(), shown));
            EXPECT_EQ(shown.fullScreen, fullScreen);
        }
        EXPECT_EQ(shown.width, 800);
        // Closed as the player would; the loop takes the quit message.
        pf::SendMessageA(manager.getHwnd(), pf::WM_CLOSE, 0, 0);
        // WM_CLOSE was handled within the send, so the quit message is already waiting when the
        // loop starts, and run() returns 0 instead of waiting for more.
        EXPECT_EQ(manager.run(), 0);
    }
}
