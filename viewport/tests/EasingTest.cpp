/*
 * Checks the easing curves, the rounding, percent and multiple helpers and the media time
 * conversions against fixed expected values. Most tests walk a table of cases and print the
 * failing inputs, and they share no state. One test takes its expected values from a Python script
 * instead, so it needs python3 and the script in the test data folder. Media times count ten units
 * to the microsecond, which the expected numbers of the last test rest on.
 */
#include "viewport/Easing.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "viewport/MediaTime.h"
#include "platform/testing/CommandOutput.h"

namespace {

using platform::testing::commandOutput;

TEST(Easing, CurvesReachTheirValues) {
    struct Case {
        int type, value;
        std::uint32_t t, T;
        int expected;
    };
    // Halves round away from zero: 3 × 1/2 is 1.5 and gives 2, −3 gives −2. A time past T, or a T
    // of 0, gives the whole value, and the types 6 and −1, which no curve has, give 0.
    const Case cases[] = {
        {0, 100, 50, 100, 50},   {1, 100, 50, 100, 25},   {2, 100, 50, 100, 71},  {3, 100, 50, 100, 85},
        {4, 100, 50, 100, 75},   {4, 100, 100, 100, 100}, {5, 100, 50, 100, 64},  {0, 100, 33, 100, 33},
        {0, -100, 50, 100, -50}, {0, 3, 1, 2, 2},         {0, -3, 1, 2, -2},      {1, 100, 0, 100, 0},
        {3, 100, 99, 100, 100},  {0, 100, 200, 100, 100}, {5, 100, 101, 100, 100}, {0, 100, 0, 0, 100},
        {2, 0, 50, 100, 0},      {6, 100, 50, 100, 0},    {-1, 100, 50, 100, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(calcEasingInt(c.type, c.value, c.t, c.T), c.expected)
            << "type " << c.type << " value " << c.value << " t " << c.t << " T " << c.T;
    }
    EXPECT_EQ(calcEasingUnsigned(0, 200u, 25, 100), 50u);
}

TEST(Easing, TriadsMoveTogetherAndStayInTheirRange) {
    // The starting 7 must be overwritten: half-way from 10 to 20 and from 20 to 10 are both 15,
    // and equal ends stay at 5.
    UxTriad<int> triads[3] = {{7, 10, 20}, {7, 20, 10}, {7, 5, 5}};
    applyEasing(0, triads, 3, 5, 10);
    EXPECT_EQ(triads[0].current, 15);
    EXPECT_EQ(triads[1].current, 15);
    EXPECT_EQ(triads[2].current, 5);
    // Type 4 overshoots nothing: every value of a run lies between from and to.
    for (std::uint32_t t = 0; t <= 40; ++t) {
        UxTriad<int> one(0, -5, 1000);
        applyEasing(4, &one, 1, t, 40);
        EXPECT_GE(one.current, -5);
        EXPECT_LE(one.current, 1000);
    }
    // An unknown type and an empty count leave the triads as they were.
    UxTriad<int> kept(7, 0, 100);
    applyEasing(9, &kept, 1, 5, 10);
    applyEasing(0, &kept, 0, 5, 10);
    EXPECT_EQ(kept.current, 7);
}

TEST(Easing, StoppingCurvesMatchTheReferenceAroundTheBend) {
    // The script prints five numbers a line: type, value, t, T and the expected result. The times
    // are read as 64-bit values and narrowed only for the call.
    const std::string table = commandOutput("python3 '" TEST_DATA_DIR "/easing_reference.py'");
    std::istringstream lines(table);
    int type = 0;
    int value = 0;
    std::uint64_t t = 0;
    std::uint64_t T = 0;
    int expected = 0;
    int compared = 0;
    while (lines >> type >> value >> t >> T >> expected) {
        EXPECT_EQ(calcEasingInt(type, value, static_cast<std::uint32_t>(t), static_cast<std::uint32_t>(T)), expected)
            << "type " << type << " value " << value << " t " << t << " T " << T;
        ++compared;
    }
    // Without this count the test would pass when the script prints nothing, since the loop would
    // then compare nothing.
    EXPECT_GT(compared, 300);
}

TEST(Easing, Rounding) {
    struct Case {
        double x;
        int expected;
    };
    // 0.5 and 2.5 tell this rounding from rounding half to even, which would give 0 and 2.
    const Case cases[] = {{0.5, 1}, {-0.5, -1}, {1.49, 1}, {-1.5, -2}, {2.5, 3}, {0.0, 0}, {-0.49, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(roundHalfAway(c.x), c.expected) << c.x;
        EXPECT_EQ(roundHalfAwayF(static_cast<float>(c.x)), c.expected) << c.x;
    }
    EXPECT_EQ(lerpRounded(10, 10, 1, 0), 10);
    EXPECT_EQ(lerpRounded(0, 3, 1, 2), 2);
    EXPECT_EQ(lerpRounded(0, -3, 1, 2), -2);
}

TEST(Easing, PercentAndLeastCommonMultiple) {
    struct PercentCase {
        int a, b;
        bool invert;
        int applied, calculated;
    };
    // applyPercent (a, b, invert) and calcPercent (a, b, invert).
    const PercentCase percents[] = {
        {50, 3, false, 2, 1667},   {1, 3, false, 0, 33},     {2, 3, true, 3, 33},
        {49, 1, false, 0, 4900},   {30, 0, true, 0, 0},      {100, 100000000, false, 100000000, 0},
        {2, 3, false, 0, 67},   {40000, 60000, false, 24000000, 67},
    };
    // The inverted case 2, 3 takes the remaining 98 % of 3, 2.94, so 3, and the remaining share of
    // 2 in 3, so 33. A base of 0 gives 0 both ways. 40000 × 60000 is 2400000000, beyond a signed
    // 32-bit int, yet 40000 % of 60000 must come out as 24000000.
    for (const PercentCase& c : percents) {
        EXPECT_EQ(applyPercent(c.a, c.b, c.invert), c.applied) << c.a << " " << c.b;
        EXPECT_EQ(calcPercent(c.a, c.b, c.invert), c.calculated) << c.a << " " << c.b;
    }
    // value × 1000 beyond 32 bits still gives the right share.
    EXPECT_EQ(calcPercent(2000000000, 2000000000, false), 100);
    EXPECT_EQ(applyPercent(50, 2000000000, false), 1000000000);

    struct LcmCase {
        int a, b, expected;
    };
    // A zero or negative argument gives 0, and so does a multiple that does not fit an int: 65536
    // × 65537 is too large, while 46340 × 46341 = 2147441940 just fits.
    const LcmCase multiples[] = {{4, 6, 12}, {0, 6, 0},         {6, 0, 0},          {-4, 6, 0}, {7, 7, 7},
                                 {1, 9, 9},  {65536, 65537, 0}, {46340, 46341, 2147441940}, {30000, 45000, 90000}};
    for (const LcmCase& c : multiples) EXPECT_EQ(lcm(c.a, c.b), c.expected) << c.a << " " << c.b;
}

TEST(MediaTime, SplitComposeAndFrames) {
    int m = 0, s = 0, ms = 0, us = 0;
    // One minute is 600000000 units, 2 s are 20000000, 3 ms are 30000 and 4 µs are 40. A negative
    // time splits into parts that each carry the sign.
    splitMediaTime(620030040, m, s, ms, us);
    EXPECT_EQ((std::array<int, 4>{m, s, ms, us}), (std::array<int, 4>{1, 2, 3, 4}));
    splitMediaTime(-15000010, m, s, ms, us);
    EXPECT_EQ((std::array<int, 4>{m, s, ms, us}), (std::array<int, 4>{0, -1, -500, -1}));
    std::int64_t time = 0;
    composeMediaTime(1, 2, 3, 4, time);
    EXPECT_EQ(time, 620030040);
    composeMediaTime(600, 0, 0, 0, time);
    EXPECT_EQ(time, 360000000000LL);

    struct ParseCase {
        const char* text;
        int rate;
        std::int64_t expected;
    };
    // With a positive rate the third part counts frames, and one microsecond (10 units) is added:
    // 1 s and 15 frames at 30 are 15000000 + 10. With rate 0 or −1 the third and fourth parts are
    // milliseconds and microseconds.
    const ParseCase parses[] = {
        {"1.2.3.4", 0, 620030040},   {" 1 . 2\t. 3 .4 ", -1, 620030040}, {"0.1.15", 30, 15000010},
        {"2.0.0", 25, 1200000010},   {"0.0.1", 3, 3333340},             {"5", 0, 3000000000LL},
        {"0.0.0", 30, 10},
    };
    for (const ParseCase& c : parses) {
        std::int64_t parsed = -1;
        parseMediaTime(parsed, c.text, c.rate);
        EXPECT_EQ(parsed, c.expected) << c.text << " at " << c.rate;
    }
    std::int64_t untouched = 77;
    parseMediaTime(untouched, nullptr, 0);
    framesToMediaTime(untouched, 10, 0);
    EXPECT_EQ(untouched, 77);

    // Frames to time and back land on the same frame.
    struct FrameCase {
        int frames, rate;
        std::int64_t time;
    };
    // The added microsecond makes the way back work, because mediaTimeToFrames cuts off fractions.
    // One frame at 3 a second is 333333 µs, which alone would be 0.999999 frames and so 0; with
    // 333334 µs it is 1.
    const FrameCase frames[] = {{45, 30, 15000010}, {0, 30, 10}, {1799, 30, 599666670}, {1, 3, 3333340}};
    for (const FrameCase& c : frames) {
        std::int64_t t = 0;
        framesToMediaTime(t, c.frames, c.rate);
        EXPECT_EQ(t, c.time) << c.frames << " at " << c.rate;
        EXPECT_EQ(mediaTimeToFrames(t, c.rate), c.frames) << c.frames << " at " << c.rate;
    }
    int fm = 0, fs = 59, ff = 45, fu = 0;
    // The values are changed in place: 45 frames at 30 are 1.5 s, the whole second carries 59 s
    // into the next minute, and the frame field becomes the 500 ms.
    frameClockToTime(fm, fs, ff, fu, 30);
    EXPECT_EQ((std::array<int, 4>{fm, fs, ff, fu}), (std::array<int, 4>{1, 0, 500, 1}));
    EXPECT_EQ(mediaTimeToFrames(15000010, 29.97), 44);
    EXPECT_EQ(mediaTimeToFrames(15000010, 0), 0);
}

}  // namespace
