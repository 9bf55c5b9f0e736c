// The frame-counted level effects ticked by hand: the fade's steps, delay,
// last step and untouched layers, the pulse's swing between its bounds,
// the one-tick transparency and its renewal, and the blink's tick counts.
#include <gtest/gtest.h>

#include <vector>

#include "effects/AsyncBlink.h"
#include "effects/AsyncFade.h"
#include "effects/AsyncPulseFade.h"
#include "effects/AsyncTransparency.h"
#include "effects/tests/FrameCountedFixture.h"

namespace {

using Levels = effects::test::FrameCountedFixture;

// With an interval of 2 the fade acts on ticks 1, 3, 5 and 7, so 4 steps end on tick 1 + 3 × 2 =
// 7. A delay of 5 lets five ticks pass first: the two steps fall on ticks 6 and 7.
TEST_F(Levels, AFadeStepsOnItsDueTicksAfterItsDelayAndEndsOnTheTarget) {
    // The layer's level after each executed tick, and the tick it ends on.
    const struct {
        const char* name;
        int from;
        int to;
        int steps;
        int interval;
        int delay;
        // Most lists run past the ending tick, which also checks that the level stays put once the
        // fade is over. In the 3-step case 16 - 16/3 is 10.67 and 16 - 32/3 is 5.33; the fractions
        // are dropped, giving 10 and 5.
        std::vector<int> levels;
        int endsOn;
    } cases[] = {
        {"4 steps every 2nd tick", 0, 16, 4, 2, 0, {4, 4, 8, 8, 12, 12, 16, 16, 16}, 7},
        {"16 down to 0 in 3 steps", 16, 0, 3, 1, 0, {10, 5, 0, 0}, 3},
        {"a delay of 5", 0, 16, 2, 1, 5, {0, 0, 0, 0, 0, 8, 16, 16}, 7},
        {"steps and interval of 0 count as 1", 0, 16, 0, 0, 0, {16, 16}, 1},
        {"negative ones too", 4, 12, -3, -1, 0, {12}, 1},
    };
    for (const auto& c : cases) {
        // The same index is made again for each case, which puts the layer back to the case's
        // starting level.
        makeLayer(3, 0, 0, c.from);
        AsyncFade fade(scheduler_->view(), 3, c.to, c.steps, c.interval);
        fade.setDelay(c.delay);
        run(fade);
        for (size_t tick = 1; tick <= c.levels.size(); ++tick) {
            frame();
            EXPECT_EQ(level(3), c.levels[tick - 1]) << c.name << ", tick " << tick;
            EXPECT_EQ(fade.isExec(), static_cast<int>(tick) < c.endsOn) << c.name << ", tick " << tick;
        }
        EXPECT_EQ(fade.getEvent().wait(0), 0u) << c.name << ": the end sets the event";
        // The scheduler was given the address of a local, so the fade has to be unregistered
        // before the loop body ends and destroys it.
        scheduler_->unregister(&fade);
    }
}

TEST_F(Levels, AFadeLeavesALayerAlreadyAtItsLevelUndrawn) {
    makeLayer(3, 0, 0, 0);
    // Layer 4 starts at the very level it is to fade to, so its steps change nothing and must
    // leave no dirty rectangle.
    makeLayer(4, 30, 30, 8);
    AsyncFade fade(scheduler_->view(), 3, 16, 2, 1);
    fade.addLayer(scheduler_->view(), 4, 8);
    fade.addLayer(scheduler_->view(), 224, 16);
    fade.addLayer(scheduler_->view(), -1, 16);
    EXPECT_EQ(fade.numberOfLayers(), 2) << "indices outside 0..223 are not added";
    run(fade);
    // The key is the highest layer taken; the refused 224 must not count towards it.
    EXPECT_EQ(fade.getCmpValue(), 4);
    for (int step = 1; step <= 2; ++step) {
        EXPECT_EQ(frame(), (std::vector<FCRect>{FCRect(0, 0, 8, 8)})) << "only layer 3 is redrawn, step " << step;
    }
    EXPECT_EQ(level(3), 16);
    EXPECT_EQ(level(4), 8);
    scheduler_->unregister(&fade);
}

TEST_F(Levels, APulseSwingsBetweenItsBoundsOnItsOwnTicksForEver) {
    // The bounds may come in either order, and the pulse first heads for the second one: 0 to 16
    // starts upwards, 16 to 0 downwards. A step beyond a bound is cut to it and turns the swing,
    // so 1 - 5 gives 0 and the next tick 5.
    const struct {
        const char* name;
        int start;
        int from;
        int to;
        int interval;
        int amount;
        // In the first case the layer already stands at 16, so tick 1 only meets the bound and
        // turns; the level first falls on tick 2. With an interval of 2 the changes fall on ticks
        // 1, 3 and 5.
        std::vector<int> levels;
    } cases[] = {
        {"up from the top", 16, 0, 16, 1, 5, {16, 11, 6, 1, 0, 5, 10, 15, 16, 11}},
        {"from above to starts down", 8, 16, 0, 1, 5, {3, 0, 5, 10, 15, 16, 11}},
        {"every 2nd tick", 4, 0, 16, 2, 3, {7, 7, 10, 10, 13}},
        {"an interval of 0 counts as 1", 4, 0, 16, 0, 3, {7, 10, 13}},
    };
    for (const auto& c : cases) {
        makeLayer(2, 0, 0, c.start);
        AsyncPulseFade pulse(scheduler_->view(), 2, c.from, c.to, c.interval, c.amount);
        run(pulse);
        for (size_t tick = 1; tick <= c.levels.size(); ++tick) {
            frame();
            EXPECT_EQ(level(2), c.levels[tick - 1]) << c.name << ", tick " << tick;
        }
        EXPECT_TRUE(pulse.isExec()) << c.name << ": it never ends";
        scheduler_->unregister(&pulse);
    }

    // Each record keeps its own count; the delay holds both back.
    makeLayer(2, 0, 0, 0);
    // Layer 5 gets an interval of 3 against layer 2's 1, with the same amount, so any difference
    // in their levels comes from the counts.
    makeLayer(5, 20, 0, 0);
    AsyncPulseFade pulse(scheduler_->view(), 2, 0, 16, 1, 4);
    pulse.addLayer(scheduler_->view(), 5, 0, 16, 3, 4);
    pulse.addLayer(scheduler_->view(), 300, 0, 16, 1, 4);
    EXPECT_EQ(pulse.numberOfLayers(), 2);
    pulse.setDelay(2);
    run(pulse);
    EXPECT_EQ(pulse.getCmpValue(), 5);
    // Rows are ticks, columns layers 2 and 5. The delay takes ticks 1 and 2. From tick 3 on layer
    // 2 gains 4 a tick, while layer 5 moves on ticks 3 and 6 only.
    const int expected[][2] = {{0, 0}, {0, 0}, {4, 4}, {8, 4}, {12, 4}, {16, 8}};
    for (const auto& levels : expected) {
        frame();
        EXPECT_EQ(level(2), levels[0]);
        EXPECT_EQ(level(5), levels[1]);
    }
    scheduler_->unregister(&pulse);
}

TEST_F(Levels, TransparencyLooksAtItsFirstLayerOnlyAndRunsAgainWhenRenewed) {
    makeLayer(4, 0, 0, 8);
    makeLayer(5, 20, 0, 16);
    {
        AsyncTransparency same(4, 8);
        run(same);
        EXPECT_TRUE(frame().empty()) << "already at the level: nothing is drawn";
        EXPECT_FALSE(same.isExec());
        scheduler_->unregister(&same);
    }
    {
        // The first place given is layer 4, at the level: layer 5 is left.
        AsyncTransparency first;
        // The level comes first, then four places for layers; -1 leaves a place empty and is
        // passed over when the first layer is looked for.
        first.set(8, -1, 4, 5, -1);
        run(first);
        // The key covers both layers, although the run below leaves layer 5 alone: it is fixed at
        // registration, before any level is compared.
        EXPECT_EQ(first.getCmpValue(), 5);
        frame();
        EXPECT_EQ(level(5), 16);
        EXPECT_FALSE(first.isExec());

        // Renewed while registered: one more run on the next tick.
        first.renew(5, 3);
        EXPECT_TRUE(first.isExec());
        // Renewing also resets the event, so a waiter blocks again until the extra run has ended.
        EXPECT_EQ(first.getEvent().wait(0), static_cast<pf::DWORD>(pf::WAIT_TIMEOUT));
        // Places 5, 4, 5: each place is applied.
        EXPECT_EQ(frame(), (std::vector<FCRect>{FCRect(20, 0, 28, 8), FCRect(0, 0, 8, 8), FCRect(20, 0, 28, 8)}));
        EXPECT_EQ(level(5), 3);
        EXPECT_EQ(level(4), 3) << "the other places are kept: 4 and 5 again";
        EXPECT_FALSE(first.isExec());
        EXPECT_EQ(first.getEvent().wait(0), 0u);
        scheduler_->unregister(&first);
    }
    {
        AsyncTransparency change(5, 8);
        run(change);
        frame();
        EXPECT_EQ(level(5), 8);
        EXPECT_FALSE(change.isExec());
        scheduler_->unregister(&change);
    }
    {
        // Without a layer there is nothing to compare, but the effect must still end, or someone
        // waiting for it would never return.
        AsyncTransparency none;
        run(none);
        EXPECT_TRUE(frame().empty()) << "no layer at all: it only ends";
        EXPECT_FALSE(none.isExec());
        EXPECT_EQ(none.getCmpValue(), -1);
        scheduler_->unregister(&none);
    }
}

TEST_F(Levels, ABlinkKeepsEachStateForItsTicksAtFiftyMillisecondsATick) {
    // Times are cut to whole 50 ms ticks with a minimum of one: 120 ms gives 2 ticks, 40 ms gives
    // 1, 150 ms gives 3.
    const struct {
        const char* name;
        bool startShown;
        unsigned long shownMs;
        unsigned long hiddenMs;
        // The state before tick 1 counts as already begun: shown for 2 ticks, the layer is hidden
        // on tick 2, comes back on tick 3 after its single hidden tick, and is hidden again on
        // tick 5.
        std::vector<bool> states;
    } cases[] = {
        {"120 ms shown, 40 ms hidden", true, 120, 40, {true, false, true, true, false, true, true}},
        {"from hidden", false, 120, 40, {true, true, false, true, true, false}},
        {"100 and 150 ms", true, 100, 150, {true, false, false, false, true, true, false}},
    };
    for (const auto& c : cases) {
        makeLayer(5, 0, 0, 16, c.startShown);
        AsyncBlink blink(scheduler_->view(), 5, c.shownMs, c.hiddenMs);
        run(blink);
        for (size_t tick = 1; tick <= c.states.size(); ++tick) {
            frame();
            EXPECT_EQ(shown(5), c.states[tick - 1]) << c.name << ", tick " << tick;
        }
        EXPECT_TRUE(blink.isExec());
        scheduler_->unregister(&blink);
    }

    // A toggle redraws the layer; a layer out of range is not taken.
    makeLayer(5, 0, 0, 16);
    // Zero for both times still means one tick each, so the first tick already hides the layer.
    AsyncBlink fast(scheduler_->view(), 5, 0, 0);
    AsyncBlink outside(scheduler_->view(), 224, 0, 0);
    run(fast);
    run(outside);
    EXPECT_EQ(outside.getCmpValue(), -1);
    // Only one rectangle appears although two blinks ran: the one for layer 224 took no layer and
    // draws nothing.
    EXPECT_EQ(frame(), (std::vector<FCRect>{FCRect(0, 0, 8, 8)}));
    EXPECT_FALSE(shown(5));
    scheduler_->unregister(&fast);
    scheduler_->unregister(&outside);
}

}  // namespace
