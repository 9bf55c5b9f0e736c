// The engine manager's UI thread: its loop, the thread messages, the input
// funnel and the press that may become a window drag.
#include <cstdlib>

#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "host/FCUlvex.h"
#include "host/HostServices.h"
#include "host/FCDummyWindow.h"
#include "host/FCPopupViewport.h"
#include "platform/windows/Cursor.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Keyboard.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/windows/WindowMessages.h"
#include "viewport/FCCursor.h"
#include "viewport/LayerViewportHost.h"

namespace {

constexpr pf::UINT kFirstKeyMessage = 0x100;
constexpr pf::UINT kLastKeyMessage = 0x109;
constexpr pf::UINT kFirstMouseMessage = 0x200;
constexpr pf::UINT kLastMouseMessage = 0x20D;
// SC_MOVE with the caption's hit code: the system's move loop.
constexpr pf::WPARAM kMoveByCaption = 0xF012;

// Both ends count. WM_TIMER, 0x113, lies outside both ranges, so timers still run while input is
// being dropped.
bool isInputMessage(pf::UINT message) {
    return (message >= kFirstKeyMessage && message <= kLastKeyMessage) ||
           (message >= kFirstMouseMessage && message <= kLastMouseMessage);
}

}  // namespace

pf::DWORD FCUlvex::uiThreadProc(void* argument) {
    static_cast<FCUlvex*>(argument)->runUiThread();
    return 0;
}

// Each message is either dropped, taken as a thread message, held by preprocess or dispatched. The
// windows are destroyed at the end on this thread, because Windows lets only the thread that made
// a window destroy it.
void FCUlvex::runUiThread() {
    pf::MSG msg;
    for (;;) {
        const pf::BOOL got = pf::GetMessageA(&msg, nullptr, 0, 0);
        // A WM_QUIT (a stop request) or a failure ends the loop as 1124 does.
        if (got <= 0) break;
        if (ending_.load() != 0 && isInputMessage(msg.message)) continue;
        // Thread messages belong to no window, so DispatchMessageA would deliver them nowhere.
        if (msg.hwnd == nullptr) {
            if (onThreadMessage(msg)) break;
            continue;
        }
        if (preprocess(msg)) continue;
        pf::TranslateMessage(&msg);
        pf::DispatchMessageA(&msg);
    }
    destroyAllWindows();
}

// ---- Thread messages ----

bool FCUlvex::onThreadMessage(const pf::MSG& msg) {
    // Several messages carry addresses in wParam or lParam; the sender must keep those objects
    // alive until the message has been handled. True is returned for kEndUiThread only, which ends
    // the loop.
    switch (msg.message) {
    case kEndUiThread:
        return true;
    case kCreateWindow:
        onCreateWindow(reinterpret_cast<FCVWin**>(msg.wParam), reinterpret_cast<const FCWinCreateRecord*>(msg.lParam));
        break;
    case kDestroyWindow:
        destroyWindow(*reinterpret_cast<const FCString*>(msg.wParam), true);
        break;
    case kDestroyAllWindows:
        destroyAllWindows();
        break;
    case kSetCursor:
        if (auto* cursor = reinterpret_cast<FCCursor*>(msg.wParam)) pf::SetCursor(cursor->getHandle());
        break;
    case kActivateTopWindow:
        if (pf::HWND top = getTopWindow()) pf::PostMessageA(top, pf::WM_ACTIVATEAPP, msg.wParam, msg.lParam);
        break;
    case kSetPopupActivation:
        setPopupActivation(msg.wParam != 0);
        break;
    case kShowPopupMenu:
        showPopupMenu(reinterpret_cast<FCUlvexMessage*>(msg.wParam));
        break;
    case kArmInput:
        markInputArmed();
        break;
    case kAcceptInput:
        acceptInput(static_cast<int>(msg.wParam), msg.lParam);
        break;
    case kRestoreFocus: {
        FCVWin* focus = focusWindow_.load();
        if (focus != nullptr && focus->isLive() && pf::GetFocus() != focus->getHwnd()) pf::SetFocus(focus->getHwnd());
        break;
    }
    default:
        break;
    }
    return false;
}

void FCUlvex::onCreateWindow(FCVWin** result, const FCWinCreateRecord* request) {
    // Whatever goes wrong is shown here and the requester still gets its
    // answer (no window), so the scenario thread never waits for ever.
    try {
        FCVWin* window = request != nullptr ? winCreate(*request) : nullptr;
        // A failed request leaves *result untouched, so the requester must set it to null
        // beforehand to tell failure from success.
        if (result != nullptr && window != nullptr) *result = window;
    } catch (Diagnostic& failure) {
        failure.show(host_.getHwnd());
    } catch (std::exception&) {
        NotEnoughMemoryException("FCUlvex - winCreate").show(host_.getHwnd());
    }
    requestDone_.set();
}

void FCUlvex::showPopupMenu(FCUlvexMessage* request) {
    if (request == nullptr) {
        menuDone_.set();
        return;
    }
    int chosen = 0;
    try {
        FCDummyWindow owner(request->getOwner());
        owner.create();
        int x = request->getX();
        int y = request->getY();
        // Only both at -1 mean the pointer: (-1, 40) is used as a real point.
        if (x == -1 && y == -1) {
            pf::POINT pointer{};
            pf::GetCursorPos(&pointer);
            x = pointer.x;
            y = pointer.y;
        }
        chosen = HostServices::trackPopupMenu(owner.getHwnd(), request->getMenuId() & 0xFFFF, x, y);
    } catch (Diagnostic& failure) {
        failure.show(host_.getHwnd());
    }
    // The answer is stored before the event is set; after that the request, on the requester's
    // stack, may be gone and must not be touched.
    if (request->getResult() != nullptr) *request->getResult() = chosen;
    menuDone_.set();
}

// Only titled popups change their look; kPopupViewportUntitled is passed over. The window lock is
// held for the whole walk, so the list cannot change under the iterator.
void FCUlvex::setPopupActivation(bool active) {
    FCLock hold(windowLock_);
    FCXListIterator<FCVWin> walk(&windows_);
    while (FCVWin* window = walk.next()) {
        if (window->windowKind() != FCVWin::kPopupViewport) continue;
        auto* popup = dynamic_cast<FCPopupViewport*>(window);
        if (popup == nullptr) continue;
        popup->setActiveLook(active ? 1 : 0);
        if (popup->isLive()) pf::SendMessageA(popup->getHwnd(), pf::WM_NCACTIVATE, active ? 1 : 0, 0);
    }
}

// ---- Input ----

void FCUlvex::postInput(int code, pf::LPARAM param) {
    // Posted even when already on the UI thread, so that acceptInput judges all input there, in
    // one order.
    uiThread_.postMessage(kAcceptInput, static_cast<pf::WPARAM>(code), param);
}

// Shift and Ctrl are read now and packed into the code, because they may be up again by the time
// acceptInput runs.
void FCUlvex::postKey(int key, pf::LPARAM param) {
    int modifiers = 0;
    if ((pf::GetAsyncKeyState(pf::VK_SHIFT) & 0x8000) != 0) modifiers |= LayerViewportHost::kInputShift;
    if ((pf::GetAsyncKeyState(pf::VK_CONTROL) & 0x8000) != 0) modifiers |= LayerViewportHost::kInputCtrl;
    postInput(key | modifiers, param);
}

// In kModeDecideCancel a click becomes a plain decide or cancel and its position is dropped; in
// other modes lParam carries it along.
void FCUlvex::postClick(bool left, pf::LPARAM lParam) {
    if (inputArmed_.load() == 0) return;
    if (inputMode_.load() == kModeDecideCancel)
        postInput(left ? kInputDecide : kInputCancel, 0);
    else
        postInput(left ? kInputLeftClick : kInputRightClick, lParam);
}

// Records an input and decides whether it ends the wait. In kModeDecideCancel Space is stored as
// kInputDecide and ends it, while a key with none of the listed codes is stored but the wait goes
// on. In other modes anything but Shift or Ctrl alone ends it.
void FCUlvex::acceptInput(int code, pf::LPARAM param) {
    // Its destructor counts the input on every way out, early returns included, and after the
    // event has been set.
    struct Handled {
        std::atomic<unsigned>& count;
        ~Handled() { count.fetch_add(1); }
    } handled{inputsHandled_};
    if (inputArmed_.load() == 0) return;
    lastInputParam_.store(param);
    // A key carries the modifiers of its press (postKey).
    lastInputModifiers_.store(code & LayerViewportHost::kInputModifiers);
    // Without this, Ctrl+Space would not compare equal to VK_SPACE.
    code &= ~LayerViewportHost::kInputModifiers;
    int stored = code;
    bool ends = false;
    if (inputMode_.load() == kModeDecideCancel) {
        if (code == kInputLeftClick || code == kInputDecide || code == pf::VK_SPACE) {
            stored = kInputDecide;
            ends = true;
        } else if (code == kInputRightClick || code == kInputCancel) {
            stored = kInputCancel;
            ends = true;
        } else {
            ends = code == kInputWheelTowards || code == kInputWheelAway;
        }
    } else {
        ends = code != pf::VK_SHIFT && code != pf::VK_CONTROL;
    }
    lastInput_.store(stored);
    if (!ends) return;
    // Only the one who disarms wakes the waiter, so an input that comes
    // after a wait timed out cannot end the next one.
    {
        std::lock_guard<std::mutex> hold(inputLock_);
        if (inputArmed_.exchange(0) == 0) return;
        inputTaken_ = true;
    }
    inputEvent_.set();
}

// ---- Messages to windows ----

bool FCUlvex::preprocess(pf::MSG& msg) {
    // True means the message is not to be dispatched. A left press on a draggable window is held
    // back until it proves to be a click, by release, or a drag, by distance or time; a drag never
    // delivers the press.
    switch (msg.message) {
    case pf::WM_KEYDOWN:
        if (inputArmed_.load() != 0) postKey(static_cast<int>(msg.wParam), msg.lParam);
        return false;
    case pf::WM_LBUTTONDOWN:
        // While one press is pending, another is treated as an ordinary click, so the held one is
        // not overwritten.
        if (!pressPending_) {
            if (FCVWin* drag = findDragWindow(msg.hwnd)) {
                pressPending_ = true;
                pressWindow_ = msg.hwnd;
                pressParam_ = msg.lParam;
                pressX_ = pf::GET_X_LPARAM(msg.lParam);
                pressY_ = pf::GET_Y_LPARAM(msg.lParam);
                pressDragWindow_ = drag->getHwnd();
                pf::SetTimer(pressDragWindow_, kDragTimerId, kDragDelay);
                return true;
            }
        }
        postClick(true, msg.lParam);
        return false;
    case pf::WM_MOUSEMOVE:
        if (pressPending_ && (std::abs(pf::GET_X_LPARAM(msg.lParam) - pressX_) > kDragDistance ||
                              std::abs(pf::GET_Y_LPARAM(msg.lParam) - pressY_) > kDragDistance)) {
            // Copied first because endPendingPress clears the member.
            const pf::HWND drag = pressDragWindow_;
            endPendingPress();
            startMove(drag);
        }
        return false;
    case pf::WM_TIMER:
        // Timer ids belong to their window, so the window is compared too; the timer is killed
        // because it would otherwise keep firing.
        if (msg.wParam == kDragTimerId && msg.hwnd == pressDragWindow_ && pressDragWindow_ != nullptr) {
            pf::KillTimer(msg.hwnd, kDragTimerId);
            if (pressPending_) {
                const pf::HWND drag = pressDragWindow_;
                endPendingPress();
                startMove(drag);
            }
            return true;
        }
        return false;
    case pf::WM_LBUTTONUP:
        if (pressPending_) {
            const pf::HWND window = pressWindow_;
            const pf::LPARAM press = pressParam_;
            endPendingPress();
            postClick(true, msg.lParam);
            // The press held back reaches the window before the release.
            const pf::HWND target = pf::IsWindow(msg.hwnd) ? msg.hwnd : window;
            if (pf::IsWindow(target)) pf::SendMessageA(target, pf::WM_LBUTTONDOWN, pf::MK_LBUTTON, press);
        }
        return false;
    case pf::WM_RBUTTONDOWN:
        postClick(false, msg.lParam);
        return false;
    default:
        return false;
    }
}

// Forgets the window handles but leaves the press position, which counts only while pressPending_
// is true.
void FCUlvex::endPendingPress() {
    if (pressDragWindow_ != nullptr && pf::IsWindow(pressDragWindow_)) pf::KillTimer(pressDragWindow_, kDragTimerId);
    pressPending_ = false;
    pressWindow_ = nullptr;
    pressDragWindow_ = nullptr;
}

// The send returns only when the system's move loop is over, so dragging_ stays 1 for the whole
// move. Callers clear the pending press first, so that nothing of it is left during the loop.
void FCUlvex::startMove(pf::HWND window) {
    if (window == nullptr || !pf::IsWindow(window)) return;
    dragging_.store(1);
    pf::SendMessageA(window, pf::WM_SYSCOMMAND, kMoveByCaption, 0);
    dragging_.store(0);
}
