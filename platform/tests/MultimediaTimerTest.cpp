#include "platform/sound/MultimediaTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/kernel/Clock.h"

namespace {

// What a timer's callbacks saw.
struct Ticks {
    std::mutex lock;
    std::vector<pf::DWORD> times;  // timeGetTime() at each callback
    pf::UINT timerId = 0;
    std::size_t killAt = 0;  // kill the timer from its own callback at this count
    std::atomic<pf::MMRESULT> killResult{0xFFFF};

    std::size_t count() {
        std::lock_guard<std::mutex> guard(lock);
        return times.size();
    }
    static void callback(pf::UINT id, pf::UINT, pf::DWORD_PTR user, pf::DWORD_PTR, pf::DWORD_PTR) {
        auto* self = reinterpret_cast<Ticks*>(user);
        std::size_t count;
        {
            std::lock_guard<std::mutex> guard(self->lock);
            self->times.push_back(pf::timeGetTime());
            self->timerId = id;
            count = self->times.size();
        }
        if (count == self->killAt) self->killResult = pf::timeKillEvent(id);
    }
};

pf::UINT start(Ticks& ticks, pf::UINT delay, pf::UINT flags) {
    return pf::timeSetEvent(delay, 1, &Ticks::callback, reinterpret_cast<pf::DWORD_PTR>(&ticks), flags);
}

TEST(MultimediaTimer, CapsAndCountedPeriods) {
    pf::TIMECAPS caps{};
    ASSERT_EQ(pf::timeGetDevCaps(&caps, sizeof caps), pf::TIMERR_NOERROR);
    EXPECT_EQ(caps.wPeriodMin, 1u);
    EXPECT_EQ(caps.wPeriodMax, 1000000u);
    EXPECT_EQ(pf::timeGetDevCaps(&caps, sizeof caps - 1), pf::TIMERR_NOCANDO);
    EXPECT_EQ(pf::timeGetDevCaps(nullptr, sizeof caps), pf::TIMERR_NOCANDO);

    EXPECT_EQ(pf::timeBeginPeriod(0), pf::TIMERR_NOCANDO);
    EXPECT_EQ(pf::timeBeginPeriod(1), pf::TIMERR_NOERROR);
    EXPECT_EQ(pf::timeBeginPeriod(1), pf::TIMERR_NOERROR);
    EXPECT_EQ(pf::timePeriodCount(1), 2u);
    EXPECT_EQ(pf::timeEndPeriod(2), pf::TIMERR_NOCANDO);
    EXPECT_EQ(pf::timeEndPeriod(1), pf::TIMERR_NOERROR);
    EXPECT_EQ(pf::timeEndPeriod(1), pf::TIMERR_NOERROR);
    EXPECT_EQ(pf::timeEndPeriod(1), pf::TIMERR_NOCANDO);
    EXPECT_EQ(pf::timePeriodCount(1), 0u);
}

TEST(MultimediaTimer, RefusesBadRequests) {
    Ticks ticks;
    EXPECT_EQ(start(ticks, 0, pf::TIME_PERIODIC), 0u);
    EXPECT_EQ(start(ticks, 1000001, pf::TIME_PERIODIC), 0u);
    EXPECT_EQ(start(ticks, 16, 0x10), 0u);  // an event to set: not offered
    EXPECT_EQ(pf::timeSetEvent(16, 1, nullptr, 0, pf::TIME_PERIODIC), 0u);
    EXPECT_EQ(pf::timeKillEvent(0), pf::MMSYSERR_INVALPARAM);
    EXPECT_EQ(pf::timeKillEvent(123456), pf::MMSYSERR_INVALPARAM);
}

// Periodic deadlines are start + n * delay on the fake clock; a jump over
// several deadlines gives one callback, and the grid is kept.
TEST(MultimediaTimer, PeriodicTicksFollowTheFakeClockExactly) {
    pf::installFakeClock(0xFFFFFFF0u);  // the count wraps on the way
    Ticks ticks;
    pf::UINT id = start(ticks, 16, pf::TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    struct Step {
        pf::DWORD advance;
        std::size_t count;
    };
    const Step steps[] = {{15, 0}, {1, 1}, {15, 1}, {1, 2}, {48, 3}, {15, 3}, {1, 4}, {40, 5}, {8, 6}};
    for (const Step& step : steps) {
        pf::advanceFakeClock(step.advance);
        pf::settleTimers();
        EXPECT_EQ(ticks.count(), step.count) << "at " << pf::timeGetTime();
    }
    EXPECT_EQ(ticks.times, (std::vector<pf::DWORD>{0, 16, 64, 80, 120, 128}));
    EXPECT_EQ(ticks.timerId, id);
    EXPECT_EQ(pf::timeKillEvent(id), pf::TIMERR_NOERROR);
    pf::advanceFakeClock(64);
    pf::settleTimers();
    EXPECT_EQ(ticks.count(), 6u);
    EXPECT_EQ(pf::timeKillEvent(id), pf::MMSYSERR_INVALPARAM);
}

// A switch between the fake and the real clock starts the count again on
// the clock found (the delay is long enough that the real clock never
// reaches it meanwhile): the first tick comes one delay after the switch,
// never early by the distance between the clocks.
TEST(MultimediaTimer, ASwitchOfTheClockStartsTheCountAgain) {
    const pf::UINT delay = 100000;
    pf::installFakeClock(0x80000000u);
    Ticks ticks;
    pf::UINT id = start(ticks, delay, pf::TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    pf::advanceFakeClock(delay - 10);
    pf::settleTimers();
    pf::removeFakeClock();
    pf::settleTimers();
    EXPECT_EQ(ticks.count(), 0u);

    pf::installFakeClock(7);
    pf::settleTimers();
    pf::advanceFakeClock(delay - 1);
    pf::settleTimers();
    EXPECT_EQ(ticks.count(), 0u);
    pf::advanceFakeClock(1);
    pf::settleTimers();
    EXPECT_EQ(ticks.times, std::vector<pf::DWORD>{7 + delay});
    EXPECT_EQ(pf::timeKillEvent(id), pf::TIMERR_NOERROR);
    pf::removeFakeClock();
}

TEST(MultimediaTimer, OneShotFiresOnceAndGoes) {
    pf::installFakeClock(100);
    Ticks ticks;
    pf::UINT id = start(ticks, 50, pf::TIME_ONESHOT);
    ASSERT_NE(id, 0u);
    pf::advanceFakeClock(49);
    pf::settleTimers();
    EXPECT_EQ(ticks.count(), 0u);
    pf::advanceFakeClock(200);
    pf::settleTimers();
    EXPECT_EQ(ticks.times, std::vector<pf::DWORD>{349});
    pf::advanceFakeClock(50);
    pf::settleTimers();
    EXPECT_EQ(ticks.count(), 1u);
}

TEST(MultimediaTimer, KilledFromItsOwnCallbackItRunsNoMore) {
    pf::installFakeClock(0);
    Ticks ticks;
    ticks.killAt = 2;
    pf::UINT id = start(ticks, 10, pf::TIME_PERIODIC);
    for (int i = 0; i < 5; ++i) {
        pf::advanceFakeClock(10);
        pf::settleTimers();
    }
    EXPECT_EQ(ticks.count(), 2u);
    // The kill returns within the callback after the timer has left the table.
    for (int i = 0; i < 2000 && ticks.killResult.load() == 0xFFFF; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(ticks.killResult.load(), pf::TIMERR_NOERROR);
    EXPECT_EQ(pf::timeKillEvent(id), pf::MMSYSERR_INVALPARAM);
}

// On the real clock: callbacks never overlap, a kill waits for the one that
// runs, and none comes after the kill.
TEST(MultimediaTimer, KillWaitsForTheRunningCallback) {
    struct Slow {
        std::atomic<int> inside{0};
        std::atomic<int> calls{0};
        std::atomic<bool> overlapped{false};
        static void callback(pf::UINT, pf::UINT, pf::DWORD_PTR user, pf::DWORD_PTR, pf::DWORD_PTR) {
            auto* self = reinterpret_cast<Slow*>(user);
            if (self->inside.fetch_add(1) != 0) self->overlapped = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
            ++self->calls;
            self->inside.fetch_sub(1);
        }
    } slow;
    pf::UINT id = pf::timeSetEvent(2, 1, &Slow::callback, reinterpret_cast<pf::DWORD_PTR>(&slow), pf::TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    while (slow.calls.load() < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(pf::timeKillEvent(id), pf::TIMERR_NOERROR);
    EXPECT_EQ(slow.inside.load(), 0);
    int calls = slow.calls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_EQ(slow.calls.load(), calls);
    EXPECT_FALSE(slow.overlapped.load());
}

}  // namespace
