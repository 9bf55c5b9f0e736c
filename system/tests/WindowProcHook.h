// A window procedure put before a window's own and taken away again. Only
// the thread that owns a window may change its procedure, so subclass and
// unsubclass have the popup-menu hook's shape: a test hands them to the
// engine manager's UI thread through that hook. Watcher::see is told of
// every message first; each Watcher has its own window and keeps the
// procedure it replaced.
#pragma once

#include "platform/windows/Window.h"

namespace exec_test {

template <class Watcher>
struct WindowProcHook {
    static inline pf::HWND window = nullptr;
    static inline pf::WNDPROC original = nullptr;

    static pf::LRESULT proc(pf::HWND hwnd, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
        Watcher::see(hwnd, message, lParam);
        return pf::CallWindowProcA(original, hwnd, message, wParam, lParam);
    }
    static int subclass(pf::HWND, int, int, int) {
        original = reinterpret_cast<pf::WNDPROC>(
            pf::SetWindowLongPtrA(window, pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(&proc)));
        return original != nullptr ? 1 : 0;
    }
    static int unsubclass(pf::HWND, int, int, int) {
        pf::SetWindowLongPtrA(window, pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(original));
        return 1;
    }
};

}  // namespace exec_test
