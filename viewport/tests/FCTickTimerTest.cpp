// The lap timer on the fake clock: laps, the clock's wrap, the frame waits
// and the timer resolution held and released.
#include "viewport/FCTickTimer.h"

#include <gtest/gtest.h>

#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "viewport/TimerResolution.h"

namespace {

// Exact times come from a fake clock that starts at 1000 ms for each fixture test, so laps and
// waits can be compared with equality. The clock is in place before the test body runs, so a timer
// made at its top has 1000 as its origin. Elapsed time is added by hand, and the timer's own
// sleeps move the same clock. The last test needs no fixture: it compares how often the minimum
// period is held before, during and after an object's life.
class TickTimerTest : public ::testing::Test {
protected:
    TickTimerTest() { pf::installFakeClock(1000); }
    ~TickTimerTest() override { pf::removeFakeClock(); }
};

TEST_F(TickTimerTest, LapsMeasureFromTheOriginAndMoveIt) {
    FCTickTimer timer;
    EXPECT_EQ(timer.getOrigin(), 1000u);
    pf::advanceFakeClock(3'725'000);
    EXPECT_EQ(timer.lap(), 3'725'000u);
    EXPECT_EQ(timer.getOrigin(), 3'726'000u);
    struct Case {
        pf::DWORD advance;
        pf::DWORD (FCTickTimer::*lap)();
        pf::DWORD expected;
    };
    const Case cases[] = {
        {1234, &FCTickTimer::lapCentiseconds, 123}, {1299, &FCTickTimer::lapTenths, 12},
        {59999, &FCTickTimer::lapSeconds, 59},      {119999, &FCTickTimer::lapMinutes, 1},
        {7'300'000, &FCTickTimer::lapHours, 2},
    };
    // A lap moves the origin to now, so the next advance is measured on its own. Results are cut,
    // not rounded: 1299 ms is 12 tenths and 59999 ms is 59 seconds.
    for (const Case& c : cases) {
        pf::advanceFakeClock(c.advance);
        EXPECT_EQ((timer.*c.lap)(), c.expected) << c.advance;
    }
}

TEST_F(TickTimerTest, AClockThatWrappedBelowTheOriginCountsAsNoTime) {
    pf::removeFakeClock();
    pf::installFakeClock(0xFFFFFF00u);
    FCTickTimer timer;
    // The start is 0x100 ticks short of the 32-bit wrap, so 0x200 more lands on 0x100. A plain
    // unsigned difference would give 512, but the timer must report 0.
    pf::advanceFakeClock(0x200);  // now 0x100, below the origin
    EXPECT_EQ(timer.lap(), 0u);
    EXPECT_EQ(timer.getOrigin(), 0x100u);
    pf::advanceFakeClock(30);
    EXPECT_EQ(timer.lap(), 30u) << "measuring goes on from the new origin";
}

TEST_F(TickTimerTest, WaitFrameSleepsOnlyTheRestOfTheFrame) {
    FCTickTimer timer;
    pf::advanceFakeClock(70);  // a step longer than the frame
    // The origin moves to 1070, not to 1050, so the 20 ms overrun is not taken from the next
    // frame.
    EXPECT_EQ(timer.waitFrame(50), 1070u);
    EXPECT_EQ(pf::timeGetTime(), 1070u) << "no sleep";
    EXPECT_EQ(timer.getOrigin(), 1070u);

    pf::advanceFakeClock(20);
    EXPECT_EQ(timer.waitFrame(50), 1120u) << "slept the other 30";
    EXPECT_EQ(timer.getOrigin(), 1120u);
    EXPECT_EQ(timer.waitFrameOrEvent(40, nullptr), pf::WAIT_TIMEOUT);
    EXPECT_EQ(pf::timeGetTime(), 1160u);
}

TEST_F(TickTimerTest, WaitsOnAnEventEndWhenItIsSignalledOrTheTimeHasPassed) {
    // The event is manual-reset: one SetEvent satisfies both waits below until ResetEvent.
    pf::HANDLE event = pf::CreateEventA(pf::TRUE, pf::FALSE);
    FCTickTimer timer;
    pf::advanceFakeClock(120);
    EXPECT_EQ(timer.waitUntil(100, event), pf::WAIT_TIMEOUT);
    EXPECT_EQ(pf::timeGetTime(), 1120u);
    EXPECT_EQ(timer.getOrigin(), 1000u) << "waitUntil keeps the origin";
    EXPECT_EQ(timer.getNow(), 1120u);

    // The 150 counts from the origin, not from now: 1000 + 150 is 1150, a sleep of 30.
    timer.sleepUntil(150);
    EXPECT_EQ(pf::timeGetTime(), 1150u);
    EXPECT_EQ(timer.getOrigin(), 1000u);

    pf::SetEvent(event);
    EXPECT_EQ(timer.waitUntil(100000, event), pf::WAIT_OBJECT_0);
    EXPECT_EQ(timer.waitFrameOrEvent(100000, event), pf::WAIT_OBJECT_0);
    EXPECT_EQ(timer.getOrigin(), 1150u) << "waitFrameOrEvent moves the origin";
    pf::ResetEvent(event);
    pf::advanceFakeClock(10);
    EXPECT_EQ(timer.waitFrameOrEvent(5, event), pf::WAIT_TIMEOUT) << "the frame has passed: no wait";
    pf::CloseHandle(event);
}

TEST(TimerResolution, HoldsTheMinimumPeriodUntilReleased) {
    pf::TIMECAPS caps{};
    ASSERT_EQ(pf::timeGetDevCaps(&caps, sizeof(caps)), pf::TIMERR_NOERROR);
    // Counts are compared with this starting value, as something else in the process may hold the
    // same period.
    const pf::UINT before = pf::timePeriodCount(caps.wPeriodMin);
    {
        TimerResolution resolution;
        EXPECT_TRUE(resolution.isActive());
        EXPECT_EQ(resolution.getPeriod().wPeriodMin, caps.wPeriodMin);
        EXPECT_EQ(pf::timePeriodCount(caps.wPeriodMin), before + 1);
        EXPECT_EQ(resolution.release(), pf::TIMERR_NOERROR);
        EXPECT_FALSE(resolution.isActive());
        EXPECT_EQ(resolution.release(), 0u) << "released once";
        EXPECT_EQ(pf::timePeriodCount(caps.wPeriodMin), before);
    }
    {
        TimerResolution held;
    }
    EXPECT_EQ(pf::timePeriodCount(caps.wPeriodMin), before) << "the destructor releases";
}

}  // namespace
