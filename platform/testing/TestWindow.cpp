/*
 * Creates windows of one shared class whose procedure finds its TestWindow through GWLP_USERDATA,
 * records the message and offers it to the test's handler before DefWindowProcA. The object's
 * address travels in as the create parameter and is stored at WM_NCCREATE; a message that comes
 * earlier gets default processing and is not recorded.
 */
#include "platform/testing/TestWindow.h"

#include <algorithm>

namespace platform::testing {

const char* TestWindow::className() {
    // The static initialiser runs once even when several threads ask, so the class is registered
    // once.
    static const char* name = [] {
        WNDCLASSA c{};
        c.lpfnWndProc = &TestWindow::procedure;
        c.hbrBackground = reinterpret_cast<HBRUSH>(std::uintptr_t{COLOR_WINDOW + 1});
        c.lpszClassName = "VantrelTestWindow";
        RegisterClassA(&c);
        return "VantrelTestWindow";
    }();
    return name;
}

TestWindow::TestWindow(DWORD style, RECT rect, HWND parent, WindowHandler handler, DWORD exStyle)
    : handler_(std::move(handler)) {
    // Messages sent during creation reach the handler while handle_ is still null, so a handler
    // must use the HWND it is given.
    handle_ = CreateWindowExA(exStyle, className(), "test", style, rect.left, rect.top, rect.right - rect.left,
                              rect.bottom - rect.top, parent, nullptr, nullptr, this);
}

TestWindow::~TestWindow() {
    if (IsWindow(handle_)) DestroyWindow(handle_);
}

std::vector<UINT> TestWindow::seen() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return seen_;
}

int TestWindow::count(UINT message) const {
    std::lock_guard<std::mutex> guard(mutex_);
    return static_cast<int>(std::count(seen_.begin(), seen_.end(), message));
}

void TestWindow::clearSeen() {
    std::lock_guard<std::mutex> guard(mutex_);
    seen_.clear();
}

LRESULT TestWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<TestWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self == nullptr && message == WM_NCCREATE) {
        self = static_cast<TestWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    if (self == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    {
        // The lock ends before the handler runs, so a handler may call seen() or send this window
        // another message without a deadlock.
        std::lock_guard<std::mutex> guard(self->mutex_);
        self->seen_.push_back(message);
    }
    if (self->handler_) {
        if (std::optional<LRESULT> answer = self->handler_(window, message, wParam, lParam)) return *answer;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void pumpMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Posted again with the same exit code, so that an outer message loop still sees the
            // quit.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        DispatchMessageA(&msg);
    }
}

}  // namespace platform::testing
