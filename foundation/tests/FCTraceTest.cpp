/*
 * Checks the exact lines that tracers write to the debug output, as collected by a capture object.
 * A plain tracer adds one to a shared depth while it lives and writes at the level it got when it
 * was built, two blanks per level. Scopes therefore decide the indentation, and the depth has to
 * be back at 0 when a test ends or the next test's lines would shift.
 */
#include "foundation/FCTrace.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/testing/DebugCapture.h"

namespace {

using Lines = std::vector<std::string>;

TEST(FCTrace, NestedTracersIndentTwoSpacesPerLevel) {
    pf::testing::DebugCapture capture;
    {
        FCTrace one;
        one.trace(0, 0, "one");
        {
            // Writes nothing but still takes a level, so the tracer after it is at level 3 and
            // indents six blanks.
            FCTrace two;
            FCTrace three(0, "three");
            three.trace(0, 0, "three");
            EXPECT_EQ(FCTrace::getDepth(), 3);
        }
        one.trace(0, 0, "one again");
    }
    EXPECT_EQ(FCTrace::getDepth(), 0);
    EXPECT_EQ(capture.lines(), (Lines{"  one\n", "      three\n", "  one again\n"}));
}

TEST(FCTrace, LevelNineIndentsEighteenSpaces) {
    pf::testing::DebugCapture capture;
    std::vector<std::unique_ptr<FCTrace>> levels;
    // The pointers keep the tracers in place while the vector grows, so the depth counts nine
    // objects and no copies.
    for (int i = 0; i < 9; ++i) levels.push_back(std::make_unique<FCTrace>());
    EXPECT_EQ(levels.back()->getLevel(), 9);
    levels.back()->trace(0, 0, "deep");
    EXPECT_EQ(capture.lines(), (Lines{std::string(18, ' ') + "deep\n"}));
}

TEST(FCTrace, FormatFlagsChooseNameNumberAndIndentation) {
    pf::testing::DebugCapture capture;
    FCTrace named(0, "load");
    FCTrace unnamed(0, nullptr);
    struct Case {
        FCTrace* tracer;
        pf::DWORD flags;
        Lines expected;
    } cases[] = {
        {&named, FCTrace::kName | FCTrace::kNumber, {"  load42 text\n"}},
        {&named, FCTrace::kName, {"  load text\n"}},
        {&named, FCTrace::kNumber, {"  42 text\n"}},
        {&unnamed, FCTrace::kName, {"     text\n"}},  // level 2, no name, the blank
        {&named, FCTrace::kNoIndent | FCTrace::kNumber, {"42 text\n"}},
        {&named, 0, {"  text\n"}},
    };
    for (const Case& c : cases) {
        // A capture of its own for each row, so that the comparison sees one line only.
        pf::testing::DebugCapture one;
        c.tracer->trace(c.flags, 42, "text");
        EXPECT_EQ(one.lines(), c.expected) << "flags " << c.flags;
    }
    named.tracef(FCTrace::kNoIndent, 0, "%s=%d", "x", -7);
    EXPECT_EQ(capture.lines().back(), "x=-7\n");
}

TEST(FCTrace, OnceAndMutedTracersStaySilent) {
    pf::testing::DebugCapture capture;
    FCTrace once(FCTrace::kOnce | FCTrace::kFlat, nullptr);
    EXPECT_TRUE(once.isOnce());
    EXPECT_TRUE(once.isFlat());
    once.trace(0, 0, "first");
    // The first output muted the tracer, and tracef obeys the same mute as trace. Clearing the
    // mute lets it write again.
    once.trace(0, 0, "second");
    once.tracef(0, 0, "%s", "third");
    EXPECT_TRUE(once.isMuted());
    once.setMuted(false);
    once.trace(0, 0, "unmuted");
    FCTrace muted(FCTrace::kMuted | FCTrace::kFlat, nullptr);
    muted.trace(0, 0, "never");
    EXPECT_EQ(capture.lines(), (Lines{"first\n", "unmuted\n"}));
}

TEST(FCTrace, OneLineTracesWriteAtTheCurrentDepthAndLeaveItAlone) {
    pf::testing::DebugCapture capture;
    FCTrace::traceText("top");
    {
        FCTrace outer;
        FCTrace inner;
        FCTrace::traceText("inside");
        FCTrace::traceFormat("n=%u", 3u);
        EXPECT_EQ(FCTrace::getDepth(), 2);
        // Still four blanks: the one-line traces before it took no level.
        inner.trace(0, 0, "inner");
    }
    EXPECT_EQ(FCTrace::getDepth(), 0);
    EXPECT_EQ(capture.lines(), (Lines{"top\n", "    inside\n", "    n=3\n", "    inner\n"}));
}

}  // namespace
