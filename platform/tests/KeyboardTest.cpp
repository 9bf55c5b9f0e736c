/*
 * Checks the key table behind GetAsyncKeyState, fed by setKeyState. A query returns the held state
 * in the top bit and a press since the last query in the lowest, and clears the latter, so the
 * order of the queries matters.
 */
#include "platform/windows/Keyboard.h"

#include <gtest/gtest.h>

namespace {

// The key states outlive a single test, so they are cleared on both sides of it.
class Keyboard : public ::testing::Test {
protected:
    void SetUp() override { pf::clearKeyStates(); }
    void TearDown() override { pf::clearKeyStates(); }
};

TEST_F(Keyboard, HeldBitAndPressedSinceTheLastQuery) {
    EXPECT_EQ(pf::GetAsyncKeyState(pf::VK_SPACE), 0);
    pf::setKeyState(pf::VK_SPACE, true);
    EXPECT_EQ(static_cast<std::uint16_t>(pf::GetAsyncKeyState(pf::VK_SPACE)), 0x8001u);
    EXPECT_EQ(static_cast<std::uint16_t>(pf::GetAsyncKeyState(pf::VK_SPACE)), 0x8000u)
        << "the query clears the pressed bit";
    EXPECT_LT(pf::GetAsyncKeyState(pf::VK_SPACE), 0) << "held keys read negative";

    // A press and release between two queries leaves only the pressed bit.
    pf::setKeyState(pf::VK_SPACE, false);
    pf::setKeyState(pf::VK_RBUTTON, true);
    pf::setKeyState(pf::VK_RBUTTON, false);
    EXPECT_EQ(pf::GetAsyncKeyState(pf::VK_SPACE), 0);
    EXPECT_EQ(pf::GetAsyncKeyState(pf::VK_RBUTTON), 1);
    EXPECT_EQ(pf::GetAsyncKeyState(pf::VK_RBUTTON), 0);
}

TEST_F(Keyboard, CodesOutsideTheTableAreNeverDown) {
    pf::setKeyState(-1, true);
    pf::setKeyState(256, true);
    EXPECT_EQ(pf::GetAsyncKeyState(-1), 0);
    EXPECT_EQ(pf::GetAsyncKeyState(256), 0);
    // The last valid code, still up after the writes at -1 and 256.
    EXPECT_EQ(pf::GetAsyncKeyState(255), 0);
}

}  // namespace
