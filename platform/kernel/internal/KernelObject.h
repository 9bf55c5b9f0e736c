// Inside the layer: what a HANDLE refers to, the one lock that guards every
// kernel object, thread record and message queue, and the wait loop that all
// blocking calls share. A blocked thread sleeps on a condition of its own and
// is woken only by a change to what it waits for: one of its objects, its own
// queue or state, or a change that concerns everyone (the clock moved).
// Only platform sources include this header.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/kernel/Types.h"

namespace platform {

// Something a thread can wait for: an event, a thread.
class Waitable {
public:
    virtual ~Waitable() = default;

    // All three are called with the kernel lock held. `mark` is what
    // pulseMark returned when the wait began, so that a pulse between then
    // and now counts as a signal for that wait.
    virtual bool isSignalled(std::uint64_t mark) const = 0;
    virtual std::uint64_t pulseMark() const { return 0; }
    // A wait was satisfied by this object: an auto-reset event resets.
    virtual void acquire() {}
};

// An event; its state changes only under the kernel lock.
class EventState : public Waitable {
public:
    EventState(bool manualReset, bool initialState)
        : manualReset_(manualReset), signalled_(initialState) {}

    bool isSignalled(std::uint64_t mark) const override { return signalled_ || pulses_ != mark; }
    std::uint64_t pulseMark() const override { return pulses_; }
    void acquire() override {
        if (!manualReset_) signalled_ = false;
    }

    void set() { signalled_ = true; }
    void reset() { signalled_ = false; }
    // A pulse never loses a wake-up. On an auto-reset event it is a set: one
    // waiter takes it, or the next thread to wait does. On a manual-reset
    // event it releases every thread already waiting (each wait remembers the
    // pulse count it began with) and leaves the event unsignalled.
    void pulse() {
        if (manualReset_)
            ++pulses_;
        else
            signalled_ = true;
    }

private:
    bool manualReset_;
    bool signalled_;
    std::uint64_t pulses_ = 0;
};

// An open handle. Handles are counted one by one: duplicating makes a second
// handle to the same object, and each is closed once.
struct KernelObject {
    std::shared_ptr<Waitable> target;
};

namespace kernel {

struct ThreadEntry;

using Clock = std::chrono::steady_clock;
using Deadline = std::optional<Clock::time_point>;

// A wait's time-out of `ms` milliseconds from its start; none for INFINITE.
// While a test moves the fake clock in steps (its sleeps wait for the
// moves), a finite time-out other than 0 runs on the fake clock: it is
// over once the clock has passed it, and until then the wait looks again
// at each move (and now and then on the real clock). Otherwise, and once
// the steps end, it runs on the real clock.
class TimeOut {
public:
    explicit TimeOut(DWORD ms);
    // When the wait is to look again: already past once the time-out is
    // over, none for INFINITE.
    Deadline next() const;

private:
    DWORD ms_;
    Deadline realEnd_;
    bool onFakeClock_ = false;
    DWORD fakeStart_ = 0;
};

std::mutex& mutex();
// Lock held, each of them: wakes the blocked threads so that they look at
// their condition again. notifyAll wakes every one; notifyObject those
// waiting for that object; notifyThread the waits of that thread (its queue
// got something, a call was sent to it or answered, it was resumed).
void notifyAll();
void notifyObject(const Waitable& object);
void notifyThread(const ThreadEntry& thread);
// Lock held: blocks the calling thread until a notifyAll or a notifyThread
// of it (or a spurious wake-up).
void waitForChange(std::unique_lock<std::mutex>& lock);

// With the lock held: a new handle to `target`.
HANDLE openHandle(std::shared_ptr<Waitable> target);
// With the lock held: the object behind an open handle, null for anything
// else (null, closed or never opened).
std::shared_ptr<Waitable> resolve(HANDLE handle);
template <typename T>
std::shared_ptr<T> resolveAs(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(resolve(handle));
}
// With the lock held: closes an open handle; false for anything else.
bool closeOpenHandle(HANDLE handle);

// Blocks the calling thread, lock held, until `ready` is true (returns true)
// or the deadline that `deadline` gives passes (returns false). While it
// waits it serves the calls sent to the caller's queue, and a suspended
// caller stays here until it is resumed or asked to stop. `ready` is
// evaluated once even when the deadline has already passed. `ready` may
// look at the objects in `watched` and at the caller's own queue and state:
// only changes to those wake the wait.
bool waitUntil(std::unique_lock<std::mutex>& lock, const std::function<Deadline()>& deadline,
               const std::function<bool()>& ready, const std::vector<std::shared_ptr<Waitable>>& watched = {});

// The wait on several handles (see WaitForMultipleObjects), which also ends
// with WAIT_OBJECT_0 + count when `alsoReady` (evaluated with the kernel
// lock held) is true. count may be 0 when `alsoReady` is given.
DWORD waitForObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms,
                     const std::function<bool()>& alsoReady);

}  // namespace kernel
}  // namespace platform
