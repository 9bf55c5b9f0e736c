// Popup viewports: their frame-adjusted size, the inner viewport, the
// manager's popups (active look, close box, activation to the UI thread).
#include "host/FCPopupViewport.h"

#include <gtest/gtest.h>

#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/kernel/Thread.h"
#include "platform/testing/TestWindow.h"
#include "platform/testing/WindowFrames.h"

namespace {

TEST(PopupViewport, TitledPopupsAddTheFrameToTheClientSize) {
    const int frameX = 2 * pf::GetSystemMetrics(pf::SM_CXDLGFRAME);
    const int frameY = pf::GetSystemMetrics(pf::SM_CYCAPTION) + 2 * pf::GetSystemMetrics(pf::SM_CYDLGFRAME);
    ASSERT_GT(frameX, 0);
    for (bool titled : {true, false}) {
        FCPopupViewport popup(nullptr, "menu", 30, 40, 320, 240, titled, nullptr);
        ASSERT_EQ(popup.createShown(pf::SW_SHOWNORMAL), 1);
        FCRect outer;
        ASSERT_TRUE(popup.getWindowRect(outer));
        EXPECT_EQ(outer, FCRect(30, 40, 30 + 320 + (titled ? frameX : 0), 40 + 240 + (titled ? frameY : 0)))
            << titled;
        FCRect client;
        ASSERT_TRUE(popup.getClientRect(client));
        EXPECT_EQ(client, FCRect(0, 0, 320, 240)) << titled;

        // The inner viewport fills the client area under the popup's name
        // with "Client".
        ASSERT_NE(popup.getInner(), nullptr);
        ASSERT_NE(popup.getInnerViewport(), nullptr);
        EXPECT_STREQ(popup.getInner()->getName().getText(), "menuClient");
        EXPECT_EQ(popup.getInner()->windowKind(), FCVWin::kViewport);
        EXPECT_EQ(pf::GetParent(popup.getInner()->getHwnd()), popup.getHwnd());
        FCRect inner;
        ASSERT_TRUE(popup.getInner()->getWindowRect(inner));
        EXPECT_EQ(inner.getLeft(), outer.getLeft() + (titled ? frameX / 2 : 0));
        EXPECT_EQ(inner.getWidth(), 320);
        EXPECT_EQ(inner.getHeight(), 240);

        // resize takes a client size.
        popup.resize(100, 50, true);
        ASSERT_TRUE(popup.getClientRect(client));
        EXPECT_EQ(client, FCRect(0, 0, 100, 50)) << titled;
        ASSERT_TRUE(popup.getWindowRect(outer));
        EXPECT_EQ(outer.getLeft(), 30);
        EXPECT_EQ(outer.getTop(), 40);
    }
}

TEST(PopupViewport, The24BitPopupCarriesA24BitViewport) {
    FCPopupViewport24 popup(nullptr, "shot", 0, 0, 64, 32, false, nullptr);
    ASSERT_EQ(popup.createShown(pf::SW_SHOWNORMAL), 1);
    ASSERT_NE(popup.getInnerViewport24(), nullptr);
    EXPECT_EQ(popup.getInnerViewport(), nullptr);
    EXPECT_EQ(popup.getInner()->windowKind(), FCVWin::kViewport24);
    EXPECT_STREQ(popup.getInner()->getName().getText(), "shotClient");
    EXPECT_EQ(popup.getInnerViewport24()->getSurface().getWidth(), 64);
}

TEST(PopupViewport, DeletingThePopupEndsBothWindows) {
    auto* popup = new FCPopupViewport(nullptr, "gone", 0, 0, 50, 50, true, nullptr);
    ASSERT_EQ(popup->createShown(pf::SW_SHOWNORMAL), 1);
    const pf::HWND outer = popup->getHwnd();
    const pf::HWND inner = popup->getInner()->getHwnd();
    delete popup;
    EXPECT_FALSE(pf::IsWindow(inner));
    EXPECT_FALSE(pf::IsWindow(outer));
}

TEST(PopupViewport, AManagedPopupKeepsItsCloseBoxAndReportsActivation) {
    platform::testing::TestWindow top(pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{0, 0, 300, 200});
    FCUlvex manager(top.handle());

    FCPopupViewport managed(nullptr, "managed", 0, 0, 50, 50, true, &manager);
    EXPECT_EQ(managed.getActiveLook(), 1);
    managed.setActiveLook(0);
    EXPECT_EQ(managed.getActiveLook(), 0);
    ASSERT_EQ(managed.createShown(pf::SW_SHOWNORMAL), 1);
    EXPECT_EQ(pf::SendMessageA(managed.getHwnd(), pf::WM_SYSCOMMAND, pf::SC_CLOSE | 2, 0), 0);
    EXPECT_TRUE(managed.isLive());

    // This thread's own activation is not reported; another thread's goes
    // through the UI thread to the top-level window, which takes it as the
    // application's.
    EXPECT_EQ(pf::SendMessageA(managed.getHwnd(), pf::WM_ACTIVATEAPP, 1,
                               static_cast<pf::LPARAM>(pf::GetCurrentThreadId())),
              0);
    EXPECT_EQ(pf::SendMessageA(managed.getHwnd(), pf::WM_ACTIVATEAPP, 5, 4242), 0);
    for (int i = 0; i < 5000 && !manager.isAppActive(); ++i) {
        platform::testing::pumpMessages();
        pf::Sleep(1);
    }
    EXPECT_TRUE(manager.isAppActive());

    // Without a manager the close box closes.
    FCPopupViewport plain(nullptr, "plain", 0, 0, 50, 50, true, nullptr);
    EXPECT_EQ(plain.getActiveLook(), 0);
    ASSERT_EQ(plain.createShown(pf::SW_SHOWNORMAL), 1);
    pf::SendMessageA(plain.getHwnd(), pf::WM_SYSCOMMAND, pf::SC_CLOSE, 0);
    EXPECT_FALSE(plain.isLive());
}

// A popup of the manager's keeps the active look when another window takes
// the activation, until its active look is switched off; one without a
// manager looks as active as it is.
TEST(PopupViewport, AManagedPopupLooksActiveWhileItsActiveLookIsOn) {
    platform::testing::TestWindow top(pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{0, 0, 300, 200});
    FCUlvex manager(top.handle());
    const auto colour = [](int index) {
        const pf::COLORREF c = pf::GetSysColor(index);
        return static_cast<pf::DWORD>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
    };
    const pf::DWORD active = colour(pf::COLOR_ACTIVECAPTION);
    const pf::DWORD inactive = colour(pf::COLOR_INACTIVECAPTION);
    ASSERT_NE(active, inactive);
    // A pixel of the caption bar past its text, above the client area.
    const auto captionLook = [](const FCPopupViewport& popup) {
        platform::testing::WindowFrame frame(popup.getHwnd());
        EXPECT_TRUE(frame.read());
        return frame.at(frame.width() - pf::GetSystemMetrics(pf::SM_CXDLGFRAME) - 2,
                        pf::GetSystemMetrics(pf::SM_CYDLGFRAME) + 1);
    };

    FCPopupViewport managed(nullptr, "managed", 320, 0, 120, 60, true, &manager);
    FCPopupViewport plain(nullptr, "plain", 320, 200, 120, 60, true, nullptr);
    ASSERT_EQ(managed.createShown(pf::SW_SHOWNORMAL), 1);
    ASSERT_EQ(plain.createShown(pf::SW_SHOWNORMAL), 1);
    for (const FCPopupViewport* popup : {&managed, &plain}) {
        pf::SetActiveWindow(popup->getHwnd());
        EXPECT_EQ(captionLook(*popup), active) << popup->getName().getText();
    }
    pf::SetActiveWindow(top.handle());
    EXPECT_EQ(captionLook(managed), active) << "forced by the active look";
    EXPECT_EQ(captionLook(plain), inactive);

    // The manager switches the look (message 1130) and tells the frame.
    managed.setActiveLook(0);
    pf::SendMessageA(managed.getHwnd(), pf::WM_NCACTIVATE, pf::FALSE, 0);
    EXPECT_EQ(captionLook(managed), inactive);
    managed.setActiveLook(1);
    pf::SendMessageA(managed.getHwnd(), pf::WM_NCACTIVATE, pf::FALSE, 0);
    EXPECT_EQ(captionLook(managed), active);
}

}  // namespace
