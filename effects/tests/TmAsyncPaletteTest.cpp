// The palette effect and the colour filter through the scheduler's slots:
// colour-table entries per time on the fake clock (a frame every 20 ms),
// the filtered tables against a python3 reference, filters that never add
// up, 32-bit layers left alone, and exits that leave the final colours even
// while the real render thread keeps running the effects.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <sstream>
#include <tuple>
#include <vector>

#include "SchedulerFixture.h"
#include "effects/TmAsyncColorFilter.h"
#include "effects/TmAsyncPalette.h"
#include "platform/kernel/Clock.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"

namespace effects::test {
namespace {

constexpr pf::DWORD kPaletteFrame = 20;
constexpr int kEightBit = 5;
constexpr int kFullColour = 6;
constexpr int kFullColourFlag = 0x80;

using ColourTable = std::array<pf::RGBQUAD, 256>;

class PaletteEffects : public SchedulerFixture {
protected:
    PaletteEffects() {
        pf::installFakeClock(1000);
        viewport_->createLayer(kEightBit, 8, 8, 0, 0, 8, 8, 0, 0, 8, 8, 0, 0, -2, 16, -1, 0);
        viewport_->createLayer(kFullColour, 8, 8, 0, 0, 8, 8, 8, 0, 8, 8, 0, 0, -2, 16, -1, kFullColourFlag);
        viewport_->showLayer(kEightBit, 255, 16);
        setStartTable();
        startWithoutRenderThread();
        tick();
    }
    ~PaletteEffects() override {
        scheduler_->tmAllExitPalette();
        scheduler_->tmAllExitColorFilter();
        scheduler_->stop();
        pf::removeFakeClock();
    }

    UxLayerSurface& picture(int layer) const { return viewport_->getLayer(layer)->getSurface(); }
    ColourTable table() const {
        ColourTable out{};
        std::memcpy(out.data(), picture(kEightBit).surface8()->getColorTable(), sizeof out);
        return out;
    }
    // Entry i = (blue i, green 255 - i, red 7 i mod 256), as the python
    // reference starts.
    void setStartTable() {
        ColourTable start{};
        for (int i = 0; i < 256; ++i) {
            start[i] = pf::RGBQUAD{static_cast<pf::BYTE>(i), static_cast<pf::BYTE>(255 - i),
                                   static_cast<pf::BYTE>((7 * i) % 256), 0};
        }
        picture(kEightBit).setPalette(start.data(), 0, 256);
    }
    // The effect's first frame (t = 0); then frame() moves 20 ms.
    void firstFrame() { tick(); }
    void frame() {
        pf::advanceFakeClock(kPaletteFrame);
        tick();
    }
    FCAsyncEffect* slot(UxAsyncSubsystem::TmKind kind, int index) const {
        return scheduler_->tmSlot(UxAsyncSubsystem::tmSlotIndex(kind, index));
    }
};

TEST_F(PaletteEffects, AnEntryMovesToItsColourAndFramesWithoutAChangeLeaveTheLayerAlone) {
    picture(kEightBit).setPaletteColor(5, 0, 0, 0);
    picture(kEightBit).setPaletteColor(6, 0, 0, 0);
    scheduler_->tmInitPalette(0, kEightBit, 1000, 5, 0xFF0000);
    // A second colour for index 5 keeps the first; index 6 is new.
    scheduler_->tmPreparePalette(0, 5, 0x00FF00);
    scheduler_->tmPreparePalette(0, kEightBit, 5000, 6, 0x00000A);
    auto* palette = static_cast<TmAsyncPalette*>(slot(UxAsyncSubsystem::TmKind::kPalette, 0));
    ASSERT_NE(palette, nullptr);
    ASSERT_EQ(palette->getEntries().size(), 2u);
    EXPECT_EQ(palette->getEntries().at(5).to, 0x0000FFu) << "kept as 0x00BBGGRR";
    scheduler_->tmExecPalette(0, true);
    firstFrame();
    std::map<pf::DWORD, std::tuple<int, int, bool>> seen;  // red of 5, blue of 6, layer dirty
    for (pf::DWORD t = kPaletteFrame; t <= 1100 && palette->isExec(); t += kPaletteFrame) {
        viewport_->clearDirtyRects();
        frame();
        const ColourTable now = table();
        seen[t] = {now[5].rgbRed, now[6].rgbBlue, !viewport_->getDirtyRects().empty()};
    }
    // Red 255 t / 1000 (127 at 500), blue 10 t / 1000 until the end.
    for (const auto& [t, values] : seen) {
        const auto [red, blue, dirty] = values;
        if (t >= 1000) continue;
        EXPECT_EQ(red, static_cast<int>(255 * t / 1000)) << t;
        EXPECT_EQ(blue, static_cast<int>(10 * t / 1000)) << t;
        // Red changes on every frame but the ones where 255 t / 1000
        // repeats; those leave the layer alone.
        const bool changed = 255 * t / 1000 != 255 * (t - kPaletteFrame) / 1000 || 10 * t / 1000 != 10 * (t - kPaletteFrame) / 1000;
        EXPECT_EQ(dirty, changed) << t;
    }
    EXPECT_EQ(std::get<0>(seen.at(500)), 127);
    ASSERT_EQ(seen.rbegin()->first, 1000u) << "ends at its duration";
    EXPECT_EQ(table()[5].rgbRed, 255);
    EXPECT_EQ(table()[6].rgbBlue, 10) << "every entry at its colour at the end";
    EXPECT_FALSE(palette->isExec());
}

TEST_F(PaletteEffects, APaletteForALayerThatIsNotEightBitChangesNothingAndOneWhoseLayerGoesStillEnds) {
    for (int layer : {kFullColour, 9, -1}) {
        SCOPED_TRACE(layer);
        scheduler_->tmInitPalette(0, layer, 1000, 5, 0xFF0000);
        auto* palette = static_cast<TmAsyncPalette*>(slot(UxAsyncSubsystem::TmKind::kPalette, 0));
        ASSERT_NE(palette, nullptr);
        EXPECT_EQ(palette->getLayer(), TmAsyncPalette::kNoLayer);
        EXPECT_TRUE(palette->getEntries().empty());
        scheduler_->tmExecPalette(0, true);
        firstFrame();
        EXPECT_FALSE(palette->isExec()) << "ends at its first frame";
        scheduler_->tmExitPalette(0, true);
        EXPECT_EQ(slot(UxAsyncSubsystem::TmKind::kPalette, 0), nullptr);
    }
    // A layer released while the effect runs: it still ends at its time.
    viewport_->createLayer(8, 8, 8, 0, 0, 8, 8, 0, 0, 8, 8, 0, 0, -2, 16, -1, 0);
    scheduler_->tmInitPalette(0, 8, 100, 5, 0xFF0000);
    scheduler_->tmExecPalette(0, true);
    firstFrame();
    viewport_->releaseLayer(8, false);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_FALSE(slot(UxAsyncSubsystem::TmKind::kPalette, 0)->isExec());
    scheduler_->tmExitPalette(0, false);

    // Only index 0 and colour indexes below 256.
    scheduler_->tmInitPalette(1, kEightBit, 1000, 5, 0xFF0000);
    scheduler_->tmPreparePalette(1, kEightBit, 1000, 5, 0xFF0000);
    EXPECT_EQ(scheduler_->getEffectCount(), 0);
    scheduler_->tmInitPalette(0, kEightBit, 1000, 256, 0xFF0000);
    scheduler_->tmPreparePalette(0, -1, 0xFF0000);
    EXPECT_TRUE(static_cast<TmAsyncPalette*>(slot(UxAsyncSubsystem::TmKind::kPalette, 0))->getEntries().empty());
}

TEST_F(PaletteEffects, AColourFilterFollowsThePythonReference) {
    std::istringstream lines(commandOutput("python3 '" TEST_DATA_DIR "/color_filter_reference.py'"));
    std::map<pf::DWORD, ColourTable> expected;
    pf::DWORD t = 0;
    int index = 0, blue = 0, green = 0, red = 0;
    while (lines >> t >> index >> blue >> green >> red) {
        expected[t][index] = pf::RGBQUAD{static_cast<pf::BYTE>(blue), static_cast<pf::BYTE>(green),
                                         static_cast<pf::BYTE>(red), 0};
    }
    ASSERT_EQ(expected.size(), 6u);
    scheduler_->tmInitColorFilter(0, kEightBit, 0x3366CC, 160, 1000);
    scheduler_->tmExecColorFilter(0, true);
    firstFrame();
    FCAsyncEffect* filter = slot(UxAsyncSubsystem::TmKind::kColorFilter, 0);
    for (pf::DWORD now = 0; now <= 1000; now += kPaletteFrame) {
        if (now > 0) frame();
        if (expected.count(now) == 0) continue;
        const ColourTable seen = table();
        for (int i = 0; i < 256; ++i) {
            const pf::RGBQUAD& want = expected[now][i];
            ASSERT_TRUE(seen[i].rgbBlue == want.rgbBlue && seen[i].rgbGreen == want.rgbGreen &&
                        seen[i].rgbRed == want.rgbRed)
                << "entry " << i << " at " << now << " ms";
        }
        EXPECT_EQ(filter->isExec(), now < 1000) << now;
    }
}

TEST_F(PaletteEffects, FiltersNeverAddUpAndLevelZeroRestoresTheUnfilteredColours) {
    const ColourTable unfiltered = table();
    // All red at once (duration 0: the table at the first frame after the
    // start).
    scheduler_->tmInitColorFilter(1, kEightBit, 0xFF0000, TmAsyncColorFilter::kFullLevel, 0);
    scheduler_->tmExecColorFilter(1, true);
    firstFrame();
    frame();
    EXPECT_EQ(table()[100].rgbRed, 255);
    EXPECT_EQ(table()[100].rgbGreen, 0);
    scheduler_->tmExitColorFilter(1, true, true);

    // Half way to blue starts from the unfiltered table, not the red one.
    scheduler_->tmInitColorFilter(1, kEightBit, 0x0000FF, 128, 0);
    scheduler_->tmExecColorFilter(1, true);
    firstFrame();
    frame();
    EXPECT_EQ(table()[100].rgbRed, unfiltered[100].rgbRed + ((128 * (0 - unfiltered[100].rgbRed)) >> 8));
    scheduler_->tmExitColorFilter(1, true, true);

    // Level 0 back to the unfiltered colours over 500 ms.
    scheduler_->tmInitColorFilter(0, kEightBit, 0x00FF00, 0, 500);
    scheduler_->tmExecColorFilter(0, true);
    firstFrame();
    for (int i = 0; i < 25; ++i) frame();
    EXPECT_EQ(std::memcmp(table().data(), unfiltered.data(), sizeof unfiltered), 0);
    EXPECT_FALSE(slot(UxAsyncSubsystem::TmKind::kColorFilter, 0)->isExec());
    scheduler_->tmExitColorFilter(0, false, true);
}

TEST_F(PaletteEffects, AFilterLeavesAFullColourLayerAsItIsAndAnEmptyColourMakesNoFilter) {
    picture(kFullColour).fill(0x00123456, nullptr, nullptr);
    scheduler_->tmPrepareColorFilter(1, kFullColour, 0xFF0000, 256, 200);
    scheduler_->tmPrepareColorFilter(1, kEightBit, 0x000000, 0, 0);  // only the layer is used
    auto* filter = static_cast<TmAsyncColorFilter*>(slot(UxAsyncSubsystem::TmKind::kColorFilter, 1));
    ASSERT_NE(filter, nullptr);
    ASSERT_EQ(filter->getEntries().size(), 2u);
    EXPECT_EQ(filter->getEntries()[1].colour, 0xFF0000u);
    scheduler_->tmExecColorFilter(1, true);
    EXPECT_EQ(filter->getCmpValue(), kFullColour);
    firstFrame();
    for (int i = 0; i < 9; ++i) frame();
    EXPECT_TRUE(filter->isExec());
    frame();
    EXPECT_FALSE(filter->isExec()) << "ends after its 200 ms";
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) ASSERT_EQ(picture(kFullColour).getPixel(x, y) & 0xFFFFFFu, 0x00563412u);
    }
    EXPECT_EQ(table()[10].rgbRed, 255) << "the 8-bit layer of the same filter is tinted";
    scheduler_->tmExitColorFilter(1, false, false);

    scheduler_->tmPrepareColorFilter(0, kEightBit, UxAsyncSubsystem::kNoFilterColour, 128, 100);
    EXPECT_EQ(slot(UxAsyncSubsystem::TmKind::kColorFilter, 0), nullptr);
    scheduler_->tmPrepareColorFilter(2, kEightBit, 0xFF0000, 128, 100);
    EXPECT_EQ(scheduler_->getEffectCount(), 0);
}

TEST_F(PaletteEffects, ExitsLeaveTheFinalColoursWhileTheRenderThreadRuns) {
    // The palette on a layer of its own, the filter on the other.
    constexpr int kPaletteLayer = 7;
    viewport_->createLayer(kPaletteLayer, 8, 8, 0, 0, 8, 8, 16, 0, 8, 8, 0, 0, -2, 16, -1, 0);
    pf::removeFakeClock();
    scheduler_->start(10);
    // A synchronous palette returns with its colour in place.
    scheduler_->tmInitPalette(0, kPaletteLayer, 60, 7, 0x102030);
    scheduler_->tmExecPalette(0, false);
    EXPECT_EQ(picture(kPaletteLayer).surface8()->getPaletteColor(7), 0x302010u);
    // Exits in the middle of a long fade, again and again: no frame of the
    // effect comes after the final colours.
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const auto level = static_cast<pf::DWORD>(round * 6);
        scheduler_->tmInitPalette(0, kPaletteLayer, 5000, 9, level << 16);
        scheduler_->tmInitColorFilter(0, kEightBit, level, 256, 5000);
        scheduler_->tmExecPalette(0, true);
        scheduler_->tmExecColorFilter(0, true);
        pf::Sleep(static_cast<pf::DWORD>(round % 4) * 7);
        if (round % 2 == 0) {
            scheduler_->tmExitPalette(0, false);
            scheduler_->tmExitColorFilter(0, false, true);
        } else {
            scheduler_->exceptionTm();
        }
        pf::Sleep(25);
        const ColourTable now = table();
        // The filter at level 256 makes every entry the colour (blue =
        // level); the palette's entry 9 is red at the level.
        EXPECT_EQ(now[200].rgbBlue, level);
        EXPECT_EQ(now[200].rgbRed, 0);
        EXPECT_EQ(picture(kPaletteLayer).surface8()->getPaletteColor(9), level);
        EXPECT_EQ(scheduler_->getEffectCount(), 0);
    }
}

}  // namespace
}  // namespace effects::test
