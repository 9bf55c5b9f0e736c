// Fire in 8-bit layers through the scheduler's fire slots, on the fake
// clock: each fire's pace, the layers and sort key of an effect with two
// fires, layers that get no fire, the palette request and the direct
// palette, the fire drawn into a layer's alpha, and the teardowns.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "SchedulerFixture.h"
#include "animation/FCMDFire.h"
#include "effects/TmAsyncFire.h"
#include "effects/TmAsyncFireworks.h"
#include "platform/kernel/Clock.h"
#include "platform/testing/TempDrive.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"

namespace effects::test {
namespace {

constexpr pf::DWORD kFireTick = 50;
constexpr int kFireLayerWidth = 16;
// Layers stand this far apart, so that their dirty rectangles never merge.
constexpr int kFireSpacing = 20;

class Burning : public SchedulerFixture {
protected:
    Burning() {
        pf::installFakeClock(1000);
        // 8-bit layers 2, 3, 10 and 12 side by side; 5 is full colour.
        int x = 0;
        for (int layer : {2, 3, 10, 12}) {
            makeLayer(layer, x, 0);
            x += kFireSpacing;
        }
        viewport_->createLayer(5, 16, 16, 0, 0, 16, 16, 0, 16, 16, 16, 0, 0, -2, 16, -1, 0x80);
        startWithoutRenderThread();
        tick();
        viewport_->clearDirtyRects();
    }
    ~Burning() override {
        scheduler_->tmAllExitFire();
        pf::removeFakeClock();
    }

    void makeLayer(int layer, int x, int y) {
        viewport_->createLayer(layer, kFireLayerWidth, 16, 0, 0, kFireLayerWidth, 16, x, y, kFireLayerWidth, 16, 0,
                               0, -2, 16, -1, 0);
    }
    FCVSurface& picture(int layer) { return *viewport_->getLayer(layer)->getSurface().surface8(); }
    std::string palette(int layer, int index) {
        pf::RGBQUAD p[256];
        picture(layer).getPalette(p);
        char text[8];
        std::snprintf(text, sizeof text, "%02x%02x%02x", p[index].rgbRed, p[index].rgbGreen, p[index].rgbBlue);
        return text;
    }
    // The layers whose rectangles were marked dirty since the last look, by
    // their left edge.
    std::set<int> steppedLayers() {
        std::set<int> layers;
        for (const FCRect& rect : viewport_->getDirtyRects()) layers.insert(rect.getLeft() / kFireSpacing);
        viewport_->clearDirtyRects();
        return layers;
    }
    void frame() {
        pf::advanceFakeClock(kFireTick);
        tick();
    }
};

TEST_F(Burning, EachFireStepsAtItsOwnUnitTime) {
    scheduler_->tmInitFire(0, 2, 100, 4, 4, 4, 0);
    scheduler_->tmPrepareFire(0, 3, 0, 4, 4, 4, 0);
    scheduler_->tmExecFire(0);
    // Layer 2 stands at x 0 (rectangle index 0), layer 3 at x 20 (index 1).
    std::vector<std::set<int>> seen;
    tick();
    seen.push_back(steppedLayers());
    for (int i = 0; i < 6; ++i) {
        frame();
        seen.push_back(steppedLayers());
    }
    const std::vector<std::set<int>> expected = {{1}, {1}, {0, 1}, {1}, {0, 1}, {1}, {0, 1}};
    EXPECT_EQ(seen, expected);
}

TEST_F(Burning, TwoFiresReportTheirLayersAndSortByTheHigher) {
    scheduler_->tmInitFire(0, 10, 0, 4, 4, 4, 0);
    scheduler_->tmPrepareFire(0, 12, 0, 4, 4, 4, 0);
    FCNList<int> layers;
    scheduler_->tmGetLayerFire(0, layers);
    std::vector<int> listed;
    FCNListIterator<int> it(&layers);
    while (const int* layer = it.next()) listed.push_back(*layer);
    EXPECT_EQ(listed, (std::vector<int>{10, 12}));
    scheduler_->tmExecFire(0);
    EXPECT_EQ(scheduler_->fireAt(0)->getCmpValue(), 12);

    // The second id is made by its first prepare; a third id does not exist.
    EXPECT_EQ(scheduler_->fireAt(1), nullptr);
    scheduler_->tmPrepareFire(1, 2, 0, 4, 4, 4, 0);
    ASSERT_NE(scheduler_->fireAt(1), nullptr);
    scheduler_->tmPrepareFire(2, 3, 0, 4, 4, 4, 0);
    EXPECT_EQ(scheduler_->fireAt(2), nullptr);
    EXPECT_EQ(scheduler_->fireAt(1)->getFireCount(), 1);

    // A setting for a layer without a fire changes nothing.
    const int weights[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    scheduler_->tmSetMatrixFire(0, 11, weights);
    scheduler_->tmSetModeFire(0, 3, -2);
    EXPECT_EQ(scheduler_->fireAt(0)->getData(10)->getMode(), 0);
    EXPECT_EQ(scheduler_->fireAt(0)->getData(12)->getMode(), 0);
    scheduler_->tmSetMatrixFire(0, 12, weights);
    EXPECT_EQ(scheduler_->fireAt(0)->getData(12)->getMode(), 9);
}

TEST_F(Burning, ALayerThatIsMissingOrFullColourGetsNoFire) {
    for (int layer : {5, 40, -1, 300}) {
        SCOPED_TRACE(layer);
        scheduler_->tmInitFire(0, layer, 0, 4, 4, 4, 0);
        ASSERT_NE(scheduler_->fireAt(0), nullptr);
        EXPECT_EQ(scheduler_->fireAt(0)->getFireCount(), 0);
        scheduler_->tmExecFire(0);
        tick();
        frame();
        EXPECT_TRUE(steppedLayers().empty());
        EXPECT_EQ(scheduler_->fireAt(0)->getCmpValue(), -1);
        scheduler_->tmExitFire(0);
        EXPECT_EQ(scheduler_->fireAt(0), nullptr);
    }
}

TEST_F(Burning, TheLayerTakesAPreparedPaletteOnlyAfterTheRequest) {
    scheduler_->tmInitFire(0, 2, 0, 4, 4, 4, 0);
    EXPECT_EQ(palette(2, 89), "ff0a00");
    scheduler_->tmExecFire(0);
    scheduler_->tmPreparePaletteFire(0, 2, 0x201);
    tick();
    frame();
    EXPECT_EQ(palette(2, 89), "ff0a00");
    scheduler_->tmSetPaletteRequestFire(0, 2);
    EXPECT_EQ(palette(2, 89), "ff0a00");
    frame();
    EXPECT_EQ(palette(2, 89), "0a00ff");

    // A gradient (0x00BBGGRR) and a raw file, each seen after its request.
    scheduler_->tmPreparePaletteFire(0, 2, 0x000000, 0x0000ff, 0, 256);
    scheduler_->tmSetPaletteRequestFire(0, 2);
    frame();
    EXPECT_EQ(palette(2, 128), "7f0000");
    platform::testing::TempDrive drive('Q');
    drive.writeFile("fire.pal", std::string("\x11\x22\x33", 3));
    scheduler_->tmPreparePaletteFire(0, 2, (drive.root() + "fire.pal").c_str(), true);
    scheduler_->tmSetPaletteRequestFire(0, 2);
    frame();
    EXPECT_EQ(palette(2, 0), "112233");
    EXPECT_EQ(palette(2, 128), "7f0000");

    // The direct palette goes to the layer at once and leaves the fire's.
    pf::RGBQUAD grey[256];
    for (int i = 0; i < 256; ++i) grey[i] = pf::RGBQUAD{0x44, 0x44, 0x44, 0};
    scheduler_->tmSetPaletteFire(0, 2, grey);
    EXPECT_EQ(palette(2, 128), "444444");
    scheduler_->tmSetPaletteRequestFire(0, 2);
    frame();
    EXPECT_EQ(palette(2, 128), "7f0000");
    // Without an effect in the slot it does nothing.
    scheduler_->tmSetPaletteFire(1, 3, grey);
    EXPECT_NE(palette(3, 128), "444444");
}

TEST_F(Burning, AFireToAlphaBurnsInTheLayersLevelsAndLeavesItsColours) {
    FCVSurface& colours = picture(3);
    colours.fill(9);
    colours.createAlpha(FCVSurface::kNoKey, false, 0);
    ASSERT_EQ(viewport_->getLayer(3)->getSurface().alphaMode(), 1);
    scheduler_->tmInitFire(0, 3, 0, 16, 2, 2, TmAsyncFireData::kToAlpha);
    scheduler_->tmExecFire(0);
    tick();
    for (int i = 0; i < 8; ++i) frame();
    int heat = 0;
    int otherColours = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < kFireLayerWidth; ++x) {
            heat += colours.getAlphaSurface()->getPixel(x, y);
            otherColours += colours.getPixel(x, y) != 9 ? 1 : 0;
        }
    }
    EXPECT_GT(heat, 0);
    EXPECT_EQ(otherColours, 0);
}

TEST_F(Burning, TheTeardownsEmptyTheFireAndFireworksSlots) {
    scheduler_->tmInitFire(0, 2, 0, 4, 4, 4, 0);
    scheduler_->tmInitFire(1, 3, 0, 4, 4, 4, 0);
    scheduler_->tmInitFireworks(0, 10, 2, 0, 0, 64, 48, 0, 0, nullptr);
    scheduler_->tmExecFire(0);
    scheduler_->tmExecFireworks(0, true);
    EXPECT_EQ(scheduler_->getEffectCount(), 2);
    scheduler_->exceptionTm();
    EXPECT_EQ(scheduler_->fireAt(0), nullptr);
    EXPECT_EQ(scheduler_->fireAt(1), nullptr);
    EXPECT_EQ(scheduler_->fireworksAt(0), nullptr);
    EXPECT_EQ(scheduler_->getEffectCount(), 0);
}

}  // namespace
}  // namespace effects::test
