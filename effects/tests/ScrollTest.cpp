// The scrolls ticked by hand on a fake clock: the frame-counted scroll's
// steps of a layer's source view and of a picture over the background
// surface, the scroll by elapsed time, the fading scroll's levels and
// bounce, and the timed scroll's steps, wrap, minimum interval and pause;
// then the scroll slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "effects/AsyncFadeScroll.h"
#include "effects/AsyncScroll.h"
#include "effects/AsyncTimeScroll.h"
#include "effects/TmAsyncScroll.h"
#include "effects/UxAsyncSubsystem.h"
#include "effects/tests/ScrollFixture.h"
#include "platform/testing/TempDrive.h"

namespace {

using effects::test::magickRgb;
using effects::test::surfaceRgb;
using Scrolls = effects::test::ScrollFixture;
using Point = std::pair<int, int>;

// Drives one scroll through several step and interval pairs, each on a fresh 200 pixel wide layer
// of which 40 × 40 is shown. The first step falls on the first tick and the later ones an interval
// apart: with 2 steps of 50 and an interval of 3, x is 50 on ticks 1 to 3 and 100 on tick 4, which
// also ends the scroll.
TEST_F(Scrolls, AScrollMovesTheSourceViewInStepsAndKeepsTheLayerInPlace) {
    const struct {
        const char* name;
        int steps;
        int interval;
        // The source x after each executed tick.
        std::vector<int> xs;
        int endsOn;
    } cases[] = {
        {"4 steps, interval 1", 4, 1, {25, 50, 75, 100, 100}, 4},
        {"2 steps, interval 3", 2, 3, {50, 50, 50, 100, 100}, 4},
        {"steps and interval of 0 count as 1", 0, 0, {100, 100}, 1},
    };
    for (const auto& c : cases) {
        makeScrollLayer(2, 200, 40, 10, 4, 40, 40, 0, 0);
        AsyncScroll scroll(scheduler_->view(), 2, 100, 0, c.steps, c.interval, nullptr, 0, 0, 0);
        run(scroll);
        EXPECT_EQ(scroll.getCmpValue(), 2);
        for (size_t tick = 1; tick <= c.xs.size(); ++tick) {
            const std::vector<FCRect> dirty = frame();
            EXPECT_EQ(source(2), Point(c.xs[tick - 1], 0)) << c.name << ", tick " << tick;
            EXPECT_EQ(scroll.isExec(), static_cast<int>(tick) < c.endsOn) << c.name << ", tick " << tick;
            const int interval = std::max(c.interval, 1);
            // Ticks count from 1, so an interval of 3 is due on ticks 1 and 4. The bound by endsOn
            // matters for the tick after the end, which must leave no dirty rectangle although the
            // remainder alone would call it due.
            const bool due = static_cast<int>(tick) <= c.endsOn && (tick - 1) % interval == 0;
            EXPECT_EQ(dirty, due ? std::vector<FCRect>{FCRect(10, 4, 50, 44)} : std::vector<FCRect>{})
                << c.name << ", tick " << tick;
        }
        EXPECT_EQ(screen(2), FCRect(10, 4, 50, 44)) << c.name << ": the layer stays where it is";
        // The scroll is a local of the loop body, so it has to leave the scheduler before it goes
        // out of scope.
        scheduler_->unregister(&scroll);
    }
    // A layer added later starts from its own source offset; indices
    // outside 0..223 add nothing.
    makeScrollLayer(2, 200, 40, 0, 0, 40, 40, 20, 0);
    makeScrollLayer(5, 200, 40, 0, 0, 40, 40, 0, 30);
    // The target is an absolute source offset, not a distance: from 20 to 60 in 2 steps gives 40
    // after one frame. Layer 5 shares the steps and interval given here and goes from y 30 to 10,
    // so it stands at 20 after the same frame.
    AsyncScroll both(scheduler_->view(), 2, 60, 0, 2, 1, nullptr, 0, 0, 0);
    both.addLayer(scheduler_->view(), 5, 0, 10, nullptr, 0, 0, 0);
    both.addLayer(scheduler_->view(), 224, 0, 0, nullptr, 0, 0, 0);
    EXPECT_EQ(both.numberOfLayers(), 2);
    run(both);
    // With layers 2 and 5 in one scroll the key is the larger index.
    EXPECT_EQ(both.getCmpValue(), 5);
    frame();
    EXPECT_EQ(source(2), Point(40, 0));
    EXPECT_EQ(source(5), Point(0, 20));
    scheduler_->unregister(&both);
}

// Scrolls a picture file instead of a layer and compares each frame of the background with
// ImageMagick's crop of the same file. The picture is random noise, so a window that is off by
// even one pixel shows up in the bytes.
TEST_F(Scrolls, APictureScrollShowsItsAreaOverTheWholeBackground) {
    pf::testing::TempDrive drive('S');
    const std::string picture = drive.hostPath("wide.png");
    ASSERT_EQ(std::system(("convert -size 200x90 xc: +noise Random -depth 8 'PNG24:" + picture + "' 2>/dev/null")
                              .c_str()),
              0);
    viewport_->createLayerBase(kWidth, kHeight);
    // The target (120, 0) comes before the steps and the start (0, 42) after the file name. Each
    // step therefore moves x by 120 / 3 = 40 and y by -42 / 3 = -14.
    AsyncScroll scroll(scheduler_->view(), AsyncScroll::kPicture, 120, 0, 3, 1, "S:\\wide.png", 0, 42, 0);
    run(scroll);
    EXPECT_EQ(scroll.getCmpValue(), -1);
    // (0, 42) to (120, 0) in 3 steps.
    const Point windows[] = {{40, 28}, {80, 14}, {120, 0}};
    for (const Point& w : windows) {
        EXPECT_EQ(frame(), std::vector<FCRect>{FCRect(0, 0, kWidth, kHeight)});
        const std::string expected = magickRgb("'" + picture + "' -crop " + std::to_string(kWidth) + "x" +
                                               std::to_string(kHeight) + "+" + std::to_string(w.first) + "+" +
                                               std::to_string(w.second) + " +repage");
        // magickRgb drops convert's error output, so a failed command or a crop reaching past the
        // picture is noticed only by its length.
        ASSERT_EQ(expected.size(), size_t{kWidth} * kHeight * 3);
        // Compared inside EXPECT_TRUE, so that a mismatch prints the window and not the raw pixel
        // bytes.
        EXPECT_TRUE(surfaceRgb(*viewport_->getBasePicture()) == expected) << w.first << ", " << w.second;
    }
    EXPECT_FALSE(scroll.isExec());
    scheduler_->unregister(&scroll);
}

// This scroll moves the layer's screen position, from (0, 10) to (100, 10). The first due frame
// only starts the time, and later ones place the layer by elapsed time, rounded down: 999 of 1000
// ms give 99. With interval 2 the even ticks are skipped, so the 600 ms passed by tick 2 show only
// on tick 3. Even a duration of 0 needs a second frame to arrive.
TEST_F(Scrolls, ATimeScrollStartsOnItsFirstDueFrameAndArrivesWhenTheTimeIsUp) {
    const struct {
        const char* name;
        pf::DWORD duration;
        int interval;
        // Before each tick the fake clock moves by the step; the x after it.
        std::vector<std::pair<pf::DWORD, int>> ticks;
        int endsOn;
    } cases[] = {
        {"1000 ms", 1000, 1, {{0, 0}, {250, 25}, {500, 75}, {249, 99}, {1, 100}, {500, 100}}, 5},
        {"interval 2", 1000, 2, {{0, 0}, {600, 0}, {0, 60}, {600, 60}, {0, 100}}, 5},
        {"0 ms", 0, 1, {{0, 0}, {0, 100}}, 2},
    };
    for (const auto& c : cases) {
        makeLayer(7, 0, 10, 16);
        AsyncTimeScroll scroll(scheduler_->view(), 7, 100, 10, c.duration, c.interval);
        run(scroll);
        EXPECT_EQ(scroll.getCmpValue(), 7);
        for (size_t tick = 1; tick <= c.ticks.size(); ++tick) {
            pf::advanceFakeClock(c.ticks[tick - 1].first);
            frame();
            EXPECT_EQ(position(7), Point(c.ticks[tick - 1].second, 10)) << c.name << ", tick " << tick;
            EXPECT_EQ(scroll.isExec(), static_cast<int>(tick) < c.endsOn) << c.name << ", tick " << tick;
        }
        scheduler_->unregister(&scroll);
    }
}

TEST_F(Scrolls, AFadeScrollRisesToItsMaximumAndFallsAfterStop) {
    makeScrollLayer(3, 100, 40, 0, 0, 40, 40, 0, 0);
    // The rise starts from the layer's current level, so it is set to 0 first.
    viewport_->setLayerAlpha(3, 0);
    AsyncFadeScroll fade(scheduler_->view(), 3, 8, 0, 0, 3, 1);
    run(fade);
    EXPECT_EQ(fade.getCmpValue(), 3);
    // Level k on tick 3k - 2, then held at 8.
    for (int tick = 1; tick <= 27; ++tick) {
        frame();
        // Integer division gives 1 for ticks 1 to 3, 2 from tick 4 and 8 from tick 22, where the
        // maximum holds it.
        const int expected = std::min((tick + 2) / 3, 8);
        ASSERT_EQ(level(3), expected) << "tick " << tick;
    }
    // The scheduler does not run, so stop only turns the fade round. Tick
    // 28 (frame 27) is the next fade frame of 3; from then on the frames
    // that are multiples of 2: 28, 30, ...
    fade.stop();
    std::vector<int> down;
    // The fade should end on tick 41. The limit of 44 keeps one that never ends from looping
    // forever, and its longer list then fails the comparison.
    for (int tick = 28; tick <= 44 && fade.isExec(); ++tick) {
        frame();
        down.push_back(level(3));
    }
    EXPECT_EQ(down, (std::vector<int>{7, 6, 6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0}));
    EXPECT_FALSE(fade.isExec());
    EXPECT_TRUE(frame().empty()) << "once finished it does nothing";
    scheduler_->unregister(&fade);
}

TEST_F(Scrolls, AFadeScrollBouncesItsSourceViewBetweenTheEdgesOfThePixels) {
    // 1280 pixels shown 800 wide: the source x turns at 0 and 480.
    makeScrollLayer(3, 1280, 40, 0, 0, 800, 40, 0, 0);
    AsyncFadeScroll fade(scheduler_->view(), 3, 16, 10, 0, 1, 1);
    run(fade);
    std::vector<int> xs;
    // A full round trip takes 96 ticks, 48 each way at 10 pixels a tick, so 150 ticks reach both
    // edges and turn at each of them.
    for (int tick = 0; tick < 150; ++tick) {
        frame();
        xs.push_back(source(3).first);
    }
    EXPECT_EQ(*std::min_element(xs.begin(), xs.end()), 0);
    EXPECT_EQ(*std::max_element(xs.begin(), xs.end()), 480);
    EXPECT_EQ(std::vector<int>(xs.begin(), xs.begin() + 3), (std::vector<int>{10, 20, 30}));
    // The first tick already moves, so entry i of the way out is 10 × (i + 1): entry 47 is 480 and
    // entry 95 is back at 0. The slices start one entry before each turn.
    EXPECT_EQ(std::vector<int>(xs.begin() + 46, xs.begin() + 50), (std::vector<int>{470, 480, 470, 460}));
    EXPECT_EQ(std::vector<int>(xs.begin() + 94, xs.begin() + 98), (std::vector<int>{10, 0, 10, 20}));
    EXPECT_EQ(source(3).second, 0);
    scheduler_->unregister(&fade);

    // A layer whose view starts elsewhere bounces from there; one without
    // pixels keeps its view.
    makeScrollLayer(4, 1280, 40, 0, 0, 800, 40, 475, 0);
    // From 475 a step of 10 would reach 485; it is cut to the edge at 480 and the next step goes
    // back to 470.
    AsyncFadeScroll from(scheduler_->view(), 4, 16, 10, 0, 1, 1);
    run(from);
    frame();
    EXPECT_EQ(source(4), Point(480, 0));
    frame();
    EXPECT_EQ(source(4), Point(470, 0));
    scheduler_->unregister(&from);
    AsyncFadeScroll empty(scheduler_->view(), 9, 16, 10, 10, 1, 1);
    run(empty);
    frame();
    EXPECT_EQ(source(9), Point(0, 0));
    scheduler_->unregister(&empty);
}

// One exec of a timed effect at the clock value, under the viewport lock.
void execScrollAt(FCLayerViewport* viewport, scobjLayerViewport* view, FCAsyncEffect& effect, pf::DWORD now) {
    FCLock hold(viewport->getViewportLock());
    effect.exec(view, now);
}

// The first exec only takes the starting time, and later ones move by dx for every 100 ms passed.
// An exec less than 80 ms after the last move does nothing, but its time still counts: at 1190 the
// 110 ms since 1080 are used, not the 80 since 1110, which gives 5. Offsets wrap by the view's
// width of 800 and keep their sign, so -801 becomes -1.
TEST_F(Scrolls, ATimedScrollStepsByElapsedTimeAndWrapsInTheViewSize) {
    const struct {
        const char* name;
        int sourceX;
        int dx;
        // The clock of each exec and the source x after it.
        std::vector<std::pair<pf::DWORD, int>> execs;
    } cases[] = {
        {"3 per 100 ms: 7 after 250 ms", 0, 3, {{1000, 0}, {1250, 7}, {1300, 7}, {1350, 10}}},
        {"the rest adds up", 0, 3, {{1000, 0}, {1080, 2}, {1110, 2}, {1190, 5}}},
        {"805 becomes 5", 795, 5, {{1000, 795}, {1200, 5}}},
        {"-800 becomes 0", -795, -5, {{1000, -795}, {1100, 0}}},
        {"-801 becomes -1", -795, -6, {{1000, -795}, {1100, -1}}},
    };
    for (const auto& c : cases) {
        makeScrollLayer(6, 800, 40, 0, 0, 40, 40, c.sourceX, 0);
        TmAsyncScroll scroll(scheduler_->view(), 6, c.dx, 0, 100);
        for (const auto& [now, x] : c.execs) {
            execScrollAt(viewport_, scheduler_->view(), scroll, now);
            EXPECT_EQ(source(6), Point(x, 0)) << c.name << " at " << now;
        }
        // exec is called directly here, without registering the scroll, so isExec stays false; a
        // non-zero wait means that the end event is not set.
        EXPECT_TRUE(scroll.isExec() == false && scroll.getEvent().wait(0) != 0) << "it never ends by itself";
    }
}

TEST_F(Scrolls, ATimedScrollKeepsItsMinimumIntervalAndDoesNotCatchUpAfterAPause) {
    makeScrollLayer(6, 800, 400, 0, 0, 40, 40, 0, 0);
    makeScrollLayer(8, 800, 400, 0, 0, 40, 40, 0, 0);
    TmAsyncScroll scroll(scheduler_->view(), 6, 10, 0, 100);
    scroll.prepare(scheduler_->view(), 8, 0, -10, 100);
    // A layer slot not in use (view 0 × 0) and an index beyond 223.
    scroll.prepare(scheduler_->view(), 11, 10, 10, 100);
    scroll.prepare(scheduler_->view(), 224, 10, 10, 100);
    scroll.prepare(scheduler_->view(), 12, 10, 10, 0);
    // Layers 6, 8, 11 and 12 count, so neither an unused slot nor a duration of 0 is turned away;
    // only index 224 is.
    EXPECT_EQ(scroll.numberOfLayers(), 4);
    scroll.setMaxLayer();
    EXPECT_EQ(scroll.getCmpValue(), 12);
    execScrollAt(viewport_, scheduler_->view(), scroll, 1000);
    // Cleared so that the check after the exec at 1070 sees only what that exec marks.
    viewport_->clearDirtyRects();
    execScrollAt(viewport_, scheduler_->view(), scroll, 1070);
    EXPECT_EQ(source(6), Point(0, 0)) << "70 ms is below the 80 ms minimum";
    EXPECT_TRUE(viewport_->getDirtyRects().empty());
    // Exactly 80 ms is enough: 10 × 80 / 100 = 8 pixels, and each layer keeps its own direction.
    execScrollAt(viewport_, scheduler_->view(), scroll, 1080);
    EXPECT_EQ(source(6), Point(8, 0));
    EXPECT_EQ(source(8), Point(0, -8));
    EXPECT_FALSE(viewport_->getDirtyRects().empty());
    scroll.prepareMinBlockTime(300);
    // 1300 is only 220 ms after the last move at 1080; 1380 is 300 ms after it and adds 30.
    execScrollAt(viewport_, scheduler_->view(), scroll, 1300);
    EXPECT_EQ(source(6), Point(8, 0));
    execScrollAt(viewport_, scheduler_->view(), scroll, 1380);
    EXPECT_EQ(source(6), Point(38, 0));

    // Paused at once: the time passes without a move and is not made up.
    scroll.speed(0, 0);
    // Both execs lie beyond the 300 ms minimum, so they run at speed 0 and carry the reference
    // time along to 5000.
    execScrollAt(viewport_, scheduler_->view(), scroll, 1700);
    execScrollAt(viewport_, scheduler_->view(), scroll, 5000);
    EXPECT_EQ(source(6), Point(38, 0));
    scroll.speed(100, 0);
    execScrollAt(viewport_, scheduler_->view(), scroll, 5300);
    EXPECT_EQ(source(6), Point(68, 0)) << "300 ms since the pause's last tick, not 3600";

    // Half speed, reached over 1000 ms from the next tick on.
    scroll.prepareMinBlockTime(80);
    scroll.speed(50, 1000);
    // This tick still moves at full speed, 100 pixels for 1000 ms, and starts the change. At 7300
    // the change is complete and the 1000 ms since then count wholly at 50 percent, which adds 50
    // and not an average of the two speeds.
    execScrollAt(viewport_, scheduler_->view(), scroll, 6300);
    EXPECT_EQ(scroll.speedPercent(), 100);
    execScrollAt(viewport_, scheduler_->view(), scroll, 7300);
    EXPECT_EQ(scroll.speedPercent(), 50);
    EXPECT_EQ(source(6), Point(68 + 100 + 50, 0));
}

TEST_F(Scrolls, TheScrollSlotsMakeRegisterAndExitTheirScrolls) {
    makeScrollLayer(6, 800, 40, 0, 0, 40, 40, 0, 0);
    // Looks the slot up anew on each call, because the calls below fill, replace and empty it.
    const auto scrollSlot = [&] {
        return scheduler_->tmSlot(UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kScroll, 0));
    };
    scheduler_->tmInitScroll(1, 6, 3, 0, 100);
    scheduler_->tmPrepareScroll(-1, 6, 3, 0, 100);
    EXPECT_EQ(scrollSlot(), nullptr) << "only index 0";
    scheduler_->tmPrepareScroll(0, 6, 3, 0, 100);
    auto* scroll = static_cast<TmAsyncScroll*>(scrollSlot());
    ASSERT_NE(scroll, nullptr) << "prepare on an empty slot makes the scroll";
    scheduler_->tmPrepareScroll(0, 7, 3, 0, 100);
    EXPECT_EQ(scroll->numberOfLayers(), 2);
    // Init and prepare only fill the slot; the scroll joins the scheduler's list with
    // tmExecScroll.
    EXPECT_EQ(scheduler_->getEffectCount(), 0);
    scheduler_->tmExecScroll(0);
    EXPECT_EQ(scheduler_->getEffectCount(), 1);
    EXPECT_TRUE(scroll->isExec());
    // A new init replaces a registered scroll, which leaves the list.
    scheduler_->tmInitScroll(0, 6, 3, 0, 100);
    EXPECT_EQ(scheduler_->getEffectCount(), 0);
    EXPECT_NE(scrollSlot(), nullptr);
    scheduler_->tmExecScroll(0);
    scheduler_->tmAllExitScroll();
    EXPECT_EQ(scrollSlot(), nullptr);
    EXPECT_EQ(scheduler_->getEffectCount(), 0);

    // The teardowns empty the slot too.
    scheduler_->tmInitScroll(0, 6, 3, 0, 100);
    scheduler_->tmExecScroll(0);
    scheduler_->exceptionTm();
    EXPECT_EQ(scrollSlot(), nullptr);
    EXPECT_EQ(scheduler_->getEffectCount(), 0);
    // Here the scroll is made but never executed, so exitTm has to empty a slot whose scroll is
    // not in the list.
    scheduler_->tmInitScroll(0, 6, 3, 0, 100);
    scheduler_->exitTm();
    EXPECT_EQ(scrollSlot(), nullptr);
}

}  // namespace
