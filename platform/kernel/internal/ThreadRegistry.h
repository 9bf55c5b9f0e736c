// Inside the layer: the record of every thread the layer knows, by thread id.
// Threads started through the layer are known from their start to their
// end; any other thread from its first call that needs an id or a queue
// until it ends. Every function here is called with the kernel lock held.
#pragma once

#include <memory>
#include <vector>

#include "platform/kernel/internal/KernelObject.h"
#include "platform/kernel/detail/ThreadQueue.h"

namespace platform::kernel {

// What a thread handle waits for; also the thread's suspend and stop state.
class ThreadState : public Waitable {
public:
    explicit ThreadState(DWORD suspendCount) : suspendCount(suspendCount) {}

    bool isSignalled(std::uint64_t) const override { return ended; }
    // A suspended thread stays parked at its next wait, unless asked to stop.
    bool parked() const { return suspendCount > 0 && !stopRequested; }

    DWORD id = 0;
    bool ended = false;
    DWORD exitCode = 0;
    DWORD suspendCount;
    int priority = 0;
    bool stopRequested = false;
    DWORD stopExitCode = 0;
    std::shared_ptr<EventState> stopEvent = std::make_shared<EventState>(true, false);
};

struct ThreadEntry {
    DWORD id = 0;
    // Null for a thread that the layer did not start.
    std::shared_ptr<ThreadState> thread;
    std::unique_ptr<ThreadQueue> queue;
    // Threads whose input this thread shares (it attached itself to them).
    std::vector<DWORD> inputAttachedTo;
};

// The calling thread's record, registering a thread the layer did not start.
ThreadEntry& currentEntry();
// The calling thread's record if it has one.
ThreadEntry* currentEntryIfAny();
// The calling thread's queue, made on first use.
ThreadQueue& currentQueue();
ThreadEntry* findEntry(DWORD id);

// Registers a thread that the layer is about to start, with its queue.
std::shared_ptr<ThreadEntry> registerStartingThread(std::shared_ptr<ThreadState> thread);
// Makes `entry` the calling thread's record (the first act of a new thread).
void bindCurrentThread(ThreadEntry* entry);
// Forgets a thread and hands back its queue, whose sent calls the caller
// cancels once the lock is released.
std::unique_ptr<ThreadQueue> unregisterThread(DWORD id);

// Cancels the calls still sent to a queue that goes away; lock NOT held.
void cancelSentCalls(std::unique_ptr<ThreadQueue> queue);

}  // namespace platform::kernel
