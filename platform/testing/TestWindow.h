// Windows for tests: each created window runs a handler of the test's own
// (any message it does not take goes to DefWindowProcA) and records the
// messages it saw. The class "VantrelTestWindow" is registered on first use.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"

namespace platform::testing {

// A handler answers a message, or returns nothing for the default processing.
using WindowHandler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

class TestWindow {
public:
    // Creates the window on the calling thread; check handle() for success.
    TestWindow(DWORD style, RECT rect, HWND parent = nullptr, WindowHandler handler = {}, DWORD exStyle = 0);
    // Destroys the window when it is still live (on its own thread only).
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND handle() const { return handle_; }
    // Messages seen so far, in order (any thread may ask).
    std::vector<UINT> seen() const;
    int count(UINT message) const;
    void clearSeen();

    static const char* className();

private:
    static LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND handle_ = nullptr;
    WindowHandler handler_;
    mutable std::mutex mutex_;
    std::vector<UINT> seen_;
};

// Takes and dispatches every message of the calling thread that is there now.
void pumpMessages();

}  // namespace platform::testing
