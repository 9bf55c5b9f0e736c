// Frames of an area stepped from outside: the backup restored under the
// first container with something to show, the containers drawn in order
// value, clipped to the area, and the end of a sequence or a child.
#include "animation/FCAnimationArea.h"

#include <gtest/gtest.h>

#include "animation/FCAnimationSequence.h"
#include "platform/kernel/Clock.h"
#include "surface/FCAnimationSurface.h"

namespace {

// Cells of 4 × 4: frame n is filled with index n + 1, its two right columns
// with index n + 5.
void makeStepCells(FCAnimationSurface& cells, int count) {
    for (int n = 0; n < count; ++n) {
        FCVSurface cell(4, 4, n + 1);
        const FCRect right(2, 0, 4, 4);
        cell.fill(n + 5, &right);
        cells.add(cell, FCAnimationSurfaceContainer::kOpaque);
    }
}

class FCAnimationAreaStep : public ::testing::Test {
protected:
    FCAnimationAreaStep() : target_(24, 16, 9) { makeStepCells(cells_, 3); }

    int pixel(int x, int y) const { return target_.getPixel(x, y); }
    // The cells and the sequence of the text in the default container at
    // (x, y) of the target.
    void placeDefault(FCAnimationArea& area, FCAnimationSequence& steps, const char* text, int x, int y) {
        steps.setSequence(text, 1);
        area.setPosition(x, y);
        area.relate(&cells_);
        area.relate(&steps);
        area.setTarget(&target_);
    }

    FCVSurface target_;
    FCAnimationSurface cells_;
};

TEST_F(FCAnimationAreaStep, FramesRestoreDrawAndEnd) {
    FCAnimationSequence steps;
    FCAnimationArea area;
    placeDefault(area, steps, "a.b", 4, 4);
    area.backup();

    struct Frame {
        int result;
        FCRect dirty;
        int at5, at7;  // pixels (5, 5) and (7, 5)
    };
    const Frame frames[] = {
        {1, FCRect(4, 4, 8, 8), 1, 5},  // a
        {1, FCRect(), 1, 5},            // an empty step: nothing restored or drawn
        {1, FCRect(4, 4, 8, 8), 2, 6},  // b over the restored backup
        {0, FCRect(4, 4, 8, 8), 2, 6},  // ended: restored, the last frame again
    };
    for (const Frame& f : frames) {
        const int row = static_cast<int>(&f - frames);
        FCRect dirty(0, 0, 1, 1);
        EXPECT_EQ(area.step(dirty), f.result) << row;
        EXPECT_EQ(dirty, f.dirty) << row;
        EXPECT_EQ(pixel(5, 5), f.at5) << row;
        EXPECT_EQ(pixel(7, 5), f.at7) << row;
        EXPECT_EQ(pixel(3, 5), 9) << row;
    }

    // The first frames without stepping the sequence.
    FCAnimationSequence held;
    FCAnimationArea still;
    placeDefault(still, held, "cb", 10, 4);
    FCRect dirty;
    EXPECT_EQ(still.advance(dirty, true), 1);
    EXPECT_EQ(pixel(10, 4), 1) << "frame 0 although c is pending";
    EXPECT_EQ(held.getPending(), 2);
}

TEST_F(FCAnimationAreaStep, ContainersDrawInOrderClippedAndEnabled) {
    FCAnimationSequence over, under, hidden, clipped;
    over.setSequence("c", 1);
    under.setSequence("a", 1);
    hidden.setSequence("b", 1);
    clipped.setSequence("b", 1);
    FCAnimationArea area;
    area.relateContainer("over", &cells_, &over, 2, 0, 0, 1);
    area.relateContainer("under", &cells_, &under, 1, 2, 0, 1);
    area.relateContainer("hidden", &cells_, &hidden, 0, 8, 0, 0);
    area.relateContainer("clipped", &cells_, &clipped, 0, -2, 8, 1);
    area.setRect(FCRect(4, 4, 16, 16));
    area.setTarget(&target_);

    FCRect dirty;
    EXPECT_EQ(area.step(dirty), 1);
    EXPECT_EQ(pixel(5, 5), 3) << "over: c, left columns";
    EXPECT_EQ(pixel(7, 5), 7) << "over is drawn after under (higher order value)";
    EXPECT_EQ(pixel(9, 5), 5) << "under's right columns beside";
    EXPECT_EQ(pixel(12, 5), 9) << "a disabled container draws nothing";
    EXPECT_EQ(hidden.getPending(), FCAnimationSequence::kEnded) << "but it steps";
    // The clipped cell lies two columns left of the area: its right half
    // shows at the area's left edge.
    EXPECT_EQ(pixel(4, 12), 6);
    EXPECT_EQ(pixel(5, 12), 6);
    EXPECT_EQ(pixel(6, 12), 9);
    EXPECT_EQ(pixel(3, 12), 9);
    EXPECT_EQ(dirty, FCRect(4, 4, 10, 16));
}

TEST_F(FCAnimationAreaStep, NothingToStepAndEndedChildren) {
    FCRect dirty;
    FCAnimationArea empty;
    empty.setTarget(&target_);
    EXPECT_EQ(empty.step(dirty), 0) << "no containers";
    FCAnimationArea noTarget;
    FCAnimationSequence steps;
    steps.setSequence("a", 1);
    noTarget.relateContainer("c", &cells_, &steps, 0, 0, 0, 1);
    EXPECT_EQ(noTarget.step(dirty), 0) << "no target";

    // A default container still without a sequence is passed over.
    FCAnimationArea half;
    half.relate(&cells_);
    half.setTarget(&target_);
    EXPECT_EQ(half.step(dirty), 1);
    EXPECT_TRUE(dirty.isEmpty());

    // A child whose sequence has ended ends its parent's frame.
    FCAnimationSequence once, parentSteps;
    once.setSequence("a", 1);
    parentSteps.setSequence("aa", 1);
    FCAnimationArea child, parent;
    child.relateContainer("c", &cells_, &once, 0, 0, 0, 1);
    child.setTarget(&target_);
    parent.relateContainer("p", &cells_, &parentSteps, 0, 0, 0, 1);
    parent.setTarget(&target_);
    parent.addChild(&child);
    EXPECT_EQ(parent.step(dirty), 1);
    EXPECT_EQ(parent.step(dirty), 0);
}

TEST_F(FCAnimationAreaStep, StopShowingFirstFramesOnlyAfterARun) {
    FCAnimationSequence steps;
    FCAnimationArea area;
    placeDefault(area, steps, "bc", 4, 4);

    area.stop(true);
    EXPECT_EQ(pixel(4, 4), 9) << "not running: nothing drawn";
    // A thread that draws nothing until it is stopped.
    area.start(
        false,
        [](LayerAnimationArea* self, void*) -> unsigned {
            while (!static_cast<FCAnimationArea*>(self)->isStopping()) pf::Sleep(1);
            return 0;
        },
        nullptr);
    ASSERT_TRUE(area.isRunning());
    area.stop(true);
    EXPECT_FALSE(area.isRunning());
    EXPECT_EQ(pixel(4, 4), 1) << "frame 0 shown";
    EXPECT_EQ(steps.getPending(), 1) << "the sequence was not stepped";
    FCRect changed;
    area.pollUpdate(changed);
    FCRect dirty;
    EXPECT_EQ(area.step(dirty), 1) << "stepping works again after the stop";
    EXPECT_EQ(pixel(4, 4), 2);
}

TEST_F(FCAnimationAreaStep, PausingShowsFirstFramesOnce) {
    FCAnimationSequence steps;
    FCAnimationArea area;
    placeDefault(area, steps, "bc", 4, 4);
    area.pause(true);
    EXPECT_TRUE(area.isPaused());
    EXPECT_EQ(pixel(4, 4), 1) << "frame 0 shown";
    target_.fill(9);
    area.pause(true);
    EXPECT_EQ(pixel(4, 4), 9) << "pausing twice draws once";
    FCRect dirty(0, 0, 1, 1);
    EXPECT_EQ(area.step(dirty), 1);
    EXPECT_TRUE(dirty.isEmpty());
    EXPECT_EQ(pixel(4, 4), 9) << "a paused area does not step";
    area.resume();
    EXPECT_EQ(area.step(dirty), 1);
    EXPECT_EQ(pixel(4, 4), 2) << "b, the sequence where it was";
}

TEST_F(FCAnimationAreaStep, SoundNoticesStartPauseAndStopTheThread) {
    FCAnimationSequence steps;
    FCAnimationArea area;
    placeDefault(area, steps, "b", 4, 4);
    steps.setSequence("bc", 0);  // loops: the area runs until stopped

    area.onSilent(0);
    EXPECT_FALSE(area.isPaused()) << "a stopped area is not paused by silence";
    area.onSound(1);
    ASSERT_TRUE(area.isRunning());
    ASSERT_NE(area.getBackup(), nullptr) << "started with a backup";
    area.onSilent(0);
    EXPECT_TRUE(area.isPaused());
    area.onSound(1);
    EXPECT_FALSE(area.isPaused());
    EXPECT_TRUE(area.isRunning());

    // An asynchronous stop, then a stop that waits for it and does not stop
    // again (which would step nothing, but with showFirst would redraw).
    area.onStop(true);
    area.stop(false);
    EXPECT_FALSE(area.isRunning());
    EXPECT_EQ(pixel(4, 4), 1) << "the stopper thread left the first frames";
    area.onStop(false);
    EXPECT_FALSE(area.isRunning());

    area.onSound(0);
    ASSERT_TRUE(area.isRunning());
    area.onStop(false);
    EXPECT_FALSE(area.isRunning());
    EXPECT_EQ(pixel(4, 4), 1);
}

}  // namespace
