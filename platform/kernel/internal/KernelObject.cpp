#include "platform/kernel/internal/KernelObject.h"

#include <unordered_set>
#include <utility>

#include "platform/kernel/Kernel.h"
#include "platform/kernel/internal/ThreadRegistry.h"
#include "platform/kernel/internal/MessageQueueHooks.h"

namespace platform::kernel {
namespace {

// One lock and one condition for all kernel objects and queues: a wait on
// several objects, or on a queue and its timers, is then a plain condition
// check, and every change wakes every blocked thread to look again. The
// system runs a few dozen threads at most, so the extra wake-ups are cheap.
struct KernelState {
    std::mutex lock;
    std::condition_variable changed;
    std::unordered_set<KernelObject*> handles;
};

// Never destroyed: threads may still end while the process exits.
KernelState& state() {
    static KernelState* s = new KernelState;
    return *s;
}

// Serves the oldest call sent to the calling thread, outside the lock.
bool serveOneSentCall(std::unique_lock<std::mutex>& lock) {
    ThreadEntry* self = currentEntryIfAny();
    if (!self || !self->queue) return false;
    SentCall call = self->queue->takeSent();
    if (!call) return false;
    lock.unlock();
    call(true);
    lock.lock();
    return true;
}

bool callerParked() {
    ThreadEntry* self = currentEntryIfAny();
    return self && self->thread && self->thread->parked();
}

}  // namespace

Deadline deadlineAfter(DWORD ms) {
    if (ms == INFINITE) return std::nullopt;
    return Clock::now() + std::chrono::milliseconds(ms);
}

std::mutex& mutex() { return state().lock; }

void notifyAll() { state().changed.notify_all(); }

void waitForChange(std::unique_lock<std::mutex>& lock) { state().changed.wait(lock); }

HANDLE openHandle(std::shared_ptr<Waitable> target) {
    auto* handle = new KernelObject{std::move(target)};
    state().handles.insert(handle);
    return handle;
}

std::shared_ptr<Waitable> resolve(HANDLE handle) {
    if (handle == nullptr || state().handles.count(handle) == 0) return nullptr;
    return handle->target;
}

bool closeOpenHandle(HANDLE handle) {
    if (handle == nullptr || state().handles.erase(handle) == 0) return false;
    delete handle;
    return true;
}

bool waitUntil(std::unique_lock<std::mutex>& lock, const std::function<Deadline()>& deadline,
               const std::function<bool()>& ready) {
    for (;;) {
        if (callerParked()) {
            waitForChange(lock);
            continue;
        }
        if (serveOneSentCall(lock)) continue;
        if (ready()) return true;
        Deadline until = deadline();
        if (until && Clock::now() >= *until) return false;
        if (until)
            state().changed.wait_until(lock, *until);
        else
            waitForChange(lock);
    }
}

}  // namespace platform::kernel
