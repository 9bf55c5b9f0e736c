// The small operations of the layer viewport: the input state words, the
// decide and cancel polls, the joystick state, the cursor through the
// window or a proxy, the flip frame and the progress curve.
#include <gtest/gtest.h>

#include <array>

#include <sstream>
#include <string>

#include "foundation/Diagnostic.h"
#include "foundation/FCEvent.h"
#include "platform/kernel/Clock.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Keyboard.h"
#include "platform/testing/CommandOutput.h"
#include "platform/testing/TestWindow.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCProxyLayerViewport.h"
#include "viewport/LayerViewportHost.h"
#include "viewport/ViewportServices.h"

namespace {

using platform::testing::commandOutput;

using pf::testing::TestWindow;

constexpr pf::DWORD kPopup = pf::WS_POPUP | pf::WS_VISIBLE;

// Installs the fake clock for one scope. The destructor removes it even when an ASSERT leaves the
// test early, so later tests do not inherit a clock that stands still.
struct FakeClock {
    explicit FakeClock(pf::DWORD start) { pf::installFakeClock(start); }
    ~FakeClock() { pf::removeFakeClock(); }
    void advance(pf::DWORD ms) { pf::advanceFakeClock(ms); }
};

TEST(FCLayerViewportInline, PressAndDragPhases) {
    FakeClock clock(5000);
    FCLayerViewport viewport(nullptr, FCString("view"), 0, 0, 8, 8);
    viewport.setPressPoint(FCPoint(10, 10));
    struct Move {
        int x, y;
        bool moved;
    };
    // The hand may tremble by one pixel on either axis: (11, 11) does not count as a move, while
    // (12, 10) and (10, 8) do, each with a distance of 2 on one axis. Returning to the press point
    // counts as not moved, as nothing is remembered.
    for (const Move& m : {Move{11, 11, false}, Move{9, 9, false}, Move{12, 10, true}, Move{10, 8, true},
                          Move{10, 10, false}}) {
        EXPECT_EQ(viewport.hasMovedFromPress(m.x, m.y), m.moved) << m.x << ", " << m.y;
    }

    viewport.setInputState(FCLayerViewport::kLeftHeld);
    // The drag phase shares one state word with the button and long-press bits, so setting it must
    // replace its own bits only.
    viewport.setDragPhase(FCLayerViewport::kDragStarted);
    EXPECT_TRUE(viewport.isInDragPhase());
    EXPECT_TRUE(FCLayerViewport::isDragStarted(viewport.getInputState()));
    EXPECT_TRUE(viewport.isLeftHeld()) << "other bits stay";
    clock.advance(70);
    // With true the measurement also starts again, which is why the next reading is 5 and not 75.
    // With false the start is kept, so the reading after the change to kDragMoving is still 5.
    EXPECT_EQ(viewport.elapsedSincePhase(true), 70);
    clock.advance(5);
    EXPECT_EQ(viewport.elapsedSincePhase(false), 5);
    viewport.setDragPhase(FCLayerViewport::kDragMoving);
    EXPECT_TRUE(FCLayerViewport::isDragMoving(viewport.getInputState()));
    EXPECT_EQ(viewport.elapsedSincePhase(false), 5) << "only phase 0x100 notes its time";
    viewport.setLongPressReported(true);
    // Phase 0 ends the drag; the held button and the long-press report must survive it.
    viewport.setDragPhase(0);
    EXPECT_FALSE(viewport.isInDragPhase());
    EXPECT_TRUE(viewport.isLongPressReported());
    EXPECT_EQ(viewport.getInputState(), FCLayerViewport::kLeftHeld | FCLayerViewport::kLongPressReported);

    // The hover refresh comes once a wait slice (250 ms) has passed.
    viewport.setHoverItem(0x105);
    clock.advance(250);
    // A refresh that is due also raises the request flag. With false the hover item is kept, with
    // true it is reset to −1 below.
    EXPECT_TRUE(viewport.checkHoverRefresh(false));
    EXPECT_TRUE(viewport.isRefreshRequested());
    EXPECT_EQ(viewport.getHoverItem(), 0x105);
    viewport.clearRefreshRequest();
    // The wait counts anew from the last refresh: 249 ms are too few, and one more makes 250.
    clock.advance(249);
    EXPECT_FALSE(viewport.checkHoverRefresh(true));
    EXPECT_FALSE(viewport.isRefreshRequested());
    clock.advance(1);
    EXPECT_TRUE(viewport.checkHoverRefresh(true));
    EXPECT_EQ(viewport.getHoverItem(), -1);
}

TEST(FCLayerViewportInline, PendingRequestAndNoticeWords) {
    FCLayerViewport viewport(nullptr, FCString("view"), 0, 0, 8, 8);
    struct Case {
        std::int32_t request;
        bool decide, flags, noDecide, arrived;
        std::int32_t value;
    };
    // The request is one word: the low part is the value and the high bits are marks. 0x10000
    // means arrived and ends the decide state, so 0x10007 gives 7 and no decide. 0x100000 and
    // 0x200000 count only together with 0x800000: 0x200000 | 3 alone is an ordinary request that
    // accepts a decide. −1 means nothing is pending.
    for (const Case& c : {Case{-1, false, false, false, false, -1}, Case{0x0007, true, false, false, false, 7},
                          Case{0x10007, true, false, false, true, 7},
                          Case{0x800000 | 0x100000 | 3, true, true, false, false, 3},
                          Case{0x800000 | 0x200000 | 3, false, true, true, false, 3},
                          Case{0x200000 | 3, true, false, false, false, 3}}) {
        viewport.input().setPendingRequest(c.request);
        EXPECT_EQ(viewport.isPendingDecide(), c.decide) << std::hex << c.request;
        EXPECT_EQ(viewport.hasPendingFlags(), c.flags) << std::hex << c.request;
        EXPECT_EQ(viewport.isPendingWithoutDecide(), c.noDecide) << std::hex << c.request;
        EXPECT_EQ(viewport.hasPendingArrived(), c.arrived) << std::hex << c.request;
        EXPECT_EQ(viewport.getPendingValue(), c.value) << std::hex << c.request;
    }
    viewport.input().setPendingRequest(-1);
    // Marking is skipped while nothing is pending, and −1 stays −1. On the request 5 it adds
    // 0x10000 and gives 0x10005.
    viewport.setPendingArrived();
    EXPECT_EQ(viewport.input().getPendingRequest(), -1) << "nothing to mark";
    viewport.input().setPendingRequest(5);
    viewport.pendingResult().store(3);
    viewport.setPendingArrived();
    EXPECT_EQ(viewport.input().getPendingRequest(), 0x10005);
    // Clears the request and its result together, so the 3 stored above cannot be taken for the
    // answer to a later request.
    viewport.clearPendingRequest();
    EXPECT_EQ(viewport.input().getPendingRequest(), -1);
    EXPECT_EQ(viewport.pendingResult().load(), 0);

    // The three notices are separate bits of one word: break is 0x10000, local text 0x20000 and
    // the notice flag 0x40000. Break and notice give 0x50000; replacing break by local text gives
    // 0x60000.
    viewport.setBreakRequest();
    viewport.setNoticeFlag(true);
    EXPECT_TRUE(viewport.isBreakRequested());
    EXPECT_TRUE(viewport.testNoticeFlags(0x50000));
    EXPECT_FALSE(viewport.testNoticeFlags(0x70000)) << "only when every bit is set";
    viewport.clearBreakRequest();
    viewport.setLocalTextArrived();
    EXPECT_EQ(viewport.getNoticeFlags(), 0x60000);
    viewport.setNoticeFlag(false);
    viewport.clearLocalTextArrived();
    EXPECT_EQ(viewport.getNoticeFlags(), 0);

    viewport.setScreenMode(0x20);
    EXPECT_TRUE(viewport.isDirect3DMode());
    // The two scaling options are independent: switching rounding off must leave the whole-surface
    // option on. clearProxyState then drops that option and the screen mode together.
    viewport.setWholeBackSurface(true);
    viewport.setRoundedScaling(true);
    viewport.setRoundedScaling(false);
    EXPECT_TRUE(viewport.isWholeBackSurface());
    EXPECT_FALSE(viewport.isRoundedScaling());
    viewport.clearProxyState();
    EXPECT_FALSE(viewport.isDirect3DMode());
    EXPECT_FALSE(viewport.isWholeBackSurface());
}

TEST(FCLayerViewportInline, DecideAndCancelFollowTheKeys) {
    FCLayerViewport viewport(nullptr, FCString("view"), 0, 0, 8, 8);
    struct Case {
        int key;
        bool decide, cancel;
    };
    for (const Case& c : {Case{pf::VK_LBUTTON, true, false}, Case{pf::VK_RETURN, true, false},
                          Case{pf::VK_SPACE, true, false}, Case{pf::VK_RBUTTON, false, true},
                          Case{pf::VK_ESCAPE, false, true}, Case{pf::VK_TAB, false, false}}) {
        // Keys stay down until cleared, so without this a key from an earlier round would decide
        // or cancel in a later one.
        pf::clearKeyStates();
        pf::setKeyState(c.key, true);
        EXPECT_EQ(viewport.isDecideDown(), c.decide) << c.key;
        EXPECT_EQ(viewport.isCancelDown(), c.cancel) << c.key;
    }
    // The key states are shared by the whole process, so none is left down for the next test.
    pf::clearKeyStates();
}

// A host that does nothing but supply a quit event, which lets the test end a wait from outside.
struct QuitHost : LayerViewportHost {
    void chooseRenderer(FCLayerViewport&, const int*) override {}
    void closeJoystick(FCLayerViewport&) override {}
    pf::HANDLE quitEvent(FCLayerViewport&) override { return quit.getHandle(); }
    FCEvent quit;
};

TEST(FCLayerViewportInline, TheJoystickStateWait) {
    FakeClock clock(0);
    FCLayerViewport viewport(nullptr, FCString("view"), 0, 0, 8, 8);
    viewport.joystickState().store(5);
    // A known state that differs is answered at once, without a report.
    EXPECT_EQ(viewport.waitJoystickState(100000, 3), 5);
    EXPECT_EQ(viewport.getJoystickLastReported(), -1);
    // Otherwise the time-out reports the state.
    EXPECT_EQ(viewport.waitJoystickState(10, 5), 5);
    EXPECT_EQ(viewport.getJoystickLastReported(), 5);

    QuitHost host;
    // The event has to be signalled in advance, as no other thread is there to set it during the
    // wait.
    ASSERT_TRUE(host.quit.create(true, true));
    LayerViewportHost* before = ViewportServices::installLayerViewportHost(&host);
    // −1 is not a known state, so the 5 is not answered at once. The call goes on to wait, finds
    // the quit event and leaves by the exception.
    EXPECT_THROW(viewport.waitJoystickState(10, -1), ExitScenarioException);
    // The host is a local object, so the former one must be back in place before this scope ends.
    ViewportServices::installLayerViewportHost(before);
}

TEST(FCLayerViewportInline, TheCursorRoundTripsWithAndWithoutAProxy) {
    TestWindow top(kPopup, {100, 100, 600, 400});
    FCLayerViewport viewport(top.handle(), FCString("view"), 10, 20, 64, 48);
    ASSERT_EQ(viewport.createShown(pf::SW_SHOWNORMAL), 1);
    pf::testing::pumpMessages();

    ASSERT_TRUE(viewport.setCursorPos(FCPoint(5, 7)));
    pf::POINT screen{0, 0};
    pf::GetCursorPos(&screen);
    // 100 for the popup, 10 for the viewport and 5 for the point give 115; vertically 100 + 20 + 7
    // = 127. The popup has no frame that would add to this.
    EXPECT_EQ(screen.x, 115);
    EXPECT_EQ(screen.y, 127);
    FCPoint back;
    ASSERT_TRUE(viewport.getCursorPos(&back));
    EXPECT_EQ(back.x, 5);
    EXPECT_EQ(back.y, 7);
    EXPECT_FALSE(viewport.getCursorPos(nullptr));
    EXPECT_EQ(viewport.getDisplayHwnd(), viewport.getHwnd());

    // A proxy twice the size at (200, 0) of the top window.
    auto* proxy = new FCProxyLayerViewport(top.handle(), 200, 0, 128, 96);
    proxy->setTarget(viewport.getHwnd());
    ASSERT_EQ(proxy->create(), 1);
    viewport.attachProxy(proxy);
    EXPECT_EQ(viewport.getDisplayHwnd(), proxy->getHwnd());
    ASSERT_TRUE(viewport.setCursorPos(FCPoint(5, 7)));
    pf::GetCursorPos(&screen);
    EXPECT_EQ(screen.x, 310);
    EXPECT_EQ(screen.y, 114);
    ASSERT_TRUE(viewport.getCursorPos(&back));
    EXPECT_EQ(back.x, 5);
    EXPECT_EQ(back.y, 7);
    FCPoint point(5, 7);
    ASSERT_TRUE(viewport.clientToScreen(&point));
    EXPECT_EQ(point.x, 310);
    ASSERT_TRUE(viewport.screenToClient(&point));
    EXPECT_EQ(point.x, 5);

    viewport.resizeProxy(320, 240, false);
    FCRect client;
    ASSERT_TRUE(proxy->getClientRect(client));
    EXPECT_EQ(client.getWidth(), 320);
    // Hiding and showing act on both windows, the viewport's own and the proxy's, so that neither
    // stays behind alone.
    viewport.hideWindows();
    EXPECT_FALSE(pf::IsWindowVisible(viewport.getHwnd()));
    EXPECT_FALSE(pf::IsWindowVisible(proxy->getHwnd()));
    viewport.showWindows();
    EXPECT_TRUE(pf::IsWindowVisible(viewport.getHwnd()));
    EXPECT_TRUE(pf::IsWindowVisible(proxy->getHwnd()));
}

TEST(FCLayerViewportInline, AViewRectangleScalesIntoTheProxyWithHalvesUp) {
    TestWindow top(kPopup, {0, 0, 1400, 800});
    FCLayerViewport viewport(top.handle(), FCString("view"), 0, 0, 1280, 720);
    ASSERT_EQ(viewport.createShown(pf::SW_SHOWNORMAL), 1);
    // Without a proxy the view is its own display, so even a request to clip leaves the rectangle
    // as it was.
    FCRect unchanged(1, 3, 101, 203);
    viewport.viewToProxyRect(unchanged, true);
    const auto corners = [](const FCRect& r) {
        return std::array<pf::LONG, 4>{r.getLeft(), r.getTop(), r.getRight(), r.getBottom()};
    };
    EXPECT_EQ(corners(unchanged), (std::array<pf::LONG, 4>{1, 3, 101, 203})) << "no proxy, no change";

    auto* proxy = new FCProxyLayerViewport(top.handle(), 0, 0, 640, 360);
    proxy->setTarget(viewport.getHwnd());
    ASSERT_EQ(proxy->create(), 1);
    viewport.attachProxy(proxy);
    struct Case {
        pf::RECT view;
        bool clip;
        pf::RECT proxy;
    };
    // The proxy is half the view in both directions, so every odd edge falls on a half. Clipping
    // is applied in proxy coordinates: 1400 and 800 become 700 and 400 and are then cut to 640 and
    // 360.
    const Case cases[] = {
        {{1, 3, 101, 203}, false, {1, 2, 51, 102}},          // 0.5, 1.5, 50.5, 101.5 go up
        {{101, 203, 1, 3}, false, {1, 2, 51, 102}},          // normalised
        {{-3, -1, 10, 10}, false, {-1, 0, 5, 5}},            // -1.5 and -0.5 go up too
        {{-3, -1, 10, 10}, true, {0, 0, 5, 5}},              // clipped to the client area
        {{1200, 700, 1400, 800}, true, {600, 350, 640, 360}},
        {{1200, 700, 1400, 800}, false, {600, 350, 700, 400}},
    };
    for (const Case& c : cases) {
        FCRect rect(c.view.left, c.view.top, c.view.right, c.view.bottom);
        viewport.viewToProxyRect(rect, c.clip);
        EXPECT_EQ(corners(rect), (std::array<pf::LONG, 4>{c.proxy.left, c.proxy.top, c.proxy.right, c.proxy.bottom}))
            << c.view.left << "," << c.view.top << " clip " << c.clip;
    }
}

TEST(FCLayerViewportInline, TheFlipFrameMatchesTheReference) {
    // The script prints one case after another: the angle, the key and then the 32 pixels of a 4 ×
    // 8 frame, row by row.
    std::istringstream table(commandOutput("python3 '" TEST_DATA_DIR "/flip_reference.py'"));
    FCVSurface source(4, 8, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) *source.pixelAddress(x, y) = static_cast<pf::BYTE>(16 * y + x + 1);
    FCVSurface background(4, 8, 200);
    int angle = 0, key = 0, cases = 0;
    while (table >> angle >> key) {
        int expected[32];
        for (int& pixel : expected) table >> pixel;
        // Both forms of the background: a palette index and a surface.
        for (bool bySurface : {false, true}) {
            FCVSurface target(4, 8, 0);
            if (bySurface) {
                FCLayerViewport::drawFlipFrame(target, source, angle, background, key);
            } else {
                FCLayerViewport::drawFlipFrame(target, source, angle, 200, key);
            }
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 4; ++x)
                    EXPECT_EQ(target.getPixel(x, y), expected[y * 4 + x])
                        << angle << " " << key << " at " << x << ", " << y;
        }
        ++cases;
    }
    // If the script printed nothing the loop would not run at all, and the test would pass without
    // checking a pixel; the count prevents that.
    EXPECT_EQ(cases, 6);
}

TEST(FCLayerViewportInline, TheProgressCurveMatchesTheReference) {
    // Type 2 rises steeply at first: at 25 of 100 half of the value is reached, in line with √0.25
    // = 0.5. At the end of the time the full value comes out, as 7 does for type 0.
    EXPECT_EQ(calcCurve(2, -100, 25, 100), -50);
    EXPECT_EQ(calcCurve(0, 7, 100, 100), 7);
    EXPECT_EQ(calcCurve(3, 100, 0, 100), 0) << "no logarithm of 0";
    std::istringstream table(commandOutput("python3 '" TEST_DATA_DIR "/curve_reference.py'"));
    int type = 0, value = 0, t = 0, total = 0, result = 0, cases = 0;
    while (table >> type >> value >> t >> total >> result) {
        EXPECT_EQ(calcCurve(type, value, t, total), result) << type << " " << value << " " << t << " " << total;
        ++cases;
    }
    // Guards against an empty or broken-off table, as the exact comparison above only covers the
    // rows that were read.
    EXPECT_GT(cases, 400);
    // Products beyond 64 bits still give a value in range.
    const int near = calcCurve(2, 2147483647, 99, 100);
    EXPECT_GT(near, 2136000000);
    EXPECT_LT(near, 2137000000);
    // The smallest int is written as −2147483647 − 1 because 2147483648 itself does not fit an
    // int. The exact result is left open: it has to keep the sign of the value and stay within its
    // size.
    const int big = calcCurve(1, -2147483647 - 1, 2000000000, 2147483647);
    EXPECT_LE(big, 0);
    EXPECT_GE(big, -2147483647 - 1);
}

}  // namespace
