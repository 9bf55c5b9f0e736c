#include "platform/kernel/Clock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/kernel/internal/ClockWatch.h"

namespace platform {
namespace {

std::atomic<bool> fakeOn{false};
std::atomic<DWORD> fakeNow{0};
std::atomic<bool> sleepWaits{false};

// Watchers of the fake clock (timer threads, paced outputs) sleep on this.
std::mutex moveLock;
std::condition_variable moved;
std::uint64_t moves = 0;

void noteMove() {
    {
        std::lock_guard<std::mutex> guard(moveLock);
        ++moves;
    }
    moved.notify_all();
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
        // Until the test has moved the fake clock past our time, or has
        // removed it.
        for (;;) {
            const std::uint64_t seen = detail::clockMoves();
            bool still = false;
            const DWORD passed = detail::clockNow(still) - start;
            if (!still || passed >= ms) return;
            detail::waitForClockMove(seen, std::chrono::steady_clock::now() + std::chrono::milliseconds(100));
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void setFakeSleepWaits(bool waits) {
    sleepWaits.store(waits);
    noteMove();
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
}

void removeFakeClock() {
    sleepWaits.store(false);
    fakeOn.store(false, std::memory_order_release);
    noteMove();
}

bool fakeClockInstalled() { return fakeOn.load(std::memory_order_acquire); }

}  // namespace platform
