// Inside the bridge: the hidden window that stands for a bridge's client in
// the game, on a thread of its own that runs its message loop. What the
// game sends it goes to the handler first.
#pragma once

#include <functional>
#include <string>

#include "platform/kernel/Types.h"

namespace platform::detail {

class StandInWindow {
public:
    // True when it took the message, with the answer in `result`.
    using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT& result)>;

    StandInWindow(std::string className, std::string title, Handler handler);
    ~StandInWindow();
    StandInWindow(const StandInWindow&) = delete;
    StandInWindow& operator=(const StandInWindow&) = delete;

    // Starts the thread and waits for the window; false without one.
    bool start();
    // Closes the window and waits for its thread.
    void stop();
    HWND window() const { return window_; }

private:
    static LRESULT windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static DWORD threadProc(void* argument);

    std::string className_;
    std::string title_;
    Handler handler_;
    HWND window_ = nullptr;
    HANDLE ready_ = nullptr;
    HANDLE thread_ = nullptr;
};

}  // namespace platform::detail
