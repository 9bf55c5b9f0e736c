/*
 * Time and sleeping come from the steady clock and the real thread sleep or, while the fake clock
 * is on, from one shared counter that a sleep advances at once without blocking.
 */
#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {
namespace {

std::atomic<bool> fakeOn{false};
std::atomic<DWORD> fakeNow{0};

}  // namespace

DWORD tickCount() {
    if (fakeOn.load(std::memory_order_acquire)) return fakeNow.load();
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // The cast keeps the low 32 bits, so the count wraps to 0 after 4294967295.
    return static_cast<DWORD>(static_cast<std::uint64_t>(ms));
}

void sleepMs(DWORD ms) {
    if (fakeOn.load(std::memory_order_acquire)) {
        fakeNow.fetch_add(ms);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void installFakeClock(DWORD start) {
    fakeNow.store(start);
    // Set after fakeNow, so a thread that sees the flag also sees the start value.
    fakeOn.store(true, std::memory_order_release);
}

void advanceFakeClock(DWORD ms) { fakeNow.fetch_add(ms); }

void removeFakeClock() { fakeOn.store(false, std::memory_order_release); }

bool fakeClockInstalled() { return fakeOn.load(std::memory_order_acquire); }

}  // namespace platform
