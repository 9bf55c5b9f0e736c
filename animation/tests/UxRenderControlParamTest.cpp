// A movie clip: its setters, its seeks through the player, the two end
// tests with their interval rules, moving it in time, and its dump.
#include "animation/UxRenderControlParam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "animation/MovieSeeking.h"

namespace {

constexpr std::int64_t kSecond = 10000000;

std::int64_t seconds(double s) { return static_cast<std::int64_t>(s * kSecond + (s < 0 ? -0.5 : 0.5)); }

// A player that records the seeks asked of it.
struct SeekRecorder : MovieSeeking {
    std::vector<std::int64_t> seeks;
    bool accept = true;
    std::int64_t current = 0;
    std::int64_t stop = 0;
    bool getPositions(std::int64_t& c, std::int64_t& s) override {
        c = current;
        s = stop;
        return true;
    }
    bool setPosition(std::int64_t position) override {
        seeks.push_back(position);
        return accept;
    }
};

TEST(UxRenderControlParam, SettersFillTheClipFromTextsAndValues) {
    UxRenderControlParam clip;
    EXPECT_EQ(clip.getStart(), -1);
    EXPECT_EQ(clip.getLastPos(), -1);
    EXPECT_FALSE(clip.isLooping());

    // Texts are minutes.seconds.milliseconds.microseconds; missing loop
    // times follow the range.
    clip.setRange("0.1.500", "1.2", nullptr, nullptr);
    EXPECT_EQ(clip.getStart(), seconds(1.5));
    EXPECT_EQ(clip.getEnd(), seconds(62));
    EXPECT_EQ(clip.getLoopStart(), seconds(1.5));
    EXPECT_EQ(clip.getLoopEnd(), seconds(62));
    EXPECT_EQ(clip.getLastPos(), seconds(1.5));
    // A missing start or end leaves its field alone; the loop follows anew.
    clip.setRange(nullptr, "0.3", "0.2", nullptr);
    EXPECT_EQ(clip.getStart(), seconds(1.5));
    EXPECT_EQ(clip.getEnd(), seconds(3));
    EXPECT_EQ(clip.getLoopStart(), seconds(2));
    EXPECT_EQ(clip.getLoopEnd(), seconds(3));
    const std::int64_t four = seconds(4);
    clip.setRange(&four, nullptr, nullptr, nullptr);
    EXPECT_EQ(clip.getStart(), four);
    EXPECT_EQ(clip.getLoopStart(), four);
    EXPECT_EQ(clip.getEnd(), seconds(3));
    EXPECT_EQ(clip.getLastPos(), four);
    EXPECT_FALSE(clip.isStill());
    clip.setRange(&four, &four, nullptr, nullptr);
    EXPECT_TRUE(clip.isStill());

    clip.setLoopCount(3);
    EXPECT_EQ(clip.getLoopWork(), 3);
    EXPECT_TRUE(clip.isLooping());
    clip.setLoopCount(-5);
    EXPECT_EQ(clip.getLoopWork(), 0);
    EXPECT_TRUE(clip.isLooping()) << "negative loops endlessly";

    clip.setFlags(0x2001);
    clip.setName("scene", 0xFFFFFFFF);
    EXPECT_EQ(clip.getName(), "scene");
    EXPECT_EQ(clip.getFlags(), 0xE001u) << "only the name bits are added";
    clip.setName(nullptr, 0);
    EXPECT_TRUE(clip.getName().isEmpty());
    EXPECT_EQ(clip.getFlags(), 0x2001u);

    clip.addConnectPoint("0.5", false);
    clip.addConnectPoint("0.2", false);
    clip.addConnectPoint("0.5", false);
    clip.addConnectPoint(nullptr, true);
    EXPECT_EQ(clip.getConnectPoints(), (std::set<std::int64_t>{seconds(2), seconds(5)}));
    clip.addConnectPoint("0.7", true);
    EXPECT_EQ(clip.getConnectPoints(), (std::set<std::int64_t>{seconds(7)}));

    // A copy carries everything; reset empties it all.
    UxRenderControlParam copy = clip;
    EXPECT_EQ(copy.getConnectPoints(), clip.getConnectPoints());
    EXPECT_EQ(copy.getLoopCount(), -5);
    clip.reset();
    EXPECT_EQ(clip.getStart(), -1);
    EXPECT_EQ(clip.getFlags(), 0u);
    EXPECT_TRUE(clip.getConnectPoints().empty());
    EXPECT_EQ(copy.getStart(), four);
}

TEST(UxRenderControlParam, SeeksGoThroughThePlayer) {
    SeekRecorder player;
    UxRenderControlParam clip;
    EXPECT_FALSE(clip.seekStart(&player)) << "an unset start cannot be sought";
    player.current = seconds(0);
    player.stop = seconds(9);
    clip.readPositions(&player);
    EXPECT_EQ(clip.getStart(), 0);
    EXPECT_EQ(clip.getEnd(), seconds(9));
    EXPECT_EQ(clip.getLoopEnd(), seconds(9));
    clip.readPositions(nullptr);

    const std::int64_t start = seconds(1), end = seconds(5), loopStart = seconds(2), loopEnd = seconds(4);
    clip.setRange(&start, &end, &loopStart, &loopEnd);
    EXPECT_FALSE(clip.seekTo(nullptr, &start));
    EXPECT_FALSE(clip.seekTo(&player, nullptr));
    EXPECT_TRUE(clip.seekStart(&player));
    EXPECT_FALSE(clip.loopBack(&player)) << "not looping";

    // Three passes, then the clip no longer loops; a failed seek still
    // counts its pass.
    clip.setLoopCount(3);
    EXPECT_TRUE(clip.loopBack(&player));
    player.accept = false;
    EXPECT_FALSE(clip.loopBack(&player));
    player.accept = true;
    EXPECT_TRUE(clip.loopBack(&player));
    EXPECT_FALSE(clip.isLooping());
    EXPECT_FALSE(clip.loopBack(&player));
    EXPECT_EQ(player.seeks, (std::vector<std::int64_t>{start, loopStart, loopStart, loopStart}));

    clip.setLoopCount(-1);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(clip.loopBack(&player));
    EXPECT_TRUE(clip.isLooping());
    EXPECT_EQ(clip.getLoopWork(), 0);
}

struct Step {
    double position;
    bool keepLast;
    int result;
    double lastAfter;
};

void runSteps(UxRenderControlParam& clip, const std::vector<Step>& steps, bool byFrames) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE("step " + std::to_string(i) + " at " + std::to_string(step.position));
        const int result = byFrames ? clip.checkFrame(step.position, 25.0, step.keepLast)
                                    : clip.checkPosition(seconds(step.position), step.keepLast);
        EXPECT_EQ(result, step.result);
        EXPECT_EQ(clip.getLastPos(), seconds(step.lastAfter));
    }
}

UxRenderControlParam clipWithPoints(double start, double end, double loopStart, double loopEnd,
                                    std::vector<double> points) {
    UxRenderControlParam clip;
    const std::int64_t s = seconds(start), e = seconds(end), ls = seconds(loopStart), le = seconds(loopEnd);
    clip.setRange(&s, &e, &ls, &le);
    for (double point : points) {
        const long ms = std::lround(point * 1000);
        const std::string text = "0." + std::to_string(ms / 1000) + "." + std::to_string(ms % 1000);
        clip.addConnectPoint(text.c_str(), false);
    }
    return clip;
}

TEST(UxRenderControlParam, PositionTestIncludesBothEndsOfThePassedInterval) {
    // 1 s to 5 s, loop 2 s to 4 s, a connection point at 3 s.
    UxRenderControlParam clip = clipWithPoints(1, 5, 2, 4, {3});
    runSteps(clip,
             {
                 {2.9, false, 0, 2.9},
                 {3.0, false, 2, 3.0},
                 {3.0, false, 2, 3.0},  // the point at the last position counts again
                 {3.5, false, 2, 3.5},  // [3.0, 3.5] still holds it
                 {3.7, true, 0, 3.5},   // keepLast: tested from 3.5, not kept
                 {4.0, false, 0, 4.0},  // not looping: the loop end is no end
                 {4.99, false, 0, 4.99},
                 {5.0, false, 1, 5.0},
                 {6.0, false, 1, 6.0},
             },
             false);

    // Looping, the loop end ends a pass; a point met on the way says so too.
    clip = clipWithPoints(1, 5, 2, 4, {3, 4});
    clip.setLoopCount(-1);
    runSteps(clip, {{3.9, false, 2, 3.9}, {4.0, false, 3, 4.0}}, false);

    // After a jump back: points from the last position to the clip's end
    // and from its start to the new position count; the ones between do not.
    struct JumpCase {
        double point;
        int forward;  // 1 s to 4.5 s
        int back;     // then back to 2.5 s
    };
    for (const JumpCase& c : std::vector<JumpCase>{
             {3, 2, 0}, {4.8, 0, 2}, {5, 0, 2}, {1.5, 2, 2}, {2.5, 2, 2}, {2.6, 2, 0}, {0.5, 0, 0}}) {
        SCOPED_TRACE(c.point);
        clip = clipWithPoints(1, 5, 2, 4, {c.point});
        EXPECT_EQ(clip.checkPosition(seconds(4.5), false), c.forward);
        EXPECT_EQ(clip.checkPosition(seconds(2.5), false), c.back);
    }
}

TEST(UxRenderControlParam, AnUnsetStartEndsEveryTestWithoutMoving) {
    UxRenderControlParam clip;
    clip.addConnectPoint("0.1", false);
    EXPECT_EQ(clip.checkPosition(seconds(1), false), 1);
    EXPECT_EQ(clip.checkFrame(1.0, 25, false), 1);
    EXPECT_EQ(clip.getLastPos(), -1);
}

TEST(UxRenderControlParam, FrameTestCountsWholeFrames) {
    // At 25 frames a second: the end 1.99 s lies in frame 49, so frame 49
    // (1.96 s) already reaches it; a connection point at 1.5 s is frame 37.
    UxRenderControlParam clip = clipWithPoints(1, 1.99, 1, 1.99, {1.5});
    runSteps(clip,
             {
                 {1.44, false, 0, 1.44},  // frame 36
                 {1.48, false, 2, 1.48},  // frame 37
                 {1.519, false, 2, 1.519},  // still frame 37: both bounds count
                 {1.52, false, 2, 1.52},  // from frame 37: it counts once more
                 {1.92, false, 0, 1.92},
                 {1.96, false, 1, 1.96},
             },
             true);

    // Looping: the loop end; after a jump back by frames as by positions.
    clip = clipWithPoints(0, 4, 1, 2, {0.5, 3});
    clip.setLoopCount(2);
    runSteps(clip,
             {
                 {0.4, false, 0, 0.4},
                 {0.5, false, 2, 0.5},
                 {1.9, false, 2, 1.9},
                 {1.95, false, 0, 1.95},
                 {2.0, false, 1, 2.0},
                 {1.0, false, 2, 1.0},  // back: 3 s lies between the last frame and the end
             },
             true);
    clip.setLoopCount(0);
    runSteps(clip, {{2.0, false, 0, 2.0}, {3.04, false, 2, 3.04}, {3.96, false, 0, 3.96}, {4.0, false, 1, 4.0}}, true);
}

TEST(UxRenderControlParam, ShiftedClipsTestTheSameWay) {
    const std::int64_t offset = seconds(60);
    UxRenderControlParam clip = clipWithPoints(1, 5, 2, 4, {1.5, 3, 4.8});
    clip.setLoopCount(-1);
    UxRenderControlParam moved = clip;
    moved.shiftTimes(offset);
    EXPECT_EQ(moved.getStart(), clip.getStart() + offset);
    EXPECT_EQ(moved.getLoopEnd(), clip.getLoopEnd() + offset);
    EXPECT_EQ(moved.getLastPos(), clip.getLastPos() + offset);
    EXPECT_EQ(*moved.getConnectPoints().rbegin(), seconds(64.8));
    for (double p : {2.0, 2.9, 3.0, 4.0, 2.2, 4.6, 1.2, 5.0}) {
        SCOPED_TRACE(p);
        EXPECT_EQ(moved.checkPosition(seconds(p) + offset, false), clip.checkPosition(seconds(p), false));
    }
    moved.shiftTimes(0);
    EXPECT_EQ(moved.getStart(), clip.getStart() + offset);

    // An unset start is no time and stays unset.
    UxRenderControlParam unset;
    unset.shiftTimes(offset);
    EXPECT_EQ(unset.getStart(), -1);
    EXPECT_EQ(unset.checkPosition(0, false), 1);
}

TEST(UxRenderControlParam, DumpAndTheRangeHelpers) {
    UxRenderControlParam clip = clipWithPoints(1, 5, 2, 4, {3, 1.5});
    clip.setLoopCount(2);
    clip.setName("intro", 0x4000);
    clip.setFlags(clip.getFlags() | 0x2A);
    FCString out("> ");
    clip.dump(out);
    EXPECT_STREQ(out.getText(),
                 "> start:10000000\nend:50000000\nloop start:20000000\nloop end:40000000\nloop count:2\n"
                 "connect ptr:15000000\nconnect ptr:30000000\nlc work:2\nfname:intro\nflags:0x0000402A");

    std::int64_t p = seconds(0.5);
    EXPECT_TRUE(clip.clampToRange(p));
    EXPECT_EQ(p, seconds(1));
    p = seconds(9);
    EXPECT_TRUE(clip.clampToRange(p));
    EXPECT_EQ(p, seconds(5));
    EXPECT_FALSE(clip.clampToRange(p));
    EXPECT_TRUE(clip.clampToLoop(p));
    EXPECT_EQ(p, seconds(4));
    p = seconds(1);
    EXPECT_TRUE(clip.clampToLoop(p));
    EXPECT_EQ(p, seconds(2));

    EXPECT_EQ(clip.positionRatio(seconds(2), 100), 25);
    EXPECT_EQ(clip.positionRatio(seconds(5), 1000000), 1000000);
    std::int64_t at = 7;
    clip.positionAt(at, 3, 4);
    EXPECT_EQ(at, seconds(4));
    clip.positionAt(at, 1, 0);
    EXPECT_EQ(at, seconds(4)) << "b = 0 leaves it";
    const std::int64_t one = seconds(1);
    clip.setRange(&one, &one, nullptr, nullptr);
    EXPECT_EQ(clip.positionRatio(seconds(3), 100), 0) << "an empty range";

    EXPECT_EQ(clip.countDownLoop(), 1);
    EXPECT_EQ(clip.countDownLoop(), 0);
    EXPECT_EQ(clip.countDownLoop(), 0);
}

}  // namespace
