// The engine manager's subclass of the game's top-level window: input while
// a wait is armed, activation, focus, the close box and the session's end.
#include <atomic>
#include <cstdint>

#include "host/FCUlvex.h"
#include "platform/controls/MessageBox.h"
#include "platform/kernel/Thread.h"
#include "platform/windows/WindowMessages.h"

namespace {

// The application's activation as the top-level window last heard it; the
// caption is drawn after it, whatever the window itself is told.
std::atomic<int> applicationActive{0};

constexpr pf::WPARAM kF10 = 121;
constexpr pf::WPARAM kSystemClose = 0xF060;
constexpr char kCloseCaption[] = "scenario manager";

}  // namespace

pf::LRESULT FCUlvex::topWindowProc(pf::HWND hwnd, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    FCUlvex* manager = instance();
    if (manager == nullptr) return pf::DefWindowProcA(hwnd, message, wParam, lParam);
    return manager->onTopWindowMessage(hwnd, message, wParam, lParam);
}

// Monitor messages are answered first and go no further. Input seen while a wait is armed is
// copied to the UI thread and still reaches the window's former procedure, F10 excepted.
pf::LRESULT FCUlvex::onTopWindowMessage(pf::HWND hwnd, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    pf::LRESULT monitorResult = 0;
    if (onMonitorMessage(hwnd, message, wParam, lParam, monitorResult)) return monitorResult;
    if (inputArmed_.load() != 0) {
        switch (message) {
        case pf::WM_KEYDOWN:
            postKey(static_cast<int>(wParam), lParam);
            break;
        case pf::WM_SYSKEYDOWN:
            // F10 comes as a system key, and its default handling would activate the menu, so it
            // is swallowed here.
            if (wParam == kF10) {
                postInput(static_cast<int>(kF10), lParam);
                return 0;
            }
            break;
        case pf::WM_LBUTTONDOWN:
            postInput(kInputLeftClick, 0);
            break;
        case pf::WM_MOUSEWHEEL:
            // The wheel's turn is the signed high word of wParam, so the sign of the low 32 bits
            // gives the direction: a turn of -120 is 0xFF88 there, making 0xFF880000, which is
            // negative.
            postInput(static_cast<std::int32_t>(wParam) < 0 ? kInputWheelTowards : kInputWheelAway,
                      static_cast<pf::LPARAM>(wParam));
            break;
        default:
            break;
        }
    }
    switch (message) {
    case pf::WM_SETFOCUS: {
        FCVWin* focus = focusWindow_.load();
        // Focus can be set only by the thread that owns the window, so the UI thread is asked to
        // do it.
        if (focus != nullptr && focus->getHwnd() != hwnd) uiThread_.postMessage(kRestoreFocus, 0, 0);
        break;
    }
    case pf::WM_ACTIVATEAPP: {
        const auto otherThread = static_cast<pf::DWORD>(lParam);
        // lParam names the thread at the other end of the switch; when that is this thread or the
        // UI thread, activation only moved between the game's own windows and nothing changes.
        if (otherThread != pf::GetCurrentThreadId() && otherThread != uiThread_.getId()) {
            const int active = wParam != 0 ? 1 : 0;
            uiThread_.postMessage(kSetPopupActivation, static_cast<pf::WPARAM>(active), 0);
            appActive_.store(active);
            // Stored before the WM_NCACTIVATE posted below, whose case draws the caption from this
            // value.
            applicationActive.store(active);
            pf::PostMessageA(hwnd, pf::WM_NCACTIVATE, static_cast<pf::WPARAM>(active), 0);
        }
        break;
    }
    case pf::WM_NCACTIVATE:
        wParam = static_cast<pf::WPARAM>(applicationActive.load());
        break;
    case pf::WM_SYSCOMMAND:
        // Windows uses the low four bits of wParam itself, so 0xF063 must still match 0xF060.
        if ((wParam & 0xFFF0) == kSystemClose) {
            askToClose();
            return 0;
        }
        break;
    case pf::WM_ENDSESSION:
        // The session ends: the game closes as after a "yes" to the close
        // question, without asking. Without a scenario under way the window
        // itself sees to it.
        if (wParam != 0 && scenarioThread_.isRunning()) {
            closeGame();
            return 0;
        }
        break;
    default:
        break;
    }
    return previousTopProc_ != nullptr ? pf::CallWindowProcA(previousTopProc_, hwnd, message, wParam, lParam)
                                       : pf::DefWindowProcA(hwnd, message, wParam, lParam);
}

// With no question set the game closes at once. Otherwise the host answers first: yes closes; OK,
// cancel or no keeps the game open; anything else, including the 0 used without a live host,
// brings up the box.
void FCUlvex::askToClose() {
    if (closeQuestion_[0] != '\0') {
        const pf::HWND host = host_.isLive() ? host_.getHwnd() : nullptr;
        const pf::LRESULT answer =
            host != nullptr ? pf::SendMessageA(host, kHostCloseQuestion, kCloseQuestionTag, 0) : 0;
        if (answer == pf::IDOK || answer == pf::IDCANCEL || answer == pf::IDNO) return;
        if (answer != pf::IDYES) {
            const int choice = pf::MessageBoxA(host, closeQuestion_, kCloseCaption,
                                               pf::MB_YESNO | pf::MB_ICONWARNING | pf::MB_TASKMODAL |
                                                   pf::MB_SETFOREGROUND);
            if (choice != pf::IDYES) return;
        }
    }
    closeGame();
}

// Only signals the end: it destroys nothing itself, and the event is set even when the host is
// gone.
void FCUlvex::closeGame() {
    const pf::HWND top = getTopWindow();
    if (top != nullptr && pf::IsIconic(top)) pf::ShowWindow(top, pf::SW_SHOWNORMAL);
    if (host_.isLive()) pf::PostMessageA(host_.getHwnd(), kHostEndModal, 0, 0);
    quitEvent_.set();
}
