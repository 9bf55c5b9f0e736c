// Key polling from the key table, and the demo timer's aborts.
#include "host/FCPelorinKey.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "foundation/Diagnostic.h"
#include "host/UxDemoTimer.h"
#include "platform/kernel/Clock.h"
#include "platform/windows/Keyboard.h"

namespace {

class KeyTable : public ::testing::Test {
protected:
    void SetUp() override { pf::clearKeyStates(); }
    void TearDown() override { pf::clearKeyStates(); }
    // Clears the table first, so exactly the listed keys are down and nothing carries over from an
    // earlier call.
    static void hold(std::initializer_list<int> keys) {
        pf::clearKeyStates();
        for (int key : keys) pf::setKeyState(key, true);
    }
};

using FCPelorinKeyTest = KeyTable;

TEST_F(FCPelorinKeyTest, DirectionCodes) {
    struct Case {
        std::initializer_list<int> keys;
        int direction;
    };
    // The code is a sum of 1 for up, 2 for down, 4 for left and 8 for right, so up with right is
    // 9. Of two opposites up beats down and left beats right, which is why keypad 7 with the right
    // arrow gives 5. A keypad corner key counts as both of its directions.
    const Case cases[] = {
        {{}, 0},
        {{pf::VK_UP}, 1},
        {{pf::VK_UP, pf::VK_RIGHT}, 9},
        {{pf::VK_NUMPAD8, pf::VK_LEFT}, 5},
        {{pf::VK_DOWN, pf::VK_NUMPAD4}, 6},
        {{pf::VK_DOWN, pf::VK_RIGHT}, 10},
        {{pf::VK_UP, pf::VK_DOWN}, 1},
        {{pf::VK_NUMPAD3}, 10},
        {{pf::VK_NUMPAD7, pf::VK_RIGHT}, 5},
        {{pf::VK_NUMPAD1}, 6},
        {{pf::VK_NUMPAD9}, 9},
        {{pf::VK_LEFT, pf::VK_RIGHT}, 4},
        {{pf::VK_NUMPAD6}, 8},
    };
    for (const Case& c : cases) {
        hold(c.keys);
        FCPelorinKey key;
        key.poll(true);
        EXPECT_EQ(key.getDirection(), c.direction) << "case " << (&c - cases);
    }
}

TEST_F(FCPelorinKeyTest, KeySetsFollowTheOptions) {
    FCPelorinKey key;
    // 'Q' is listed before 'C' and F3 goes with F12, so the later checks show that the lowest key
    // wins, not the first one pressed.
    hold({pf::VK_SPACE, 'Q', 'C', pf::VK_F1 + 2, pf::VK_F1 + 11, pf::VK_NUMPAD7, '4', pf::VK_SHIFT, pf::VK_CONTROL});
    key.poll(true);
    EXPECT_TRUE(key.isDecide());
    EXPECT_FALSE(key.isCancel());
    EXPECT_EQ(key.getLetter(), 0) << "letters are not read by default";
    EXPECT_EQ(key.getFunctionKey(), 0);
    EXPECT_EQ(key.getDigit(), 0);
    EXPECT_TRUE(key.isShift()) << "Shift and Ctrl are always read";
    EXPECT_TRUE(key.isCtrl());

    // The options replace the default sets instead of adding to them: keypad 7 and Space are still
    // held, but direction and decide now read as nothing.
    key.reset(FCPelorinKey::kLetters | FCPelorinKey::kFunctionKeys | FCPelorinKey::kDigits);
    key.poll(true);
    EXPECT_EQ(key.getDirection(), 0);
    EXPECT_FALSE(key.isDecide());
    EXPECT_EQ(key.getLetter(), 'C') << "the first letter down";
    EXPECT_EQ(key.getFunctionKey(), pf::VK_F1 + 2);
    EXPECT_EQ(key.getDigit(), '4') << "the first digit down";

    hold({pf::VK_NUMPAD2, '7'});
    key.poll(true);
    EXPECT_EQ(key.getDigit(), '2') << "the keypad digit counts as its digit";

    // Changed keys: 'X' decides, the right button no longer cancels.
    key.reset();
    key.setDecideKeys('X', 0, 0, 0);
    key.setCancelKeys(pf::VK_ESCAPE, 0, 0, 0);
    hold({pf::VK_SPACE, pf::VK_RBUTTON});
    key.poll(true);
    EXPECT_FALSE(key.isDecide());
    EXPECT_FALSE(key.isCancel());
    hold({'X', pf::VK_ESCAPE});
    key.poll(true);
    EXPECT_TRUE(key.isDecide());
    EXPECT_TRUE(key.isCancel());

    // kPollingOff outranks both the direction set and the forced poll.
    key.reset(FCPelorinKey::kPollingOff | FCPelorinKey::kDirections);
    hold({pf::VK_UP});
    EXPECT_EQ(key.poll(true), 0);
    EXPECT_EQ(key.getDirection(), 0);
}

// A poll answers 1 while the keys differ from either of the two snapshots before it. After Right
// goes down, the first poll differs from both, the second from the older one, and the third from
// neither.
TEST_F(FCPelorinKeyTest, AChangeIsReportedTwiceThenNoMore) {
    FCPelorinKey key;
    EXPECT_EQ(key.poll(), 0) << "nothing down, nothing changed";
    hold({pf::VK_RIGHT});
    EXPECT_EQ(key.poll(), 1);
    EXPECT_EQ(key.poll(), 1) << "the older snapshot still differs";
    EXPECT_EQ(key.poll(), 0);
    // The direction stays available when poll() answers 0, which means unchanged rather than idle.
    EXPECT_EQ(key.getDirection(), 8);
    EXPECT_EQ(key.poll(true), 1) << "forced";
    pf::clearKeyStates();
    EXPECT_EQ(key.poll(), 1);
    EXPECT_EQ(key.getDirection(), 0);
}

class UxDemoTimerTest : public KeyTable {
protected:
    void SetUp() override {
        KeyTable::SetUp();
        // The clock must be in place before a test builds its timer, because the expected times
        // count from a start at 1000.
        pf::installFakeClock(1000);
    }
    void TearDown() override {
        pf::removeFakeClock();
        KeyTable::TearDown();
    }
};

TEST_F(UxDemoTimerTest, AnImmediateCheckAbortsADemo) {
    UxDemoTimer timer;
    EXPECT_EQ(timer.check(100, 100, true), 0) << "not a demo: the step waits";
    EXPECT_EQ(pf::timeGetTime(), 1100u);

    timer.setDemoFlags(UxDemoTimer::kDemoMode);
    try {
        timer.check(100, 100, true);
        FAIL() << "no abort";
    } catch (const AbortDemoException& abort) {
        EXPECT_STREQ(abort.getTitle(), "ulvex manager");
        EXPECT_STREQ(abort.getMessage(), "abort demo");
    }
    EXPECT_EQ(timer.getDemoFlags(), UxDemoTimer::kDemoMode) << "the timer is unchanged";
}

TEST_F(UxDemoTimerTest, ADeferredAbortIsRecordedAndLaterChecksAnswerOne) {
    UxDemoTimer timer;
    timer.setDemoFlags(UxDemoTimer::kDemoMode | UxDemoTimer::kDeferAbort);
    EXPECT_EQ(timer.check(100, 100, true), 0);
    EXPECT_TRUE(timer.isAborted());
    // Taken after the aborting check, so the comparison covers just the three calls below.
    const pf::DWORD before = pf::timeGetTime();
    EXPECT_EQ(timer.check(500, 500, false), 1);
    EXPECT_EQ(timer.checkWait(500, 500), 1);
    EXPECT_EQ(timer.checkWait(500), 1);
    EXPECT_EQ(pf::timeGetTime(), before) << "nothing waited";
}

TEST_F(UxDemoTimerTest, StepsWaitFromTheStartAndHeldKeysAbortPastTheLimit) {
    UxDemoTimer timer;
    pf::advanceFakeClock(30);
    // The clock stands at 1030, so the call waits the remaining 70 ms and not a full 100.
    EXPECT_EQ(timer.checkWait(100, 200), 1);
    EXPECT_EQ(pf::timeGetTime(), 1100u) << "waited until 100 ms from the start";
    EXPECT_EQ(timer.checkWait(100), 1);
    EXPECT_EQ(pf::timeGetTime(), 1100u) << "already past";

    // Brings the clock to 1300, which is 300 ms from the start and past the limit of 200 used from
    // here on.
    pf::advanceFakeClock(200);
    hold({pf::VK_SPACE});
    EXPECT_EQ(timer.checkWait(100, 200), 0) << "past the limit, not a demo";
    EXPECT_EQ(timer.check(100, 200, false), 0);

    timer.setDemoFlags(UxDemoTimer::kDemoMode | UxDemoTimer::kDeferAbort);
    pf::clearKeyStates();
    EXPECT_EQ(timer.check(100, 200, false), 0);
    EXPECT_FALSE(timer.isAborted()) << "nothing held";
    for (int key : {pf::VK_SPACE, pf::VK_ESCAPE, pf::VK_RETURN, pf::VK_RBUTTON, pf::VK_LBUTTON}) {
        // Setting the flags again has to drop the abort recorded for the previous key. Otherwise
        // checkWait() would answer 1 at once, as it does after a recorded abort, and not the 0
        // expected here.
        timer.setDemoFlags(UxDemoTimer::kDemoMode | UxDemoTimer::kDeferAbort);
        hold({key});
        EXPECT_EQ(timer.checkWait(100, 200), 0);
        EXPECT_TRUE(timer.isAborted()) << key;
    }
    // Without kDeferAbort the same held key ends in an exception instead of a recorded abort.
    timer.setDemoFlags(UxDemoTimer::kDemoMode);
    hold({pf::VK_RETURN});
    EXPECT_THROW(timer.check(100, 200, false), AbortDemoException);
}

}  // namespace
