// Sending, posting and dispatching window messages; message waits and
// modal loops.
#include "platform/windows/WindowMessages.h"

#include <memory>

#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/internal/KernelObject.h"
#include "platform/kernel/LastError.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/internal/MessageQueueHooks.h"
#include "platform/kernel/internal/ThreadRegistry.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/internal/WindowOps.h"

namespace platform {
namespace {

using TimerProc = void (*)(HWND, UINT, UINT_PTR, DWORD);

// Shared by the waiting sender and the call queued on the owner thread; both fields are written
// and read under kernel::mutex().
struct PendingSend {
    bool done = false;
    LRESULT result = 0;
};

// Hands the message to the owner thread and waits (serving what is sent to
// the caller) until it is served, the owner goes, or the time-out is over.
// False on time-out.
bool sendToOtherThread(DWORD owner, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                       const kernel::TimeOut& timeOut, LRESULT& result) {
    // Ownership is shared because a sender that times out returns while the call may still be
    // queued. The copy held by the lambda keeps the record alive for that late answer; a reference
    // to a local would dangle.
    auto pending = std::make_shared<PendingSend>();
    const DWORD sender = GetCurrentThreadId();
    // With served false the window procedure is skipped and the answer stays 0, yet done is still
    // set, so the sender's wait ends.
    SentCall call = [pending, sender, window, message, wParam, lParam](bool served) {
        LRESULT answer = 0;
        if (served) {
            // The window may have died since the message was sent.
            if (WNDPROC procedure = detail::procedureOf(window)) answer = procedure(window, message, wParam, lParam);
        }
        // Locked after the window procedure has returned: the procedure may itself post or send,
        // which takes this same non-recursive mutex.
        std::lock_guard<std::mutex> guard(kernel::mutex());
        pending->result = answer;
        pending->done = true;
        // The sender may have given up and ended meanwhile.
        if (const kernel::ThreadEntry* waiting = kernel::findEntry(sender)) kernel::notifyThread(*waiting);
    };
    // A call that cannot be delivered counts as answered with 0, not as a time-out, so
    // SendMessageTimeoutA then returns 1 and stores 0.
    if (!deliverSentCall(owner, std::move(call))) {
        result = 0;
        return true;
    }
    std::unique_lock<std::mutex> lock(kernel::mutex());
    const bool served = kernel::waitUntil(lock, [&] { return timeOut.next(); }, [&] { return pending->done; });
    result = pending->result;
    return served;
}

}  // namespace

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const DWORD owner = detail::ownerOf(window);
    if (owner == 0) return failWith(ERROR_INVALID_WINDOW_HANDLE, 0);
    // A window of the calling thread is served by a direct call, without the queue, so the
    // procedure has run to its end before this returns.
    if (owner == GetCurrentThreadId()) {
        WNDPROC procedure = detail::procedureOf(window);
        return procedure == nullptr ? 0 : procedure(window, message, wParam, lParam);
    }
    LRESULT result = 0;
    // The returned flag can be ignored: with INFINITE there is no time-out to report, and an
    // undeliverable call has already set result to 0.
    sendToOtherThread(owner, window, message, wParam, lParam, kernel::TimeOut(INFINITE), result);
    return result;
}

LRESULT SendMessageTimeoutA(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT, UINT timeout,
                            DWORD_PTR* result) {
    const DWORD owner = detail::ownerOf(window);
    if (owner == 0) return failWith(ERROR_INVALID_WINDOW_HANDLE, 0);
    LRESULT answer = 0;
    // The time-out plays no part on the caller's own thread; the procedure runs for as long as it
    // takes.
    if (owner == GetCurrentThreadId()) {
        WNDPROC procedure = detail::procedureOf(window);
        answer = procedure == nullptr ? 0 : procedure(window, message, wParam, lParam);
    } else if (!sendToOtherThread(owner, window, message, wParam, lParam, kernel::TimeOut(timeout), answer)) {
        return failWith(ERROR_TIMEOUT, 0);
    }
    // The window's answer goes out apart from the return value, so a procedure that answers 0
    // gives 1 here with 0 stored. On a time-out *result is left untouched.
    if (result != nullptr) *result = static_cast<DWORD_PTR>(answer);
    return 1;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window == nullptr) return PostThreadMessageA(GetCurrentThreadId(), message, wParam, lParam);
    const DWORD owner = detail::ownerOf(window);
    if (owner == 0) return failWith(ERROR_INVALID_WINDOW_HANDLE, 0);
    // Time and cursor position are taken at posting, so the message tells when and where it arose,
    // not when the loop took it.
    const MSG msg{window, message, wParam, lParam, timeGetTime(), detail::cursorPosition()};
    std::lock_guard<std::mutex> guard(kernel::mutex());
    kernel::ThreadEntry* entry = kernel::findEntry(owner);
    // The owner was found before the lock was taken and may have ended since, so its entry is
    // looked up again under the lock. A missing entry, a missing queue and a refused post report
    // the same error.
    if (entry == nullptr || !entry->queue || !entry->queue->post(msg))
        return failWith(ERROR_NOT_ENOUGH_MEMORY, 0);
    kernel::notifyThread(*entry);
    return 1;
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (msg == nullptr || msg->hwnd == nullptr) return 0;
    // Keeps a window procedure on the thread that owns the window; a message for another thread's
    // window is dropped with 0.
    if (detail::ownerOf(msg->hwnd) != GetCurrentThreadId()) return 0;
    // Here lParam is the address of a timer procedure, which is called in place of the window
    // procedure with the timer id from wParam.
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        reinterpret_cast<TimerProc>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, timeGetTime());
        return 0;
    }
    WNDPROC procedure = detail::procedureOf(msg->hwnd);
    return procedure == nullptr ? 0 : procedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL TranslateMessage(const MSG* msg) {
    // Text comes from the desktop's text input as WM_CHAR already; only the
    // control keys that give a character are translated here.
    if (msg == nullptr) return 0;
    if (msg->message == WM_SYSKEYDOWN) {
        const WPARAM key = msg->wParam;
        const bool digit = key >= '0' && key <= '9';
        const bool letter = key >= 'A' && key <= 'Z';
        if (!digit && !letter) return 0;
        // The high bit tells whether Shift is down now, at translation, not when the key message
        // was queued.
        const bool shift = (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
        // Key codes of letters are their capitals: 0x41 without Shift becomes 0x41 - 0x41 + 0x61 =
        // 0x61, 'a'. Digits pass unchanged, with or without Shift.
        const WPARAM character = letter && !shift ? key - 'A' + 'a' : key;
        return PostMessageA(msg->hwnd, WM_SYSCHAR, character, msg->lParam);
    }
    if (msg->message != WM_KEYDOWN) return 0;
    // These four key codes equal the character codes they give, so wParam is passed on as it is:
    // key 0x0D posts character 13.
    switch (msg->wParam) {
    case 0x08:  // VK_BACK
    case 0x09:  // VK_TAB
    case 0x0D:  // VK_RETURN
    case 0x1B:  // VK_ESCAPE
        return PostMessageA(msg->hwnd, WM_CHAR, msg->wParam, msg->lParam);
    default:
        return 0;
    }
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms, DWORD wakeMask) {
    // Stays empty for a zero mask, so that no message check is handed to the wait.
    std::function<bool()> messages;
    if (wakeMask != 0) {
        kernel::ThreadQueue* queue = nullptr;
        {
            std::lock_guard<std::mutex> guard(kernel::mutex());
            queue = &kernel::currentQueue();
        }
        // The clock is read at every check, not once before the wait, so a timer that comes due
        // during the wait is noticed.
        messages = [queue] { return queue->hasNewInput(timeGetTime()) || queue->hasPaint(); };
    }
    return kernel::waitForObjects(count, handles, waitAll, ms, messages);
}

bool modalLoop(const std::function<bool()>& finished) {
    MSG msg;
    while (!finished()) {
        // The first look leaves the message in the queue, so a WM_QUIT found here is still there
        // for the outer loop.
        if (!PeekMessageA(&msg, HWND_WINDOWS_ONLY, 0, 0, PM_NOREMOVE)) {
            WaitMessage();
            continue;
        }
        if (msg.message == WM_QUIT) return false;
        // The second look may find nothing, or another message than the first saw; what is
        // dispatched below is what this one took.
        if (!PeekMessageA(&msg, HWND_WINDOWS_ONLY, 0, 0, PM_REMOVE)) continue;
        if (msg.message == WM_QUIT) {
            // Came in between the two looks: it goes back for the outer loop.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        DispatchMessageA(&msg);
    }
    return true;
}

}  // namespace platform
