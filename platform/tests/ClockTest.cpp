#include "platform/kernel/Clock.h"

#include <gtest/gtest.h>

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

TEST(Clock, RealClockMovesForward) {
    pf::DWORD a = pf::timeGetTime();
    pf::Sleep(3);
    EXPECT_GE(static_cast<pf::DWORD>(pf::timeGetTime() - a), 2u);
}

}  // namespace
