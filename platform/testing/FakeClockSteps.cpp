/*
 * Drives the fake clock in steps and lets each step settle before the next. advance() is the core:
 * it moves the clock, waits for the sleepers, then the timers, then the sound outputs, and last
 * serves the calling thread's messages. The other stepping methods repeat it with step_, which
 * must not be 0 or their loops would never progress.
 */
#include "platform/testing/FakeClockSteps.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "platform/kernel/Clock.h"
#include "platform/sound/MultimediaTimer.h"
#include "platform/sound/SoundBackend.h"
#include "platform/testing/TestWindow.h"

namespace platform::testing {

FakeClockSteps::FakeClockSteps(unsigned start, unsigned step) : step_(step), owned_(true) {
    installFakeClock(start);
    setFakeSleepWaits(true);
}

FakeClockSteps::FakeClockSteps(InstalledClock, unsigned step) : step_(step), owned_(false) {
    EXPECT_TRUE(fakeClockInstalled());
    setFakeSleepWaits(true);
}

FakeClockSteps::~FakeClockSteps() { remove(); }

void FakeClockSteps::remove() {
    // An explicit remove() followed by the destructor must act once, or the second call could take
    // away a clock installed in between.
    if (ended_) return;
    ended_ = true;
    if (owned_) {
        removeFakeClock();
    } else {
        setFakeSleepWaits(false);
    }
}

void FakeClockSteps::advance(unsigned ms) {
    advanceFakeClock(ms);
    EXPECT_TRUE(settleFakeSleepers()) << "a fake sleeper did not take the move";
    settleTimers();
    settleSoundOutputs();
    if (settleHandedOn_) {
        EXPECT_TRUE(settleFakeSleepers()) << "a fake sleeper did not take the timers' and outputs' work";
    }
    pumpMessages();
}

void FakeClockSteps::advanceFor(unsigned ms) {
    // Whole steps only, so the clock may pass ms: 5 ms in steps of 2 makes three moves, 6 ms.
    for (unsigned t = 0; t < ms; t += step_) advance(step_);
}

bool FakeClockSteps::advanceUntil(const std::function<bool()>& done, unsigned limit) {
    for (unsigned t = 0; t < limit && !done(); t += step_) advance(step_);
    return done();
}

bool FakeClockSteps::paceCallingThread() {
    thread_local std::optional<PacedThreadScope> pacing;
    if (pacing) return false;
    pacing.emplace();
    return true;
}

// The first step is held back until the worker counts as paced, so that the clock cannot run ahead
// of it. After the limit the steps go on, since work asleep on the fake clock would otherwise
// never wake and join() would hang.
unsigned FakeClockSteps::runPaced(const std::function<void()>& work, unsigned limit) {
    std::atomic<bool> done{false};
    std::atomic<bool> paced{false};
    std::atomic<unsigned> elapsed{0};
    std::thread worker([&] {
        // The clock moves on only while the work waits.
        const PacedThreadScope pacing;
        paced = true;
        const unsigned start = timeGetTime();
        work();
        elapsed = timeGetTime() - start;
        done = true;
    });
    while (!paced.load()) std::this_thread::yield();
    EXPECT_TRUE(advanceUntil([&] { return done.load(); }, limit))
        << "the work did not end within " << limit << " ms of the clock";
    while (!done.load()) advance(step_);
    worker.join();
    return elapsed.load();
}

}  // namespace platform::testing
