// The warning beep: counted by kind, and played on an output of its own
// without holding the caller longer than the beep before it takes.

#include <gtest/gtest.h>

#include <chrono>

#include "platform/sound/MessageBeep.h"

namespace {

TEST(MessageBeep, CountsEachKindAndReturnsAtOnce) {
    const int exclamations = pf::messageBeepCount(pf::MB_ICONEXCLAMATION);
    const int asterisks = pf::messageBeepCount(pf::MB_ICONASTERISK);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(pf::MessageBeep(pf::MB_ICONEXCLAMATION), pf::TRUE);
    EXPECT_EQ(pf::MessageBeep(pf::MB_ICONEXCLAMATION), pf::TRUE);
    EXPECT_EQ(pf::MessageBeep(pf::MB_ICONASTERISK), pf::TRUE);
    // Each beep waits only for the one before it to have played out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(pf::messageBeepCount(pf::MB_ICONEXCLAMATION), exclamations + 2);
    EXPECT_EQ(pf::messageBeepCount(pf::MB_ICONASTERISK), asterisks + 1);
}

}  // namespace
