// Fireflies through the scheduler's firefly slots on the fake clock: step
// times, the default cell order, start places on a wide view, fades, an
// empty area, the kinds that add nothing and the exits that release the
// layers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ParticleFixture.h"
#include "effects/TmAsyncFirefly.h"
#include "effects/TmAsyncFireflyObject.h"
#include "platform/kernel/Clock.h"
#include "platform/testing/TempDrive.h"
#include "viewport/FCLayerSurface.h"

namespace effects::test {
namespace {

constexpr int kFireflyCells = 4;
constexpr int kFireflyCell = 6;
// Cell k is filled with index kFireflyFirstIndex + k.
constexpr int kFireflyFirstIndex = 40;

class Fireflies : public ParticleFixture {
protected:
    Fireflies() : ParticleFixture('F') {
        pf::installFakeClock(2000);
        drive_.writeFile("cells.bmp", paletteBmp(kFireflyCells * kFireflyCell, kFireflyCell, [](int x, int) {
                             return kFireflyFirstIndex + x / kFireflyCell;
                         }));
        startWithoutRenderThread();
        tick();
    }
    ~Fireflies() override {
        scheduler_->tmAllExitFirefly();
        pf::removeFakeClock();
    }

    std::string cells() const { return drive_.root() + "cells.bmp"; }
    TmAsyncFirefly* firefly(int index) const {
        return static_cast<TmAsyncFirefly*>(
            scheduler_->tmSlot(UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kFirefly, index)));
    }
    // A firefly of kind 0 in slot 0: the default sequence, speed 2, at (x,
    // y), level 16.
    void prepare(int layer, pf::DWORD stepTime, int x, int y, pf::DWORD fadeIn, pf::DWORD fadeOut) {
        scheduler_->tmPrepareFireflyObject(0, 0, layer, 0, cells().c_str(), kFireflyCells, nullptr, stepTime, 2, x, y,
                                           16, fadeIn, fadeOut);
    }
    // The cell the layer shows (its top-left pixel).
    int cell(int layer) const {
        return static_cast<int>(viewport_->getLayer(layer)->getSurface().getPixel(0, 0) & 0xFF) - kFireflyFirstIndex;
    }
};

TEST_F(Fireflies, StepsComeEvery120MsAtMostAndPlayTheCellsInOrder) {
    prepare(5, TmAsyncFireflyObject::kDefaultStepTime, 20, 30, 0, 0);
    scheduler_->tmSetFireflyArea(0, -1000, -1000, 3000, 3000);
    ASSERT_EQ(firefly(0)->objectCount(), 1);
    EXPECT_EQ(firefly(0)->object(0)->sequence().getText(), FCString("ABCD"));
    scheduler_->tmExecFirefly(0);
    std::vector<pf::DWORD> steps;
    std::vector<int> shown;
    auto last = place(5);
    run(3000, 50, [&](pf::DWORD t) {
        const auto now = place(5);
        if (firefly(0)->object(0)->passTime() == t && t > 0) {
            steps.push_back(t);
            shown.push_back(cell(5));
            const int dx = std::abs(now.first - last.first);
            const int dy = std::abs(now.second - last.second);
            EXPECT_TRUE((dx == 2 || dx == 0) && (dy == 2 || dy == 0) && dx + dy > 0) << dx << "," << dy;
        } else {
            EXPECT_EQ(now, last) << "no move between steps, at " << t;
        }
        last = now;
    });
    // 50 ms frames: a step at the first frame 120 ms after the last.
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(steps[0], 150u);
    for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_EQ(steps[i] - steps[i - 1], 150u);
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i], (shown[i - 1] + 1) % kFireflyCells);
    EXPECT_EQ(level(5), 16) << "no fade: full level from the first step";
}

TEST_F(Fireflies, StartPlacesOnAnEightHundredPixelView) {
    onScenario([&] { scobjLayerViewport made("view.wide", 0, 0, 800, 600, 0, nullptr); });
    scobjLayerViewport wide("view.wide");
    ASSERT_NE(wide.getViewport(), nullptr);
    std::set<int> xs;
    for (int n = 0; n < 200; ++n) {
        TmAFO_Firefly object;
        object.create(&wide, 0, cells().c_str(), kFireflyCells, "ABCD", 120, 1, 3, TmAsyncFireflyObject::kUnset,
                      TmAsyncFireflyObject::kUnset, 16);
        EXPECT_GE(object.startX(), 100);
        EXPECT_LE(object.startX(), 699);
        EXPECT_EQ(object.startY(), 600 - 16);
        EXPECT_TRUE(object.direction() == 7 || object.direction() == 0 || object.direction() == 1);
        xs.insert(object.startX());
        object.destroy(&wide);
    }
    EXPECT_GT(xs.size(), 100u);
    EXPECT_FALSE(wide.getViewport()->isLayerInUse(3));
    onScenario([&] { wide.release(); });
}

TEST_F(Fireflies, FadeInRisesLinearlyOverItsStepsAndFadeOutFallsOnLeavingTheArea) {
    // Speed 2 up or diagonally up from y 40: the area's top at 20 is
    // crossed after some steps.
    prepare(5, 100, 30, 40, 500, 300);
    scheduler_->tmSetFireflyArea(0, 0, 20, 64, 48);
    scheduler_->tmExecFirefly(0);
    std::map<pf::DWORD, int> levels;
    std::map<pf::DWORD, int> states;
    run(3000, 50, [&](pf::DWORD t) {
        levels[t] = level(5);
        states[t] = firefly(0)->object(0)->state();
    });
    // Steps at 100 ms: appearing at 100, then level × (t − 100) / 500.
    EXPECT_EQ(levels.at(100), 0);
    EXPECT_EQ(states.at(100), TmAsyncFireflyObject::kFadingIn);
    EXPECT_EQ(levels.at(200), 3);
    EXPECT_EQ(levels.at(300), 6);
    EXPECT_EQ(levels.at(400), 9);
    EXPECT_EQ(levels.at(500), 12);
    EXPECT_EQ(levels.at(550), 12) << "no change between steps";
    EXPECT_EQ(levels.at(600), 16);
    EXPECT_EQ(states.at(600), TmAsyncFireflyObject::kFlying);
    // Leaving the area starts the fade-out, which ends with a new start.
    pf::DWORD leftAt = 0;
    for (const auto& [t, state] : states) {
        if (state == TmAsyncFireflyObject::kFadingOut) {
            leftAt = t;
            break;
        }
    }
    ASSERT_GT(leftAt, 600u);
    EXPECT_EQ(levels.at(leftAt), 16);
    EXPECT_EQ(levels.at(leftAt + 100), 16 - 16 * 100 / 300);
    EXPECT_EQ(levels.at(leftAt + 200), 16 - 16 * 200 / 300);
    EXPECT_EQ(levels.at(leftAt + 300), 0);
    EXPECT_EQ(states.at(leftAt + 300), TmAsyncFireflyObject::kAppearing);
}

TEST_F(Fireflies, AnEmptyAreaSendsEveryObjectBackToItsStartAtOnce) {
    prepare(5, 100, 30, 40, 0, 0);
    prepare(6, 100, 10, 20, 0, 0);
    scheduler_->tmExecFirefly(0);
    std::set<int> levelsOf5;
    run(2000, 50, [&](pf::DWORD t) {
        if (t < 100 || t % 100 != 0) return;
        levelsOf5.insert(level(5));
        // A step either shows it one step from its start or sends it back
        // there at level 0; it never flies further.
        const TmAsyncFireflyObject* object = firefly(0)->object(0);
        const auto [x, y] = place(5);
        if (level(5) == 0) {
            EXPECT_EQ(place(5), std::make_pair(object->startX(), object->startY())) << "at " << t;
        }
        EXPECT_GE(y, 38) << "at " << t;
        EXPECT_LE(std::abs(x - object->startX()), 2) << "at " << t;
        EXPECT_GE(place(6).second, 18);
    });
    EXPECT_EQ(levelsOf5, (std::set<int>{0, 16}));
}

TEST_F(Fireflies, OtherKindsAddNothingAndTheExitsReleaseEveryLayer) {
    scheduler_->tmPrepareFireflyObject(1, 1, 9, 0, cells().c_str(), kFireflyCells, nullptr, 120, 1, 0, 0, 16, 0, 0);
    ASSERT_NE(firefly(1), nullptr) << "the effect is made all the same";
    EXPECT_EQ(firefly(1)->objectCount(), 0);
    EXPECT_FALSE(viewport_->isLayerInUse(9));
    // Without objects it ends on its first frame.
    scheduler_->tmExecFirefly(1);
    tick();
    EXPECT_FALSE(firefly(1)->isExec());
    scheduler_->tmExitFirefly(1);
    EXPECT_EQ(firefly(1), nullptr);

    for (int layer : {5, 6, 7}) prepare(layer, 120, 10, 10, 0, 0);
    scheduler_->tmSetFireflyArea(0, 0, 0, 64, 48);
    EXPECT_EQ(firefly(0)->area(), FCRect(0, 0, 64, 48));
    scheduler_->tmExecFirefly(0);
    run(500, 50, [](pf::DWORD) {});
    for (int layer : {5, 6, 7}) EXPECT_TRUE(viewport_->isLayerInUse(layer));
    scheduler_->tmExitFirefly(0);
    for (int layer : {5, 6, 7}) EXPECT_FALSE(viewport_->isLayerInUse(layer)) << layer;
    EXPECT_EQ(firefly(0), nullptr);
    EXPECT_EQ(scheduler_->getEffectCount(), 0);

    // And the teardown after an exception.
    prepare(8, 120, 10, 10, 0, 0);
    scheduler_->tmExecFirefly(0);
    scheduler_->exceptionTm();
    EXPECT_FALSE(viewport_->isLayerInUse(8));
    EXPECT_EQ(firefly(0), nullptr);
    // Out of range: nothing.
    scheduler_->tmPrepareFireflyObject(2, 0, 9, 0, cells().c_str(), kFireflyCells, nullptr, 120, 1, 0, 0, 16, 0, 0);
    EXPECT_FALSE(viewport_->isLayerInUse(9));
}

}  // namespace
}  // namespace effects::test
