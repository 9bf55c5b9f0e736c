/*
 * Keeps one thread's pending work and picks the next message from it. Posted messages and sent
 * calls are stored in order, while quit, paint and timer messages are made up by take from a flag,
 * a window list and timer records. The newInput_ flag records whether something arrived since the
 * last take. No method locks anything itself, so callers must serialize access, as Thread.cpp does
 * with the kernel mutex.
 */
#include "platform/kernel/detail/ThreadQueue.h"
#include "platform/kernel/internal/MessageQueueHooks.h"

#include "platform/windows/WindowMessages.h"

#include <algorithm>
#include <utility>

namespace platform::kernel {
namespace {

bool windowFits(HWND filter, HWND window) {
    if (filter == nullptr) return true;
    if (filter == HWND_THREAD_ONLY) return window == nullptr;
    if (filter == HWND_WINDOWS_ONLY) return window != nullptr;
    return window == filter;
}

// Apart from 0, 0, a range whose first is above its last matches nothing.
bool rangeFits(UINT first, UINT last, UINT message) {
    if (first == 0 && last == 0) return true;
    return message >= first && message <= last;
}

}  // namespace

bool ThreadQueue::post(const MSG& msg) {
    if (posted_.size() >= kPostLimit) return false;
    posted_.push_back(msg);
    newInput_ = true;
    return true;
}

void ThreadQueue::postInput(const MSG& msg) {
    // Only the newest entry is merged, so the order around other messages is kept: move, click,
    // move stays three messages, while two moves in a row for one window become one with the
    // latest data. Merging also works when the queue is full.
    if (msg.message == WM_MOUSEMOVE && !posted_.empty() && posted_.back().message == WM_MOUSEMOVE &&
        posted_.back().hwnd == msg.hwnd) {
        posted_.back() = msg;
        newInput_ = true;
        return;
    }
    post(msg);
}

void ThreadQueue::postQuit(int exitCode) {
    // A flag instead of a queued message, so the post limit does not apply. A second call before
    // WM_QUIT is taken replaces the code.
    quit_ = true;
    quitCode_ = exitCode;
    newInput_ = true;
}

// A sent call is served inside whatever wait the thread is in; it is not
// something a message loop takes, so it does not end a WaitMessage.
void ThreadQueue::addSent(SentCall call) { sent_.push_back(std::move(call)); }

SentCall ThreadQueue::takeSent() {
    // An empty call tells the caller that nothing was waiting.
    if (sent_.empty()) return {};
    SentCall call = std::move(sent_.front());
    sent_.pop_front();
    return call;
}

std::deque<SentCall> ThreadQueue::takeAllSent() { return std::exchange(sent_, {}); }

std::optional<MSG> ThreadQueue::take(HWND window, UINT first, UINT last, bool remove, DWORD now) {
    // Cleared even when nothing fits or the message stays, because the caller has now looked; a
    // later WaitMessage then waits for something newer.
    newInput_ = false;
    for (auto it = posted_.begin(); it != posted_.end(); ++it) {
        if (!windowFits(window, it->hwnd) || !rangeFits(first, last, it->message)) continue;
        // Copied first, since erasing invalidates the iterator. Messages that were skipped keep
        // their places.
        MSG msg = *it;
        if (remove) posted_.erase(it);
        return msg;
    }
    // The filter is not consulted, so a narrow filter cannot hide WM_QUIT.
    if (quit_) {
        if (remove) quit_ = false;
        return MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quitCode_), 0, now, {0, 0}};
    }
    for (HWND paint : paints_) {
        // Stays until the window is validated.
        if (windowFits(window, paint) && rangeFits(first, last, WM_PAINT))
            return MSG{paint, WM_PAINT, 0, 0, now, {0, 0}};
    }
    // A late timer gives one message, not one per missed period. With start 100, elapse 10 and now
    // 135, taking it sets start to 135, and it is next due at 145.
    for (Timer& timer : timers_) {
        if (!due(timer, now) || !windowFits(window, timer.window) || !rangeFits(first, last, WM_TIMER))
            continue;
        if (remove) timer.start = now;  // the next period counts from now
        return MSG{timer.window, WM_TIMER, static_cast<WPARAM>(timer.id), 0, now, {0, 0}};
    }
    return std::nullopt;
}

bool ThreadQueue::hasNewInput(DWORD now) const {
    return newInput_ ||
           std::any_of(timers_.begin(), timers_.end(), [now](const Timer& t) { return due(t, now); });
}

Deadline ThreadQueue::nextTimerDeadline(DWORD now) const {
    Deadline next;
    for (const Timer& timer : timers_) {
        // Unsigned subtraction survives the wrap: start 0xFFFFFFF0 and now 0x10 give 32 passed, so
        // an elapse of 50 leaves 18 ms. An overdue timer gives a deadline of now, and no timers
        // give no deadline.
        DWORD passed = now - timer.start;
        DWORD left = passed >= timer.elapse ? 0 : timer.elapse - passed;
        Clock::time_point at = Clock::now() + std::chrono::milliseconds(left);
        if (!next || at < *next) next = at;
    }
    return next;
}

UINT_PTR ThreadQueue::setTimer(HWND window, UINT_PTR id, UINT elapse, DWORD now) {
    elapse = std::clamp(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    // An unknown thread timer id is replaced, not adopted, so the caller has to keep the returned
    // one.
    if (window == nullptr && (id == 0 || findTimer(nullptr, id) == timers_.end())) id = newThreadTimerId();
    auto timer = findTimer(window, id);
    if (timer != timers_.end()) {
        timer->elapse = elapse;
        timer->start = now;
    } else {
        timers_.push_back(Timer{window, id, elapse, now});
    }
    return window == nullptr ? id : 1;
}

bool ThreadQueue::killTimer(HWND window, UINT_PTR id) {
    auto it = findTimer(window, id);
    if (it == timers_.end()) return false;
    timers_.erase(it);
    return true;
}

void ThreadQueue::addPaint(HWND window) {
    // A window already listed does not set newInput_ again, so repeated calls do not end a
    // WaitMessage by themselves.
    if (std::find(paints_.begin(), paints_.end(), window) != paints_.end()) return;
    paints_.push_back(window);
    newInput_ = true;
}

void ThreadQueue::removePaint(HWND window) { std::erase(paints_, window); }

// Paint entries and timers would go on producing messages for the window until removed.
void ThreadQueue::forgetWindow(HWND window) {
    removePaint(window);
    std::erase_if(timers_, [window](const Timer& t) { return t.window == window; });
}

bool ThreadQueue::due(const Timer& timer, DWORD now) {
    // Unsigned difference, so a tick count that wraps past 2^32 still works.
    return static_cast<DWORD>(now - timer.start) >= timer.elapse;
}

std::vector<ThreadQueue::Timer>::iterator ThreadQueue::findTimer(HWND window, UINT_PTR id) {
    return std::find_if(timers_.begin(), timers_.end(),
                        [&](const Timer& t) { return t.window == window && t.id == id; });
}

UINT_PTR ThreadQueue::newThreadTimerId() {
    do {
        // Skips 0, which asks SetTimer for a new id, and ids still in use once the counter has
        // wrapped.
        ++lastThreadTimerId_;
    } while (lastThreadTimerId_ == 0 || findTimer(nullptr, lastThreadTimerId_) != timers_.end());
    return lastThreadTimerId_;
}

}  // namespace platform::kernel
