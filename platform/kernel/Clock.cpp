#include "platform/kernel/Clock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/kernel/internal/ClockWatch.h"
#include "platform/kernel/internal/MessageQueueHooks.h"

namespace platform {
namespace {

std::atomic<bool> fakeOn{false};
std::atomic<DWORD> fakeNow{0};
std::atomic<bool> sleepWaits{false};

// Watchers of the fake clock (timer threads, paced outputs) sleep on this.
std::mutex moveLock;
std::condition_variable moved;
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
std::condition_variable sleepersChanged;

void noteMove() {
    {
        std::lock_guard<std::mutex> guard(moveLock);
        ++moves;
        sleepersAtMove = 0;
        pacedBlockedAtMove = 0;
    }
    moved.notify_all();
}

// Sleeps until the fake clock has passed `ms` since `start` or is removed.
// Each look at the clock is under the move lock, so a sleeper counted asleep
// since a move has seen the clock as that move left it.
void waitForTheTestsMoves(DWORD start, DWORD ms) {
    std::unique_lock<std::mutex> lock(moveLock);
    ++sleepers;
    if (pacedThread) --pacedAwake;
    for (;;) {
        const std::uint64_t seen = moves;
        bool still = false;
        const DWORD passed = detail::clockNow(still) - start;
        if (!still || passed >= ms) break;
        ++sleepersAtMove;
        sleepersChanged.notify_all();
        // The real-time limit only makes the sleeper look again.
        moved.wait_for(lock, std::chrono::milliseconds(100), [&] { return moves != seen; });
        if (moves == seen) --sleepersAtMove;
    }
    --sleepers;
    if (pacedThread) ++pacedAwake;
    sleepersChanged.notify_all();
}

}  // namespace

namespace detail {

std::uint64_t clockMoves() {
    std::lock_guard<std::mutex> guard(moveLock);
    return moves;
}

void waitForClockMove(std::uint64_t seen, std::chrono::steady_clock::time_point until) {
    std::unique_lock<std::mutex> lock(moveLock);
    moved.wait_until(lock, until, [&] { return moves != seen; });
}

void wakeClockWatchers() { noteMove(); }

void notePacedWaitStarts() {
    if (!pacedThread) return;
    {
        std::lock_guard<std::mutex> guard(moveLock);
        pacedBlocked = true;
        pacedBlockedMove = moves;
        ++pacedBlockedAtMove;
    }
    sleepersChanged.notify_all();
}

void notePacedWaitEnds() {
    if (!pacedThread) return;
    std::lock_guard<std::mutex> guard(moveLock);
    if (pacedBlocked && pacedBlockedMove == moves) --pacedBlockedAtMove;
    pacedBlocked = false;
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
    std::unique_lock<std::mutex> lock(moveLock);
    return sleepersChanged.wait_for(lock, guard, [] { return sleepersAtMove == sleepers && pacedAwake == pacedBlockedAtMove; });
}

PacedThreadScope::PacedThreadScope() {
    std::lock_guard<std::mutex> guard(moveLock);
    pacedThread = true;
    ++pacedAwake;
}

PacedThreadScope::~PacedThreadScope() {
    {
        std::lock_guard<std::mutex> guard(moveLock);
        pacedThread = false;
        --pacedAwake;
    }
    sleepersChanged.notify_all();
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
