/*
 * Implements events, handles and waits on top of the shared kernel mutex. Each call takes that
 * mutex, turns handles into shared objects and then changes or tests their state. Both public wait
 * calls end in kernel::waitForObjects, which builds a readiness test and leaves the blocking to
 * kernel::waitUntil.
 */
#include "platform/kernel/Kernel.h"

#include <memory>
#include <vector>

#include "platform/kernel/internal/KernelObject.h"
#include "platform/kernel/LastError.h"

namespace platform {
namespace {

// Runs `change` on the event behind `handle` and wakes the waiters.
template <typename Change>
BOOL changeEvent(HANDLE handle, Change change) {
    std::lock_guard<std::mutex> guard(kernel::mutex());
    auto event = kernel::resolveAs<EventState>(handle);
    if (!event) return failWith(ERROR_INVALID_HANDLE, 0);
    change(*event);
    // Notified while the mutex is still held, so the change and its announcement are one step to
    // the waiters.
    kernel::notifyObject(*event);
    return 1;
}

}  // namespace

HANDLE CreateEventA(BOOL manualReset, BOOL initialState) {
    std::lock_guard<std::mutex> guard(kernel::mutex());
    return kernel::openHandle(std::make_shared<EventState>(manualReset != 0, initialState != 0));
}

BOOL SetEvent(HANDLE event) {
    return changeEvent(event, [](EventState& e) { e.set(); });
}

BOOL ResetEvent(HANDLE event) {
    return changeEvent(event, [](EventState& e) { e.reset(); });
}

BOOL PulseEvent(HANDLE event) {
    return changeEvent(event, [](EventState& e) { e.pulse(); });
}

DWORD WaitForSingleObject(HANDLE handle, DWORD ms) { return WaitForMultipleObjects(1, &handle, 0, ms); }

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms) {
    // Refused here because waitForObjects itself accepts a count of 0, for a wait on alsoReady
    // alone.
    if (count == 0) return failWith(ERROR_INVALID_PARAMETER, WAIT_FAILED);
    return kernel::waitForObjects(count, handles, waitAll, ms, nullptr);
}

// Adds one more way to end a wait: when alsoReady answers true the result is WAIT_OBJECT_0 +
// count, so 3 with three handles. An empty alsoReady is skipped.
DWORD kernel::waitForObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms,
                             const std::function<bool()>& alsoReady) {
    if (count > MAXIMUM_WAIT_OBJECTS || (count != 0 && handles == nullptr))
        return failWith(ERROR_INVALID_PARAMETER, WAIT_FAILED);

    std::unique_lock<std::mutex> lock(kernel::mutex());
    // The wait holds the objects themselves, so a handle closed meanwhile
    // does not pull them away.
    std::vector<std::shared_ptr<Waitable>> objects;
    // The pulse mark of each object as this wait begins, given back to isSignalled at every check.
    std::vector<std::uint64_t> marks;
    for (DWORD i = 0; i < count; ++i) {
        std::shared_ptr<Waitable> object = kernel::resolve(handles[i]);
        if (!object) return failWith(ERROR_INVALID_HANDLE, WAIT_FAILED);
        // Waiting for all acquires each object once per entry, so one object may not appear twice.
        // When waiting for any, a repeat does no harm: the lower index answers.
        for (const auto& seen : objects)
            if (waitAll && seen == object) return failWith(ERROR_INVALID_PARAMETER, WAIT_FAILED);
        marks.push_back(object->pulseMark());
        objects.push_back(std::move(object));
    }

    // Stands unless one of the tests below succeeds and overwrites it.
    DWORD result = WAIT_TIMEOUT;
    auto ready = [&] {
        if (count == 0) return false;
        if (waitAll) {
            // All objects are tested before the first is acquired. Acquiring along the way could
            // reset one auto-reset event while another object is still unsignalled.
            for (DWORD i = 0; i < count; ++i)
                if (!objects[i]->isSignalled(marks[i])) return false;
            for (auto& object : objects) object->acquire();
            result = WAIT_OBJECT_0;
            return true;
        }
        // If objects 1 and 2 of three are signalled, object 1 is acquired, the result is
        // WAIT_OBJECT_0 + 1 and object 2 keeps its state.
        for (DWORD i = 0; i < count; ++i) {
            if (objects[i]->isSignalled(marks[i])) {
                objects[i]->acquire();
                result = WAIT_OBJECT_0 + i;
                return true;
            }
        }
        return false;
    };
    auto readyOrElse = [&] {
        // The objects are asked first, so a signalled one wins over alsoReady.
        if (ready()) return true;
        if (alsoReady && alsoReady()) {
            result = WAIT_OBJECT_0 + count;
            return true;
        }
        return false;
    };
    const kernel::TimeOut timeOut(ms);
    kernel::waitUntil(lock, [&] { return timeOut.next(); }, readyOrElse, objects);
    return result;
}

HANDLE DuplicateHandle(HANDLE handle) {
    std::lock_guard<std::mutex> guard(kernel::mutex());
    std::shared_ptr<Waitable> object = kernel::resolve(handle);
    if (!object) return failWith(ERROR_INVALID_HANDLE, nullptr);
    // Only the handle is new; both lead to the same object, so setting an event through one is
    // seen through the other.
    return kernel::openHandle(std::move(object));
}

BOOL CloseHandle(HANDLE handle) {
    std::lock_guard<std::mutex> guard(kernel::mutex());
    if (kernel::closeOpenHandle(handle)) return 1;
    return failWith(ERROR_INVALID_HANDLE, 0);
}

}  // namespace platform
