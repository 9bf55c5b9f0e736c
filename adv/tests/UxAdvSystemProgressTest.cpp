// The progress bars over billboards on the 800 × 600 view: a 200 × 40 bar
// picture's halves drawn side by side into the background billboard,
// judged against ImageMagick's crops composed over the background; the
// totals that draw nothing or all; the eight slots.
#include <gtest/gtest.h>

#include <string>

#include "adv/tests/TestAdvSystem.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface.h"
#include "surface/UxGyuImage.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

using adv::test::AdvSystemFixture;

constexpr int kProgressTestLayer = 90;

class AdvSystemProgress : public AdvSystemFixture {
protected:
    AdvSystemProgress() {
        previousFolder_ = adv::test::currentFolder();
        makeSystem(800, 600, true);
        pf::SetCurrentDirectoryA("U:\\");
        onScenario([&] { system_->asyncSubsystem().start(20); });
        writePicture("bg", 300, 60, 3);
        writePicture("bar", 200, 40, 7);
    }
    // An 8-bit picture of a grey ramp palette as ".gyu" and as an RGB
    // ".png" for ImageMagick: a pattern of the seed.
    void writePicture(const std::string& name, int w, int h, int seed) const {
        FCVSurface picture(w, h, 0);
        for (int i = 0; i < 256; ++i) picture.setPaletteEntry(i, i, i, i);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                *picture.pixelAddress(x, y) = static_cast<pf::BYTE>((x * seed + y * y * 3 + x * y) & 0xFF);
        }
        ASSERT_TRUE(UxGyuImage::saveSurface8(&picture, nullptr, ("U:\\" + name + ".gyu").c_str(), 0, 0, nullptr));
        ASSERT_TRUE(picture.saveImage(4, ("U:\\" + name + ".png").c_str(), nullptr, 0));
    }
    ~AdvSystemProgress() override { pf::SetCurrentDirectoryA(previousFolder_.c_str()); }

    // The billboard's picture as an RGB PNG of the drive.
    void saveBillboard(const std::string& name) {
        FCLayerViewport& viewport = *system_->view()->getViewport();
        FCLock hold(viewport.getViewportLock());
        ASSERT_TRUE(viewport.isLayerInUse(kProgressTestLayer));
        FCVSurface* picture = viewport.getLayer(kProgressTestLayer)->getSurface().surface8();
        ASSERT_NE(picture, nullptr);
        ASSERT_TRUE(picture->saveImage(4, ("U:\\" + name).c_str(), nullptr, 0));
    }

    std::string previousFolder_;
};

TEST_F(AdvSystemProgress, BarHalvesDrawnSideBySide) {
    int slot = -1;
    onScenario([&] { slot = system_->initProgress(kProgressTestLayer, 100, 200, "U:\\bg.gyu", 10, 5, "U:\\bar.gyu"); });
    ASSERT_EQ(slot, 0);

    // A total of 0 draws nothing.
    onScenario([&] { system_->execProgress(slot, 1, 0); });
    saveBillboard("none.png");
    EXPECT_EQ(differingPixels("none.png", "bg.png"), 0);

    onScenario([&] { system_->execProgress(slot, 1, 4); });
    saveBillboard("quarter.png");
    runInDrive("convert bg.png \\( bar.png -crop 50x20+0+0 +repage \\) -geometry +10+5 -composite "
               "\\( bar.png -crop 150x20+50+20 +repage \\) -geometry +60+5 -composite -type TrueColor PNG24:want.png");
    EXPECT_EQ(differingPixels("quarter.png", "want.png"), 0);

    // Beyond the total the bar is full.
    onScenario([&] { system_->execProgress(slot, 5, 4); });
    saveBillboard("full.png");
    runInDrive("convert bg.png \\( bar.png -crop 200x20+0+0 +repage \\) -geometry +10+5 -composite "
               "-type TrueColor PNG24:wantfull.png");
    EXPECT_EQ(differingPixels("full.png", "wantfull.png"), 0);

    onScenario([&] { system_->exitProgress(slot); });
    FCLayerViewport& viewport = *system_->view()->getViewport();
    FCLock hold(viewport.getViewportLock());
    EXPECT_FALSE(viewport.isLayerInUse(kProgressTestLayer));
}

TEST_F(AdvSystemProgress, EightSlots) {
    for (int i = 0; i < UxAdvSystem::kProgressSlots; ++i) {
        int slot = -1;
        onScenario([&] { slot = system_->initProgress(60 + i, 0, 0, "U:\\bg.gyu", 0, 0, "U:\\bar.gyu"); });
        EXPECT_EQ(slot, i);
    }
    int ninth = 0;
    onScenario([&] { ninth = system_->initProgress(70, 0, 0, "U:\\bg.gyu", 0, 0, "U:\\bar.gyu"); });
    EXPECT_EQ(ninth, -1);
    onScenario([&] { system_->exitProgress(3); });
    onScenario([&] { ninth = system_->initProgress(70, 0, 0, "U:\\bg.gyu", 0, 0, "U:\\bar.gyu"); });
    EXPECT_EQ(ninth, 3) << "a freed slot is taken again";
    // Slots out of range are ignored.
    onScenario([&] {
        system_->execProgress(8, 1, 2);
        system_->exitProgress(-1);
    });
}

}  // namespace
