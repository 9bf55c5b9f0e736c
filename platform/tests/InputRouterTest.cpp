#include "platform/InputRouter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/Keyboard.h"
#include "platform/Painting.h"
#include "platform/Thread.h"
#include "platform/Clock.h"
#include "platform/Kernel.h"
#include "platform/WindowMessages.h"
#include "platform/testing/TestWindow.h"

namespace {

using pf::testing::TestWindow;

constexpr pf::DWORD kPopup = pf::WS_POPUP | pf::WS_VISIBLE;
constexpr pf::DWORD kChild = pf::WS_CHILD | pf::WS_VISIBLE;

// Takes every input message of the calling thread, without dispatching.
std::vector<pf::MSG> takeInput() {
    std::vector<pf::MSG> taken;
    pf::MSG msg;
    while (pf::PeekMessageA(&msg, nullptr, 0, 0, pf::PM_REMOVE)) {
        if (msg.message == pf::WM_PAINT) {
            pf::ValidateRect(msg.hwnd, nullptr);
            continue;
        }
        taken.push_back(msg);
    }
    return taken;
}

class InputRouter : public testing::Test {
protected:
    void SetUp() override {
        pf::clearKeyStates();
        takeInput();
    }
    void TearDown() override {
        pf::ReleaseCapture();
        pf::routeMouse(pf::WM_LBUTTONUP, {5000, 5000});
        pf::clearKeyStates();
        takeInput();
    }
};

TEST_F(InputRouter, PointerGoesToTheDeepestWindowThenToTheCapture) {
    TestWindow top(kPopup, {100, 100, 300, 300});
    TestWindow child(kChild, {10, 10, 60, 60}, top.handle());
    takeInput();

    pf::routeMouse(pf::WM_LBUTTONDOWN, {115, 120});
    std::vector<pf::MSG> input = takeInput();
    ASSERT_EQ(input.size(), 1u);
    EXPECT_EQ(input[0].hwnd, child.handle());
    EXPECT_EQ(input[0].message, pf::WM_LBUTTONDOWN);
    EXPECT_EQ(pf::GET_X_LPARAM(input[0].lParam), 5);
    EXPECT_EQ(pf::GET_Y_LPARAM(input[0].lParam), 10);
    EXPECT_EQ(input[0].wParam & pf::MK_LBUTTON, pf::MK_LBUTTON);
    EXPECT_EQ(input[0].pt.x, 115);

    // With the capture, a point far outside arrives with negative client
    // coordinates.
    pf::SetCapture(child.handle());
    pf::routeMouse(pf::WM_MOUSEMOVE, {50, 40});
    input = takeInput();
    ASSERT_EQ(input.size(), 1u);
    EXPECT_EQ(input[0].hwnd, child.handle());
    EXPECT_EQ(pf::GET_X_LPARAM(input[0].lParam), 50 - 110);
    EXPECT_EQ(pf::GET_Y_LPARAM(input[0].lParam), 40 - 110);
    pf::ReleaseCapture();

    // Moves not yet taken fold into the last one; a click between keeps them apart.
    pf::routeMouse(pf::WM_MOUSEMOVE, {200, 200});
    pf::routeMouse(pf::WM_MOUSEMOVE, {201, 200});
    pf::routeMouse(pf::WM_MOUSEMOVE, {202, 200});
    pf::routeMouse(pf::WM_LBUTTONUP, {202, 200});
    pf::routeMouse(pf::WM_MOUSEMOVE, {203, 200});
    input = takeInput();
    ASSERT_EQ(input.size(), 3u);
    EXPECT_EQ(input[0].message, pf::WM_MOUSEMOVE);
    EXPECT_EQ(input[0].pt.x, 202);
    EXPECT_EQ(input[0].hwnd, top.handle());
    EXPECT_EQ(input[1].message, pf::WM_LBUTTONUP);
    EXPECT_EQ(input[2].pt.x, 203);

    // Nowhere: dropped.
    pf::routeMouse(pf::WM_LBUTTONDOWN, {-500, -500});
    EXPECT_TRUE(takeInput().empty());
}

TEST_F(InputRouter, KeysGoToTheFocusWithTheKeyTableSetFirst) {
    std::vector<std::int16_t> stateSeen;
    TestWindow top(kPopup, {0, 0, 100, 100});
    TestWindow field(kChild, {0, 0, 10, 10}, top.handle(), [&](pf::HWND, pf::UINT message, pf::WPARAM wParam,
                                                                pf::LPARAM) -> std::optional<pf::LRESULT> {
        if (message == pf::WM_KEYDOWN) stateSeen.push_back(pf::GetAsyncKeyState(static_cast<int>(wParam)));
        return std::nullopt;
    });
    pf::SetFocus(field.handle());
    takeInput();

    pf::routeKey(pf::WM_KEYDOWN, pf::VK_RETURN);
    pf::routeChar('a');
    pf::routeKey(pf::WM_KEYUP, pf::VK_RETURN);
    pf::MSG msg;
    std::vector<pf::UINT> order;
    while (pf::PeekMessageA(&msg, nullptr, 0, 0, pf::PM_REMOVE)) {
        if (msg.message == pf::WM_PAINT) {
            pf::ValidateRect(msg.hwnd, nullptr);
            continue;
        }
        EXPECT_EQ(msg.hwnd, field.handle());
        order.push_back(msg.message);
        if (msg.message == pf::WM_KEYDOWN) {
            // The key is already up in the table: it was set as each key came.
            EXPECT_EQ(pf::GetAsyncKeyState(pf::VK_RETURN) & 0x8000, 0);
            pf::DispatchMessageA(&msg);
        }
    }
    EXPECT_EQ(order, (std::vector<pf::UINT>{pf::WM_KEYDOWN, pf::WM_CHAR, pf::WM_KEYUP}));

    // Without a focus the active window takes keys.
    pf::SetFocus(nullptr);
    pf::routeKey(pf::WM_KEYDOWN, pf::VK_SPACE);
    EXPECT_NE(pf::GetAsyncKeyState(pf::VK_SPACE) & 0x8000, 0);
    std::vector<pf::MSG> input = takeInput();
    ASSERT_EQ(input.size(), 1u);
    EXPECT_EQ(input[0].hwnd, top.handle());
}

TEST_F(InputRouter, PressOnTheCaptionMovesTheWindowInAModalLoop) {
    TestWindow window(pf::WS_POPUP | pf::WS_CAPTION | pf::WS_VISIBLE, {100, 100, 300, 250});
    takeInput();
    pf::PostThreadMessageA(pf::GetCurrentThreadId(), pf::WM_APP + 7, 0, 0);
    pf::routeMouse(pf::WM_LBUTTONDOWN, {150, 110});  // on the caption bar
    pf::routeMouse(pf::WM_MOUSEMOVE, {180, 130});
    const pf::HWND handle = window.handle();
    std::atomic<bool> stop{false};
    struct Releaser {
        pf::HWND window;
        std::atomic<bool>* stop;
    } releaser{handle, &stop};
    // Lets go of the button once the window has moved (bounded).
    pf::HANDLE thread = pf::CreateThread(
        nullptr, 0,
        [](void* raw) -> pf::DWORD {
            auto* r = static_cast<Releaser*>(raw);
            for (int i = 0; i < 2000 && !r->stop->load(); ++i) {
                pf::RECT rect;
                pf::GetWindowRect(r->window, &rect);
                if (rect.left != 100) break;
                pf::Sleep(5);
            }
            pf::routeMouse(pf::WM_LBUTTONUP, {180, 130});
            return 0;
        },
        &releaser, 0, nullptr);

    pf::MSG msg;
    ASSERT_NE(pf::PeekMessageA(&msg, pf::HWND_WINDOWS_ONLY, 0, 0, pf::PM_REMOVE), 0);
    EXPECT_EQ(msg.message, pf::WM_NCLBUTTONDOWN);
    EXPECT_EQ(static_cast<pf::LRESULT>(msg.wParam), pf::HTCAPTION);
    pf::DispatchMessageA(&msg);  // runs the move loop until the button is up
    stop = true;
    EXPECT_EQ(pf::WaitForSingleObject(thread, 10000), pf::WAIT_OBJECT_0);
    pf::CloseHandle(thread);

    pf::RECT rect;
    pf::GetWindowRect(handle, &rect);
    EXPECT_EQ(rect.left, 130);
    EXPECT_EQ(rect.top, 120);
    EXPECT_EQ(window.count(pf::WM_ENTERSIZEMOVE), 1);
    EXPECT_EQ(window.count(pf::WM_EXITSIZEMOVE), 1);
    EXPECT_EQ(pf::GetCapture(), nullptr);
    // The thread message waited outside the loop.
    ASSERT_NE(pf::PeekMessageA(&msg, pf::HWND_THREAD_ONLY, 0, 0, pf::PM_REMOVE), 0);
    EXPECT_EQ(msg.message, pf::WM_APP + 7);
}

}  // namespace
