// The frame-counted moves and quakes ticked by hand: the linear and braked
// steps of a move, the random walk inside its bounds and its repeatability,
// the quake's shakes and return home (also on an exit request, with the
// render thread running), and the picture quake's window over the
// background surface judged by ImageMagick's crop of the same file.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "effects/AsyncMove.h"
#include "effects/AsyncMove2.h"
#include "effects/AsyncQuake.h"
#include "effects/RsMove.h"
#include "effects/tests/FrameCountedFixture.h"
#include "effects/tests/ScrollFixture.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface24.h"

namespace {

using Moves = effects::test::FrameCountedFixture;
using Path = std::vector<std::pair<int, int>>;

// The plain move goes to distance × step / steps. The braked one does so too until its last four
// positions, which lie 8, 4, 2 and 0 pixels before the target: 92, 96, 98, 100.
TEST_F(Moves, AMoveStepsLinearlyAndBrakesOverItsLastThreeSteps) {
    const struct {
        const char* name;
        int toX;
        int steps;
        bool brake;
        // Over 5 pixels the linear part is 5 × step / 10 without the fraction: 0, 1, 1, 2, 2, 3.
        // Eight before the target would be -3, behind the start, and the position expected there
        // is 5; then 4 and 2 before it give 1 and 3. With only 4 steps the brake takes up the
        // whole move.
        std::vector<int> xs;
    } cases[] = {
        {"100 pixels braked", 100, 10, true, {10, 20, 30, 40, 50, 60, 92, 96, 98, 100}},
        {"100 pixels plain", 100, 10, false, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
        {"5 pixels braked", 5, 10, true, {0, 1, 1, 2, 2, 3, 5, 1, 3, 5}},
        {"back 100 pixels braked", -100, 4, true, {-92, -96, -98, -100}},
        {"steps of 0 count as 1", 100, 0, true, {100}},
    };
    for (const auto& c : cases) {
        makeLayer(6, 0, 20, 16);
        // The target's y of 20 is where the layer already stands, so x alone changes.
        AsyncMove move(scheduler_->view(), 6, c.toX, 20, c.steps, 1, c.brake);
        run(move);
        for (size_t step = 1; step <= c.xs.size(); ++step) {
            frame();
            EXPECT_EQ(position(6), std::make_pair(c.xs[step - 1], 20)) << c.name << ", step " << step;
            EXPECT_EQ(move.isExec(), step < c.xs.size()) << c.name << ", step " << step;
        }
        EXPECT_TRUE(frame().empty()) << c.name << ": it has ended";
        scheduler_->unregister(&move);
    }
}

TEST_F(Moves, AMoveTakesEveryIntervalthTickAndRedrawsOnlyWhatMoved) {
    makeLayer(6, 0, 0, 16);
    makeLayer(7, 40, 0, 16);
    // Ten pixels down in 2 steps with an interval of 3: the steps fall on ticks 1 and 4, at y 5
    // and y 10.
    AsyncMove move(scheduler_->view(), 6, 0, 10, 2, 3, false);
    move.addLayer(scheduler_->view(), 7, 40, 0, false);
    move.addLayer(scheduler_->view(), 224, 0, 0, false);
    EXPECT_EQ(move.numberOfLayers(), 2);
    run(move);
    EXPECT_EQ(move.getCmpValue(), 7);
    // Tick 1: half way; layer 7 is where it goes and is not touched.
    EXPECT_EQ(frame(), (std::vector<FCRect>{FCRect(0, 0, 8, 13)}));
    // Ticks 2 and 3 are not due and must leave the screen alone.
    EXPECT_TRUE(frame().empty());
    EXPECT_TRUE(frame().empty());
    EXPECT_EQ(frame(), (std::vector<FCRect>{FCRect(0, 5, 8, 18)}));
    EXPECT_EQ(position(6), std::make_pair(0, 10));
    EXPECT_FALSE(move.isExec());
    scheduler_->unregister(&move);
}

TEST_F(Moves, ARandomWalkStaysInsideItsBoundsAndRepeatsAtTheSameTickCount) {
    RsMove params;
    params.layer = 8;
    params.interval = 1;
    params.bounds = FCRect(0, 0, 800, 600);
    params.rangeX.set(-5, 5);
    params.rangeY.set(-5, 5);
    params.values.append(7);
    params.values.append(9);
    const auto runOne = [&] {
        // Starts 2 pixels from the left edge and 3 rows from the lowest one allowed. With up to 5
        // pixels a tick the walk is soon pressed against both, which the checks on smallestX and
        // largestY rely on. Making the layer again also gives each run the same start.
        makeLayer(8, 2, 597, 16);
        AsyncMove2 jitter(scheduler_->view(), params);
        // The walk carries the two values along from the parameters; they are only counted here.
        EXPECT_EQ(jitter.values().getCount(), 2);
        run(jitter);
        EXPECT_EQ(jitter.getCmpValue(), 8);
        Path path;
        for (int i = 0; i < 2000; ++i) {
            frame();
            path.push_back(position(8));
        }
        EXPECT_TRUE(jitter.isExec()) << "it never ends";
        scheduler_->unregister(&jitter);
        return path;
    };
    const Path first = runOne();
    int smallestX = 800;
    int largestY = 0;
    for (const auto& [x, y] : first) {
        ASSERT_GE(x, 0);
        ASSERT_LE(x, 799);
        ASSERT_GE(y, 0);
        ASSERT_LE(y, 599);
        smallestX = std::min(smallestX, x);
        largestY = std::max(largestY, y);
    }
    EXPECT_EQ(smallestX, 0) << "the walk met the left bound";
    EXPECT_EQ(largestY, 599) << "and the bottom one, which is exclusive";
    EXPECT_EQ(runOne(), first) << "the same tick count, the same path";
    // The path depends on the clock value at which the walk is set up, so moving the fake clock by
    // 16 ms is enough to change it.
    pf::advanceFakeClock(16);
    EXPECT_NE(runOne(), first) << "another tick count, another path";

    // Every 2nd tick, or to the origin.
    params.interval = 2;
    // This flag overrides the random step: from (30, 30) the layer lands on (0, 0) at once. The
    // interval of 2 does not hold it back, since the first tick is a due one.
    params.toOrigin = 1;
    makeLayer(8, 30, 30, 16);
    AsyncMove2 home(scheduler_->view(), params);
    run(home);
    frame();
    EXPECT_EQ(position(8), std::make_pair(0, 0));
    scheduler_->unregister(&home);
}

TEST_F(Moves, AQuakeShakesCountTimesAndComesHome) {
    makeLayer(4, 100, 50, 16);
    // 6 pixels across, 0 down, 3 shakes, one every 2nd tick. The sign flips with each shake: +6 on
    // tick 1, -6 on tick 3, +6 on tick 5, and tick 7 puts the layer back and ends the quake.
    AsyncQuake quake(scheduler_->view(), 4, 6, 0, 3, 2);
    run(quake);
    EXPECT_EQ(quake.getCmpValue(), 4);
    const Path expected = {{106, 50}, {106, 50}, {94, 50}, {94, 50}, {106, 50}, {106, 50}, {100, 50}, {100, 50}};
    for (size_t tick = 1; tick <= expected.size(); ++tick) {
        frame();
        EXPECT_EQ(position(4), expected[tick - 1]) << "tick " << tick;
        EXPECT_EQ(quake.isExec(), tick < 7) << "tick " << tick;
    }
    scheduler_->unregister(&quake);

    // An interval of 0 never acts, but an exit request still brings the
    // layers home (the scheduler does not run, so exit returns at once and
    // the next tick answers it).
    makeLayer(4, 100, 50, 16);
    AsyncQuake inert(scheduler_->view(), 4, 6, 6, -1, 0);
    run(inert);
    EXPECT_TRUE(frame().empty());
    // Moved by hand because this quake never shakes; otherwise the layer would be at home anyway
    // and the return could not be seen.
    viewport_->moveLayer(4, 90, 40, nullptr);
    inert.exit();
    // The request alone does not end the effect; the next tick does, after putting the layer back.
    EXPECT_TRUE(inert.isExec());
    frame();
    EXPECT_EQ(position(4), std::make_pair(100, 50));
    EXPECT_FALSE(inert.isExec());
    scheduler_->unregister(&inert);
}

TEST_F(Moves, AnEndlessQuakeShakesUntilExitReturnsWithTheLayerHome) {
    makeLayer(4, 100, 50, 16);
    AsyncQuake quake(scheduler_->view(), 4, 3, 2, -1, 1);
    // From here the scheduler's own thread runs the ticks, so positions are read through the
    // fixture's locked helper.
    scheduler_->start(20);
    run(quake);
    // The render thread moves the fake clock as it sleeps.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int seen = 0;
    std::pair<int, int> last = position(4);
    while (seen < 3 && std::chrono::steady_clock::now() < deadline) {
        const std::pair<int, int> now = position(4);
        // Counts changes between two looks 5 ms apart. Shakes in between may be missed, so the
        // number is a lower bound, which is all that the check for 3 needs.
        if (now != last) ++seen;
        last = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GE(seen, 3) << "it shakes back and forth";
    EXPECT_TRUE(quake.isExec());
    // With the scheduler running, exit waits until the render thread has answered the request, so
    // the two checks below need no wait of their own.
    quake.exit();
    EXPECT_FALSE(quake.isExec());
    EXPECT_EQ(position(4), std::make_pair(100, 50));
    scheduler_->unregister(&quake);
    scheduler_->stop();
}

TEST_F(Moves, APictureQuakeShowsItsWindowOverTheBackgroundPixelForPixel) {
    pf::testing::TempDrive drive('Q');
    const std::string picture = drive.hostPath("pic.png");
    // The 640 × 480 window starts at (10, 10) in a 660 × 500 picture, which leaves 10 pixels on
    // each side. Shakes of 6 and 4 stay inside: the furthest window ends at (656, 494).
    ASSERT_EQ(std::system(("convert -size 660x500 xc: +noise Random -depth 8 'PNG24:" + picture + "' 2>/dev/null")
                              .c_str()),
              0);
    viewport_->createLayerBase(640, 480);
    AsyncQuake quake(scheduler_->view(), "Q:\\pic.png", 0, FCRect(10, 10, 650, 490), 6, 4, 3, 2);
    run(quake);
    EXPECT_EQ(quake.getCmpValue(), -1);
    // The window's top-left after each tick (ticks 2, 4 and 6 draw nothing).
    const struct {
        int tick;
        int x;
        int y;
    } windows[] = {{1, 16, 14}, {3, 4, 6}, {7, 10, 10}};
    int tick = 0;
    for (const auto& w : windows) {
        std::vector<FCRect> dirty;
        // Ticks up to the one wanted and keeps only the last frame's rectangles. Tick 5, the third
        // shake, goes by unchecked on the way to 7.
        while (tick < w.tick) {
            dirty = frame();
            ++tick;
        }
        // The whole background, as far as the viewport's dirty set reaches.
        EXPECT_EQ(dirty, (std::vector<FCRect>{FCRect(0, 0, kWidth, kHeight)})) << "tick " << w.tick;
        const std::string expected = effects::test::magickRgb("'" + picture + "' -crop 640x480+" +
                                                              std::to_string(w.x) + "+" + std::to_string(w.y) +
                                                              " +repage");
        // Stops here if ImageMagick gave no full picture, before its output is taken as the
        // reference.
        ASSERT_EQ(expected.size(), 640u * 480u * 3u);
        // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of 921600
        // bytes.
        EXPECT_TRUE(effects::test::surfaceRgb(*viewport_->getBasePicture()) == expected) << "tick " << w.tick;
    }
    EXPECT_FALSE(quake.isExec());
    scheduler_->unregister(&quake);
}

}  // namespace
