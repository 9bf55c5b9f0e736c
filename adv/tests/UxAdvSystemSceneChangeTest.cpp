// The scene fade-out on the 800 x 600 view: the flag word's record, what
// the system object's entry sees while the screen is covered (the base
// picture against ImageMagick's colour, the groups released, the view clip
// and clippers gone, the form chosen by bit 31), the fade layer afterwards,
// a fade layer already up (faded away over the time, on a fake clock), and
// skipping.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "adv/UxSettleEffectsFlag.h"
#include "adv/tests/AdvClipFixture.h"
#include "foundation/FCLock.h"
#include "platform/kernel/Clock.h"
#include "platform/testing/FakeClockSteps.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

using adv::test::AdvClipFixture;

constexpr int kSceneFadeLayer = 203;

// The render thread running: the draws and fades wait for their frames.
class AdvSystemSceneChange : public AdvClipFixture {
protected:
    AdvSystemSceneChange() : AdvClipFixture(false) {}
    void fillSceneLayerTable() {
        const int values[UxAdvSystem::LayerManager::kFields] = {1,  4,  20, 24, 68, 92, 12, 104, 20,  131, 144, 9,
                                                                 203, 36, 2,  50, 2,  64, 2,  78,  2,  204, 205, 206};
        for (int n = 1; n <= UxAdvSystem::LayerManager::kFields; ++n) {
            system_->layerManager().setField(n, values[n - 1]);
        }
    }
    void useSceneLayer(int index) {
        viewport().createLayer(index, 4, 4, 0, 0, 4, 4, 0, 0, 4, 4, 0, 0, -2, 16, -1, 0);
    }
    // ImageMagick's 800 x 600 picture of the colour, as raw RGB bytes.
    std::vector<std::uint8_t> magickColour(const std::string& colour) {
        runInDrive("convert -size 800x600 xc:'" + colour + "' -depth 8 RGB:colour.rgb");
        return readDrive("colour.rgb");
    }
};

TEST(UxSettleEffectsFlagWord, RecordOfTheFlagWord) {
    struct Case {
        std::uint32_t word;
        std::uint32_t flags;
        std::uint32_t flags2;
    };
    const std::uint32_t always = 0x40 | 0x80000000;
    const Case cases[] = {
        {0, always, 0},
        {0x1 | 0x2 | 0x4, always | 0x7, 0},
        {0x8, always, 0},
        {0x4000, always | 0x80, 0},
        {0x800, always | 0x20, 0},
        {0x100, always, 0x7},
        {0x200, always, 0x78},
        {0x400, always, 0x80},
        {0x10000, always | 0x2000, 0},
        {0x20000, always | 0x100, 0},
        {0x40000, always | 0x200 | 0x800 | 0x1000 | 0x400, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const UxSettleEffectsFlag settle = UxSettleEffectsFlag::fromFlagWord(c.word);
        EXPECT_EQ(settle.flags(), c.flags);
        EXPECT_EQ(settle.flags2(), c.flags2);
    }
}

// The record form: at the entry the colour is the base picture under the
// covering fade layer, the groups named are gone, the view clip and the
// clippers too; afterwards the fade layer is released.
TEST_F(AdvSystemSceneChange, RecordFormSettlesBeforeTheEntry) {
    const std::vector<std::uint8_t> want = magickColour("#336699");
    std::vector<std::uint8_t> seenBase;
    bool layersGone = false;
    bool covered = false;
    int wordCalls = 0;
    std::uint32_t seenFlags = 0;
    onScenario([&] {
        fillSceneLayerTable();
        for (const int layer : {4, 23, 24, 92, 103, 104, 36}) useSceneLayer(layer);
        system_->createClipper(0, 0, 10, 20, nullptr);
        system_->setViewClip(10, 10, 400, 300, 100);
        UxSettleEffectsFlag settle;
        settle.addLayerGroup(300);
        settle.addLayerGroup(600);
        settle.setFlag(UxSettleEffectsFlag::kViewClips | UxSettleEffectsFlag::kClippers);
        system_->onSceneEntryRecord = [&](const UxSettleEffectsFlag& seen) {
            seenFlags = seen.flags();
            seenBase = baseBytes();
            FCLayerViewport& v = viewport();
            layersGone = !v.isLayerInUse(4) && !v.isLayerInUse(23) && !v.isLayerInUse(92) && !v.isLayerInUse(103) &&
                         v.isLayerInUse(24) && v.isLayerInUse(104) && v.isLayerInUse(36) &&
                         !v.getViewClip(nullptr) && v.getClipper(0) == nullptr;
            covered = v.isLayerInUse(kSceneFadeLayer) && v.getLayer(kSceneFadeLayer)->getLevel() == 16;
        };
        system_->onSceneEntryWord = [&](pf::ULONG) { ++wordCalls; };
        system_->sceneFadeOut(0, settle, 0, 0x336699, -1, 0);
        EXPECT_FALSE(viewport().isLayerInUse(kSceneFadeLayer));
    });
    EXPECT_EQ(seenFlags, 0x100U | 0x2000U | 0x1000000U | 0x2000000U);
    ASSERT_EQ(seenBase.size(), want.size());
    EXPECT_EQ(differentBytes(seenBase, want, 0), 0);
    EXPECT_TRUE(layersGone);
    EXPECT_TRUE(covered);
    EXPECT_EQ(wordCalls, 0);
}

// The flag-word form: the entry takes the word; groups by its bits.
TEST_F(AdvSystemSceneChange, FlagWordFormTakesTheWord) {
    std::vector<pf::ULONG> words;
    int recordCalls = 0;
    onScenario([&] {
        fillSceneLayerTable();
        for (const int layer : {4, 92, 36, 78}) useSceneLayer(layer);
        system_->onSceneEntryWord = [&](pf::ULONG word) { words.push_back(word); };
        system_->onSceneEntryRecord = [&](const UxSettleEffectsFlag&) { ++recordCalls; };
        system_->sceneFadeOut(0, 0x20000 | 0x40000, 0, 0, -1);
        EXPECT_FALSE(viewport().isLayerInUse(4));
        EXPECT_FALSE(viewport().isLayerInUse(36));
        EXPECT_FALSE(viewport().isLayerInUse(78));
        EXPECT_TRUE(viewport().isLayerInUse(92));
        // fadeOutEvent: the mask layer covers, and is released.
        system_->fadeOutEvent(0, 0x10000, 0, 0);
        EXPECT_FALSE(viewport().isLayerInUse(92));
        EXPECT_FALSE(viewport().isLayerInUse(131));
    });
    EXPECT_EQ(words, (std::vector<pf::ULONG>{0x60000, 0x10000}));
    EXPECT_EQ(recordCalls, 0);
}

// A fade layer already up at level 8 is not covered again (step 4
// skipped): the entry sees it at 8.
TEST_F(AdvSystemSceneChange, FadeLayerAlreadyUp) {
    int seenLevel = -1;
    onScenario([&] {
        fillSceneLayerTable();
        system_->fadeOut(0, 0xFF0000, -1, 8);
        ASSERT_TRUE(viewport().isLayerInUse(kSceneFadeLayer));
        system_->onSceneEntryRecord = [&](const UxSettleEffectsFlag&) {
            seenLevel = viewport().getLayer(kSceneFadeLayer)->getLevel();
        };
        system_->sceneFadeOut(0, UxSettleEffectsFlag(), 0, 0x0000FF, -1, 0);
        EXPECT_FALSE(viewport().isLayerInUse(kSceneFadeLayer));
    });
    EXPECT_EQ(seenLevel, 8);
}

// The fade layer's level at each render tick once the entry has run (-1:
// released), and the ticks seen at all; the render thread is paced by the
// test's clock steps from its first tick.
std::vector<int> gSceneFadeSeen;
std::atomic<int> gSceneTicks{0};
std::atomic<bool> gSceneEntered{false};

void sceneFadeRecord(FCLayerViewport* viewport, pf::DWORD /*clock*/) {
    pf::testing::FakeClockSteps::paceCallingThread();
    ++gSceneTicks;
    if (!gSceneEntered.load()) return;
    gSceneFadeSeen.push_back(viewport->isLayerInUse(kSceneFadeLayer) ? viewport->getLayer(kSceneFadeLayer)->getLevel()
                                                                     : -1);
}

// The render thread running on a fake clock that the test moves.
class AdvSystemSceneChangePaced : public AdvSystemSceneChange {
protected:
    AdvSystemSceneChangePaced() {
        // From the real clock's time: a tick that comes before the restart
        // sees no jump that could carry the scheduler's clock past its wrap.
        pf::installFakeClock(pf::timeGetTime());
        onScenario([&] { system_->asyncSubsystem().restart(); });
        {
            FCLock hold(viewport().getViewportLock());
            gSceneFadeSeen.clear();
            gSceneTicks = 0;
            gSceneEntered = false;
        }
        onScenario([&] { system_->asyncSubsystem().setExtensionEntry(0, sceneFadeRecord); });
    }
    ~AdvSystemSceneChangePaced() override {
        onScenario([&] { system_->asyncSubsystem().clearExtensionEntry(0); });
        pf::removeFakeClock();
        onScenario([&] { system_->asyncSubsystem().restart(); });
    }
};

// Up at full level, the fade layer is not covered again; after the entry
// it fades from 16 to 0 over the time (the render ticks see it between),
// then it is released.
TEST_F(AdvSystemSceneChangePaced, FadeLayerUpFadesAwayOverTheTime) {
    constexpr unsigned kTime = 1000;
    int seenLevel = -1;
    unsigned afterEntry = 0;
    {
        // From here on only the test moves the clock, in small steps.
        pf::testing::FakeClockSteps clock{pf::testing::FakeClockSteps::InstalledClock{}};
        ASSERT_TRUE(clock.advanceUntil([&] { return gSceneTicks.load() > 0; })) << "the render thread ticks";
        clock.runPaced([&] {
            fillSceneLayerTable();
            system_->fadeOut(0, 0xFF0000, -1, 16);
            unsigned entryTime = 0;
            system_->onSceneEntryRecord = [&](const UxSettleEffectsFlag&) {
                seenLevel = level(kSceneFadeLayer);
                entryTime = pf::timeGetTime();
                gSceneEntered = true;
            };
            system_->sceneFadeOut(kTime, UxSettleEffectsFlag(), 0, 0x0000FF, -1, 0);
            afterEntry = pf::timeGetTime() - entryTime;
            EXPECT_FALSE(inUse(kSceneFadeLayer));
        });
    }
    EXPECT_EQ(seenLevel, 16);
    EXPECT_GE(afterEntry, kTime - 100);
    std::vector<int> watched;
    {
        FCLock hold(viewport().getViewportLock());
        watched = gSceneFadeSeen;
    }
    bool between = false;
    bool rising = false;
    int last = 16;
    for (const int l : watched) {
        if (l < 0) continue;  // released
        between = between || (l > 0 && l < 16);
        rising = rising || l > last;
        last = l;
    }
    EXPECT_TRUE(between);
    EXPECT_FALSE(rising);
}

// While skipping the time counts for nothing: the entry sees the colour as
// the base picture under the fade layer at full level, and the fade-out
// returns before the time its fade alone would take, on the clock that
// the test moves.
TEST_F(AdvSystemSceneChangePaced, SkippingCoversAtOnce) {
    constexpr unsigned kTime = 3000;
    const std::vector<std::uint8_t> want = magickColour("#804020");
    std::vector<std::uint8_t> seenBase;
    int seenLevel = -1;
    unsigned elapsed = 0;
    pf::testing::FakeClockSteps clock{pf::testing::FakeClockSteps::InstalledClock{}};
    ASSERT_TRUE(clock.advanceUntil([&] { return gSceneTicks.load() > 0; })) << "the render thread ticks";
    clock.runPaced([&] {
        fillSceneLayerTable();
        system_->onSceneEntryRecord = [&](const UxSettleEffectsFlag&) {
            seenBase = baseBytes();
            seenLevel = level(kSceneFadeLayer);
        };
        system_->enterSkip();
        const unsigned start = pf::timeGetTime();
        system_->sceneFadeOut(kTime, UxSettleEffectsFlag(), 1000, 0x804020, -1, 0);
        elapsed = pf::timeGetTime() - start;
        system_->leaveSkip();
        EXPECT_FALSE(inUse(kSceneFadeLayer));
    });
    clock.remove();
    EXPECT_LT(elapsed, kTime);
    EXPECT_EQ(seenLevel, 16);
    EXPECT_EQ(differentBytes(seenBase, want, 0), 0);
}

}  // namespace
