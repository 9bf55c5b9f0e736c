#include "platform/kernel/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(Clock, FakeClockWrapsAt32Bits) {
    pf::installFakeClock(0xFFFFFFF0u);
    EXPECT_EQ(pf::timeGetTime(), 0xFFFFFFF0u);
    pf::advanceFakeClock(0x20);
    EXPECT_EQ(pf::timeGetTime(), 0x10u);
    pf::Sleep(5);  // a fake sleep moves the fake clock only
    EXPECT_EQ(pf::timeGetTime(), 0x15u);
    pf::removeFakeClock();
    EXPECT_FALSE(pf::fakeClockInstalled());
}

// A sleeper that polls in a loop waits for the test's moves instead of
// running the clock ahead: its sleeps end only as the clock passes them.
TEST(Clock, FakeSleepsCanWaitForTheTestsMoves) {
    pf::installFakeClock(100);
    pf::setFakeSleepWaits(true);
    std::atomic<int> rounds{0};
    std::thread sleeper([&] {
        for (int i = 0; i < 3; ++i) {
            pf::Sleep(40);
            ++rounds;
        }
    });
    pf::DWORD moved = 0;
    for (int i = 0; i < 2000 && rounds.load() < 3; ++i) {
        pf::advanceFakeClock(10);
        moved += 10;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_LE(rounds.load(), static_cast<int>(moved / 40)) << "a sleep ended early";
        EXPECT_EQ(pf::timeGetTime(), 100 + moved) << "the sleeper moved the clock";
    }
    sleeper.join();
    EXPECT_EQ(rounds.load(), 3);
    EXPECT_GE(moved, 120u);

    // Installed again, the fake clock's sleeps advance it.
    pf::installFakeClock(0);
    pf::Sleep(5);
    EXPECT_EQ(pf::timeGetTime(), 5u);
    pf::removeFakeClock();
}

TEST(Clock, RealClockMovesForward) {
    pf::DWORD a = pf::timeGetTime();
    pf::Sleep(3);
    EXPECT_GE(static_cast<pf::DWORD>(pf::timeGetTime() - a), 2u);
}

}  // namespace
