// The effect base class (sort key, kind names, key tests, interpolation,
// waits outside a scheduler) and the three small effects that draw nothing:
// the counter, the update and the key check.
#include "effects/FCAsyncEffect.h"

#include <gtest/gtest.h>

#include "effects/AsyncCounter.h"
#include "effects/AsyncKeyCheck.h"
#include "effects/AsyncUpdate.h"
#include "effects/TmAsyncEffect.h"
#include "foundation/FCString.h"
#include "platform/kernel/Kernel.h"
#include "platform/windows/Keyboard.h"

namespace {

// The smallest concrete effect. Its who() of 48 is also the number that KindNamesComeFromTheTable
// pairs with "TmAsyncPrint", which is why a Plain reports that name.
class Plain : public FCAsyncEffect {
public:
    void exec(scobjLayerViewport*, pf::DWORD) override {}
    int who() const override { return 48; }
};

// Overrides exec alone, so the kind number 27 and the empty layer list tested below come from
// TmAsyncEffect itself.
class TimeBased : public TmAsyncEffect {
public:
    void exec(scobjLayerViewport*, pf::DWORD) override {}
};

class KeysUp : public ::testing::Test {
protected:
    // Runs even when an expectation failed halfway, so a key left down by one test does not answer
    // the next test's key checks.
    ~KeysUp() override { pf::clearKeyStates(); }
};

TEST(FCAsyncEffect, TheSortKeyKeepsTheMaximumUnlessForced) {
    Plain effect;
    EXPECT_EQ(effect.getCmpValue(), 0);
    effect.setCmpValue(5, false);
    effect.setCmpValue(-1, false);
    EXPECT_EQ(effect.getCmpValue(), 5);
    // Clearing acts like an unforced set to 0: it leaves 5 alone here, but lifts the forced -1
    // below to 0.
    effect.clearCmpValue();
    EXPECT_EQ(effect.getCmpValue(), 5);
    effect.setCmpValue(-1, true);
    EXPECT_EQ(effect.getCmpValue(), -1);
    effect.clearCmpValue();
    EXPECT_EQ(effect.getCmpValue(), 0);

    // This replaces the key instead of raising it, since the 0 held before would otherwise have
    // won over -1.
    effect.setMaxLayer();
    EXPECT_EQ(effect.getCmpValue(), -1) << "the base draws into no layer";
    // The -1 arguments fill unused places; of 3, 9 and 2 the largest becomes the key. Each
    // overload below gets a larger value than the one before (12, 20, 30), so a call that did
    // nothing would show.
    effect.setMaxCmpValue(3, -1, 9, -1, 2, -1, -1, -1);
    EXPECT_EQ(effect.getCmpValue(), 9);
    const int values[] = {4, 12, 7};
    effect.setMaxCmpValue(values, 3);
    EXPECT_EQ(effect.getCmpValue(), 12);
    FCNList<int> list;
    list.append(20);
    list.append(1);
    effect.setMaxCmpValue(&list);
    EXPECT_EQ(effect.getCmpValue(), 20);
    int held = 30;
    FCXList<int> pointers;
    // The list holds the address of the int, and the key is taken from the value behind it.
    pointers.append(&held, 0);
    effect.setMaxCmpValue(&pointers);
    EXPECT_EQ(effect.getCmpValue(), 30);

    Plain other;
    // 31 against the 30 held by effect: one apart, so both directions of the comparison are
    // decided by the smallest difference.
    other.setCmpValue(31, true);
    EXPECT_EQ(other > effect, 1);
    EXPECT_EQ(effect > other, 0);
    EXPECT_EQ(effect == effect, 1);
    EXPECT_EQ(effect == other, 0);
}

TEST(FCAsyncEffect, KindNamesComeFromTheTable) {
    // 55 is the last number here that has a name; 56 and -1 lie outside the table and must append
    // nothing rather than read past it.
    const struct {
        int kind;
        const char* appended;
    } cases[] = {{0, "AsyncEffect"}, {23, "AsyncKeyCheck"}, {27, "TmAsyncEffect"}, {48, "TmAsyncPrint"},
                 {55, "TmAsyncMusicControl"}, {56, ""}, {-1, ""}};
    for (const auto& c : cases) {
        // Starting from "x" tells appending apart from overwriting, also for the numbers that have
        // no name.
        FCString out("x");
        FCAsyncEffect::getName(out, c.kind);
        EXPECT_EQ(std::string(out.getText()), std::string("x") + c.appended) << c.kind;
    }
    FCString own;
    // This overload takes no number and gets it from the effect's own who().
    Plain().getName(own);
    EXPECT_STREQ(own.getText(), "TmAsyncPrint");
    TimeBased timeBased;
    EXPECT_EQ(timeBased.who(), 27);
    EXPECT_EQ(timeBased.numberOfLayers(), 0);
    int buffer[2] = {7, 8};
    EXPECT_EQ(timeBased.getLayers(buffer), buffer);
    EXPECT_EQ(buffer[0], 7) << "the base writes nothing";
    EXPECT_EQ(timeBased.getLayers(nullptr), nullptr);
}

TEST(FCAsyncEffect, EndStopsExecutingAndWaitsOutsideASchedulerDoNotBlock) {
    Plain effect;
    EXPECT_EQ(effect.wait(pf::INFINITE), 0u) << "never enabled: at once";
    effect.enableExec();
    EXPECT_TRUE(effect.isExec());
    // The effect is executing but no scheduler will end it, so a wait that honoured INFINITE would
    // hang the test here.
    EXPECT_EQ(effect.wait(pf::INFINITE), pf::WAIT_TIMEOUT) << "registered nowhere: nothing would end it";
    // exit only leaves a request behind; the effect still has to be ended, which end() does
    // directly in place of a scheduler.
    effect.exit();
    EXPECT_TRUE(effect.isRequestExit());
    effect.end();
    EXPECT_FALSE(effect.isValid());
    // A wait of 0 only polls, so this result means that end() had already set the event.
    EXPECT_EQ(effect.getEvent().wait(0), pf::WAIT_OBJECT_0);
    EXPECT_EQ(effect.wait(pf::INFINITE), 0u);
}

TEST(FCAsyncEffect, InterpolatesOnTheEasingCurves) {
    // The arguments are curve, from, to, start, end and now. In the third call 500 of 1000 ms have
    // passed, which gives 100 + 100 × 500 / 1000 = 150.
    EXPECT_EQ(FCAsyncEffect::calcInt(0, 100, 200, 1000, 2000, 2500), 200) << "past the end";
    // 500 - 1000 wraps to 4294966796 as an unsigned number, which is far beyond the duration of
    // 1000, so the end value comes back instead of the start value.
    EXPECT_EQ(FCAsyncEffect::calcInt(0, 100, 200, 1000, 2000, 500), 200) << "before the start, taken unsigned";
    EXPECT_EQ(FCAsyncEffect::calcInt(0, 100, 200, 1000, 2000, 1500), 150);
    // The short form starts from 0 and takes target, elapsed time and duration: -40 × 50 / 100 =
    // -20.
    EXPECT_EQ(FCAsyncEffect::calcInt(0, -40, 50, 100), -20);
    EXPECT_EQ(FCAsyncEffect::calc(0, 16, 25, 100), 4u);
    EXPECT_EQ(FCAsyncEffect::calc(1, 16, 100, 100), 16u) << "the end value at the duration";
    // The distance from INT32_MIN to INT32_MAX is 4294967295, which does not fit a signed 32-bit
    // integer; a calculation in int would overflow here.
    EXPECT_EQ(FCAsyncEffect::calcInt(0, INT32_MIN, INT32_MAX, 0, 10, 10), INT32_MAX) << "a full range";
}

TEST_F(KeysUp, KeyTestsReadTheAsynchronousKeyState) {
    // Control stands for a key that is down but belongs to neither group, so "some key is down" is
    // not enough for either test.
    const struct {
        int key;
        bool decide;
        bool cancel;
    } cases[] = {{pf::VK_LBUTTON, true, false}, {pf::VK_SPACE, true, false}, {pf::VK_RETURN, true, false},
                 {pf::VK_MBUTTON, true, false}, {pf::VK_ESCAPE, false, true}, {pf::VK_RBUTTON, false, true},
                 {pf::VK_CONTROL, false, false}};
    for (const auto& c : cases) {
        pf::setKeyState(c.key, true);
        EXPECT_EQ(FCAsyncEffect::checkDecideKey(), c.decide) << c.key;
        EXPECT_EQ(FCAsyncEffect::checkCancelKey(), c.cancel) << c.key;
        // Released before the next case, or a decide key would still answer while a cancel key is
        // being tested.
        pf::setKeyState(c.key, false);
    }
    pf::setKeyState(pf::VK_ESCAPE, true);
    EXPECT_TRUE(FCAsyncEffect::checkKey(pf::VK_ESCAPE, -1, -1, -1, -1, -1, -1, -1));
    EXPECT_FALSE(FCAsyncEffect::checkKey(pf::VK_SPACE, -1, -1, -1, -1, -1, -1, -1));
    // One match is enough, in whichever place: Space is up, but Escape in the last place is down.
    EXPECT_TRUE(FCAsyncEffect::checkKey(pf::VK_SPACE, -1, -1, -1, -1, -1, -1, pf::VK_ESCAPE));
}

TEST(AsyncCounter, ACountOfThreeEndsOnTheFourthFrame) {
    for (int count : {0, 1, 3}) {
        AsyncCounter counter(count);
        counter.enableExec();
        int frames = 0;
        // The limit of 10 lets the test fail instead of looping for ever if a counter never ends;
        // the longest case needs 4 frames.
        while (counter.isExec() && frames < 10) {
            counter.exec(nullptr, 0);
            ++frames;
        }
        EXPECT_EQ(frames, count + 1) << count;
        // With 3 the count goes 2, 1, 0, -1, and falling below 0 is what ends it, hence one frame
        // more than the count.
        EXPECT_EQ(counter.getCount(), -1);
        EXPECT_EQ(counter.who(), 1);
    }
}

TEST(AsyncUpdate, KeepsItsRectangleNormalisedAndEndsOnItsFirstFrame) {
    AsyncUpdate update(10, 20, 30, 40);
    EXPECT_EQ(update.getRect(), FCRect(10, 20, 40, 60));
    // The arguments are x, y, width and height. From x 40 a width of -30 reaches 10, and from y 60
    // a height of -40 reaches 20, so the edges are swapped into order.
    EXPECT_EQ(AsyncUpdate(40, 60, -30, -40).getRect(), FCRect(10, 20, 40, 60));
    update.enableExec();
    update.exec(nullptr, 0);
    EXPECT_FALSE(update.isExec());
    EXPECT_EQ(update.who(), 2);
}

TEST_F(KeysUp, AKeyCheckFollowsOrLatchesItsKeys) {
    // Slots 0 and 1 hold Space and Return, and -1 marks a slot without a key.
    const int keys[AsyncKeyCheck::kKeyCount] = {pf::VK_SPACE, pf::VK_RETURN, -1, -1, -1, -1, -1, -1, -1, -1};
    for (int latch : {0, 1}) {
        AsyncKeyCheck check(latch, keys);
        check.enableExec();
        pf::setKeyState(pf::VK_SPACE, true);
        check.exec(nullptr, 0);
        pf::setKeyState(pf::VK_SPACE, false);
        check.exec(nullptr, 0);
        // Without the latch the second frame overwrites the slot with "up"; with it the press seen
        // at the first frame stays until it is read.
        EXPECT_EQ(check.check(0), latch != 0) << "a key down at one frame, up at the next; latch " << latch;
        EXPECT_FALSE(check.check(0)) << "reading clears it";
        pf::setKeyState(pf::VK_RETURN, true);
        check.exec(nullptr, 0);
        EXPECT_FALSE(check.check(12));
        EXPECT_FALSE(check.check(2)) << "an empty slot never becomes set";
        // Asking for -1 succeeds if some slot is set and then clears them all, so slot 1 reads
        // false right after. The two failed reads before it left slot 1 set.
        EXPECT_TRUE(check.check(-1)) << "any slot";
        EXPECT_FALSE(check.check(1)) << "all cleared";
        pf::setKeyState(pf::VK_RETURN, false);
    }
    AsyncKeyCheck check(0, keys);
    check.stop();
    EXPECT_FALSE(check.isRequestExit()) << "not executing: nothing asked";
    check.enableExec();
    // Here the effect is executing, so the request is kept, and the next exec answers it.
    check.exit();
    check.exec(nullptr, 0);
    EXPECT_FALSE(check.isExec()) << "an exit request ends it at its next frame";
    EXPECT_EQ(check.who(), 23);
}

}  // namespace
