#include "platform/kernel/internal/KernelObject.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "platform/kernel/Kernel.h"
#include "platform/kernel/internal/ClockWatch.h"
#include "platform/kernel/internal/ThreadRegistry.h"
#include "platform/kernel/internal/MessageQueueHooks.h"

namespace platform::kernel {
namespace {

// A thread blocked in the layer: the condition it sleeps on, and what it
// waits for besides its own queue and state. Listed only while it sleeps.
struct KernelWaiter {
    std::condition_variable wake;
    const ThreadEntry* thread = nullptr;
    const std::vector<std::shared_ptr<Waitable>>* watched = nullptr;
    // Woken by a change and not yet out of its sleep.
    bool woken = false;
};

// One lock for all kernel objects and queues, so that a wait on several
// objects, or on a queue and its timers, is a plain condition check. Each
// blocked thread sleeps on its own condition, and a change wakes only the
// threads it concerns: a finished sound buffer then wakes the one thread
// that refills it, not every sleeping thread of the process.
struct KernelState {
    std::mutex lock;
    std::vector<KernelWaiter*> waiting;
    std::unordered_set<KernelObject*> handles;
};

// Never destroyed: threads may still end while the process exits.
KernelState& state() {
    static KernelState* s = new KernelState;
    return *s;
}

thread_local KernelWaiter ownWaiter;

// Lock held: wakes a listed waiter. Until it is out of its sleep, settling
// the fake clock's sleepers waits for it.
void wakeWaiter(KernelWaiter& waiter) {
    if (!waiter.woken) {
        waiter.woken = true;
        platform::detail::noteLayerWaiterWoken();
    }
    waiter.wake.notify_one();
}

// Lock held: sleeps on the calling thread's condition, listed with what it
// watches, until it is woken or `until` passes. `seen` is the fake clock's
// count of moves when the caller last looked at its condition; when the
// clock has moved since, it returns at once so that the caller looks again.
void sleepListed(std::unique_lock<std::mutex>& lock, const Deadline& until,
                 const std::vector<std::shared_ptr<Waitable>>* watched, std::uint64_t seen) {
    if (!platform::detail::noteLayerWaitStarts(seen)) return;
    KernelWaiter& self = ownWaiter;
    self.thread = currentEntryIfAny();
    self.watched = watched;
    std::vector<KernelWaiter*>& waiting = state().waiting;
    waiting.push_back(&self);
    if (until)
        self.wake.wait_until(lock, *until);
    else
        self.wake.wait(lock);
    platform::detail::noteLayerWaitEnds(self.woken);
    self.woken = false;
    waiting.erase(std::find(waiting.begin(), waiting.end(), &self));
    self.watched = nullptr;
}

bool waiterWatches(const KernelWaiter& waiter, const Waitable& object) {
    if (waiter.watched == nullptr) return false;
    for (const std::shared_ptr<Waitable>& watched : *waiter.watched) {
        if (watched.get() == &object) return true;
    }
    return false;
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

TimeOut::TimeOut(DWORD ms) : ms_(ms) {
    if (ms == INFINITE) return;
    realEnd_ = Clock::now() + std::chrono::milliseconds(ms);
    onFakeClock_ = ms != 0 && platform::detail::steppedClockNow(fakeStart_);
}

Deadline TimeOut::next() const {
    DWORD now = 0;
    if (!onFakeClock_ || !platform::detail::steppedClockNow(now)) return realEnd_;
    if (now - fakeStart_ >= ms_) return Clock::time_point{};
    // The steps' moves wake the wait; the real clock only makes it look again.
    return Clock::now() + std::chrono::milliseconds(100);
}

std::mutex& mutex() { return state().lock; }

void notifyAll() {
    for (KernelWaiter* waiter : state().waiting) wakeWaiter(*waiter);
}

void notifyObject(const Waitable& object) {
    for (KernelWaiter* waiter : state().waiting) {
        if (waiterWatches(*waiter, object)) wakeWaiter(*waiter);
    }
}

void notifyThread(const ThreadEntry& thread) {
    for (KernelWaiter* waiter : state().waiting) {
        if (waiter->thread == &thread) wakeWaiter(*waiter);
    }
}

void waitForChange(std::unique_lock<std::mutex>& lock) {
    sleepListed(lock, std::nullopt, nullptr, platform::detail::clockMoves());
}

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
               const std::function<bool()>& ready, const std::vector<std::shared_ptr<Waitable>>& watched) {
    for (;;) {
        if (callerParked()) {
            waitForChange(lock);
            continue;
        }
        if (serveOneSentCall(lock)) continue;
        const std::uint64_t seen = platform::detail::clockMoves();
        if (ready()) return true;
        Deadline until = deadline();
        if (until && Clock::now() >= *until) return false;
        sleepListed(lock, until, &watched, seen);
    }
}

}  // namespace platform::kernel
