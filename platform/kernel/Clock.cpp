#include "platform/kernel/Clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/kernel/Thread.h"
#include "platform/kernel/internal/ClockWatch.h"
#include "platform/kernel/internal/MessageQueueHooks.h"

namespace platform {
namespace {

std::atomic<bool> fakeOn{false};
std::atomic<DWORD> fakeNow{0};
std::atomic<bool> sleepWaits{false};

// The lock of the fake clock's state and its two signals, made once and
// never destroyed: a thread that ends while the process exits, after the
// static objects are gone, still clears its owing mark (OwingMark) under
// the lock and signals the change.
struct ClockSync {
    std::mutex moveLock;
    // Watchers of the fake clock (timer threads, paced outputs) sleep on this.
    std::condition_variable moved;
    // Settling waits on this for the sleepers to look at the last move.
    std::condition_variable sleepersChanged;
};
ClockSync& clockSync() {
    static ClockSync* const sync = new ClockSync;
    return *sync;
}

std::uint64_t moves = 0;
// Threads in a fake sleep that waits for the test's moves, and those of them
// asleep again since the last move (the rest still have to look at it).
int sleepers = 0;
int sleepersAtMove = 0;
// Paced threads (PacedThreadScope) out of a fake sleep, and those of them
// blocked in a wait of the layer since the last move.
int pacedAwake = 0;
int pacedBlockedAtMove = 0;
thread_local bool pacedThread = false;
thread_local bool pacedBlocked = false;
thread_local std::uint64_t pacedBlockedMove = 0;

// Threads blocked in a wait of the layer (an event, a message queue), those
// of them blocked since the last move, and those woken out of one since a
// move that have not blocked again yet (they work on what the move brought:
// a timer's message, say).
int layerBlocked = 0;
int layerBlockedAtMove = 0;
int layerOwing = 0;
// Threads blocked in a wait of the layer that a change woke and that are
// not out of their sleep yet.
int layerWoken = 0;
thread_local std::uint64_t layerBlockedMove = 0;
// Calls that paced threads sent and that have not been served yet, by the
// receiving thread.
std::map<std::uint32_t, int> pacedSends;
void clearOwing(bool& owing) {
    if (!owing) return;
    owing = false;
    --layerOwing;
}
// A thread that ends owes nothing any more.
struct OwingMark {
    bool owing = false;
    ~OwingMark() {
        {
            std::lock_guard<std::mutex> guard(clockSync().moveLock);
            clearOwing(owing);
        }
        clockSync().sleepersChanged.notify_all();
    }
};
thread_local OwingMark owingMark;

void noteMove() {
    {
        std::lock_guard<std::mutex> guard(clockSync().moveLock);
        ++moves;
        sleepersAtMove = 0;
        pacedBlockedAtMove = 0;
        layerBlockedAtMove = 0;
    }
    clockSync().moved.notify_all();
}

bool pacedSendsTo(std::uint32_t receiver) {
    const auto found = pacedSends.find(receiver);
    return found != pacedSends.end() && found->second > 0;
}

bool pacedSendsServedExceptTo(std::uint32_t settler) {
    return std::all_of(pacedSends.begin(), pacedSends.end(),
                       [&](const auto& entry) { return entry.first == settler || entry.second == 0; });
}

bool everyoneSettled() {
    return sleepersAtMove == sleepers && pacedAwake == pacedBlockedAtMove && layerBlockedAtMove == layerBlocked &&
           layerOwing == 0 && layerWoken == 0;
}

// Sleeps until the fake clock has passed `ms` since `start`, is removed or
// no longer has its sleeps wait.
// Each look at the clock is under the move lock, so a sleeper counted asleep
// since a move has seen the clock as that move left it.
void waitForTheTestsMoves(DWORD start, DWORD ms) {
    std::unique_lock<std::mutex> lock(clockSync().moveLock);
    ++sleepers;
    if (pacedThread) --pacedAwake;
    clearOwing(owingMark.owing);
    for (;;) {
        const std::uint64_t seen = moves;
        bool still = false;
        const DWORD passed = detail::clockNow(still) - start;
        if (!still || passed >= ms || !sleepWaits.load()) break;
        ++sleepersAtMove;
        clockSync().sleepersChanged.notify_all();
        // The real-time limit only makes the sleeper look again.
        clockSync().moved.wait_for(lock, std::chrono::milliseconds(100), [&] { return moves != seen; });
        if (moves == seen) --sleepersAtMove;
    }
    --sleepers;
    if (pacedThread) ++pacedAwake;
    clockSync().sleepersChanged.notify_all();
}

}  // namespace

namespace detail {

std::uint64_t clockMoves() {
    std::lock_guard<std::mutex> guard(clockSync().moveLock);
    return moves;
}

void waitForClockMove(std::uint64_t seen, std::chrono::steady_clock::time_point until) {
    std::unique_lock<std::mutex> lock(clockSync().moveLock);
    clockSync().moved.wait_until(lock, until, [&] { return moves != seen; });
}

void wakeClockWatchers() { noteMove(); }

bool noteLayerWaitStarts(std::uint64_t seen) {
    {
        std::lock_guard<std::mutex> guard(clockSync().moveLock);
        if (seen != moves) return false;
        ++layerBlocked;
        ++layerBlockedAtMove;
        layerBlockedMove = moves;
        clearOwing(owingMark.owing);
        if (pacedThread) {
            pacedBlocked = true;
            pacedBlockedMove = moves;
            ++pacedBlockedAtMove;
        }
    }
    clockSync().sleepersChanged.notify_all();
    return true;
}

void noteLayerWaiterWoken() {
    std::lock_guard<std::mutex> guard(clockSync().moveLock);
    ++layerWoken;
}

void noteLayerWaitEnds(bool woken) {
    {
        std::lock_guard<std::mutex> guard(clockSync().moveLock);
        --layerBlocked;
        if (woken) --layerWoken;
        if (layerBlockedMove == moves) {
            --layerBlockedAtMove;
        } else if (!owingMark.owing) {
            owingMark.owing = true;
            ++layerOwing;
        }
        if (pacedThread) {
            if (pacedBlocked && pacedBlockedMove == moves) --pacedBlockedAtMove;
            pacedBlocked = false;
        }
    }
    clockSync().sleepersChanged.notify_all();
}

bool steppedClockNow(std::uint32_t& now) {
    bool fake = false;
    now = clockNow(fake);
    return fake && sleepWaits.load();
}

std::shared_ptr<const std::uint32_t> notePacedSend(std::uint32_t receiver) {
    {
        std::lock_guard<std::mutex> guard(clockSync().moveLock);
        if (!pacedThread) return nullptr;
        ++pacedSends[receiver];
    }
    clockSync().sleepersChanged.notify_all();
    return std::shared_ptr<const std::uint32_t>(new std::uint32_t(receiver), [](const std::uint32_t* served) {
        {
            std::lock_guard<std::mutex> guard(clockSync().moveLock);
            if (--pacedSends[*served] == 0) pacedSends.erase(*served);
        }
        clockSync().sleepersChanged.notify_all();
        delete served;
    });
}

std::uint32_t clockNow(bool& fake) {
    fake = fakeOn.load(std::memory_order_acquire);
    if (fake) return fakeNow.load();
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms));
}

}  // namespace detail

DWORD timeGetTime() {
    bool fake = false;
    return detail::clockNow(fake);
}

void Sleep(DWORD ms) {
    bool fake = false;
    const DWORD start = detail::clockNow(fake);
    if (fake && !sleepWaits.load()) {
        fakeNow.fetch_add(ms);
        noteMove();
        return;
    }
    if (fake) {
        waitForTheTestsMoves(start, ms);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void setFakeSleepWaits(bool waits) {
    sleepWaits.store(waits);
    noteMove();
}

bool settleFakeSleepers(std::chrono::milliseconds guard) {
    const auto until = std::chrono::steady_clock::now() + guard;
    const std::uint32_t self = GetCurrentThreadId();
    {
        // The caller works on nothing that a move brought.
        std::lock_guard<std::mutex> own(clockSync().moveLock);
        clearOwing(owingMark.owing);
    }
    for (;;) {
        // Threads blocked in the layer look at the clock: moves that did not
        // wake them (a watcher's own) leave them behind otherwise.
        wakeWaitingThreads();
        // Calls sent to this thread are served here: their senders wait.
        serveSentCalls();
        std::unique_lock<std::mutex> lock(clockSync().moveLock);
        const auto slice = std::min(until, std::chrono::steady_clock::now() + std::chrono::milliseconds(50));
        const auto settled = [&] { return everyoneSettled() && pacedSendsServedExceptTo(self); };
        clockSync().sleepersChanged.wait_until(lock, slice, [&] { return settled() || pacedSendsTo(self); });
        if (settled() && !pacedSendsTo(self)) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
    }
}

PacedThreadScope::PacedThreadScope() {
    std::lock_guard<std::mutex> guard(clockSync().moveLock);
    pacedThread = true;
    ++pacedAwake;
}

PacedThreadScope::~PacedThreadScope() {
    {
        std::lock_guard<std::mutex> guard(clockSync().moveLock);
        pacedThread = false;
        --pacedAwake;
    }
    clockSync().sleepersChanged.notify_all();
}

void installFakeClock(DWORD start) {
    sleepWaits.store(false);
    fakeNow.store(start);
    fakeOn.store(true, std::memory_order_release);
    noteMove();
}

void advanceFakeClock(DWORD ms) {
    fakeNow.fetch_add(ms);
    noteMove();
    // Threads blocked on their queues look at their timers again.
    wakeWaitingThreads();
}

void removeFakeClock() {
    sleepWaits.store(false);
    fakeOn.store(false, std::memory_order_release);
    noteMove();
}

bool fakeClockInstalled() { return fakeOn.load(std::memory_order_acquire); }

}  // namespace platform
