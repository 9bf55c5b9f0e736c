// The frame-counted fireflies, frame by frame: steps on every interval-th
// frame, additive layers and the sort key, fades in frames, the light's and
// the guide's start spans, the guide's loci, and the stop that releases
// every layer.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ParticleFixture.h"
#include "effects/AsyncFirefly.h"
#include "effects/AsyncFireflyObject.h"
#include "platform/testing/TempDrive.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"

namespace effects::test {
namespace {

// Width and height in pixels of one picture in the strip; the strip holds four side by side, so it
// is 24 × 6.
constexpr int kAfoCell = 6;

class FrameCountedFireflies : public ParticleFixture {
protected:
    FrameCountedFireflies() : ParticleFixture('G') {
        // Each cell gets its own palette entry: columns 0 to 5 give 60, columns 18 to 23 give 63.
        // The four cells match the count 4 and the order "ABCD" that the tests hand to create.
        drive_.writeFile("afo.bmp", paletteBmp(4 * kAfoCell, kAfoCell, [](int x, int) { return 60 + x / kAfoCell; }));
    }
    std::string cells() const { return drive_.root() + "afo.bmp"; }
    void frames(AsyncFirefly& effect, int count) {
        // The test thread runs exec itself, so it holds the viewport's lock over all the frames of
        // one call.
        FCLock hold(viewport_->getViewportLock());
        for (int i = 0; i < count; ++i) effect.exec(scheduler_->view(), 0);
    }
};

TEST_F(FrameCountedFireflies, ObjectsStepOnEveryIntervalthFrameAndFadeInFrames) {
    AsyncFirefly effect;
    auto* light = new AFO_Light();
    // Left equals right and top equals bottom, which takes the chance out of the start: it is (20,
    // 30), not a random point of the area.
    const FCRect range(20, 30, 20, 30);
    light->create(scheduler_->view(), FCRect(0, 0, 64, 48), 12, cells().c_str(), 4, "ABCD", 1, &range);
    light->setFade(4, -3);
    effect.append(light);
    effect.interval(2);
    effect.area(-100, -100, 300, 300);
    effect.setMaxLayer();
    EXPECT_EQ(effect.getCmpValue(), 12);
    EXPECT_TRUE(viewport_->getLayer(12)->getSurface().isAdditive()) << "always drawn additively";
    EXPECT_EQ(place(12), std::make_pair(20, 30)) << "a range of one point";
    effect.enableExec();
    std::vector<std::pair<int, int>> places;
    std::vector<int> levels;
    // One frame per round, sampled straight after it, so that an index into places and levels is a
    // frame number.
    for (int frame = 0; frame < 12; ++frame) {
        frames(effect, 1);
        places.push_back(place(12));
        levels.push_back(level(12));
    }
    for (int frame = 1; frame < 12; frame += 2) EXPECT_EQ(places[frame], places[frame - 1]) << "frame " << frame;
    // With interval 2 the light moves on even frames and rests on odd ones. Frame 0 has no earlier
    // place to compare with, so the check begins at 2.
    for (int frame = 2; frame < 12; frame += 2) EXPECT_NE(places[frame], places[frame - 1]) << "frame " << frame;
    // Appearing at frame 0, then 16 × frames / 4.
    EXPECT_EQ(levels[0], 0);
    // 16 × 2 / 4 = 8. The fade counts frames, not steps: only one step lies between frames 0 and
    // 2, which would give 4.
    EXPECT_EQ(levels[2], 8);
    EXPECT_EQ(levels[4], 16);
    EXPECT_EQ(light->state(), AsyncFireflyObject::kFlying);
    effect.stop(scheduler_->view());
    EXPECT_FALSE(viewport_->isLayerInUse(12));
    // Without objects it ends at once.
    AsyncFirefly empty;
    empty.enableExec();
    frames(empty, 1);
    EXPECT_FALSE(empty.isExec());
}

TEST_F(FrameCountedFireflies, StartsComeFromTheirSpans) {
    // The starts are random, so the spans are tried 40 times. Each round creates on the same
    // layers, 3 and 4, and has to give them back.
    for (int n = 0; n < 40; ++n) {
        AFO_Firefly firefly;
        firefly.create(scheduler_->view(), 3, cells().c_str(), 4, "ABCD", 2);
        // A 64-pixel view: 100 + random (−136) is 100.
        EXPECT_EQ(firefly.startX(), 100);
        EXPECT_EQ(firefly.startY(), kHeight - 1);
        EXPECT_EQ(firefly.level(), 16);
        firefly.destroy(scheduler_->view());

        AFO_Light light;
        // Without a range the start comes from the area: x between its left 10 and right 30, y
        // from its bottom.
        light.create(scheduler_->view(), FCRect(10, 5, 30, 40), 4, cells().c_str(), 4, "ABCD", 1, nullptr);
        EXPECT_GE(light.startX(), 10);
        EXPECT_LE(light.startX(), 30);
        EXPECT_EQ(light.startY(), 40 - kAfoCell / 2) << "the area's bottom less half the picture";
        // The guide below is created on layer 4 as well, so the light releases it first.
        light.destroy(scheduler_->view());

        AFO_Guide guide;
        const FCRect range(0, 0, 5, 5);
        // The area is empty here; the range alone bounds the guide's start.
        guide.create(scheduler_->view(), FCRect(), 4, cells().c_str(), 4, "ABCD", 0, 0, &range);
        EXPECT_GE(guide.level(), 2);
        EXPECT_LE(guide.level(), 8);
        EXPECT_LE(guide.startX(), 5);
        EXPECT_LE(guide.startY(), 5);
        guide.destroy(scheduler_->view());
    }
    EXPECT_FALSE(viewport_->isLayerInUse(3));
    EXPECT_FALSE(viewport_->isLayerInUse(4));
}

TEST_F(FrameCountedFireflies, AGuideWalksItsLocusAndStartsOverAfterTheClosingPair) {
    AsyncFirefly effect;
    auto* guide = new AFO_Guide();
    const FCRect range(10, 10, 10, 10);
    guide->create(scheduler_->view(), FCRect(), 14, cells().c_str(), 4, "ABCD", 0, 0, &range);
    // Moves relative to the last place, not positions. One lap adds up to (2, 1), so each lap
    // starts that much further on.
    const pf::POINT steps[] = {{3, 0}, {0, 2}, {-1, -1}};
    guide->setLocus(3, steps);
    guide->prepare(0);
    EXPECT_EQ(guide->locus(), 0);
    EXPECT_EQ(guide->stepIndex(), 0);
    effect.append(guide);
    effect.interval(1);
    effect.area(0, 0, 64, 48);
    effect.enableExec();
    std::vector<std::pair<int, int>> places;
    for (int frame = 0; frame < 7; ++frame) {
        frames(effect, 1);
        places.push_back(place(14));
    }
    // From (10, 10): +(3, 0) is (13, 10), +(0, 2) is (13, 12), +(-1, -1) is (12, 11). The fourth
    // frame takes the first move again from there, giving (15, 11), and the seventh opens the
    // third lap at (17, 12).
    EXPECT_EQ(places, (std::vector<std::pair<int, int>>{{13, 10}, {13, 12}, {12, 11}, {15, 11}, {15, 13}, {14, 12},
                                                         {17, 12}}));
    // No locus: only the jitter (none here), so it stays.
    AFO_Guide still;
    still.prepare(5);
    EXPECT_EQ(still.locus(), -1);
    effect.stop(scheduler_->view());
    EXPECT_FALSE(viewport_->isLayerInUse(14));
}

}  // namespace
}  // namespace effects::test
