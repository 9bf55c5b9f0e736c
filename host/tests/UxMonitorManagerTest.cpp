// The monitor table over a two-display table (the primary listed second):
// indexes, rectangles, modes and their lists, the information report, and
// screenshots of the desktop picture.
#include "host/UxMonitorManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/UxDisplayInfo.h"
#include "host/tests/DesktopHalves.h"
#include "platform/windows/Desktop.h"
#include "platform/gdi/Gdi.h"
#include "platform/testing/ScopedDisplays.h"
#include "surface/FCVSurface24.h"

namespace {

using pf::testing::TestDisplay;
using pf::testing::TestDisplayMode;

// The left display is listed first and ends at x = 0, where the primary begins, so monitor 1 is
// the left one, monitor 2 the primary, and the two span -1280 to 1920. The left one is given a
// desktop mode but no mode list.
std::vector<TestDisplay> leftAndPrimary() {
    TestDisplay left;
    left.name = "\\\\.\\DISPLAY2";
    left.bounds = {-1280, 0, 0, 1024};
    left.work = left.bounds;
    left.desktop = {1280, 1024, 32, 75};
    TestDisplay primary;
    primary.name = "\\\\.\\DISPLAY1";
    primary.bounds = {0, 0, 1920, 1080};
    primary.work = {0, 0, 1920, 1040};
    primary.primary = true;
    primary.desktop = {1920, 1080, 32, 60};
    // The counts expected from listModes and the answers of hasMode are counted from these seven
    // modes, so a change here changes them too.
    primary.modes = {{1920, 1080, 32, 60}, {1280, 720, 32, 60}, {1600, 900, 32, 60}, {1280, 1024, 32, 60},
                     {800, 600, 32, 60},   {1920, 1080, 32, 75}, {1280, 720, 16, 60}};
    return {left, primary};
}

TEST(UxMonitorManager, IndexesRectanglesAndModes) {
    pf::testing::ScopedDisplays displays(leftAndPrimary());
    UxMonitorManager monitors;
    monitors.enumerate(true);
    ASSERT_EQ(monitors.getCount(), 2);
    // Monitors count from 1 in table order; 0 stands for the primary, so the calls with 0 below
    // reach monitor 2.
    EXPECT_EQ(monitors.getPrimary(), 2);

    FCRect rect;
    ASSERT_TRUE(monitors.getRect(rect, 0, false));
    EXPECT_EQ(rect, FCRect(0, 0, 1920, 1080));
    ASSERT_TRUE(monitors.getRect(rect, 0, true));
    EXPECT_EQ(rect, FCRect(0, 0, 1920, 1040));
    ASSERT_TRUE(monitors.getRect(rect, 1, false));
    EXPECT_EQ(rect, FCRect(-1280, 0, 0, 1024));
    // Index -1 is the whole desktop: x from -1280 to 1920, and the height of the taller display,
    // 1080.
    ASSERT_TRUE(monitors.getRect(rect, -1, false));
    EXPECT_EQ(rect, FCRect(-1280, 0, 1920, 1080));
    EXPECT_STREQ(monitors.deviceName(0), "\\\\.\\DISPLAY1");
    EXPECT_EQ(monitors.width(1), 1280);
    EXPECT_EQ(monitors.height(0), 1080);
    for (int invalid : {3, 9, 10, -2}) {
        EXPECT_FALSE(monitors.getRect(rect, invalid, false)) << invalid;
        EXPECT_EQ(monitors.width(invalid), 0) << invalid;
        EXPECT_EQ(monitors.deviceName(invalid), nullptr) << invalid;
    }

    pf::MONITORINFOEXA info{};
    // The rectangle covers 600 columns of the left display and 100 of the primary, so the left one
    // wins. The last rectangle touches neither and answers -1, as MONITOR_DEFAULTTONULL asks for
    // no nearest display.
    EXPECT_EQ(monitors.monitorOfRect(info, pf::RECT{-600, 10, 100, 20}, pf::MONITOR_DEFAULTTONULL), 1);
    EXPECT_STREQ(info.szDevice, "\\\\.\\DISPLAY2");
    EXPECT_EQ(monitors.monitorOfRect(info, pf::RECT{100, 10, 300, 20}, pf::MONITOR_DEFAULTTONULL), 2);
    EXPECT_EQ(monitors.monitorOfRect(info, pf::RECT{0, 5000, 10, 5010}, pf::MONITOR_DEFAULTTONULL), -1);

    pf::DEVMODEA mode{};
    ASSERT_TRUE(monitors.currentMode(1, mode));
    EXPECT_EQ(mode.dmPelsWidth, 1280u);
    EXPECT_EQ(mode.dmDisplayFrequency, 75u);
    // The sum of DM_BITSPERPEL 0x40000, DM_PELSWIDTH 0x80000, DM_PELSHEIGHT 0x100000 and
    // DM_DISPLAYFREQUENCY 0x400000: the members that were filled in.
    EXPECT_EQ(mode.dmFields, 0x5C0000u);
    EXPECT_FALSE(monitors.currentMode(10, mode));

    // A mode change is our full-screen window's mode, and goes back.
    pf::DEVMODEA small{};
    small.dmSize = sizeof small;
    small.dmFields = pf::DM_PELSWIDTH | pf::DM_PELSHEIGHT;
    small.dmPelsWidth = 800;
    small.dmPelsHeight = 600;
    EXPECT_EQ(monitors.changeMode(10, &small, 0, nullptr), -1);
    EXPECT_EQ(monitors.changeMode(0, &small, pf::CDS_FULLSCREEN, nullptr), pf::DISP_CHANGE_SUCCESSFUL);
    ASSERT_TRUE(monitors.currentMode(0, mode));
    EXPECT_EQ(mode.dmPelsWidth, 800u);
    EXPECT_EQ(monitors.changeMode(0, nullptr, 0, nullptr), pf::DISP_CHANGE_SUCCESSFUL);
    ASSERT_TRUE(monitors.currentMode(0, mode));
    EXPECT_EQ(mode.dmPelsWidth, 1920u);

    struct Case {
        int kind;
        UxDisplayMode current;
        pf::LONG minWidth, minHeight;
        int count;
    };
    // Kind 0 takes all seven modes. Kind 1 keeps the current mode's shape, depth and frequency:
    // 1920x1080, 1280x720 and 1600x900 at 60 Hz make 3, a frequency of 0 adds 1920x1080 at 75 Hz,
    // and 16 bits leaves 1280x720. Kind 2 keeps modes of at least 1280x1000: 1920x1080 twice and
    // 1280x1024. Kind 5 gives none.
    const Case cases[] = {
        {0, {}, 0, 0, 7},
        {1, {32, 1920, 1080, 0, 60}, 0, 0, 3},  // 16:9, 32 bits, 60 Hz
        {1, {32, 1920, 1080, 0, 0}, 0, 0, 4},   // any frequency
        {1, {16, 1920, 1080, 0, 60}, 0, 0, 1},
        {2, {}, 1280, 1000, 3},
        {5, {}, 0, 0, 0},
    };
    // The list starts with an entry and is carried from case to case, so the size check shows that
    // each call replaces the old content.
    std::vector<UxDisplayMode> list{UxDisplayMode{}};
    for (const Case& c : cases) {
        EXPECT_EQ(monitors.listModes(c.kind, list, 0, c.current, c.minWidth, c.minHeight), c.count) << c.kind;
        EXPECT_EQ(static_cast<int>(list.size()), c.count);
    }
    // The left display has no mode list, and its desktop mode is the one entry.
    EXPECT_EQ(monitors.listModes(0, list, 1, {}, 0, 0), 1);
    EXPECT_EQ(list[0], UxDisplayMode(32, 1280, 1024, 0, 75));
}

TEST(UxDisplayInfo, ReportHasModeAndScreenSaver) {
    {
        pf::testing::ScopedDisplays displays(leftAndPrimary());
        UxDisplayInfo info;
        info.refresh();
        FCString text;
        info.report(text);
        // The virtual width is 1280 + 1920 = 3200. The areas are written as x, y, width and
        // height, so the left display's -1280 to 0 reads -1280, 0, 1280, 1024.
        EXPECT_STREQ(text.getText(),
                     "Number of Monitor: 2\nPrimary Monitor: 2\nVirtual Screen Size:3200x1080"
                     "\nMonitor 1: (-1280, 0), 1280x1024, 32bit, 75Hz, area[-1280, 0, 1280, 1024], "
                     "work[-1280, 0, 1280, 1024]"
                     "\nMonitor 2: (0, 0), 1920x1080, 32bit, 60Hz, area[0, 0, 1920, 1080], work[0, 0, 1920, 1040]");
        EXPECT_EQ(info.width(1), 1280);
        EXPECT_EQ(info.width(7), 1920);  // any other index: the primary
        EXPECT_EQ(info.workRect(0), FCRect(0, 0, 1920, 1040));
        // The last argument is the monitor, with 0 for the primary: 1280x720 has a 16-bit mode
        // there but no 24-bit one, and monitor 1 knows 1280x1024 alone.
        EXPECT_TRUE(info.hasMode(1280, 720, 16, 0));
        EXPECT_FALSE(info.hasMode(1280, 720, 24, 0));
        EXPECT_FALSE(info.hasMode(1920, 1080, 32, 1));
        EXPECT_TRUE(info.hasMode(1280, 1024, 32, 1));
    }
    // The two-display table ended with the block above, so this object sees the one default
    // display.
    UxDisplayInfo one;
    one.refresh();
    FCString text;
    one.report(text);
    EXPECT_STREQ(text.getText(),
                 "Number of Monitor: 1\nPrimary Monitor: 1\nVirtual Screen Size:1920x1080"
                 "\nMonitor 1: (0, 0), 1920x1080, 32bit, 60Hz, area[0, 0, 1920, 1080], work[0, 0, 1920, 1080]");

    ASSERT_TRUE(UxDisplayInfo::isScreenSaverActive());
    EXPECT_TRUE(UxDisplayInfo::setScreenSaverActive(false));
    EXPECT_FALSE(UxDisplayInfo::isScreenSaverActive());
    EXPECT_TRUE(UxDisplayInfo::setScreenSaverActive(true));
    EXPECT_TRUE(UxDisplayInfo::isScreenSaverActive());
}

// The desktop picture: red on the left half, blue on the right.
class UxMonitorManagerShot : public ::testing::Test {
protected:
    void SetUp() override { host::test::paintDesktopHalves(pf::RGB(255, 0, 0), pf::RGB(0, 0, 255)); }
    void TearDown() override { host::test::paintDesktopHalves(0, 0); }
};

TEST_F(UxMonitorManagerShot, ScaledIntoTheAspectBox) {
    UxMonitorManager monitors;
    monitors.enumerate(false);
    const pf::COLORREF green = pf::RGB(0, 255, 0);
    // At full width the picture is 800 * 1080 / 1920 = 450 rows high, which leaves (600 - 450) / 2
    // = 75 rows above and below: it fills rows 75 to 524. Flags 0x3 leave the bands as they were,
    // green; the added 0x4 blacks them.
    for (pf::DWORD flags : {0x3u, 0x7u}) {
        FCVSurface24 surface(800, 600);
        surface.fill(green);
        ASSERT_TRUE(monitors.screenshot(surface, 0, flags, nullptr));
        const pf::COLORREF band = flags == 0x3 ? green : 0;
        for (int y : {0, 74, 525, 599}) EXPECT_EQ(surface.getPixel(400, y), band) << flags << " row " << y;
        for (int y : {75, 300, 524}) {
            EXPECT_EQ(surface.getPixel(10, y), pf::RGB(255, 0, 0)) << flags << " row " << y;
            EXPECT_EQ(surface.getPixel(790, y), pf::RGB(0, 0, 255)) << flags << " row " << y;
        }
    }
    // Without keeping the aspect the whole surface is used.
    FCVSurface24 surface(800, 600);
    surface.fill(green);
    monitors.screenshot(surface, 0, 0x1, nullptr);
    // Row 2 would lie in the upper band if the aspect were kept.
    EXPECT_EQ(surface.getPixel(10, 2), pf::RGB(255, 0, 0));
}

TEST_F(UxMonitorManagerShot, SameSizeResizeAndCorner) {
    UxMonitorManager monitors;
    monitors.enumerate(false);
    FCVSurface24 whole(1920, 1080);
    ASSERT_TRUE(monitors.screenshot(whole, 0, 0x7, nullptr));  // one to one whatever the flags
    EXPECT_EQ(whole.getPixel(0, 0), pf::RGB(255, 0, 0));
    EXPECT_EQ(whole.getPixel(1919, 1079), pf::RGB(0, 0, 255));

    FCVSurface24 resized(16, 16);
    monitors.screenshot(resized, -1, 0x80, nullptr);
    EXPECT_EQ(resized.getWidth(), 1920);
    EXPECT_EQ(resized.getHeight(), 1080);

    // Neither flag: the top-left part of the area.
    FCVSurface24 corner(100, 100);
    // The colours meet at screen column 960. Copied one to one from column 900, pixel 10 is column
    // 910, red, and pixel 90 is column 990, blue.
    const FCRect area(900, 0, 1100, 200);
    monitors.screenshot(corner, 0, 0, &area);
    EXPECT_EQ(corner.getPixel(10, 10), pf::RGB(255, 0, 0));
    EXPECT_EQ(corner.getPixel(90, 10), pf::RGB(0, 0, 255));
}

TEST_F(UxMonitorManagerShot, NothingCopiedAnswersFalse) {
    UxMonitorManager monitors;
    monitors.enumerate(false);
    FCVSurface24 surface(16, 16);
    surface.fill(pf::RGB(0, 255, 0));
    // Left and right are both 10, so there is no width to copy, and the surface must not be
    // resized for it.
    const FCRect empty(10, 10, 10, 40);
    EXPECT_FALSE(monitors.screenshot(surface, 0, 0x80, &empty));
    EXPECT_EQ(surface.getWidth(), 16) << "the surface is left as it was";
    EXPECT_EQ(surface.getPixel(0, 0), pf::RGB(0, 255, 0));
    EXPECT_FALSE(monitors.screenshot(surface, 12, 0x80, nullptr)) << "no such monitor";
    // A surface made without a picture: scaling has nothing to write into, while 0x80 makes the
    // picture first and succeeds.
    FCVSurface24 none(false);
    EXPECT_FALSE(monitors.screenshot(none, 0, 0x1, nullptr)) << "no picture to copy into";
    EXPECT_TRUE(monitors.screenshot(none, 0, 0x80, nullptr));
    EXPECT_EQ(none.getWidth(), 1920);
}

}  // namespace
