// Monitors and display modes of the headless layer (one 1920 x 1080
// display); the platform thread's displays are checked with it.
#include "platform/windows/Monitor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/testing/ScopedDisplays.h"
#include "platform/testing/TestWindow.h"
#include "platform/windows/Desktop.h"

namespace {

// Collects into the vector whose address travels through the LPARAM. The rectangle is copied out
// of the pointer, and TRUE asks the enumeration to go on; FALSE would stop it at the first
// display.
pf::BOOL collect(pf::HMONITOR monitor, pf::HDC, pf::RECT* rect, pf::LPARAM data) {
    reinterpret_cast<std::vector<std::pair<pf::HMONITOR, pf::RECT>>*>(data)->emplace_back(monitor, *rect);
    return pf::TRUE;
}

// dmFields names the members that count, so a request built here asks for size and depth and
// leaves the refresh rate open, although dmDisplayFrequency is zero in the structure.
pf::DEVMODEA modeOf(pf::DWORD width, pf::DWORD height, pf::DWORD bits) {
    pf::DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    mode.dmFields = pf::DM_PELSWIDTH | pf::DM_PELSHEIGHT | pf::DM_BITSPERPEL;
    mode.dmPelsWidth = width;
    mode.dmPelsHeight = height;
    mode.dmBitsPerPel = bits;
    return mode;
}

TEST(Monitor, OneHeadlessDisplay) {
    std::vector<std::pair<pf::HMONITOR, pf::RECT>> seen;
    ASSERT_TRUE(pf::EnumDisplayMonitors(nullptr, nullptr, collect, reinterpret_cast<pf::LPARAM>(&seen)));
    // An ASSERT rather than an EXPECT, because the lines below index seen[0] and must not run on
    // an empty vector.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].second.right, 1920);
    EXPECT_EQ(seen[0].second.bottom, 1080);
    EXPECT_EQ(pf::GetSystemMetrics(pf::SM_CMONITORS), 1);
    EXPECT_EQ(pf::GetSystemMetrics(pf::SM_CXSCREEN), 1920);

    pf::MONITORINFOEXA info{};
    // cbSize has to be set before the call: it tells GetMonitorInfoA whether the larger structure
    // with szDevice was passed, since the cast hides the real type.
    info.cbSize = sizeof info;
    ASSERT_TRUE(pf::GetMonitorInfoA(seen[0].first, reinterpret_cast<pf::MONITORINFO*>(&info)));
    EXPECT_EQ(info.dwFlags, pf::MONITORINFOF_PRIMARY);
    EXPECT_STREQ(info.szDevice, "\\\\.\\DISPLAY1");
    pf::MONITORINFO wrong{};
    // 12 is the size of neither MONITORINFO nor MONITORINFOEXA, so the call must refuse it even
    // though the monitor handle is good.
    wrong.cbSize = 12;
    EXPECT_FALSE(pf::GetMonitorInfoA(seen[0].first, &wrong));

    // A clip beside the display meets nothing.
    const pf::RECT beside{3000, 0, 3100, 100};
    // collect only appends, so without this the display found earlier would still be in the vector
    // and the check for none would fail.
    seen.clear();
    pf::EnumDisplayMonitors(nullptr, &beside, collect, reinterpret_cast<pf::LPARAM>(&seen));
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(pf::MonitorFromPoint({3000, 10}, pf::MONITOR_DEFAULTTONULL), nullptr);
    // x = 3000 lies right of the display, whose last column is 1919. The nearest display is then
    // the only one, the same handle that a point on it gives with flags 0, where no fallback is
    // needed.
    EXPECT_EQ(pf::MonitorFromPoint({3000, 10}, pf::MONITOR_DEFAULTTONEAREST), pf::MonitorFromPoint({5, 5}, 0));

    pf::testing::TestWindow window(pf::WS_POPUP, {100, 100, 200, 200});
    EXPECT_EQ(pf::MonitorFromWindow(window.handle(), pf::MONITOR_DEFAULTTONULL), pf::MonitorFromPoint({5, 5}, 0));
}

// The current mode is state that outlasts each call, so the order matters: a tested mode, two
// refused ones, a real change, then the way back, which also leaves 1920 x 1080 for whatever runs
// next.
TEST(Monitor, ModesChangeOnlyForFullScreen) {
    pf::DEVMODEA mode{};
    std::vector<std::pair<pf::DWORD, pf::DWORD>> sizes;
    // The index runs from 0 until the call returns false past the last mode, which is the loop's
    // only way out.
    for (pf::DWORD i = 0; pf::EnumDisplaySettingsA(nullptr, i, &mode); ++i) sizes.emplace_back(mode.dmPelsWidth, mode.dmPelsHeight);
    ASSERT_GE(sizes.size(), 2u);
    ASSERT_TRUE(pf::EnumDisplaySettingsA("\\\\.\\DISPLAY1", pf::ENUM_CURRENT_SETTINGS, &mode));
    EXPECT_EQ(mode.dmPelsWidth, 1920u);
    EXPECT_EQ(mode.dmBitsPerPel, 32u);
    EXPECT_FALSE(pf::EnumDisplaySettingsA("\\\\.\\DISPLAY9", 0, &mode));

    pf::DEVMODEA small = modeOf(800, 600, 32);
    EXPECT_EQ(pf::ChangeDisplaySettingsExA(nullptr, &small, nullptr, pf::CDS_TEST, nullptr), pf::DISP_CHANGE_SUCCESSFUL);
    // Reads the mode back, since DISP_CHANGE_SUCCESSFUL alone doesn't tell a tested mode from one
    // that was set.
    ASSERT_TRUE(pf::EnumDisplaySettingsA(nullptr, pf::ENUM_CURRENT_SETTINGS, &mode));
    EXPECT_EQ(mode.dmPelsWidth, 1920u);  // only tested

    // 801 x 600 is not an offered mode and gives BADMODE. The call after it has a good mode but an
    // unknown display and gives BADPARAM, so the two failures stay apart.
    pf::DEVMODEA odd = modeOf(801, 600, 32);
    EXPECT_EQ(pf::ChangeDisplaySettingsExA(nullptr, &odd, nullptr, pf::CDS_FULLSCREEN, nullptr), pf::DISP_CHANGE_BADMODE);
    EXPECT_EQ(pf::ChangeDisplaySettingsExA("\\\\.\\DISPLAY7", &small, nullptr, 0, nullptr), pf::DISP_CHANGE_BADPARAM);

    EXPECT_EQ(pf::ChangeDisplaySettingsExA(nullptr, &small, nullptr, pf::CDS_FULLSCREEN, nullptr), pf::DISP_CHANGE_SUCCESSFUL);
    ASSERT_TRUE(pf::EnumDisplaySettingsA(nullptr, pf::ENUM_CURRENT_SETTINGS, &mode));
    EXPECT_EQ(mode.dmPelsWidth, 800u);
    // A full-screen change touches the current settings only. The registry settings keep 1920, and
    // that is the mode to go back to.
    ASSERT_TRUE(pf::EnumDisplaySettingsA(nullptr, pf::ENUM_REGISTRY_SETTINGS, &mode));
    EXPECT_EQ(mode.dmPelsWidth, 1920u);
    EXPECT_EQ(pf::GetSystemMetrics(pf::SM_CXSCREEN), 800);

    // A null mode with flags 0 drops the full-screen mode and returns to the registry settings.
    EXPECT_EQ(pf::ChangeDisplaySettingsExA(nullptr, nullptr, nullptr, 0, nullptr), pf::DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(pf::GetSystemMetrics(pf::SM_CXSCREEN), 1920);
}

// A primary 1920 x 1080 display and a 1280 x 1024 one at 75 Hz to its left.
std::vector<pf::testing::TestDisplay> twoDisplays() {
    pf::testing::TestDisplay primary;
    primary.name = "\\\\.\\DISPLAY1";
    primary.bounds = {0, 0, 1920, 1080};
    // The work area ends 40 rows above the bottom of the display, so a test can tell the two
    // rectangles apart by 1040 against 1080.
    primary.work = {0, 0, 1920, 1040};
    primary.primary = true;
    primary.desktop = {1920, 1080, 32, 60};
    pf::testing::TestDisplay second;
    second.name = "\\\\.\\DISPLAY2";
    // The right edge is exclusive: this display covers x from -1280 to -1 and touches the primary
    // one at 0 without overlapping it.
    second.bounds = {-1280, 0, 0, 1024};
    second.work = second.bounds;
    second.desktop = {1280, 1024, 16, 75};
    return {primary, second};
}

TEST(Monitor, TheDesktopsOwnModeLeavesNoFullScreenMode) {
    pf::testing::ScopedDisplays displays(twoDisplays());
    // Asks afresh at each call, so it can be compared before and after a mode change. It uses
    // EXPECT because an ASSERT cannot stand in a function that returns a value; a failed call
    // gives 0 from the zeroed structure.
    auto workBottom = [] {
        pf::MONITORINFO info{};
        info.cbSize = sizeof info;
        EXPECT_TRUE(pf::GetMonitorInfoA(pf::MonitorFromPoint({0, 0}, pf::MONITOR_DEFAULTTOPRIMARY), &info));
        return info.rcWork.bottom;
    };
    EXPECT_EQ(workBottom(), 1040);
    // Full screen has no taskbar; the desktop's own mode is no change at all.
    pf::DEVMODEA desktop = modeOf(1920, 1080, 32);
    EXPECT_EQ(pf::ChangeDisplaySettingsExA("\\\\.\\DISPLAY1", &desktop, nullptr, pf::CDS_FULLSCREEN, nullptr),
              pf::DISP_CHANGE_SUCCESSFUL);
    // Had the call been taken as a full-screen mode, the work area would have grown to the whole
    // display and this would read 1080.
    EXPECT_EQ(workBottom(), 1040);
}

// An information context answers with the display's mode but has no
// picture of the desktop behind it: what is drawn through it never shows.
TEST(Monitor, AnInformationContextAnswersTheModeWithoutTheDesktopPicture) {
    pf::HDC dc = pf::CreateICA("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(pf::GetDeviceCaps(dc, pf::HORZRES), pf::kDesktopWidth);
    EXPECT_EQ(pf::GetDeviceCaps(dc, pf::VERTRES), pf::kDesktopHeight);
    EXPECT_EQ(pf::GetDeviceCaps(dc, pf::BITSPIXEL), 32);
    EXPECT_EQ(pf::GetDeviceCaps(dc, pf::VREFRESH), 60);
    // Right and bottom are exclusive, so this covers two pixels, x = 30 and 31 in row 40. The
    // first of them is looked up in the desktop frame below.
    const pf::RECT area{30, 40, 32, 41};
    pf::HBRUSH brush = pf::CreateSolidBrush(pf::RGB(0x65, 0x43, 0x21));
    pf::FillRect(dc, &area, brush);
    pf::DeleteObject(brush);
    EXPECT_TRUE(pf::DeleteDC(dc));
    EXPECT_EQ(pf::CreateICA("PRINTER", nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(pf::CreateICA("DISPLAY", "\\\\.\\DISPLAY5", nullptr, nullptr), nullptr);

    const pf::FrameTarget frame = pf::desktopFrame();
    // The pitch counts bytes, so row 40 is found before the cast and pixel 30 after it. A 32-bit
    // pixel holds red in its third byte, so the brush colour would read 0x654321 here, not in the
    // order of RGB().
    EXPECT_NE(reinterpret_cast<const pf::DWORD*>(frame.pixels + 40 * frame.pitch)[30], 0x654321u);
}

TEST(Monitor, DisplayTableRectanglesContextsAndParameters) {
    pf::testing::ScopedDisplays displays(twoDisplays());
    EXPECT_EQ(pf::GetSystemMetrics(pf::SM_CMONITORS), 2);
    // The virtual screen is the box around both displays: from -1280 to 1920 is 3200 columns, and
    // the taller display gives the 1080 rows.
    EXPECT_EQ(pf::GetSystemMetrics(pf::SM_XVIRTUALSCREEN), -1280);
    EXPECT_EQ(pf::GetSystemMetrics(pf::SM_CXVIRTUALSCREEN), 3200);
    EXPECT_EQ(pf::GetSystemMetrics(pf::SM_CYVIRTUALSCREEN), 1080);

    // By the larger share, else by the flags.
    const pf::RECT mostlyLeft{-500, 10, 100, 20};
    const pf::HMONITOR left = pf::MonitorFromRect(&mostlyLeft, pf::MONITOR_DEFAULTTONULL);
    pf::MONITORINFOEXA info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(pf::GetMonitorInfoA(left, reinterpret_cast<pf::MONITORINFO*>(&info)));
    EXPECT_STREQ(info.szDevice, "\\\\.\\DISPLAY2");
    const pf::RECT below{0, 5000, 10, 5010};
    EXPECT_EQ(pf::MonitorFromRect(&below, pf::MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(pf::MonitorFromRect(&below, pf::MONITOR_DEFAULTTOPRIMARY), pf::MonitorFromPoint({5, 5}, 0));
    // The fallback flag helps a rectangle that meets no display, but not a missing rectangle.
    EXPECT_EQ(pf::MonitorFromRect(nullptr, pf::MONITOR_DEFAULTTOPRIMARY), nullptr);

    struct Case {
        const char* driver;
        const char* device;
        int width, height, bits, refresh;
    };
    // A context takes the display named by the device. The driver may be null when a device is
    // given, and without a device the primary display answers.
    const Case cases[] = {
        {"DISPLAY", nullptr, 1920, 1080, 32, 60},
        {nullptr, "\\\\.\\DISPLAY2", 1280, 1024, 16, 75},
        {"DISPLAY", "\\\\.\\DISPLAY2", 1280, 1024, 16, 75},
    };
    for (const Case& c : cases) {
        pf::HDC dc = pf::CreateICA(c.driver, c.device, nullptr, nullptr);
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(pf::GetDeviceCaps(dc, pf::HORZRES), c.width);
        EXPECT_EQ(pf::GetDeviceCaps(dc, pf::VERTRES), c.height);
        EXPECT_EQ(pf::GetDeviceCaps(dc, pf::BITSPIXEL), c.bits);
        EXPECT_EQ(pf::GetDeviceCaps(dc, pf::VREFRESH), c.refresh);
        EXPECT_TRUE(pf::DeleteDC(dc));
    }
    EXPECT_EQ(pf::CreateDCA("PRINTER", nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(pf::CreateDCA("DISPLAY", "\\\\.\\DISPLAY5", nullptr, nullptr), nullptr);
    // Any other context answers for the primary display.
    pf::HDC memory = pf::CreateCompatibleDC(nullptr);
    EXPECT_EQ(pf::GetDeviceCaps(memory, pf::HORZRES), 1920);
    EXPECT_EQ(pf::GetDeviceCaps(memory, pf::BITSPIXEL), 32);
    pf::DeleteDC(memory);

    pf::RECT work{};
    ASSERT_TRUE(pf::SystemParametersInfoA(pf::SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work.bottom, 1040);
    // Starts as FALSE, so the TRUE checked below can only have come from the call.
    pf::BOOL active = pf::FALSE;
    ASSERT_TRUE(pf::SystemParametersInfoA(pf::SPI_GETSCREENSAVEACTIVE, 0, &active, 0));
    EXPECT_TRUE(active);
    // Setting takes the value in the second argument and reading returns it through the pointer.
    // The setting outlasts the call, so it is turned on again below.
    ASSERT_TRUE(pf::SystemParametersInfoA(pf::SPI_SETSCREENSAVEACTIVE, pf::FALSE, nullptr, 0));
    pf::SystemParametersInfoA(pf::SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
    EXPECT_FALSE(active);
    pf::SystemParametersInfoA(pf::SPI_SETSCREENSAVEACTIVE, pf::TRUE, nullptr, 0);
    EXPECT_FALSE(pf::SystemParametersInfoA(0x9999, 0, &active, 0));
}

}  // namespace
