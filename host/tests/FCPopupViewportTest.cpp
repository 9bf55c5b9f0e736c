// Popup viewports: their frame-adjusted size, the inner viewport, the
// manager's popups (active look, close box, activation to the UI thread).
#include "host/FCPopupViewport.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/Clock.h"
#include "platform/Kernel.h"
#include "platform/MessageQueue.h"
#include "platform/Thread.h"
#include "platform/testing/TestWindow.h"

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

// A UI thread that records the thread messages it gets until 1124.
struct UiThreadLog {
    static pf::DWORD run(void* argument) {
        auto* log = static_cast<UiThreadLog*>(argument);
        pf::MSG msg;
        while (pf::GetMessageA(&msg, nullptr, 0, 0) > 0) {
            if (msg.message == 1124) break;
            if (msg.message == FCUlvex::kActivateTopWindow) {
                log->wParam = msg.wParam;
                log->lParam = msg.lParam;
                ++log->count;
            }
        }
        return 0;
    }
    std::atomic<int> count{0};
    std::atomic<pf::WPARAM> wParam{0};
    std::atomic<pf::LPARAM> lParam{0};
};

TEST(PopupViewport, AManagedPopupKeepsItsCloseBoxAndReportsActivation) {
    FCUlvex manager;
    UiThreadLog log;
    ASSERT_NE(manager.getUiThread().start(&UiThreadLog::run, &log), nullptr);
    while (manager.getUiThread().postMessage(0x7777, 0, 0) == 0) pf::Sleep(1);

    FCPopupViewport managed(nullptr, "managed", 0, 0, 50, 50, true, &manager);
    EXPECT_EQ(managed.getActiveLook(), 1);
    managed.setActiveLook(0);
    EXPECT_EQ(managed.getActiveLook(), 0);
    ASSERT_EQ(managed.createShown(pf::SW_SHOWNORMAL), 1);
    EXPECT_EQ(pf::SendMessageA(managed.getHwnd(), pf::WM_SYSCOMMAND, pf::SC_CLOSE | 2, 0), 0);
    EXPECT_TRUE(managed.isLive());

    // Activation from another thread goes to the UI thread; this thread's
    // own is not reported.
    EXPECT_EQ(pf::SendMessageA(managed.getHwnd(), pf::WM_ACTIVATEAPP, 5, 4242), 0);
    EXPECT_EQ(pf::SendMessageA(managed.getHwnd(), pf::WM_ACTIVATEAPP, 0,
                               static_cast<pf::LPARAM>(pf::GetCurrentThreadId())),
              0);
    manager.getUiThread().postMessage(1124, 0, 0);
    manager.getUiThread().wait(pf::INFINITE);
    EXPECT_EQ(log.count, 1);
    EXPECT_EQ(log.wParam, 1u);
    EXPECT_EQ(log.lParam, 4242);

    // Without a manager the close box closes.
    FCPopupViewport plain(nullptr, "plain", 0, 0, 50, 50, true, nullptr);
    EXPECT_EQ(plain.getActiveLook(), 0);
    ASSERT_EQ(plain.createShown(pf::SW_SHOWNORMAL), 1);
    pf::SendMessageA(plain.getHwnd(), pf::WM_SYSCOMMAND, pf::SC_CLOSE, 0);
    EXPECT_FALSE(plain.isLive());
}

}  // namespace
