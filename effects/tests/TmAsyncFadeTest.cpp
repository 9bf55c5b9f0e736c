// Layer fades through the scheduler's fade slots, frame by frame on the fake
// clock (a frame every 20 ms): levels per time for plain fades, delays and
// step sequences, the curves of the steps against a python3 reference,
// skipping, the exits' results, the cross-fade and the delay fade.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "SchedulerFixture.h"
#include "effects/TmAsyncDelayFade.h"
#include "effects/TmAsyncEffect.h"
#include "effects/TmAsyncFade.h"
#include "platform/kernel/Clock.h"
#include "viewport/FCLayerSurface.h"

namespace effects::test {
namespace {

constexpr pf::DWORD kFrame = 20;

class Fading : public SchedulerFixture {
protected:
    Fading() {
        pf::installFakeClock(1000);
        for (int layer : {2, 3, 5}) {
            viewport_->createLayer(layer, 8, 8, 0, 0, 8, 8, 8 * layer, 0, 8, 8, 0, 0, -2, 16, -1, 0);
        }
        startWithoutRenderThread();
        tick();
    }
    ~Fading() override {
        scheduler_->tmAllExitFade();
        scheduler_->tmAllExitDelayFade();
        pf::removeFakeClock();
    }

    int level(int layer) const { return viewport_->getLayer(layer)->getLevel(); }
    void frame() {
        pf::advanceFakeClock(kFrame);
        tick();
    }
    FCAsyncEffect* fade(int index) const {
        return scheduler_->tmSlot(UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kFade, index));
    }
    // Frames from the fade's first (t = 0) until it ends or until is
    // reached; the level of the layer at each frame, by time.
    std::map<pf::DWORD, int> run(int index, int layer, pf::DWORD until, pf::DWORD* endedAt,
                                 const std::function<void(pf::DWORD)>& before = nullptr) {
        std::map<pf::DWORD, int> levels;
        *endedAt = pf::INFINITE;
        for (pf::DWORD t = 0; t <= until; t += kFrame) {
            if (before) before(t);
            if (t == 0) {
                tick();
            } else {
                frame();
            }
            levels[t] = level(layer);
            if (!fade(index)->isExec()) {
                *endedAt = t;
                break;
            }
        }
        return levels;
    }
};

TEST_F(Fading, LevelsPerTimeOfPlainFadesDelaysAndStepSequences) {
    using Steps = std::vector<TmAsyncFadeSeq>;
    const Steps holdAndBack = {{8, 500, 0, 0}, {-1, 500, 0, 0}, {0, 500, 0, 0}};
    Steps ending = holdAndBack;
    ending.push_back({TmAsyncFadeSeq::kEndLevel, 0, 0, 0});
    const struct {
        const char* name;
        pf::DWORD delay;
        Steps steps;
        bool skipping;
        std::vector<std::pair<pf::DWORD, int>> levels;
        pf::DWORD endedAt;
    } cases[] = {
        // (16 × 1000 − 16 t) / 1000: 8 at 500, 0 from 940 on.
        {"16 to 0 over 1000 ms", 0, {}, false, {{0, 16}, {500, 8}, {920, 1}, {940, 0}}, 940},
        // The level is 12 when the delay is over (set at 200 ms).
        {"delay 300", 300, {}, false, {{0, 16}, {280, 12}, {300, 12}, {800, 6}, {1200, 1}, {1220, 0}}, 1220},
        // Each step starts on the frame after the last one's end.
        {"steps, repeating", 0, holdAndBack, false,
         {{260, 12}, {500, 8}, {1020, 8}, {1300, 4}, {1540, 0}, {1820, 4}, {2060, 8}}, pf::INFINITE},
        {"steps ending in -3", 0, ending, false, {{260, 12}, {500, 8}, {1020, 8}, {1300, 4}, {1540, 0}}, 1560},
        {"skipping: duration 0", 0, {}, true, {{0, 0}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        viewport_->setLayerAlpha(3, 16);
        system_.skipping = c.skipping;
        TmAsyncFadeData* entry = scheduler_->tmInitFade(0, 1000, 3, 0, c.delay);
        system_.skipping = false;
        ASSERT_NE(entry, nullptr);
        for (const TmAsyncFadeSeq& step : c.steps) entry->appendSeq(step.level, static_cast<int>(step.time), step.curve);
        scheduler_->tmExecFade(0, true);
        pf::DWORD endedAt = 0;
        const auto levels = run(0, 3, 2100, &endedAt, [&](pf::DWORD t) {
            if (t == 200 && c.delay > 0) viewport_->setLayerAlpha(3, 12);
        });
        for (const auto& [t, expected] : c.levels) {
            ASSERT_EQ(levels.count(t), 1u) << t;
            EXPECT_EQ(levels.at(t), expected) << "at " << t << " ms";
        }
        EXPECT_EQ(endedAt, c.endedAt);
        if (c.steps.empty() && !c.skipping) {
            // Every frame of a plain fade on the straight line.
            const pf::DWORD d = c.delay;
            const int from = d > 0 ? 12 : 16;
            for (const auto& [t, seen] : levels) {
                if (t < d) continue;
                EXPECT_EQ(seen, (from * 1000 - from * static_cast<int>(t - d)) / 1000) << t;
            }
        }
        EXPECT_EQ(scheduler_->tmExitFade(0, false, false), 2);
    }
}

TEST_F(Fading, StepCurvesMatchThePythonReference) {
    std::istringstream table(commandOutput("python3 '" TEST_DATA_DIR "/fade_curve_reference.py'"));
    std::map<std::pair<int, int>, std::map<pf::DWORD, int>> expected;
    int curve = 0, from = 0, to = 0, levelAt = 0;
    pf::DWORD t = 0;
    while (table >> curve >> from >> to >> t >> levelAt) expected[{curve, from}][t] = levelAt;
    ASSERT_EQ(expected.size(), 12u);
    for (const auto& [key, levels] : expected) {
        const auto [c, start] = key;
        SCOPED_TRACE(testing::Message() << "curve " << c << " from " << start);
        viewport_->setLayerAlpha(3, start);
        TmAsyncFadeData* entry = scheduler_->tmInitFade(0, 0, 3, 0, 0);
        entry->appendSeq(start == 16 ? 0 : 16, 1000, c);
        entry->appendSeq(TmAsyncFadeSeq::kEndLevel, 0, 0);
        scheduler_->tmExecFade(0, true);
        pf::DWORD endedAt = 0;
        const auto seen = run(0, 3, 1100, &endedAt);
        for (const auto& [at, want] : levels) EXPECT_EQ(seen.at(at), want) << "at " << at << " ms";
        EXPECT_EQ(endedAt, 1020u);
        scheduler_->tmExitFade(0, false, false);
    }
}

TEST_F(Fading, ExitsReportSkippedRunOutAndAbandoned) {
    // Not running: the wait is cut short as by a skip, and the layers jump
    // to their targets.
    viewport_->setLayerAlpha(3, 16);
    viewport_->setLayerAlpha(2, 0);
    scheduler_->tmInitFade(0, 1000, 3, 0, 0);
    scheduler_->tmPrepareFade(0, 1000, 2, 10, 500);
    scheduler_->tmExecFade(0, true);
    tick();
    frame();
    EXPECT_EQ(scheduler_->tmExitFade(0, true, false), 1);
    EXPECT_EQ(level(3), 0);
    EXPECT_EQ(level(2), 10);
    EXPECT_EQ(fade(0), nullptr);

    // Run out by itself: 0, levels as the fade left them.
    viewport_->setLayerAlpha(3, 16);
    scheduler_->tmInitFade(4, 100, 3, 4, 0);
    scheduler_->tmExecFade(4, true);
    pf::DWORD endedAt = 0;
    run(4, 3, 500, &endedAt);
    EXPECT_EQ(endedAt, 100u);
    EXPECT_EQ(scheduler_->tmExitFade(4, true, false), 0);
    EXPECT_EQ(level(3), 4);

    // Abandoned halfway: 2, the level where it stood.
    viewport_->setLayerAlpha(3, 16);
    scheduler_->tmInitFade(10, 1000, 3, 0, 0);
    scheduler_->tmExecFade(10, true);
    run(10, 3, 500, &endedAt);
    EXPECT_EQ(scheduler_->tmExitFade(10, false, false), 2);
    EXPECT_EQ(level(3), 8);

    // Bad indexes, empty slots, layers outside the viewport.
    EXPECT_EQ(scheduler_->tmExitFade(11, true, false), -1);
    EXPECT_EQ(scheduler_->tmExitFade(-1, true, true), -1);
    EXPECT_EQ(scheduler_->tmExitFade(0, true, false), -1);
    EXPECT_EQ(scheduler_->tmInitFade(11, 0, 3, 0, 0), nullptr);
    EXPECT_EQ(scheduler_->tmPrepareFade(11, 0, 3, 0, 0), nullptr);
    EXPECT_EQ(scheduler_->tmInitFade(1, 0, 224, 0, 0), nullptr);
    EXPECT_EQ(scheduler_->tmPrepareFade(1, 0, -1, 0, 0), nullptr);
    ASSERT_NE(fade(1), nullptr);
    EXPECT_EQ(static_cast<TmAsyncFade*>(fade(1))->getEntryCount(), 0);
    scheduler_->tmExecFade(1, true);
    tick();
    EXPECT_FALSE(fade(1)->isExec()) << "a fade without entries ends at once";
}

TEST_F(Fading, ACrossFadeMovesBothLayersTogetherAndSortsByTheHigher) {
    viewport_->setLayerAlpha(3, 0);
    viewport_->setLayerAlpha(2, 16);
    // The shorthands wait; the scheduler does not run, so they return at
    // once with the fade cut short: both layers at their targets.
    scheduler_->tmCrossFade(500, 3, 2, 16);
    EXPECT_EQ(level(3), 16);
    EXPECT_EQ(level(2), 0);
    EXPECT_EQ(fade(0), nullptr);

    // The same fade run by frames.
    viewport_->setLayerAlpha(3, 0);
    viewport_->setLayerAlpha(2, 16);
    scheduler_->tmInitFade(0, 500, 3, 16, 0);
    scheduler_->tmPrepareFade(0, 500, 2, 0, 0);
    scheduler_->tmExecFade(0, true);
    EXPECT_EQ(fade(0)->getCmpValue(), 3) << "registered with sort value 0: its highest layer";
    pf::DWORD endedAt = 0;
    const auto in = run(0, 3, 1000, &endedAt);
    EXPECT_EQ(endedAt, 500u);
    EXPECT_EQ(in.at(260), 8);
    EXPECT_EQ(level(2), 0);
    EXPECT_EQ(scheduler_->tmExitFade(0, true, false), 0);
}

TEST_F(Fading, ABlockingCrossFadeOnTheRenderThreadReturnsWithBothLayersAtTheirTargets) {
    viewport_->setLayerAlpha(3, 0);
    viewport_->setLayerAlpha(2, 16);
    scheduler_->start(50);
    scheduler_->tmCrossFade(500, 3, 2, 16);
    EXPECT_EQ(fade(0), nullptr);
    EXPECT_EQ(level(3), 16);
    EXPECT_EQ(level(2), 0);
    // A delay fade run synchronously returns once it is over.
    scheduler_->tmInitDelayFade(0, 5, 100, 16, 100, 6, 100);
    scheduler_->tmExecDelayFade(0, false);
    EXPECT_EQ(level(5), 6);
    scheduler_->stop();
}

class NoLayers : public TmAsyncEffect {
public:
    void exec(scobjLayerViewport* /*view*/, pf::DWORD /*now*/) override {}
};

class FadeOutSource : public NoLayers {
public:
    int numberOfLayers() const override { return 3; }
    int* getLayers(int* buffer) const override {
        int* out = buffer != nullptr ? buffer : new int[3];
        out[0] = 5;
        out[1] = -1;
        out[2] = 2;
        return out;
    }
};

TEST_F(Fading, FadeOutTakesEveryLayerTheEffectReportsToZero) {
    viewport_->setLayerAlpha(5, 16);
    viewport_->setLayerAlpha(2, 9);
    scheduler_->tmFadeOut(nullptr, 100);
    NoLayers none;
    scheduler_->tmFadeOut(&none, 100);
    EXPECT_EQ(fade(3), nullptr);
    FadeOutSource source;
    scheduler_->tmFadeOut(&source, 100);
    EXPECT_EQ(level(5), 0);
    EXPECT_EQ(level(2), 0);
    EXPECT_EQ(fade(3), nullptr);
}

TEST_F(Fading, ADelayFadeRisesHoldsFallsAndStaysUntilItsExit) {
    viewport_->setLayerAlpha(5, 9);
    viewport_->hideLayer(5, 255);
    scheduler_->tmInitDelayFade(0, 5, 1000, 16, 200, 0, 300);
    scheduler_->tmExecDelayFade(0, true);
    auto* effect = scheduler_->tmSlot(UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kDelayFade, 0));
    ASSERT_NE(effect, nullptr);
    std::map<pf::DWORD, int> levels;
    pf::DWORD endedAt = pf::INFINITE;
    for (pf::DWORD t = 0; t <= 1700; t += kFrame) {
        if (t == 0) {
            tick();
        } else {
            frame();
        }
        levels[t] = level(5);
        if (!effect->isExec() && endedAt == pf::INFINITE) endedAt = t;
    }
    const std::pair<pf::DWORD, int> expected[] = {{0, 0},     {100, 8},   {200, 16}, {700, 16},
                                                  {1180, 16}, {1200, 16}, {1340, 9}, {1500, 0}, {1700, 0}};
    for (const auto& [t, want] : expected) EXPECT_EQ(levels.at(t), want) << "at " << t << " ms";
    EXPECT_EQ(endedAt, 1500u);
    EXPECT_EQ(scheduler_->getEffectCount(), 1) << "idle but registered until its exit";

    // The exit waits (the fade is over), puts the final level and shows
    // the layer; a synchronous run returns as well.
    viewport_->setLayerAlpha(5, 3);
    scheduler_->tmExitDelayFade(0, true);
    EXPECT_EQ(level(5), 0);
    EXPECT_TRUE(viewport_->getLayer(5)->isVisible());
    EXPECT_EQ(scheduler_->getEffectCount(), 0);
    scheduler_->tmInitDelayFade(2, 5, 0, 16, 0, 12, 0);
    scheduler_->tmExecDelayFade(2, false);
    EXPECT_EQ(level(5), 12);
    // Out of range: nothing.
    scheduler_->tmInitDelayFade(3, 5, 0, 16, 0, 1, 0);
    scheduler_->tmExecDelayFade(3, false);
    EXPECT_EQ(level(5), 12);

    // A running delay fade replaced: its exit first (final level), then
    // the new one; the teardown after an exception does the same.
    scheduler_->tmInitDelayFade(1, 5, 100, 16, 100, 7, 100);
    scheduler_->tmExecDelayFade(1, true);
    scheduler_->tmInitDelayFade(1, 5, 100, 16, 100, 4, 100);
    EXPECT_EQ(level(5), 7);
    scheduler_->tmExecDelayFade(1, true);
    scheduler_->exceptionTm();
    EXPECT_EQ(level(5), 4);
    EXPECT_EQ(scheduler_->getEffectCount(), 0);
}

}  // namespace
}  // namespace effects::test
