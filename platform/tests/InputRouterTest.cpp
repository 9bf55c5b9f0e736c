/*
 * Feeds raw pointer, key, character and drop events to the router and checks which window gets
 * which message, in what order and with what coordinates. Routed input waits in the queue of the
 * thread until a test takes it, while the key table and the answers about activation take effect
 * during routing. Capture, focus, key states and queued messages outlive a single test, so the
 * fixture resets what could leak into the next one. The tests empty the queue after creating
 * windows, because creation leaves messages of its own. The caption test also needs a second
 * thread, since the move loop holds the first until the button is released.
 */
#include "platform/windows/InputRouter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/windows/DragDrop.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/Painting.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "platform/windows/WindowMessages.h"
#include "platform/testing/TestWindow.h"

namespace {

using pf::testing::TestWindow;

constexpr pf::DWORD kPopup = pf::WS_POPUP | pf::WS_VISIBLE;
constexpr pf::DWORD kChild = pf::WS_CHILD | pf::WS_VISIBLE;

// Takes every input message of the calling thread, without dispatching.
// Requests to set the cursor are left out unless asked for.
std::vector<pf::MSG> takeInput(bool withCursor = false) {
    std::vector<pf::MSG> taken;
    pf::MSG msg;
    while (pf::PeekMessageA(&msg, nullptr, 0, 0, pf::PM_REMOVE)) {
        if (msg.message == pf::WM_PAINT) {
            // WM_PAINT is produced again for as long as the window has an invalid area, so without
            // this the loop would never end.
            pf::ValidateRect(msg.hwnd, nullptr);
            continue;
        }
        if (msg.message == pf::WM_SETCURSOR && !withCursor) continue;
        taken.push_back(msg);
    }
    return taken;
}

// Starts and ends each test with no keys down and no input waiting.
class InputRouter : public testing::Test {
protected:
    void SetUp() override {
        pf::clearKeyStates();
        takeInput();
    }
    void TearDown() override {
        pf::ReleaseCapture();
        // Lets go of a button that a test left pressed. The capture is released first and the
        // point lies outside the windows used here, so no window should receive it.
        pf::routeMouse(pf::WM_LBUTTONUP, {5000, 5000});
        pf::clearKeyStates();
        takeInput();
    }
};

TEST_F(InputRouter, PointerGoesToTheDeepestWindowThenToTheCapture) {
    TestWindow top(kPopup, {100, 100, 300, 300});
    // The parent has no frame, so the child's client area starts at (100 + 10, 100 + 10) = (110,
    // 110) on the screen.
    TestWindow child(kChild, {10, 10, 60, 60}, top.handle());
    takeInput();

    pf::routeMouse(pf::WM_LBUTTONDOWN, {115, 120});
    std::vector<pf::MSG> input = takeInput();
    ASSERT_EQ(input.size(), 1u);
    EXPECT_EQ(input[0].hwnd, child.handle());
    EXPECT_EQ(input[0].message, pf::WM_LBUTTONDOWN);
    // Client coordinates of the child: 115 - 110 = 5 and 120 - 110 = 10.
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
    // GET_X_LPARAM has to keep the sign: the values are -60 and -70, not large positive numbers.
    EXPECT_EQ(pf::GET_X_LPARAM(input[0].lParam), 50 - 110);
    EXPECT_EQ(pf::GET_Y_LPARAM(input[0].lParam), 40 - 110);
    pf::ReleaseCapture();

    // Moves not yet taken fold into the last one; a click between keeps them apart.
    pf::routeMouse(pf::WM_MOUSEMOVE, {200, 200});
    // Together with the moves before and after it, this leaves one message at x = 202. The move to
    // 203 comes after the button message and so stays separate.
    pf::routeMouse(pf::WM_MOUSEMOVE, {201, 200});
    pf::routeMouse(pf::WM_MOUSEMOVE, {202, 200});
    pf::routeMouse(pf::WM_LBUTTONUP, {202, 200});
    pf::routeMouse(pf::WM_MOUSEMOVE, {203, 200});
    input = takeInput();
    ASSERT_EQ(input.size(), 3u);
    EXPECT_EQ(input[0].message, pf::WM_MOUSEMOVE);
    EXPECT_EQ(input[0].pt.x, 202);
    // (202, 200) is past the child, which ends at 160 on both axes, so the parent gets the move.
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

    // Routing sets the key table at once, but the messages wait. When WM_KEYDOWN is taken below,
    // the release has already been routed too.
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
    // The key stays down in the table until TearDown clears the states.
    EXPECT_NE(pf::GetAsyncKeyState(pf::VK_SPACE) & 0x8000, 0);
    std::vector<pf::MSG> input = takeInput();
    ASSERT_EQ(input.size(), 1u);
    EXPECT_EQ(input[0].hwnd, top.handle());
}

// A press on a window outside the active one asks the window (its parent
// first, through the default processing) whether it activates; its
// top-level window then becomes active and takes the focus, so that keys
// and the wheel follow the click. A window can keep the activation away or
// eat the press.
TEST_F(InputRouter, APressActivatesTheTopLevelWindowItLandsOnUnlessItDeclines) {
    // One way of answering WM_MOUSEACTIVATE and its outcome. Whether the window activates and
    // whether the press is delivered are independent, so the cases cover all four combinations.
    // Default processing in the child passes the question to its parent, which is how the last
    // case gets its answer.
    struct Case {
        const char* what;
        std::optional<pf::LRESULT> childAnswer;   // none: the default processing
        std::optional<pf::LRESULT> parentAnswer;  // none: the default processing
        bool activates;
        bool pressArrives;
    };
    const Case cases[] = {
        {"default", std::nullopt, std::nullopt, true, true},
        {"activate and eat", pf::MA_ACTIVATEANDEAT, std::nullopt, true, false},
        {"no activation", pf::MA_NOACTIVATE, std::nullopt, false, true},
        {"neither", pf::MA_NOACTIVATEANDEAT, std::nullopt, false, false},
        {"the parent declines for its child", std::nullopt, pf::MA_NOACTIVATE, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The parameters of each WM_MOUSEACTIVATE the child receives.
        std::vector<std::pair<pf::WPARAM, pf::LPARAM>> asked;
        TestWindow first(kPopup, {100, 100, 300, 300});
        TestWindow second(kPopup, {400, 100, 600, 300}, nullptr,
                          [&](pf::HWND, pf::UINT message, pf::WPARAM, pf::LPARAM) -> std::optional<pf::LRESULT> {
                              if (message == pf::WM_MOUSEACTIVATE) return c.parentAnswer;
                              return std::nullopt;
                          });
        TestWindow child(kChild, {10, 10, 110, 110}, second.handle(),
                         [&](pf::HWND, pf::UINT message, pf::WPARAM wParam,
                             pf::LPARAM lParam) -> std::optional<pf::LRESULT> {
                             if (message == pf::WM_MOUSEACTIVATE) {
                                 asked.emplace_back(wParam, lParam);
                                 return c.childAnswer;
                             }
                             return std::nullopt;
                         });
        // Makes the first window active, so that the press on the second lands outside the active
        // window and raises the question.
        pf::SetActiveWindow(first.handle());
        pf::SetFocus(first.handle());
        takeInput();

        // The child covers 410 to 510 across and 110 to 210 down, so the point is inside it, at
        // (10, 20) in its client area.
        pf::routeMouse(pf::WM_LBUTTONDOWN, {420, 130});
        std::vector<pf::MSG> input = takeInput();
        ASSERT_EQ(asked.size(), 1u);
        // wParam names the top-level window, not the child that was hit. The low word of lParam is
        // the hit-test code and the high word is the button message.
        EXPECT_EQ(asked[0].first, reinterpret_cast<pf::WPARAM>(second.handle()));
        EXPECT_EQ(pf::LOWORD(static_cast<std::uintptr_t>(asked[0].second)), pf::HTCLIENT);
        EXPECT_EQ(pf::HIWORD(static_cast<std::uintptr_t>(asked[0].second)), pf::WM_LBUTTONDOWN);
        // Activation and focus go to the top-level window, although the press itself is delivered
        // to the child.
        const pf::HWND expected = c.activates ? second.handle() : first.handle();
        EXPECT_EQ(pf::GetActiveWindow(), expected);
        EXPECT_EQ(pf::GetFocus(), expected);
        EXPECT_EQ(input.size(), c.pressArrives ? 1u : 0u);
        if (!input.empty()) {
            EXPECT_EQ(input[0].hwnd, child.handle());
            EXPECT_EQ(input[0].message, pf::WM_LBUTTONDOWN);
        }

        // Keys and the wheel go where the focus now is.
        pf::routeMouse(pf::WM_LBUTTONUP, {420, 130});
        pf::routeKey(pf::WM_KEYDOWN, pf::VK_SPACE);
        // The pointer is still over the child, but the wheel follows the focus, like the key.
        pf::routeMouse(pf::WM_MOUSEWHEEL, {420, 130}, -120);
        input = takeInput();
        // The first of the three is the button release; only the key and the wheel are checked for
        // their window.
        ASSERT_EQ(input.size(), 3u);
        EXPECT_EQ(input[1].hwnd, expected);
        EXPECT_EQ(input[1].message, pf::WM_KEYDOWN);
        EXPECT_EQ(input[2].hwnd, expected);
        EXPECT_EQ(input[2].message, pf::WM_MOUSEWHEEL);

        // Inside the active window a press asks nothing.
        asked.clear();
        pf::routeMouse(pf::WM_LBUTTONDOWN, {420, 130});
        pf::routeMouse(pf::WM_LBUTTONUP, {420, 130});
        takeInput();
        // If the window was activated, the press is now inside the active window and nothing is
        // asked. If it declined, it is still outside and is asked once more.
        EXPECT_EQ(asked.size(), c.activates ? 0u : 1u);
        // Releases the key so that the next case starts with it up.
        pf::routeKey(pf::WM_KEYUP, pf::VK_SPACE);
        takeInput();
    }
}

TEST_F(InputRouter, PressOnTheCaptionMovesTheWindowInAModalLoop) {
    TestWindow window(pf::WS_POPUP | pf::WS_CAPTION | pf::WS_VISIBLE, {100, 100, 300, 250});
    takeInput();
    // Queued before the press, this message belongs to no window. The move loop must leave it in
    // the queue for the check at the end.
    pf::PostThreadMessageA(pf::GetCurrentThreadId(), pf::WM_APP + 7, 0, 0);
    pf::routeMouse(pf::WM_LBUTTONDOWN, {150, 110});  // on the caption bar
    // A move of 30 right and 20 down from the press, which should take the window from (100, 100)
    // to (130, 120).
    pf::routeMouse(pf::WM_MOUSEMOVE, {180, 130});
    const pf::HWND handle = window.handle();
    std::atomic<bool> stop{false};
    // Data for the thread. It lives on the stack of the test, so the thread must have finished
    // before the test returns; the wait below sees to that.
    struct Releaser {
        pf::HWND window;
        std::atomic<bool>* stop;
    } releaser{handle, &stop};
    // Lets go of the button once the window has moved (bounded).
    pf::HANDLE thread = pf::CreateThread(
        nullptr, 0,
        [](void* raw) -> pf::DWORD {
            auto* r = static_cast<Releaser*>(raw);
            // At most 2000 rounds of 5 ms, about ten seconds. The flag ends the wait early if the
            // move loop returns without the window having moved.
            for (int i = 0; i < 2000 && !r->stop->load(); ++i) {
                pf::RECT rect;
                pf::GetWindowRect(r->window, &rect);
                // The window starts with its left edge at 100, so any other value shows that the
                // move has been applied.
                if (rect.left != 100) break;
                pf::Sleep(5);
            }
            // Sent even when the wait ran out, because the move loop runs until the button is up.
            pf::routeMouse(pf::WM_LBUTTONUP, {180, 130});
            return 0;
        },
        &releaser, 0, nullptr);

    pf::MSG msg;
    // The filter passes over the thread message, and the loop skips the cursor requests that come
    // ahead of the press.
    do {
        ASSERT_NE(pf::PeekMessageA(&msg, pf::HWND_WINDOWS_ONLY, 0, 0, pf::PM_REMOVE), 0);
    } while (msg.message == pf::WM_SETCURSOR);
    EXPECT_EQ(msg.message, pf::WM_NCLBUTTONDOWN);
    EXPECT_EQ(static_cast<pf::LRESULT>(msg.wParam), pf::HTCAPTION);
    pf::DispatchMessageA(&msg);  // runs the move loop until the button is up
    // Set only after the move loop has returned, so the thread stops polling in case it is still
    // waiting.
    stop = true;
    EXPECT_EQ(pf::WaitForSingleObject(thread, 10000), pf::WAIT_OBJECT_0);
    pf::CloseHandle(thread);

    pf::RECT rect;
    pf::GetWindowRect(handle, &rect);
    EXPECT_EQ(rect.left, 130);
    EXPECT_EQ(rect.top, 120);
    EXPECT_EQ(window.count(pf::WM_ENTERSIZEMOVE), 1);
    EXPECT_EQ(window.count(pf::WM_EXITSIZEMOVE), 1);
    // The loop must give back the mouse capture when the move ends.
    EXPECT_EQ(pf::GetCapture(), nullptr);
    // The thread message waited outside the loop.
    ASSERT_NE(pf::PeekMessageA(&msg, pf::HWND_THREAD_ONLY, 0, 0, pf::PM_REMOVE), 0);
    EXPECT_EQ(msg.message, pf::WM_APP + 7);
}

}  // namespace

namespace {

// Creates a visible popup whose class asks for double clicks. The static initialiser registers the
// class on the first call only, since a class name can be registered just once. The caller has to
// destroy the window.
pf::HWND dblclkWindow(pf::RECT rect) {
    static const bool registered = [] {
        pf::WNDCLASSA c{};
        c.style = pf::CS_DBLCLKS;
        c.lpfnWndProc = pf::DefWindowProcA;
        c.lpszClassName = "InputRouterDoubleClicks";
        return pf::RegisterClassA(&c) != 0;
    }();
    EXPECT_TRUE(registered);
    return pf::CreateWindowExA(0, "InputRouterDoubleClicks", "", kPopup, rect.left, rect.top, rect.right - rect.left,
                               rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

TEST_F(InputRouter, DoubleClicksAndCursorRequests) {
    TestWindow plain(kPopup, {0, 0, 100, 100});
    const pf::HWND asks = dblclkWindow({200, 0, 300, 100});
    takeInput();

    // A second click reaches only a class with CS_DBLCLKS as one.
    pf::routeMouse(pf::WM_LBUTTONDBLCLK, {10, 10});
    pf::routeMouse(pf::WM_LBUTTONUP, {10, 10});
    pf::routeMouse(pf::WM_LBUTTONDBLCLK, {210, 10});
    pf::routeMouse(pf::WM_LBUTTONUP, {210, 10});
    std::vector<pf::MSG> input = takeInput();
    ASSERT_EQ(input.size(), 4u);
    // The first two messages belong to the plain window, whose class does not ask for double
    // clicks, so its second click arrives as an ordinary press. The last two belong to the other
    // window.
    EXPECT_EQ(input[0].message, pf::WM_LBUTTONDOWN);
    EXPECT_EQ(input[2].message, pf::WM_LBUTTONDBLCLK);
    EXPECT_EQ(input[2].hwnd, asks);

    // WM_SETCURSOR comes first when the pointer reaches another window or
    // part, and with each press; not for moves within the same part.
    pf::routeMouse(pf::WM_MOUSEMOVE, {20, 20});
    // The clicks above left the pointer over the other window, so the move to (20, 20) entered a
    // new window and asked for a cursor. This one stays in the same part and asks for nothing.
    pf::routeMouse(pf::WM_MOUSEMOVE, {21, 20});
    pf::routeMouse(pf::WM_RBUTTONDOWN, {21, 20});
    pf::routeMouse(pf::WM_MOUSEMOVE, {220, 20});
    input = takeInput(true);
    std::vector<pf::UINT> order;
    for (const pf::MSG& m : input) order.push_back(m.message);
    // (The two moves fold into one.)
    EXPECT_EQ(order, (std::vector<pf::UINT>{pf::WM_SETCURSOR, pf::WM_MOUSEMOVE, pf::WM_SETCURSOR, pf::WM_RBUTTONDOWN,
                                            pf::WM_SETCURSOR, pf::WM_MOUSEMOVE}));
    // wParam names the window under the pointer. The low word of lParam is the hit-test code, and
    // the high word is the mouse message behind the request, here the right press for input[2].
    EXPECT_EQ(input[0].wParam, reinterpret_cast<pf::WPARAM>(plain.handle()));
    EXPECT_EQ(pf::LOWORD(static_cast<std::uintptr_t>(input[0].lParam)), pf::HTCLIENT);
    EXPECT_EQ(pf::HIWORD(static_cast<std::uintptr_t>(input[2].lParam)), pf::WM_RBUTTONDOWN);
    EXPECT_EQ(input[4].hwnd, asks);
    pf::routeMouse(pf::WM_RBUTTONUP, {220, 20});
    // Unlike TestWindow, this handle has no owner that destroys it at the end of the scope.
    pf::DestroyWindow(asks);
}

TEST_F(InputRouter, SynthesisedPointerInputGoesThroughTheRouter) {
    TestWindow window(kPopup, {100, 100, 300, 300});
    takeInput();
    EXPECT_TRUE(pf::SetCursorPos(150, 160));
    pf::POINT at{};
    pf::GetCursorPos(&at);
    EXPECT_EQ(at.x, 150);
    EXPECT_EQ(at.y, 160);
    // These moves are relative: one step right, then one step left. The negative step travels as a
    // wrapped unsigned value.
    pf::mouse_event(pf::MOUSEEVENTF_MOVE, 1, 0, 0, 0);
    pf::mouse_event(pf::MOUSEEVENTF_MOVE, static_cast<pf::DWORD>(-1), 0, 0, 0);
    // One call with both flags gives a press followed by a release.
    pf::mouse_event(pf::MOUSEEVENTF_LEFTDOWN | pf::MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    std::vector<pf::MSG> input = takeInput();
    std::vector<pf::UINT> order;
    for (const pf::MSG& m : input) order.push_back(m.message);
    // The two nudges fold into one move.
    EXPECT_EQ(order, (std::vector<pf::UINT>{pf::WM_MOUSEMOVE, pf::WM_LBUTTONDOWN, pf::WM_LBUTTONUP}));
    // The steps cancel out, so the folded move is back at 150, which is 150 - 100 = 50 in the
    // client area.
    EXPECT_EQ(pf::GET_X_LPARAM(input[0].lParam), 50);
    // The wheel goes to the focus.
    pf::SetFocus(window.handle());
    pf::mouse_event(pf::MOUSEEVENTF_WHEEL, 0, 0, static_cast<pf::DWORD>(-120), 0);
    input = takeInput();
    ASSERT_EQ(input.size(), 1u);
    // The wheel distance is in the high word of wParam and must be read as signed, or -120 would
    // appear as 65416.
    EXPECT_EQ(static_cast<short>(pf::HIWORD(input[0].wParam)), -120);
}

TEST_F(InputRouter, CharactersFromKeysAndInputMethods) {
    std::vector<pf::UINT> chars;
    TestWindow window(kPopup, {0, 0, 100, 100}, nullptr,
                      [&](pf::HWND, pf::UINT message, pf::WPARAM wParam, pf::LPARAM) -> std::optional<pf::LRESULT> {
                          if (message == pf::WM_CHAR) chars.push_back(static_cast<pf::UINT>(wParam));
                          return std::nullopt;
                      });
    pf::SetFocus(window.handle());
    takeInput();
    // TranslateMessage adds characters for Backspace, Tab, Return and Escape only.
    for (int key : {0x08, 0x09, 0x0D, 0x1B, static_cast<int>('A'), 0x70}) {
        // The four keys that give characters have codes below 0x20, equal to the character they
        // produce. 0x41 and 0x70 lie above that, so TranslateMessage must return zero for them.
        const pf::MSG msg{window.handle(), pf::WM_KEYDOWN, static_cast<pf::WPARAM>(key), 1, 0, {0, 0}};
        EXPECT_EQ(pf::TranslateMessage(&msg) != 0, key < 0x20) << key;
    }
    // A two-byte character arrives as two WM_CHAR messages, high byte first: 0x82, then 0xA0.
    pf::routeImeChar(0x82A0);
    pf::MSG msg;
    while (pf::PeekMessageA(&msg, nullptr, 0, 0, pf::PM_REMOVE)) pf::DispatchMessageA(&msg);
    // The window procedure fills this list, so it is complete only after the loop has dispatched
    // everything: four characters from keys and two from the input method.
    EXPECT_EQ(chars, (std::vector<pf::UINT>{0x08, 0x09, 0x0D, 0x1B, 0x82, 0xA0}));
}

TEST_F(InputRouter, DropsNeedAWindowThatAcceptsFiles) {
    TestWindow window(kPopup, {0, 0, 100, 100});
    takeInput();
    // The window has not asked for files yet, so the drop produces no message.
    pf::routeDrop({"/tmp/a.txt"}, {10, 10});
    EXPECT_TRUE(takeInput().empty());
    pf::DragAcceptFiles(window.handle(), pf::TRUE);
    pf::routeDrop({"/tmp/a.txt"}, {10, 10});
    std::vector<pf::MSG> input = takeInput();
    ASSERT_EQ(input.size(), 1u);
    EXPECT_EQ(input[0].message, pf::WM_DROPFILES);
    // wParam carries the drop handle. It stays valid for the queries below until DragFinish
    // releases it.
    const auto drop = reinterpret_cast<pf::HDROP>(input[0].wParam);
    char name[8];
    // A short buffer takes what fits.
    EXPECT_EQ(pf::DragQueryFileA(drop, 0, name, sizeof name), 7u);
    EXPECT_STREQ(name, "C:\\tmp\\");
    // Without a buffer the call returns the full length, 12 characters, again without the
    // terminator.
    EXPECT_EQ(pf::DragQueryFileA(drop, 0, nullptr, 0), 12u);
    // Only index 0 exists, so index 1 yields nothing.
    EXPECT_EQ(pf::DragQueryFileA(drop, 1, name, sizeof name), 0u);
    pf::DragFinish(drop);
    pf::DragAcceptFiles(window.handle(), pf::FALSE);
    pf::routeDrop({"/tmp/a.txt"}, {10, 10});
    EXPECT_TRUE(takeInput().empty());
}
