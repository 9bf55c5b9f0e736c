#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace {

TEST(Clock, FakeClockWrapsAt32Bits) {
    pf::installFakeClock(0xFFFFFFF0u);
    EXPECT_EQ(pf::tickCount(), 0xFFFFFFF0u);
    pf::advanceFakeClock(0x20);
    EXPECT_EQ(pf::tickCount(), 0x10u);
    pf::sleepMs(5);  // a fake sleep moves the fake clock only
    EXPECT_EQ(pf::tickCount(), 0x15u);
    pf::removeFakeClock();
    EXPECT_FALSE(pf::fakeClockInstalled());
}

TEST(Clock, RealClockMovesForward) {
    pf::DWORD a = pf::tickCount();
    pf::sleepMs(3);
    EXPECT_GE(static_cast<pf::DWORD>(pf::tickCount() - a), 2u);
}

}  // namespace
