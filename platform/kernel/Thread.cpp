/*
 * Takes a thread from registration through an optional parked start and its procedure to the
 * cleanup that signals its handle. CreateThread registers the entry and opens the handle before
 * the host thread exists; threadMain then binds that entry, waits while parked, runs the procedure
 * and calls finishThread. Suspending, resuming and stopping change the shared ThreadState under
 * the kernel mutex, and the target acts on the change when it next waits or looks.
 */
#include "platform/kernel/Thread.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/kernel/internal/KernelObject.h"
#include "platform/kernel/LastError.h"
#include "platform/kernel/internal/ThreadRegistry.h"
#include "platform/windows/internal/WindowOps.h"

namespace platform {
namespace {

using kernel::ThreadEntry;
using kernel::ThreadQueue;
using kernel::ThreadState;

// The smallest stack a thread gets when a size is asked for. Windows rounds
// small sizes up too; this leaves room for the sanitizers' larger frames.
constexpr std::size_t kMinimumStackBytes = 256 * 1024;

// Rounds up to whole pages, since some hosts refuse other stack sizes. With 4096-byte pages, a
// request of 300000 becomes 74 pages, or 303104 bytes.
std::size_t stackBytes(DWORD requested) {
    std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::size_t bytes = std::max<std::size_t>(requested, kMinimumStackBytes);
    return (bytes + page - 1) / page * page;
}

// Passed to the new thread as a raw pointer. threadMain owns it once pthread_create succeeds;
// until then CreateThread must delete it. The shared entry keeps the id and state usable after
// unregisterThread.
struct StartBlock {
    std::shared_ptr<ThreadEntry> entry;
    ThreadProc procedure;
    void* argument;
};

// Forgets the thread, cancels what was still sent to it, and only then
// signals its handle, so that whoever waits for the end finds it complete.
void finishThread(ThreadEntry& entry, DWORD procedureResult) {
    // Windows die with their thread (without messages: the thread's objects
    // may be gone), so a send to one of them answers 0 from now on.
    detail::destroyWindowsOfThread(entry.id);
    std::unique_ptr<ThreadQueue> queue;
    {
        std::lock_guard<std::mutex> guard(kernel::mutex());
        // The queue is moved out under the mutex, and its calls are cancelled after the mutex is
        // released. CreateThread's failure path keeps the same order.
        queue = kernel::unregisterThread(entry.id);
    }
    kernel::cancelSentCalls(std::move(queue));
    std::lock_guard<std::mutex> guard(kernel::mutex());
    ThreadState& self = *entry.thread;
    self.ended = true;
    // A requested stop code wins even when the procedure returned by itself. The flag and the code
    // change under one lock, so GetExitCodeThread cannot see the thread ended with a stale code.
    self.exitCode = self.stopRequested ? self.stopExitCode : procedureResult;
    kernel::notifyObject(self);
}

void* threadMain(void* raw) {
    std::unique_ptr<StartBlock> start(static_cast<StartBlock*>(raw));
    ThreadEntry& entry = *start->entry;
    bool run;
    {
        std::unique_lock<std::mutex> lock(kernel::mutex());
        kernel::bindCurrentThread(&entry);
        // Started suspended: nothing runs, not even a sent call, until resumed.
        while (entry.thread->parked()) kernel::waitForChange(lock);
        // Read under the same lock as the parked check, so a stop made during a suspended start is
        // seen here. The procedure is then skipped, and finishThread replaces the 0 below with the
        // requested code.
        run = !entry.thread->stopRequested;
    }
    DWORD result = run ? start->procedure(start->argument) : 0;
    finishThread(entry, result);
    return nullptr;
}

// Callers hold the kernel mutex. On null the last error is already set, so they only return their
// own failure value.
std::shared_ptr<ThreadState> resolveThread(HANDLE thread) {
    auto state = kernel::resolveAs<ThreadState>(thread);
    if (!state) SetLastError(ERROR_INVALID_HANDLE);
    return state;
}

// The accepted values are not a range: 3 to 14 and -14 to -3 are refused.
bool validPriority(int priority) {
    switch (priority) {
        case THREAD_PRIORITY_IDLE:
        case THREAD_PRIORITY_LOWEST:
        case THREAD_PRIORITY_BELOW_NORMAL:
        case THREAD_PRIORITY_NORMAL:
        case THREAD_PRIORITY_ABOVE_NORMAL:
        case THREAD_PRIORITY_HIGHEST:
        case THREAD_PRIORITY_TIME_CRITICAL:
            return true;
        default:
            return false;
    }
}

// Cannot be mistaken for a previous count, which never exceeds MAXIMUM_SUSPEND_COUNT.
constexpr DWORD kSuspendFailed = 0xFFFFFFFF;

}  // namespace

HANDLE CreateThread(const SECURITY_ATTRIBUTES*, DWORD stackSize, ThreadProc procedure, void* argument,
                    DWORD flags, DWORD* threadId) {
    if (procedure == nullptr) return failWith(ERROR_INVALID_PARAMETER, nullptr);
    // A suspended start is a count of 1, so the first ResumeThread returns 1 and lets the thread
    // begin.
    auto thread = std::make_shared<ThreadState>((flags & CREATE_SUSPENDED) != 0 ? 1 : 0);
    std::shared_ptr<ThreadEntry> entry;
    HANDLE handle;
    {
        std::lock_guard<std::mutex> guard(kernel::mutex());
        entry = kernel::registerStartingThread(thread);
        handle = kernel::openHandle(thread);
    }

    auto* start = new StartBlock{entry, procedure, argument};
    pthread_attr_t attributes;
    int rc = pthread_attr_init(&attributes);
    if (rc == 0) {
        // Nothing joins these threads; their end is reported through the handle instead.
        rc = pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
        if (rc == 0 && stackSize != 0) rc = pthread_attr_setstacksize(&attributes, stackBytes(stackSize));
        pthread_t id;
        if (rc == 0) rc = pthread_create(&id, &attributes, threadMain, start);
        pthread_attr_destroy(&attributes);
    }
    // The thread never ran, so everything done for it is undone here: the start block, the
    // registration, the handle and any calls already sent to it. The pthread functions return
    // their error code, which is why rc is passed on.
    if (rc != 0) {
        delete start;
        std::unique_ptr<ThreadQueue> queue;
        {
            std::lock_guard<std::mutex> guard(kernel::mutex());
            queue = kernel::unregisterThread(entry->id);
            kernel::closeOpenHandle(handle);
        }
        kernel::cancelSentCalls(std::move(queue));
        setLastErrorFromErrno(rc);
        return nullptr;
    }
    // The new thread may already be running, or even have ended, so its procedure must not count
    // on *threadId being stored yet.
    if (threadId) *threadId = entry->id;
    return handle;
}

DWORD GetCurrentThreadId() {
    std::lock_guard<std::mutex> guard(kernel::mutex());
    return kernel::currentEntry().id;
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode) {
    std::lock_guard<std::mutex> guard(kernel::mutex());
    auto state = resolveThread(thread);
    // A thread that ends with code 259 reads the same as one still running; only its handle tells
    // them apart.
    if (!state || exitCode == nullptr) return 0;
    *exitCode = state->ended ? state->exitCode : STILL_ACTIVE;
    return 1;
}

DWORD SuspendThread(HANDLE thread) {
    std::unique_lock<std::mutex> lock(kernel::mutex());
    auto state = resolveThread(thread);
    if (!state || state->ended || state->suspendCount >= MAXIMUM_SUSPEND_COUNT) return kSuspendFailed;
    // Taken before any parking, so a thread that suspends itself still returns the old count after
    // it is resumed.
    DWORD previous = state->suspendCount++;
    ThreadEntry* self = kernel::currentEntryIfAny();
    if (self && self->thread == state) {
        // The condition is already true and there is no deadline; what holds the thread here is
        // the parking that a layer wait does while the count is above 0.
        kernel::waitUntil(lock, [] { return kernel::Deadline{}; }, [] { return true; });
    }
    return previous;
}

DWORD ResumeThread(HANDLE thread) {
    std::lock_guard<std::mutex> guard(kernel::mutex());
    auto state = resolveThread(thread);
    if (!state) return kSuspendFailed;
    DWORD previous = state->suspendCount;
    // A count of 0 stays 0. Going from 2 to 1 also wakes the waiters, but the thread stays parked.
    if (previous > 0) {
        --state->suspendCount;
        kernel::notifyAll();
    }
    return previous;
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
    std::lock_guard<std::mutex> guard(kernel::mutex());
    auto state = resolveThread(thread);
    if (!state) return 0;
    if (!validPriority(priority)) return failWith(ERROR_INVALID_PARAMETER, 0);
    state->priority = priority;
    return 1;
}

int GetThreadPriority(HANDLE thread) {
    std::lock_guard<std::mutex> guard(kernel::mutex());
    auto state = resolveThread(thread);
    return state ? state->priority : THREAD_PRIORITY_ERROR_RETURN;
}

BOOL requestThreadStop(HANDLE thread, DWORD exitCode) {
    std::lock_guard<std::mutex> guard(kernel::mutex());
    auto state = resolveThread(thread);
    if (!state) return 0;
    // Later requests succeed without changing the first one's code.
    if (state->ended || state->stopRequested) return 1;
    state->stopRequested = true;
    state->stopExitCode = exitCode;
    state->stopEvent->set();
    // finishThread unregisters the thread before it sets ended, so the entry may be gone here. The
    // request still counts in that gap, because finishThread reads the stop code afterwards.
    ThreadEntry* entry = kernel::findEntry(state->id);
    if (entry && entry->queue) entry->queue->postQuit(static_cast<int>(exitCode));
    kernel::notifyAll();
    return 1;
}

bool threadStopRequested() {
    std::lock_guard<std::mutex> guard(kernel::mutex());
    ThreadEntry* self = kernel::currentEntryIfAny();
    return self && self->thread && self->thread->stopRequested;
}

HANDLE openThreadStopEvent() {
    std::lock_guard<std::mutex> guard(kernel::mutex());
    ThreadEntry* self = kernel::currentEntryIfAny();
    if (!self || !self->thread) return nullptr;
    return kernel::openHandle(self->thread->stopEvent);
}

BOOL AttachThreadInput(DWORD attach, DWORD attachTo, BOOL join) {
    std::lock_guard<std::mutex> guard(kernel::mutex());
    ThreadEntry* from = kernel::findEntry(attach);
    ThreadEntry* to = kernel::findEntry(attachTo);
    if (attach == attachTo || !from || !to || !from->queue || !to->queue) {
        return failWith(ERROR_INVALID_PARAMETER, 0);
    }
    // The link is kept only on the attach side and at most once. Joining twice is undone by one
    // separation, and separating with the two ids swapped does not find it.
    auto& list = from->inputAttachedTo;
    auto it = std::find(list.begin(), list.end(), attachTo);
    if (join) {
        if (it == list.end()) list.push_back(attachTo);
        return 1;
    }
    if (it == list.end()) return 0;
    list.erase(it);
    return 1;
}

}  // namespace platform
