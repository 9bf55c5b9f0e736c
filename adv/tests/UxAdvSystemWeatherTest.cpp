// The weather on the 800 × 600 main view, hand-ticked on a fake clock: a
// weather ignored while it runs or while its list is empty, the layers
// that prepareWeather makes by its picture value, a layer in use left as
// it is, the scene fade-out's weather case releasing the layers; with the
// render thread on a fake clock that the test moves in steps, the rain's
// levels over its 800 ms; and the shower's sounds on the capture backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "adv/UxSettleEffectsFlag.h"
#include "adv/tests/AdvClipFixture.h"
#include "adv/tests/CapturedSoundFixture.h"
#include "foundation/FCLock.h"
#include "host/tests/ScenarioFixture.h"
#include "platform/kernel/Clock.h"
#include "platform/testing/FakeClockSteps.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

using adv::test::AdvClipFixture;

constexpr char kWeatherTile[] = "U:\\rain.png";

class AdvSystemWeather : public AdvClipFixture {
protected:
    explicit AdvSystemWeather(bool handTicked = true) : AdvClipFixture(handTicked) {
        // A full-colour tile of a few colours: each drawing matches its
        // pixels to the weather layer's palette, once a colour, which for
        // 800 × 600 pixels of a plasma's thousands of colours takes seconds
        // a step in a ThreadSanitizer build.
        runInDrive("convert -size 64x64 -seed 5 plasma: -alpha off -colors 8 PNG24:rain.png");
        runInDrive("convert -size 100x50 xc:'#80A0C0' PNG24:pic.png");
        onScenario([&] {
            system_->layerManager().setField(UxAdvSystem::LayerManager::kFadeLayerField, 203);
            system_->layerManager().setField(UxAdvSystem::LayerManager::kMaskLayerField, 131);
        });
    }
    // A layer of weather index scrolling the tile 8 pixels down every 50 ms
    // towards level 12.
    void prepare(int layer, const char* picture, int w, int h, int index) {
        onScenario([&] { system_->prepareWeather(layer, kWeatherTile, 0, 8, 50, 12, picture, 5, 6, w, h, index, 0); });
    }
    bool running(int index) {
        bool on = false;
        onScenario([&] { on = system_->isEnterWeather(index); });
        return on;
    }
};

TEST_F(AdvSystemWeather, IgnoredWhileRunningOrEmpty) {
    onScenario([&] { system_->execWeather(0, 0); });
    EXPECT_FALSE(running(0)) << "an empty list starts nothing";
    prepare(30, nullptr, 0, 0, 0);
    EXPECT_TRUE(visible(30));
    EXPECT_EQ(level(30), 0);
    EXPECT_FALSE(running(0));
    onScenario([&] { system_->execWeather(0, 0); });
    EXPECT_TRUE(running(0));
    EXPECT_EQ(level(30), 12);
    EXPECT_FALSE(running(1));

    prepare(31, nullptr, 0, 0, 0);
    EXPECT_FALSE(inUse(31)) << "a running weather takes no layer";
    onScenario([&] { system_->execWeather(0, 0); });
    EXPECT_TRUE(running(0));

    for (const int index : {-1, 2}) {
        prepare(32, nullptr, 0, 0, index);
        EXPECT_FALSE(inUse(32)) << index;
        onScenario([&] { system_->initWeather(index); });
        EXPECT_FALSE(running(index)) << index;
    }

    onScenario([&] { system_->initWeather(0); });
    EXPECT_FALSE(running(0));
    EXPECT_FALSE(inUse(30));
    onScenario([&] { system_->execWeather(0, 0); });
    EXPECT_FALSE(running(0)) << "initWeather emptied the list";
}

// By the picture value: a file loads the layer at its size; none or a
// code makes a blank 8-bit layer (0 × 0: the view's size) with, for -1
// and -2, an alpha plane of levels or values, and for -3 the surface's
// flag 0x1. Each is shown at level 0 at (5, 6).
TEST_F(AdvSystemWeather, LayersByPictureValue) {
    struct Case {
        int layer;
        const char* picture;
        int w;
        int h;
        int width;
        int height;
        int alphaMode;
        bool flagged;
    };
    const auto code = [](std::intptr_t value) { return reinterpret_cast<const char*>(value); };
    const Case cases[] = {
        {40, nullptr, 0, 0, 800, 600, 0, false},
        {41, "U:\\pic.png", 0, 0, 100, 50, 0, false},
        {42, code(-1), 120, 80, 120, 80, 1, false},
        {43, code(-2), 120, 80, 120, 80, 2, false},
        {44, code(-3), 120, 80, 120, 80, 0, true},
    };
    for (const Case& c : cases) {
        prepare(c.layer, c.picture, c.w, c.h, 0);
        ASSERT_TRUE(inUse(c.layer)) << c.layer;
        EXPECT_TRUE(visible(c.layer)) << c.layer;
        EXPECT_EQ(level(c.layer), 0) << c.layer;
        FCLock hold(viewport().getViewportLock());
        FCLayerSurface& layer = *viewport().getLayer(c.layer);
        UxLayerSurface& s = layer.getSurface();
        EXPECT_EQ(s.width(), c.width) << c.layer;
        EXPECT_EQ(s.height(), c.height) << c.layer;
        EXPECT_EQ(s.alphaMode(), c.alphaMode) << c.layer;
        const bool flagged = s.surface8() != nullptr && (s.surface8()->getFlags() & 0x1) != 0;
        EXPECT_EQ(flagged, c.flagged) << c.layer;
        FCRect screen;
        layer.getRects(nullptr, &screen);
        EXPECT_EQ(screen.getLeft(), 5) << c.layer;
        EXPECT_EQ(screen.getTop(), 6) << c.layer;
    }
    // A layer in use is neither made again nor shown.
    onScenario([&] { viewport().createLayer(45, 4, 4, 0, 0, 4, 4, 0, 0, 4, 4, 0, 0, -2, 16, -1, 0); });
    prepare(45, "U:\\pic.png", 0, 0, 0);
    EXPECT_FALSE(visible(45));
    {
        FCLock hold(viewport().getViewportLock());
        EXPECT_EQ(viewport().getLayer(45)->getSurface().width(), 4);
    }
    // All six fade to level 12 together.
    onScenario([&] { system_->execWeather(0, 0); });
    for (const int l : {40, 41, 42, 43, 44, 45}) EXPECT_EQ(level(l), 12) << l;
    onScenario([&] { system_->clearWeather(); });
    EXPECT_TRUE(running(0)) << "the scheduler is not touched";
    onScenario([&] { system_->asyncSubsystem().tmExitInfiniteScroll(0); });
}

// The scene fade-out's flags2 0x4 ends both weathers and releases their
// layers (a background weather among them); without it they run on.
TEST_F(AdvSystemWeather, SceneFadeOutEndsTheWeather) {
    for (const bool settled : {false, true}) {
        prepare(30, nullptr, 0, 0, 0);
        onScenario([&] {
            system_->prepareWeather(-1, kWeatherTile, 4, 0, 50, 0, nullptr, 0, 0, 0, 0, 0, 0);
            system_->execWeather(0, 0);
            system_->enterRainEngine(31, kWeatherTile, 0, 8, 50, 10, false);
        });
        ASSERT_TRUE(running(0));
        ASSERT_TRUE(running(1));
        UxSettleEffectsFlag settle;
        if (settled) settle.setFlag2(UxSettleEffectsFlag::kWeather);
        onScenario([&] { system_->sceneFadeOut(0, settle, 0, 0, -1, 0); });
        EXPECT_EQ(running(0), !settled);
        EXPECT_EQ(running(1), !settled);
        EXPECT_EQ(inUse(30), !settled);
        EXPECT_EQ(inUse(31), !settled);
        onScenario([&] {
            system_->initWeather(0);
            system_->leaveRainEngine(0);
        });
        EXPECT_FALSE(inUse(30));
        EXPECT_FALSE(inUse(31));
    }
}

// ---- The rain's levels, render thread on a fake clock ----

// The rain layer's level at each tick: (the scheduler's clock, level).
std::vector<std::pair<pf::DWORD, int>> gWeatherSeen;

// The render thread is paced by the test's clock steps from its first
// tick recorded.
void weatherRecord(FCLayerViewport* viewport, pf::DWORD clock) {
    pf::testing::FakeClockSteps::paceCallingThread();
    gWeatherSeen.emplace_back(clock, viewport->isLayerInUse(30) ? viewport->getLayer(30)->getLevel() : -1);
}

class AdvSystemWeatherRunning : public AdvSystemWeather {
protected:
    AdvSystemWeatherRunning() : AdvSystemWeather(false) {}
    ~AdvSystemWeatherRunning() override {
        onScenario([&] { system_->asyncSubsystem().clearExtensionEntry(0); });
        pf::removeFakeClock();
        onScenario([&] { system_->asyncSubsystem().restart(); });
    }
};

// enterRainEngine fades the rain in from 0 to its level over 800 ms, a
// level more every 800 / 12 ms.
TEST_F(AdvSystemWeatherRunning, RainLevelsOver800Ms) {
    // From the real clock's time: a tick that comes before the restart
    // sees no jump that could carry the scheduler's clock past its wrap.
    pf::installFakeClock(pf::timeGetTime());
    onScenario([&] { system_->asyncSubsystem().restart(); });
    {
        FCLock hold(viewport().getViewportLock());
        gWeatherSeen.clear();
    }
    onScenario([&] { system_->asyncSubsystem().setExtensionEntry(0, weatherRecord); });
    // From here on only the test moves the clock, in small steps.
    pf::testing::FakeClockSteps clock{pf::testing::FakeClockSteps::InstalledClock{}};
    const auto recorded = [&] {
        FCLock hold(viewport().getViewportLock());
        return gWeatherSeen;
    };
    ASSERT_TRUE(clock.advanceUntil([&] { return !recorded().empty(); })) << "the render thread ticks";
    pf::DWORD start = 0;
    bool rain = false;
    clock.runPaced([&] {
        start = system_->asyncSubsystem().nowTime();
        system_->enterRainEngine(30, kWeatherTile, 0, 8, 50, 12, false);
        rain = system_->isRain();
    });
    EXPECT_TRUE(rain);
    // The fade has ended; the render thread's next tick records its level.
    std::vector<std::pair<pf::DWORD, int>> seen;
    EXPECT_TRUE(clock.advanceUntil([&] {
        seen = recorded();
        return !seen.empty() && seen.back().second == 12;
    }));
    // A tick's extension entries run before its effects, so the level a
    // tick records is the one the tick before it left, at that tick's
    // clock. One tick since the rain's start began the fade (level 0 at
    // its own clock); from there every level a tick left lies on the
    // fade's line at that tick's clock, 12 * elapsed / 800 truncated, and
    // is 12 from 800 ms on. A tick that comes late (a loaded machine's
    // paint holds the render thread while the clock steps on) misses levels
    // but moves none.
    std::vector<std::pair<pf::DWORD, int>> left;
    for (std::size_t i = 1; i < seen.size(); ++i) left.emplace_back(seen[i - 1].first, seen[i].second);
    const auto onTheLine = [&](std::size_t begin) {
        for (std::size_t i = begin; i < left.size(); ++i) {
            const pf::DWORD in = left[i].first - left[begin].first;
            if (left[i].second != (in < 800 ? static_cast<int>(12 * in / 800) : 12)) return false;
        }
        return true;
    };
    bool fading = false;
    bool begun = false;
    std::string ticks;
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (static_cast<std::int32_t>(left[i].first - start) < 0) continue;
        ticks += " " + std::to_string(left[i].first - start) + ":" + std::to_string(left[i].second);
        fading = fading || (left[i].second > 0 && left[i].second < 12);
        begun = begun || (left[i].second == 0 && onTheLine(i));
    }
    EXPECT_TRUE(fading) << "a level between 0 and 12 was seen";
    EXPECT_TRUE(begun) << "no tick began a fade whose line the later levels follow; ms since the start:level"
                       << ticks;
    EXPECT_EQ(level(30), 12);
    clock.runPaced([&] {
        system_->leaveRainEngine(0);
        rain = system_->isRain();
    });
    EXPECT_FALSE(rain);
    EXPECT_FALSE(inUse(30));
}

// ---- The shower ----

class AdvSystemShower : public adv::test::CapturedSoundFixture {
protected:
    AdvSystemShower() {
        startCaptured({}, 1);
        makeEffect("020", "0.2", 440);
        makeEffect("021", "2", 550);
        makeEffect("022", "0.2", 660);
    }
};

// The start sound, a second's pause, then the loop (21) plays; the end
// sound and the loop's fade-out take it away again.
TEST_F(AdvSystemShower, LoopComesAndGoes) {
    useFakeClock();
    const unsigned elapsed = timedOnScenario([&] { system_->enterShower(); });
    EXPECT_GE(elapsed, 1000U);
    int loop = -1;
    onScenario([&] { loop = system_->playingLoop(); });
    EXPECT_EQ(loop, 21);
    timedOnScenario([&] {
        system_->leaveShower();
        loop = system_->playingLoop();
    });
    EXPECT_EQ(loop, -1);
}

}  // namespace
