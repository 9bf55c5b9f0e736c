// Monitors and display modes of the headless layer (one 1920 x 1080
// display); the platform thread's displays are checked with it.
#include "platform/Monitor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/testing/TestWindow.h"

namespace {

pf::BOOL collect(pf::HMONITOR monitor, pf::HDC, pf::RECT* rect, pf::LPARAM data) {
    reinterpret_cast<std::vector<std::pair<pf::HMONITOR, pf::RECT>>*>(data)->emplace_back(monitor, *rect);
    return pf::TRUE;
}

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
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].second.right, 1920);
    EXPECT_EQ(seen[0].second.bottom, 1080);
    EXPECT_EQ(pf::GetSystemMetrics(pf::SM_CMONITORS), 1);
    EXPECT_EQ(pf::GetSystemMetrics(pf::SM_CXSCREEN), 1920);

    pf::MONITORINFOEXA info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(pf::GetMonitorInfoA(seen[0].first, reinterpret_cast<pf::MONITORINFO*>(&info)));
    EXPECT_EQ(info.dwFlags, pf::MONITORINFOF_PRIMARY);
    EXPECT_STREQ(info.szDevice, "\\\\.\\DISPLAY1");
    pf::MONITORINFO wrong{};
    wrong.cbSize = 12;
    EXPECT_FALSE(pf::GetMonitorInfoA(seen[0].first, &wrong));

    // A clip beside the display meets nothing.
    const pf::RECT beside{3000, 0, 3100, 100};
    seen.clear();
    pf::EnumDisplayMonitors(nullptr, &beside, collect, reinterpret_cast<pf::LPARAM>(&seen));
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(pf::MonitorFromPoint({3000, 10}, pf::MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(pf::MonitorFromPoint({3000, 10}, pf::MONITOR_DEFAULTTONEAREST), pf::MonitorFromPoint({5, 5}, 0));

    pf::testing::TestWindow window(pf::WS_POPUP, {100, 100, 200, 200});
    EXPECT_EQ(pf::MonitorFromWindow(window.handle(), pf::MONITOR_DEFAULTTONULL), pf::MonitorFromPoint({5, 5}, 0));
}

TEST(Monitor, ModesChangeOnlyForFullScreen) {
    pf::DEVMODEA mode{};
    std::vector<std::pair<pf::DWORD, pf::DWORD>> sizes;
    for (pf::DWORD i = 0; pf::EnumDisplaySettingsA(nullptr, i, &mode); ++i) sizes.emplace_back(mode.dmPelsWidth, mode.dmPelsHeight);
    ASSERT_GE(sizes.size(), 2u);
    ASSERT_TRUE(pf::EnumDisplaySettingsA("\\\\.\\DISPLAY1", pf::ENUM_CURRENT_SETTINGS, &mode));
    EXPECT_EQ(mode.dmPelsWidth, 1920u);
    EXPECT_EQ(mode.dmBitsPerPel, 32u);
    EXPECT_FALSE(pf::EnumDisplaySettingsA("\\\\.\\DISPLAY9", 0, &mode));

    pf::DEVMODEA small = modeOf(800, 600, 32);
    EXPECT_EQ(pf::ChangeDisplaySettingsExA(nullptr, &small, nullptr, pf::CDS_TEST, nullptr), pf::DISP_CHANGE_SUCCESSFUL);
    ASSERT_TRUE(pf::EnumDisplaySettingsA(nullptr, pf::ENUM_CURRENT_SETTINGS, &mode));
    EXPECT_EQ(mode.dmPelsWidth, 1920u);  // only tested

    pf::DEVMODEA odd = modeOf(801, 600, 32);
    EXPECT_EQ(pf::ChangeDisplaySettingsExA(nullptr, &odd, nullptr, pf::CDS_FULLSCREEN, nullptr), pf::DISP_CHANGE_BADMODE);
    EXPECT_EQ(pf::ChangeDisplaySettingsExA("\\\\.\\DISPLAY7", &small, nullptr, 0, nullptr), pf::DISP_CHANGE_BADPARAM);

    EXPECT_EQ(pf::ChangeDisplaySettingsExA(nullptr, &small, nullptr, pf::CDS_FULLSCREEN, nullptr), pf::DISP_CHANGE_SUCCESSFUL);
    ASSERT_TRUE(pf::EnumDisplaySettingsA(nullptr, pf::ENUM_CURRENT_SETTINGS, &mode));
    EXPECT_EQ(mode.dmPelsWidth, 800u);
    ASSERT_TRUE(pf::EnumDisplaySettingsA(nullptr, pf::ENUM_REGISTRY_SETTINGS, &mode));
    EXPECT_EQ(mode.dmPelsWidth, 1920u);
    EXPECT_EQ(pf::GetSystemMetrics(pf::SM_CXSCREEN), 800);

    EXPECT_EQ(pf::ChangeDisplaySettingsExA(nullptr, nullptr, nullptr, 0, nullptr), pf::DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(pf::GetSystemMetrics(pf::SM_CXSCREEN), 1920);
}

}  // namespace
