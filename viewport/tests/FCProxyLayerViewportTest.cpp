// The proxy of a layer viewport: pointer input scaled into the target,
// signed positions under capture, and the coordinate conversions.
#include "viewport/FCProxyLayerViewport.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/windows/InputRouter.h"
#include "platform/testing/TestWindow.h"

namespace {

using pf::testing::TestWindow;

// One message as the target received it. The coordinates are signed, since under capture a pointer
// can be left of or above the window.
struct Seen {
    pf::UINT message;
    pf::WPARAM wParam;
    int x;
    int y;
};

class Proxy : public testing::Test {
protected:
    Proxy() {
        proxy_.setTarget(target_.handle());
        EXPECT_EQ(proxy_.create(), 1);
        // Messages caused by creating the windows are delivered and then dropped, so each test
        // finds only its own input in the list.
        pf::testing::pumpMessages();
        seen_.clear();
    }

    // The top window at (100, 100) holds the proxy at (20, 10), 800 x 600;
    // the target is 640 x 480, hidden behind it.
    TestWindow top_{pf::WS_POPUP | pf::WS_VISIBLE, {100, 100, 1000, 800}};
    // Declared before the target, whose handler appends to it, so the list still exists while the
    // target window is being destroyed.
    std::vector<Seen> seen_;
    TestWindow target_{pf::WS_CHILD, {0, 0, 640, 480}, top_.handle(),
                       [this](pf::HWND, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) -> std::optional<pf::LRESULT> {
                           // The range runs from pointer moves to the release of the right button,
                           // which also takes in the left button's messages.
                           if ((message >= pf::WM_MOUSEMOVE && message <= pf::WM_RBUTTONUP) || message == pf::WM_DROPFILES)
                               seen_.push_back({message, wParam, pf::GET_X_LPARAM(lParam), pf::GET_Y_LPARAM(lParam)});
                           return std::nullopt;
                       }};
    // The proxy's corner is at (120, 110) on the screen, which is the base of the pointer
    // positions in the tests. Both axes scale by 4/5, 640 / 800 and 480 / 600.
    FCProxyLayerViewport proxy_{top_.handle(), 20, 10, 800, 600};
};

TEST_F(Proxy, PointerInputIsScaledIntoTheTarget) {
    pf::routeMouse(pf::WM_LBUTTONDOWN, {120 + 400, 110 + 300});
    pf::routeMouse(pf::WM_LBUTTONUP, {120 + 799, 110 + 599});
    pf::routeMouse(pf::WM_RBUTTONDOWN, {120, 110});
    pf::routeMouse(pf::WM_RBUTTONUP, {120 + 10, 110 + 10});
    pf::testing::pumpMessages();
    std::vector<Seen> buttons;
    // Moves are left out, as only the order and contents of the four button messages matter here.
    for (const Seen& s : seen_)
        if (s.message != pf::WM_MOUSEMOVE) buttons.push_back(s);
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_EQ(buttons[0].message, pf::WM_LBUTTONDOWN);
    EXPECT_EQ(buttons[0].wParam, pf::MK_LBUTTON);
    EXPECT_EQ(buttons[0].x, 320);
    EXPECT_EQ(buttons[0].y, 240);
    EXPECT_EQ(buttons[1].message, pf::WM_LBUTTONUP);
    EXPECT_EQ(buttons[1].x, 639);  // 799 × 640 / 800, rounded down
    EXPECT_EQ(buttons[1].y, 479);
    EXPECT_EQ(buttons[2].message, pf::WM_RBUTTONDOWN);
    EXPECT_EQ(buttons[2].x, 0);
    EXPECT_EQ(buttons[3].message, pf::WM_RBUTTONUP);
    EXPECT_EQ(buttons[3].x, 8);
    EXPECT_EQ(buttons[3].y, 8);
}

TEST_F(Proxy, APointerLeftOfTheWindowUnderCaptureStaysNegative) {
    // Without capture a pointer outside the proxy would not be reported to it. The position -8
    // scales to -6.4 and is cut to -6; read as unsigned 16 bits it would become a large positive
    // number.
    pf::SetCapture(proxy_.getHwnd());
    pf::routeMouse(pf::WM_MOUSEMOVE, {120 - 8, 110 + 5});
    pf::testing::pumpMessages();
    // Released before the checks, because a failing ASSERT leaves the test at once and would keep
    // the capture in place.
    pf::ReleaseCapture();
    ASSERT_FALSE(seen_.empty());
    EXPECT_EQ(seen_.back().message, pf::WM_MOUSEMOVE);
    EXPECT_EQ(seen_.back().x, -6);
    EXPECT_EQ(seen_.back().y, 4);
}

TEST_F(Proxy, WithoutATargetInputStaysHere) {
    proxy_.setTarget(nullptr);
    EXPECT_EQ(pf::SendMessageA(proxy_.getHwnd(), pf::WM_LBUTTONDOWN, 0, pf::MAKELPARAM(400, 300)), 0);
    pf::testing::pumpMessages();
    EXPECT_TRUE(seen_.empty());
}

TEST_F(Proxy, CoordinatesConvertBothWays) {
    struct Case {
        int x, y;          // proxy
        int tx, ty;        // target
    };
    const Case cases[] = {{400, 300, 320, 240}, {0, 0, 0, 0}, {-8, 5, -6, 4}, {800, 600, 640, 480}};
    for (const Case& c : cases) {
        int x = c.x;
        int y = c.y;
        proxy_.toTarget(x, y);
        EXPECT_EQ(x, c.tx) << c.x;
        EXPECT_EQ(y, c.ty) << c.y;
        x = c.tx;
        y = c.ty;
        proxy_.fromTarget(x, y);
        // The way back is not exact: -8 goes to -6, which returns as -7.5 and is cut towards zero.
        // The other cases divide evenly and come back unchanged.
        EXPECT_EQ(x, c.x - (c.x == -8 ? -1 : 0)) << c.tx;  // -6 × 800 / 640 = -7
    }
    // The packed form must keep the sign too. The cast to WORD keeps the low 16 bits of -8, so the
    // x half does not spill into the y half.
    EXPECT_EQ(proxy_.toTarget(pf::MAKELPARAM(static_cast<pf::WORD>(-8), 5)),
              pf::MAKELPARAM(static_cast<pf::WORD>(-6), 4));

    pf::POINT point{320, 240};
    proxy_.targetToScreen(point);
    EXPECT_EQ(point.x, 120 + 400);
    EXPECT_EQ(point.y, 110 + 300);
    proxy_.screenToTarget(point);
    EXPECT_EQ(point.x, 320);
    EXPECT_EQ(point.y, 240);

    // The target point scales up to (80, 60) in the proxy, and the pointer is placed there on the
    // screen.
    proxy_.setCursorFromTarget(pf::POINT{64, 48});
    pf::POINT pointer;
    pf::GetCursorPos(&pointer);
    EXPECT_EQ(pointer.x, 120 + 80);
    EXPECT_EQ(pointer.y, 110 + 60);
    pf::POINT inside;
    EXPECT_TRUE(proxy_.cursorInTarget(inside));
    EXPECT_EQ(inside.x, 64);
    EXPECT_EQ(inside.y, 48);
    // Outside the proxy the result is false, but the point is still filled in, without scaling: x
    // is 50 - 100 = -50, where scaling from the proxy's corner would give (50 - 120) * 4 / 5 =
    // -56.
    pf::SetCursorPos(50, 60);  // left of the proxy, above the top window
    EXPECT_FALSE(proxy_.cursorInTarget(inside));
    EXPECT_EQ(inside.x, 50 - 100);  // in the target's client coordinates
    EXPECT_EQ(inside.y, 60 - 100);
}

TEST_F(Proxy, DroppedFilesGoOnUnchanged) {
    // This message carries a handle in wParam and no pointer position, so it must pass through
    // without the scaling applied to mouse messages.
    pf::PostMessageA(proxy_.getHwnd(), pf::WM_DROPFILES, 0x1234, 0);
    pf::testing::pumpMessages();
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].message, pf::WM_DROPFILES);
    EXPECT_EQ(seen_[0].wParam, 0x1234u);
}

}  // namespace
