/*
 * Connects the message calls to per-thread queues, all guarded by the kernel mutex. Readers hand
 * kernel::waitUntil a test on their own queue and a deadline taken from its timers; senders find
 * the target thread's entry, add to its queue and notify it. GetMessageA and PeekMessageA share
 * nextMessage and differ in whether it waits and removes. Calls sent from other threads are served
 * inside waitUntil.
 */
#include "platform/kernel/MessageQueue.h"

#include <optional>
#include <utility>

#include "platform/kernel/Clock.h"
#include "platform/kernel/internal/ClockWatch.h"
#include "platform/kernel/internal/KernelObject.h"
#include "platform/kernel/LastError.h"
#include "platform/kernel/internal/ThreadRegistry.h"
#include "platform/kernel/internal/MessageQueueHooks.h"

namespace platform {
namespace {

using kernel::Deadline;
using kernel::ThreadQueue;

// Takes (or looks at) the next fitting message of the calling thread;
// waits for one when `wait`. Sent calls are served first either way.
std::optional<MSG> nextMessage(HWND window, UINT first, UINT last, bool remove, bool wait) {
    std::unique_lock<std::mutex> lock(kernel::mutex());
    ThreadQueue& queue = kernel::currentQueue();
    std::optional<MSG> found;
    auto ready = [&] {
        // The test itself takes the message, so finding and removing it happen under one hold of
        // the mutex and no second lookup is needed.
        found = queue.take(window, first, last, remove, timeGetTime());
        return found.has_value();
    };
    // Without waiting the deadline is already past: one look, then return.
    auto deadline = [&]() -> Deadline {
        if (!wait) return kernel::Clock::time_point{};
        // Worked out afresh whenever it is asked for, since the queue's timers can change during
        // the wait.
        return queue.nextTimerDeadline(timeGetTime());
    };
    // A deadline reached while waiting only means that a timer may be due, so the queue is looked
    // at again. Without wait the loop ends after its first look.
    while (!kernel::waitUntil(lock, deadline, ready) && wait) {
    }
    return found;
}

}  // namespace

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    std::lock_guard<std::mutex> guard(kernel::mutex());
    kernel::ThreadEntry* entry = kernel::findEntry(threadId);
    // A thread that has no queue yet is refused just like an unknown id.
    if (!entry || !entry->queue) return failWith(ERROR_INVALID_PARAMETER, 0);
    if (!entry->queue->post(MSG{nullptr, message, wParam, lParam, timeGetTime(), {0, 0}})) {
        return failWith(ERROR_NOT_ENOUGH_MEMORY, 0);
    }
    kernel::notifyThread(*entry);
    return 1;
}

// Has three answers: -1 for a null msg, 0 for WM_QUIT and 1 for anything else. The result of
// nextMessage needs no check, because with wait set it returns only once a message is found.
BOOL GetMessageA(MSG* msg, HWND window, UINT first, UINT last) {
    if (msg == nullptr) return failWith(ERROR_INVALID_PARAMETER, -1);
    *msg = *nextMessage(window, first, last, true, true);
    // The quit message is already stored in *msg at this point, so the caller can read its fields.
    return msg->message == WM_QUIT ? 0 : 1;
}

BOOL PeekMessageA(MSG* msg, HWND window, UINT first, UINT last, UINT removeFlags) {
    if (msg == nullptr) return failWith(ERROR_INVALID_PARAMETER, 0);
    // Only the PM_REMOVE bit counts; without it the message is looked at and stays in the queue.
    std::optional<MSG> found = nextMessage(window, first, last, (removeFlags & PM_REMOVE) != 0, false);
    if (!found) return 0;
    *msg = *found;
    return 1;
}

BOOL WaitMessage() {
    std::unique_lock<std::mutex> lock(kernel::mutex());
    ThreadQueue& queue = kernel::currentQueue();
    auto deadline = [&] { return queue.nextTimerDeadline(timeGetTime()); };
    auto ready = [&] { return queue.hasNewInput(timeGetTime()); };
    // Returns once the queue reports new input and takes nothing out, so a GetMessageA or
    // PeekMessageA must follow. A passed timer deadline just leads to another check.
    while (!kernel::waitUntil(lock, deadline, ready)) {
    }
    return 1;
}

void PostQuitMessage(int exitCode) {
    std::lock_guard<std::mutex> guard(kernel::mutex());
    // Goes to the calling thread's own queue; another thread cannot be told to quit this way.
    kernel::currentQueue().postQuit(exitCode);
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse) {
    std::lock_guard<std::mutex> guard(kernel::mutex());
    return kernel::currentQueue().setTimer(window, id, elapse, timeGetTime());
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    std::lock_guard<std::mutex> guard(kernel::mutex());
    return kernel::currentQueue().killTimer(window, id) ? 1 : 0;
}

// Wakes the waiters without changing any state, so that each tests its own condition again.
void wakeWaitingThreads() {
    std::lock_guard<std::mutex> guard(kernel::mutex());
    kernel::notifyAll();
}

void serveSentCalls() {
    std::unique_lock<std::mutex> lock(kernel::mutex());
    // The deadline is long past and the test never succeeds, so this is a single pass that serves
    // the waiting sent calls and returns without blocking.
    kernel::waitUntil(lock, [] { return kernel::Clock::time_point{}; }, [] { return false; });
}

BOOL deliverSentCall(DWORD threadId, SentCall call) {
    // An empty call is refused before notePacedSend can record it. For a paced send the wrapper
    // below holds the mark, which therefore lives as long as the queued call does.
    if (!call) return 0;
    // A paced sender waits for its call: the clock's steps wait with it.
    if (std::shared_ptr<const std::uint32_t> mark = detail::notePacedSend(threadId))
        call = [call = std::move(call), mark](bool served) { call(served); };
    std::lock_guard<std::mutex> guard(kernel::mutex());
    kernel::ThreadEntry* entry = kernel::findEntry(threadId);
    // The call has not been queued here, so it is destroyed without being run, and a wrapper's
    // hold on the mark goes with it.
    if (!entry || !entry->queue) return 0;
    entry->queue->addSent(std::move(call));
    // The target may be blocked in a wait and has to wake up to serve the call.
    kernel::notifyThread(*entry);
    return 1;
}

}  // namespace platform
