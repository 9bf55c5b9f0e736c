// An area animation on a layer's picture: its target, the back-up of the
// pixels under it, its thread of 20 ms steps and the polls of what changed.
#include "animation/FCAnimationArea.h"

#include <gtest/gtest.h>

#include <atomic>

#include "foundation/Diagnostic.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "platform/testing/ScopedAllocationFailure.h"
#include "surface/UxLayerSurface.h"

namespace {

struct Steps {
    std::atomic<int> count{0};
    int endAfter = 1000000;
    static unsigned step(LayerAnimationArea* area, void* argument) {
        auto* self = static_cast<Steps*>(argument);
        const int n = self->count.fetch_add(1) + 1;
        static_cast<FCAnimationArea*>(area)->markChanged(FCRect(n, 0, n + 1, 1));
        return n >= self->endAfter ? 1 : 0;
    }
};

TEST(FCAnimationArea, TakesOnlyAnEightBitTarget) {
    UxLayerSurface full, eight;
    full.create(UxLayerSurface::k32Bit, 8, 8, nullptr);
    eight.create(UxLayerSurface::k8Bit, 8, 8, nullptr);
    FCAnimationArea area;
    area.setTarget(&full);
    EXPECT_EQ(area.getTarget(), nullptr);
    FCRect changed(1, 1, 2, 2);
    EXPECT_EQ(area.pollUpdate(changed), 0) << "no target";
    EXPECT_TRUE(changed.isEmpty());
    Steps steps;
    area.start(false, Steps::step, &steps);
    EXPECT_FALSE(area.isRunning()) << "nothing starts without a target";

    area.setTarget(&eight);
    EXPECT_EQ(area.getTarget(), &eight);
    EXPECT_EQ(area.pollUpdate(changed), 0) << "an empty area";
}

TEST(FCAnimationArea, BacksUpThePixelsUnderIt) {
    UxLayerSurface eight;
    eight.create(UxLayerSurface::k8Bit, 16, 16, nullptr);
    eight.fill(7, nullptr, nullptr);
    FCAnimationArea area;
    area.setTarget(&eight);
    area.setRect(FCRect(12, 12, 20, 20));
    area.backup();
    ASSERT_NE(area.getBackup(), nullptr);
    EXPECT_EQ(area.getBackup()->getWidth(), 4) << "cut to the picture";
    EXPECT_EQ(area.getBackup()->getPixel(1, 1), 7u);

    std::string caption;
    {
        pf::testing::ScopedAllocationFailure fail(1);
        try {
            area.backup();
        } catch (const NotEnoughMemoryException& e) {
            caption = e.getTitle();
        }
    }
    EXPECT_EQ(caption, "FCAnimationArea - backup");
}

TEST(FCAnimationArea, StepsUntilItEndsOrIsStopped) {
    UxLayerSurface eight;
    eight.create(UxLayerSurface::k8Bit, 16, 16, nullptr);
    FCAnimationArea area;
    area.setTarget(&eight);
    area.setRect(FCRect(0, 0, 16, 16));
    Steps steps;
    steps.endAfter = 3;
    area.start(true, Steps::step, &steps);
    ASSERT_NE(area.getBackup(), nullptr) << "backed up first";
    for (int i = 0; i < 500 && !area.hasEnded(); ++i) pf::Sleep(10);
    ASSERT_TRUE(area.hasEnded());
    EXPECT_EQ(steps.count.load(), 3);
    FCRect changed;
    EXPECT_EQ(area.pollUpdate(changed), 0) << "an ended area reports its end";

    FCAnimationArea running;
    running.setTarget(&eight);
    running.setRect(FCRect(0, 0, 16, 16));
    Steps forever;
    running.start(false, Steps::step, &forever);
    while (forever.count.load() < 2) pf::Sleep(5);
    ASSERT_EQ(running.pollUpdate(changed), 1);
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.getTop(), 0);
    running.stop(false);
    EXPECT_TRUE(running.hasEnded());
    EXPECT_FALSE(running.isRunning());
}

}  // namespace
