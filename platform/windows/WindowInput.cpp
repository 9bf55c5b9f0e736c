// The process's input state (focus, active window, capture) and the input
// router that posts pointer and key messages.
#include <atomic>
#include <utility>

#include "platform/kernel/Clock.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/windows/InputRouter.h"
#include "platform/kernel/internal/KernelObject.h"
#include "platform/kernel/internal/MessageQueueHooks.h"
#include "platform/windows/Keyboard.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/internal/ThreadRegistry.h"
#include "platform/windows/WindowMessages.h"
#include "platform/windows/detail/PlatformThread.h"
#include "platform/windows/detail/WindowMetrics.h"
#include "platform/windows/internal/WindowOps.h"

namespace platform {

using detail::findWindow;
using detail::treeMutex;
using detail::Window;

namespace {

struct PointerState {
    POINT position{0, 0};
    // When the pointer came to rest where it is (timeGetTime).
    DWORD restingSince = 0;
    WPARAM buttons = 0;
    // The window and part that were last told to set the cursor.
    HWND cursorWindow = nullptr;
    LRESULT cursorPart = HTNOWHERE;
};

// Tree lock held.
PointerState& pointer() {
    static PointerState state;
    return state;
}

WPARAM buttonBit(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: return MK_LBUTTON;
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK: return MK_RBUTTON;
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK: return MK_MBUTTON;
    default: return 0;
    }
}

int buttonKey(WPARAM bit) {
    return bit == MK_LBUTTON ? VK_LBUTTON : bit == MK_RBUTTON ? VK_RBUTTON : VK_MBUTTON;
}

bool isDoubleClick(UINT message) {
    return message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
}

bool isButtonDown(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
           message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
}

WORD signedWord(LONG value) { return static_cast<WORD>(static_cast<std::int16_t>(value)); }

// Puts an input message into the owner's queue, after the call when one is
// given, which the owner then makes before it takes the message; tree lock
// held.
void postInput(const Window& target, UINT message, WPARAM wParam, LPARAM lParam, SentCall before = {}) {
    const MSG msg{target.handle, message, wParam, lParam, timeGetTime(), pointer().position};
    std::lock_guard<std::mutex> guard(kernel::mutex());
    kernel::ThreadEntry* entry = kernel::findEntry(target.thread);
    if (entry == nullptr || !entry->queue) return;
    if (before) entry->queue->addSent(std::move(before));
    entry->queue->postInput(msg);
    kernel::notifyThread(*entry);
}

// On the pressed window's thread, before the press is taken: the window is
// asked whether the press activates (WM_MOUSEACTIVATE with its top-level
// window, the hit code and the press); unless it declines, the top-level
// window becomes active and, through its WM_ACTIVATE, takes the focus. A
// press the window eats is taken out of the queue.
void activateOnPress(HWND window, HWND root, LRESULT part, UINT message) {
    const LRESULT answer = SendMessageA(window, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root),
                                        MAKELPARAM(static_cast<WORD>(part), static_cast<WORD>(message)));
    const bool activates = answer != MA_NOACTIVATE && answer != MA_NOACTIVATEANDEAT;
    if (activates && IsWindow(root) && GetActiveWindow() != root) SetActiveWindow(root);
    if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT) {
        MSG eaten;
        PeekMessageA(&eaten, window, message, message, PM_REMOVE);
    }
}

// The call that activates on a press of the target, or none when the press
// does not activate (no press, or one inside the active window); tree lock
// held.
SentCall pressActivation(Window& target, bool press, UINT message, LRESULT part) {
    if (!press) return {};
    const HWND root = detail::rootOf(&target)->handle;
    if (root == detail::inputState().active) return {};
    return [window = target.handle, root, part, message](bool served) {
        if (served) activateOnPress(window, root, part, message);
    };
}

Window* keyTarget() {
    detail::InputState& input = detail::inputState();
    Window* target = findWindow(input.focus);
    return target != nullptr ? target : findWindow(input.active);
}

}  // namespace

namespace detail {

POINT cursorPosition() {
    std::lock_guard<std::mutex> guard(treeMutex());
    return pointer().position;
}

bool pointerRestsAt(POINT point) {
    const PointerState& state = pointer();
    return state.position.x == point.x && state.position.y == point.y &&
           timeGetTime() - state.restingSince >= kMenuButtonRest;
}

WPARAM buttonsDown() {
    std::lock_guard<std::mutex> guard(treeMutex());
    return pointer().buttons;
}

void resetPointer() {
    std::lock_guard<std::mutex> guard(treeMutex());
    pointer() = PointerState{};
}

namespace {

// WM_ACTIVATEAPP to every top-level window. The calling thread's windows
// hear it at once; those of other threads as their threads next take
// messages or wait, without this one waiting for them, as a desktop posts
// it: a thread that is busy does not hold up the activation.
void sendActivateApp(BOOL active) {
    std::vector<std::pair<HWND, DWORD>> windows;
    {
        std::lock_guard<std::mutex> guard(treeMutex());
        for (HWND handle : topLevelWindows()) {
            if (const Window* w = findWindow(handle)) windows.emplace_back(handle, w->thread);
        }
    }
    const DWORD self = GetCurrentThreadId();
    for (const auto& [window, thread] : windows) {
        if (thread == self) {
            SendMessageA(window, WM_ACTIVATEAPP, static_cast<WPARAM>(active), 0);
            continue;
        }
        deliverSentCall(thread, [window, active](bool served) {
            if (served && IsWindow(window)) SendMessageA(window, WM_ACTIVATEAPP, static_cast<WPARAM>(active), 0);
        });
    }
}

// The frontmost visible, enabled top-level window that `window` owns,
// directly or through others; null when none.
HWND enabledPopupOf(HWND window) {
    std::lock_guard<std::mutex> guard(treeMutex());
    for (HWND handle : topLevelWindows()) {
        const Window* w = findWindow(handle);
        if (w == nullptr || (w->style & (WS_VISIBLE | WS_DISABLED)) != WS_VISIBLE) continue;
        for (const Window* owner = findWindow(w->owner); owner != nullptr; owner = findWindow(owner->owner)) {
            if (owner->handle == window) return handle;
        }
    }
    return nullptr;
}

}  // namespace

void activateFromDesktop(HWND window, bool processComesIn, bool current) {
    if (!IsWindow(window)) return;
    if (processComesIn) sendActivateApp(TRUE);
    if (!current) return;
    const HWND target = IsWindowEnabled(window) ? window : enabledPopupOf(window);
    if (target != nullptr && GetActiveWindow() != target) SetActiveWindow(target);
}

void deactivateFromDesktop() {
    if (GetActiveWindow() != nullptr) SetActiveWindow(nullptr);
    sendActivateApp(FALSE);
}

}  // namespace detail

void routeMouse(UINT message, POINT screen, int wheelDelta) {
    const WPARAM bit = buttonBit(message);
    if (bit != 0) setKeyState(buttonKey(bit), isButtonDown(message));
    std::lock_guard<std::mutex> guard(treeMutex());
    PointerState& state = pointer();
    if (screen.x != state.position.x || screen.y != state.position.y) state.restingSince = timeGetTime();
    state.position = screen;
    if (bit != 0) {
        if (isButtonDown(message))
            state.buttons |= bit;
        else
            state.buttons &= ~bit;
    }
    const LPARAM screenPoint = MAKELPARAM(signedWord(screen.x), signedWord(screen.y));
    if (message == WM_MOUSEWHEEL) {
        if (Window* target = keyTarget())
            postInput(*target, message, (static_cast<WPARAM>(static_cast<WORD>(wheelDelta)) << 16) | state.buttons,
                      screenPoint);
        return;
    }
    Window* target = findWindow(detail::inputState().capture);
    const bool captured = target != nullptr;
    if (!captured) target = detail::hitWindow(screen);
    if (target == nullptr) {
        state.cursorWindow = nullptr;
        return;
    }
    LRESULT part = HTCLIENT;
    if (!captured) {
        part = detail::hitPart(*target, screen);
        // The window under the pointer sets the cursor when the pointer
        // comes to another window or part of it, and at every button press.
        if (target->handle != state.cursorWindow || part != state.cursorPart || isButtonDown(message)) {
            state.cursorWindow = target->handle;
            state.cursorPart = part;
            postInput(*target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target->handle),
                      MAKELPARAM(static_cast<WORD>(part), static_cast<WORD>(message)));
        }
    }
    if (part != HTCLIENT) {
        const UINT nonClient = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        postInput(*target, nonClient, static_cast<WPARAM>(part), screenPoint,
                  pressActivation(*target, isButtonDown(message), nonClient, part));
        return;
    }
    const bool press = isButtonDown(message);
    // A second click comes as a double click only to a class that asks for them.
    if (isDoubleClick(message) && (target->windowClass->style & CS_DBLCLKS) == 0) message -= 2;
    const RECT client = detail::clientRectOnScreen(*target);
    postInput(*target, message, state.buttons,
              MAKELPARAM(signedWord(screen.x - client.left), signedWord(screen.y - client.top)),
              pressActivation(*target, press && !captured, message, part));
}

void routeKey(UINT message, int virtualKey, LPARAM keyData) {
    setKeyState(virtualKey, message == WM_KEYDOWN || message == WM_SYSKEYDOWN);
    std::lock_guard<std::mutex> guard(treeMutex());
    if (Window* target = keyTarget()) postInput(*target, message, static_cast<WPARAM>(virtualKey), keyData);
}

void routeChar(UINT character) {
    std::lock_guard<std::mutex> guard(treeMutex());
    if (Window* target = keyTarget()) postInput(*target, WM_CHAR, static_cast<WPARAM>(character), 1);
}

void routeImeChar(UINT character) {
    std::lock_guard<std::mutex> guard(treeMutex());
    if (Window* target = keyTarget()) postInput(*target, WM_IME_CHAR, static_cast<WPARAM>(character), 1);
}

BOOL SetCursorPos(int x, int y) {
    const POINT screen{x, y};
    routeMouse(WM_MOUSEMOVE, screen);
    detail::warpRealPointer(screen);
    return TRUE;
}

void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD data, ULONG_PTR) {
    POINT at = detail::cursorPosition();
    if ((flags & MOUSEEVENTF_MOVE) != 0) {
        if ((flags & MOUSEEVENTF_ABSOLUTE) != 0) {
            // 0 .. 65535 across the primary screen.
            at.x = static_cast<LONG>((static_cast<std::int64_t>(dx & 0xFFFF) * GetSystemMetrics(SM_CXSCREEN)) >> 16);
            at.y = static_cast<LONG>((static_cast<std::int64_t>(dy & 0xFFFF) * GetSystemMetrics(SM_CYSCREEN)) >> 16);
        } else {
            at.x += static_cast<LONG>(dx);
            at.y += static_cast<LONG>(dy);
        }
        routeMouse(WM_MOUSEMOVE, at);
        detail::warpRealPointer(at);
    }
    static constexpr std::pair<DWORD, UINT> kButtons[] = {
        {MOUSEEVENTF_LEFTDOWN, WM_LBUTTONDOWN},     {MOUSEEVENTF_LEFTUP, WM_LBUTTONUP},
        {MOUSEEVENTF_RIGHTDOWN, WM_RBUTTONDOWN},    {MOUSEEVENTF_RIGHTUP, WM_RBUTTONUP},
        {MOUSEEVENTF_MIDDLEDOWN, WM_MBUTTONDOWN},   {MOUSEEVENTF_MIDDLEUP, WM_MBUTTONUP}};
    for (const auto& [bit, message] : kButtons) {
        if ((flags & bit) != 0) routeMouse(message, at);
    }
    if ((flags & MOUSEEVENTF_WHEEL) != 0) routeMouse(WM_MOUSEWHEEL, at, static_cast<int>(static_cast<std::int32_t>(data)));
}

BOOL GetCursorPos(POINT* point) {
    if (point == nullptr) return 0;
    *point = detail::cursorPosition();
    return 1;
}

HWND SetFocus(HWND window) {
    if (window != nullptr) {
        if (!IsWindow(window) || !IsWindowEnabled(window)) return nullptr;
        const HWND root = GetAncestor(window, GA_ROOT);
        if (GetActiveWindow() != root) SetActiveWindow(root);
    }
    HWND previous;
    {
        std::lock_guard<std::mutex> guard(treeMutex());
        detail::InputState& input = detail::inputState();
        previous = input.focus;
        if (previous == window) return previous;
        input.focus = window;
    }
    if (previous != nullptr) SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    if (window != nullptr) SendMessageA(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetFocus() {
    std::lock_guard<std::mutex> guard(treeMutex());
    return detail::inputState().focus;
}

HWND SetActiveWindow(HWND window) {
    if (window != nullptr) window = GetAncestor(window, GA_ROOT);
    HWND previous;
    bool focusLeaves = false;
    {
        std::lock_guard<std::mutex> guard(treeMutex());
        detail::InputState& input = detail::inputState();
        if (window != nullptr && findWindow(window) == nullptr) return nullptr;
        previous = input.active;
        if (previous == window) return previous;
        input.active = window;
        // The focus stays inside the active window.
        if (Window* focus = findWindow(input.focus); focus != nullptr && detail::rootOf(focus)->handle != window) {
            focusLeaves = true;
        }
    }
    if (window != nullptr) SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (focusLeaves) SetFocus(nullptr);
    // The frames change their look in the default processing of
    // WM_NCACTIVATE.
    if (previous != nullptr && IsWindow(previous)) {
        SendMessageA(previous, WM_NCACTIVATE, 0, 0);
        SendMessageA(previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(window));
    }
    if (window != nullptr) {
        SendMessageA(window, WM_NCACTIVATE, 1, 0);
        SendMessageA(window, WM_ACTIVATE, WA_ACTIVE | (IsIconic(window) ? 0x10000 : 0),
                     reinterpret_cast<LPARAM>(previous));
    }
    return previous;
}

HWND GetActiveWindow() {
    std::lock_guard<std::mutex> guard(treeMutex());
    return detail::inputState().active;
}

BOOL SetForegroundWindow(HWND window) {
    if (!IsWindow(window)) return 0;
    SetActiveWindow(window);
    return 1;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND SetCapture(HWND window) {
    HWND previous;
    {
        std::lock_guard<std::mutex> guard(treeMutex());
        if (window != nullptr && findWindow(window) == nullptr) return nullptr;
        previous = std::exchange(detail::inputState().capture, window);
    }
    if (previous != nullptr && previous != window)
        SendMessageA(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    return previous;
}

BOOL ReleaseCapture() {
    HWND previous;
    {
        std::lock_guard<std::mutex> guard(treeMutex());
        previous = std::exchange(detail::inputState().capture, nullptr);
    }
    if (previous != nullptr) SendMessageA(previous, WM_CAPTURECHANGED, 0, 0);
    return 1;
}

HWND GetCapture() {
    std::lock_guard<std::mutex> guard(treeMutex());
    return detail::inputState().capture;
}

}  // namespace platform
