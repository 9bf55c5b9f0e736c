// Timed blinks through the scheduler's blink slots, frame by frame on the
// fake clock (a frame every 20 ms): the levels per time of hard and ramped
// blinks, delays, levels another operation changed during a hold, the
// records refused or mended, and the exits.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "SchedulerFixture.h"
#include "effects/TmAsyncBlink.h"
#include "platform/kernel/Clock.h"
#include "viewport/FCLayerSurface.h"

namespace effects::test {
namespace {

constexpr pf::DWORD kBlinkFrame = 20;

class Blinking : public SchedulerFixture {
protected:
    Blinking() {
        pf::installFakeClock(1000);
        for (int layer : {5, 6}) viewport_->createLayer(layer, 8, 8, 0, 0, 8, 8, 0, 0, 8, 8, 0, 0, -2, 16, -1, 0);
        startWithoutRenderThread();
        tick();
    }
    ~Blinking() override {
        scheduler_->tmAllExitBlink();
        pf::removeFakeClock();
    }

    int level(int layer) const { return viewport_->getLayer(layer)->getLevel(); }
    TmAsyncBlink* blink(int index) const {
        return static_cast<TmAsyncBlink*>(
            scheduler_->tmSlot(UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kBlink, index)));
    }
    // Frames from the blink's first (t = 0) to until: the layer's level at
    // each, by time; before runs ahead of each frame.
    std::map<pf::DWORD, int> run(int layer, pf::DWORD until, const std::function<void(pf::DWORD)>& before) {
        std::map<pf::DWORD, int> levels;
        for (pf::DWORD t = 0; t <= until; t += kBlinkFrame) {
            if (before) before(t);
            if (t > 0) pf::advanceFakeClock(kBlinkFrame);
            tick();
            levels[t] = level(layer);
        }
        return levels;
    }
};

TEST_F(Blinking, LevelsPerTimeOfHardAndRampedBlinks) {
    struct Prepare {
        int high;
        int low;
        pf::DWORD up;
        pf::DWORD down;
        pf::DWORD riseLimit;
        pf::DWORD fallLimit;
        pf::DWORD delay;
    };
    using Levels = std::vector<std::pair<pf::DWORD, int>>;
    const struct {
        const char* name;
        Prepare prepare;  // high -1: the shown/hidden form (400, 200)
        int startLevel;
        // Levels another operation sets ahead of the frame at that time.
        Levels setBefore;
        Levels levels;
    } cases[] = {
        {"shown 400, hidden 200", {-1, 0, 0, 0, 0, 0, 0}, 8, {},
         {{0, 16}, {380, 16}, {400, 0}, {580, 0}, {600, 16}, {980, 16}, {1000, 0}, {1200, 16}}},
        // Rises 400 ms (16 × 100 / 400 = 4), holds 600, falls 400
        // ((100 × −16 + 16 × 400) / 400 = 12), holds 600.
        {"ramps of 400 in halves of 1000", {16, 0, 1000, 1000, 400, 400, 0}, 0, {},
         {{0, 0}, {100, 4}, {200, 8}, {400, 16}, {1000, 16}, {1100, 12}, {1300, 4}, {1400, 0}, {2000, 0},
          {2100, 4}}},
        {"delay 500: untouched until then", {-2, 0, 400, 200, 0, 0, 500}, 7, {},
         {{0, 7}, {480, 7}, {500, 16}, {880, 16}, {900, 0}, {1100, 16}}},
        // A hold keeps a level raised above high or lowered below low.
        {"holds keep levels beyond their own", {10, 2, 1000, 1000, 400, 400, 0}, 0, {{600, 14}, {1600, 0}},
         {{400, 10}, {580, 10}, {600, 14}, {980, 14}, {1100, 8}, {1400, 2}, {1600, 0}, {1980, 0}, {2100, 4}}},
        // Swapped: the rise from 4 to 12 as from low to high.
        {"low 12 above high 4 pulses between 4 and 12", {4, 12, 1000, 1000, 400, 400, 0}, 16, {},
         {{0, 4}, {200, 8}, {400, 12}, {1000, 12}, {1200, 8}, {1400, 4}, {1980, 4}, {2400, 12}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        viewport_->setLayerAlpha(5, c.startLevel);
        const Prepare& p = c.prepare;
        if (p.high == -1) {
            scheduler_->tmPrepareBlink(0, 5, 400, 200);
        } else if (p.high == -2) {
            scheduler_->tmPrepareBlink(0, 5, 16, 0, p.up, p.down, 0, 0, p.delay);
        } else {
            scheduler_->tmPrepareBlink(0, 5, p.high, p.low, p.up, p.down, p.riseLimit, p.fallLimit, p.delay);
        }
        scheduler_->tmExecBlink(0);
        const std::map<pf::DWORD, int> setBefore(c.setBefore.begin(), c.setBefore.end());
        const auto levels = run(5, 2400, [&](pf::DWORD t) {
            if (setBefore.count(t) != 0) viewport_->setLayerAlpha(5, setBefore.at(t));
        });
        for (const auto& [t, expected] : c.levels) EXPECT_EQ(levels.at(t), expected) << "at " << t << " ms";
        EXPECT_TRUE(blink(0)->isExec()) << "a blink never ends by itself";
        scheduler_->tmExitBlink(0, false);
        EXPECT_EQ(blink(0), nullptr);
    }
}

TEST_F(Blinking, RecordsOfNoCycleOrNoLayerAreRefusedAndEachRecordKeepsItsOwnCycle) {
    scheduler_->tmPrepareBlink(1, 5, 0, 0);
    scheduler_->tmPrepareBlink(1, 224, 400, 200);
    scheduler_->tmPrepareBlink(1, -1, 400, 200);
    // up + down wraps to 0 as well.
    scheduler_->tmPrepareBlink(1, 5, 16, 0, 0x80000000u, 0x80000000u, 0, 0, 0);
    ASSERT_NE(blink(1), nullptr);
    EXPECT_TRUE(blink(1)->getRecords().empty());

    // Two layers in one blink, each on its own cycle from the same start.
    viewport_->setLayerAlpha(5, 0);
    viewport_->setLayerAlpha(6, 0);
    scheduler_->tmPrepareBlink(1, 5, 100, 100);
    scheduler_->tmPrepareBlink(1, 6, 16, 0, 300, 300, 0, 0, 200);
    scheduler_->tmExecBlink(1);
    EXPECT_EQ(blink(1)->getCmpValue(), 6);
    std::map<pf::DWORD, int> six;
    const auto five = run(5, 600, [&](pf::DWORD t) { six[t] = level(6); });
    EXPECT_EQ(five.at(0), 16);
    EXPECT_EQ(five.at(100), 0);
    EXPECT_EQ(five.at(200), 16);
    // six holds the level before each frame: 200 ms of delay, then 300
    // shown and 300 hidden.
    EXPECT_EQ(six.at(200), 0);
    EXPECT_EQ(six.at(220), 16);
    EXPECT_EQ(six.at(500), 16);
    EXPECT_EQ(six.at(520), 0);

    // Out of range: nothing.
    scheduler_->tmInitBlink(2);
    scheduler_->tmPrepareBlink(2, 5, 400, 200);
    scheduler_->tmExecBlink(2);
    scheduler_->tmExitBlink(2, true);
    EXPECT_EQ(scheduler_->getEffectCount(), 1);
}

TEST_F(Blinking, ExitsKeepTheLayersOrReleaseThem) {
    scheduler_->tmPrepareBlink(0, 5, 400, 200);
    scheduler_->tmPrepareBlink(1, 6, 400, 200);
    scheduler_->tmExecBlink(0);
    scheduler_->tmExecBlink(1);
    run(5, 500, nullptr);
    EXPECT_EQ(level(5), 0);
    scheduler_->tmExitBlink(0, false);
    EXPECT_TRUE(viewport_->isLayerInUse(5));
    EXPECT_EQ(level(5), 0) << "at the level it had";
    EXPECT_EQ(scheduler_->getEffectCount(), 1);

    // The teardown after an exception releases the blinking layers.
    scheduler_->exceptionTm();
    EXPECT_FALSE(viewport_->isLayerInUse(6));
    EXPECT_EQ(blink(1), nullptr);
    EXPECT_EQ(scheduler_->getEffectCount(), 0);
}

}  // namespace
}  // namespace effects::test
