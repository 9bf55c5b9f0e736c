/*
 * Keeps one process-wide map from thread id to record, plus a thread-local pointer to the caller's
 * own record. A thread started by the layer gets its record and queue from registerStartingThread
 * and adopts them with bindCurrentThread; any other thread is registered by its first
 * currentEntry, which also arms a guard that cleans up when the thread ends. unregisterThread only
 * detaches the queue under the lock, and cancelSentCalls then runs the leftover calls without it.
 */
#include "platform/kernel/internal/ThreadRegistry.h"
#include "platform/kernel/internal/MessageQueueHooks.h"

#include "platform/windows/internal/WindowOps.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace platform::kernel {
namespace {

struct Registry {
    std::unordered_map<DWORD, std::shared_ptr<ThreadEntry>> threads;
    DWORD lastId = 0;
};

// Never destroyed: threads may still end while the process exits.
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

thread_local ThreadEntry* current = nullptr;

// Forgets a thread the layer did not start when that thread ends.
struct ForeignThreadGuard {
    DWORD id = 0;
    // The windows go first, while the thread still has its record. The queue leaves the inner
    // block because cancelSentCalls takes the same lock itself.
    ~ForeignThreadGuard() {
        if (id == 0) return;
        detail::destroyWindowsOfThread(id);
        std::unique_ptr<ThreadQueue> queue;
        {
            std::lock_guard<std::mutex> guard(mutex());
            queue = unregisterThread(id);
        }
        cancelSentCalls(std::move(queue));
    }
};
thread_local ForeignThreadGuard foreignGuard;

// Thread ids are never 0; like Windows ids they are multiples of 4.
DWORD newThreadId() {
    Registry& r = registry();
    do {
        // The count wraps: 0xFFFFFFFC + 4 gives 0, which is skipped, as are ids still registered.
        r.lastId += 4;
    } while (r.lastId == 0 || r.threads.count(r.lastId) != 0);
    return r.lastId;
}

}  // namespace

ThreadEntry& currentEntry() {
    if (current) return *current;
    auto entry = std::make_shared<ThreadEntry>();
    entry->id = newThreadId();
    registry().threads.emplace(entry->id, entry);
    current = entry.get();
    foreignGuard.id = entry->id;
    return *current;
}

ThreadEntry* currentEntryIfAny() { return current; }

ThreadQueue& currentQueue() {
    ThreadEntry& entry = currentEntry();
    if (!entry.queue) entry.queue = std::make_unique<ThreadQueue>();
    return *entry.queue;
}

ThreadEntry* findEntry(DWORD id) {
    auto it = registry().threads.find(id);
    return it == registry().threads.end() ? nullptr : it->second.get();
}

std::shared_ptr<ThreadEntry> registerStartingThread(std::shared_ptr<ThreadState> thread) {
    auto entry = std::make_shared<ThreadEntry>();
    entry->id = newThreadId();
    thread->id = entry->id;
    entry->thread = std::move(thread);
    entry->queue = std::make_unique<ThreadQueue>();
    registry().threads.emplace(entry->id, entry);
    return entry;
}

void bindCurrentThread(ThreadEntry* entry) { current = entry; }

std::unique_ptr<ThreadQueue> unregisterThread(DWORD id) {
    auto& threads = registry().threads;
    auto it = threads.find(id);
    if (it == threads.end()) return nullptr;
    // This reference keeps the record alive after the erase, for the comparison and the queue
    // below.
    std::shared_ptr<ThreadEntry> entry = it->second;
    threads.erase(it);
    for (auto& [otherId, other] : threads) std::erase(other->inputAttachedTo, id);
    if (current == entry.get()) current = nullptr;
    notifyAll();
    return std::move(entry->queue);
}

void cancelSentCalls(std::unique_ptr<ThreadQueue> queue) {
    if (!queue) return;
    std::deque<SentCall> calls;
    {
        std::lock_guard<std::mutex> guard(mutex());
        calls = queue->takeAllSent();
    }
    // Called without the lock, so a call may take it.
    for (SentCall& call : calls) call(false);
}

}  // namespace platform::kernel
