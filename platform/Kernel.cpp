/*
 * Creates, changes and waits for events through handles, with one lock, kernel::mutex(), held
 * around every handle lookup and state change. A change to an event wakes the waiters, which then
 * test their own conditions again. The public waits all end in kernel::waitForObjects, which can
 * also watch an extra condition. Failures leave their cause in the last error.
 */
#include "platform/Kernel.h"

#include <memory>
#include <vector>

#include "platform/KernelObject.h"
#include "platform/LastError.h"

namespace platform {
namespace {

using kernel::Deadline;

// Runs `change` on the event behind `handle` and wakes the waiters.
template <typename Change>
BOOL changeEvent(HANDLE handle, Change change) {
    std::lock_guard<std::mutex> guard(kernel::mutex());
    auto event = kernel::resolveAs<EventState>(handle);
    if (!event) {
        setLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    change(*event);
    kernel::notifyAll();
    return 1;
}

DWORD failWait(DWORD error) {
    setLastError(error);
    return WAIT_FAILED;
}

}  // namespace

HANDLE createEvent(BOOL manualReset, BOOL initialState) {
    std::lock_guard<std::mutex> guard(kernel::mutex());
    return kernel::openHandle(std::make_shared<EventState>(manualReset != 0, initialState != 0));
}

BOOL setEvent(HANDLE event) {
    return changeEvent(event, [](EventState& e) { e.set(); });
}

BOOL resetEvent(HANDLE event) {
    return changeEvent(event, [](EventState& e) { e.reset(); });
}

BOOL pulseEvent(HANDLE event) {
    return changeEvent(event, [](EventState& e) { e.pulse(); });
}

DWORD waitForSingleObject(HANDLE handle, DWORD ms) { return waitForMultipleObjects(1, &handle, 0, ms); }

DWORD waitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms) {
    // Refused only here: waitForObjects accepts a count of 0 and then waits for alsoReady or the
    // timeout alone.
    if (count == 0) return failWait(ERROR_INVALID_PARAMETER);
    return kernel::waitForObjects(count, handles, waitAll, ms, nullptr);
}

DWORD kernel::waitForObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms,
                             const std::function<bool()>& alsoReady) {
    if (count > MAXIMUM_WAIT_OBJECTS || (count != 0 && handles == nullptr))
        return failWait(ERROR_INVALID_PARAMETER);

    std::unique_lock<std::mutex> lock(kernel::mutex());
    // The wait holds the objects themselves, so a handle closed meanwhile
    // does not pull them away.
    std::vector<std::shared_ptr<Waitable>> objects;
    std::vector<std::uint64_t> marks;
    for (DWORD i = 0; i < count; ++i) {
        std::shared_ptr<Waitable> object = kernel::resolve(handles[i]);
        if (!object) return failWait(ERROR_INVALID_HANDLE);
        // Compares objects, not handles, so two handles to one event also count as a duplicate.
        // Only a wait for all refuses them.
        for (const auto& seen : objects)
            if (waitAll && seen == object) return failWait(ERROR_INVALID_PARAMETER);
        // Read under the same lock hold as the first check, so no pulse can slip in between.
        marks.push_back(object->pulseMark());
        objects.push_back(std::move(object));
    }

    DWORD result = WAIT_TIMEOUT;
    auto ready = [&] {
        if (count == 0) return false;
        if (waitAll) {
            for (DWORD i = 0; i < count; ++i)
                if (!objects[i]->isSignalled(marks[i])) return false;
            // Nothing is acquired until every object is signalled, so an incomplete set is left
            // untouched for other waiters.
            for (auto& object : objects) object->acquire();
            result = WAIT_OBJECT_0;
            return true;
        }
        for (DWORD i = 0; i < count; ++i) {
            // The lowest index wins: with objects 1 and 2 signalled, only 1 is acquired and the
            // result is WAIT_OBJECT_0 + 1.
            if (objects[i]->isSignalled(marks[i])) {
                objects[i]->acquire();
                result = WAIT_OBJECT_0 + i;
                return true;
            }
        }
        return false;
    };
    auto readyOrElse = [&] {
        if (ready()) return true;
        if (alsoReady && alsoReady()) {
            // Tested after the objects, which thus take precedence. With 3 handles the answer is
            // WAIT_OBJECT_0 + 3, one past the last handle.
            result = WAIT_OBJECT_0 + count;
            return true;
        }
        return false;
    };
    // Fixed once before waiting, so wake-ups that find nothing ready do not extend the wait. On
    // expiry result still holds WAIT_TIMEOUT.
    Deadline deadline = kernel::deadlineAfter(ms);
    kernel::waitUntil(lock, [&] { return deadline; }, readyOrElse);
    return result;
}

HANDLE duplicateHandle(HANDLE handle) {
    std::lock_guard<std::mutex> guard(kernel::mutex());
    std::shared_ptr<Waitable> object = kernel::resolve(handle);
    if (!object) {
        setLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return kernel::openHandle(std::move(object));
}

BOOL closeHandle(HANDLE handle) {
    std::lock_guard<std::mutex> guard(kernel::mutex());
    if (kernel::closeOpenHandle(handle)) return 1;
    setLastError(ERROR_INVALID_HANDLE);
    return 0;
}

}  // namespace platform
