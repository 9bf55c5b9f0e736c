/*
 * Runs a hidden popup window on a thread of its own and hands its messages to the handler. start()
 * creates an event and the thread; threadProc() creates the window, signals the event and runs the
 * message loop, and start() reads window_ only after that signal. windowProc() offers messages to
 * the handler before the default handling. stop() posts WM_CLOSE, which leads through
 * DestroyWindow and WM_DESTROY to the quit message that ends the loop, so a handler that merely
 * swallows either message makes stop() wait without end.
 */
#include "platform/bridge/detail/StandInWindow.h"

#include <utility>

#include "platform/kernel/Kernel.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/kernel/Thread.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"

namespace platform::detail {

StandInWindow::StandInWindow(std::string className, std::string title, Handler handler)
    : className_(std::move(className)), title_(std::move(title)), handler_(std::move(handler)) {}

StandInWindow::~StandInWindow() {
    stop();
    if (ready_ != nullptr) CloseHandle(ready_);
}

bool StandInWindow::start() {
    ready_ = CreateEventA(TRUE, FALSE);
    thread_ = CreateThread(nullptr, 0, &StandInWindow::threadProc, this, 0, nullptr);
    if (thread_ == nullptr) return false;
    WaitForSingleObject(ready_, INFINITE);
    return window_ != nullptr;
}

void StandInWindow::stop() {
    if (thread_ == nullptr) return;
    if (window_ != nullptr) PostMessageA(window_, WM_CLOSE, 0, 0);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
}

LRESULT StandInWindow::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null for the messages CreateWindowExA sends, such as WM_CREATE, because threadProc() stores
    // the pointer only after that call returns; they take the default path.
    auto* self = reinterpret_cast<StandInWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    LRESULT result = 0;
    if (self != nullptr && self->handler_(hwnd, message, wParam, lParam, result)) return result;
    if (message == WM_CLOSE) {
        DestroyWindow(hwnd);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

DWORD StandInWindow::threadProc(void* argument) {
    auto* self = static_cast<StandInWindow*>(argument);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &StandInWindow::windowProc;
    windowClass.lpszClassName = self->className_.c_str();
    RegisterClassA(&windowClass);
    self->window_ = CreateWindowExA(0, self->className_.c_str(), self->title_.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr,
                                    nullptr, nullptr, nullptr);
    if (self->window_ != nullptr) SetWindowLongPtrA(self->window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    SetEvent(self->ready_);
    if (self->window_ == nullptr) return 1;
    MSG msg{};
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    return 0;
}

}  // namespace platform::detail
