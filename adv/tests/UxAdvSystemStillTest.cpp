// Stills, colour covers, fades, blinks and moves on the 800 × 600 main
// view with the scheduler's render thread running: the flattened base
// picture judged by ImageMagick's composite, the screen put back by
// leaveStill, the fade layer's life, and the slots the staging operations
// leave running until their exits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "adv/tests/TestAdvSystem.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "host/tests/ShellCommands.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

using adv::test::AdvSystemFixture;

constexpr int kStillTestCut = 1;
constexpr int kStillTestFadeLayer = 203;
constexpr int kStillTestMaskLayer = 131;

class AdvSystemStill : public AdvSystemFixture {
protected:
    AdvSystemStill() {
        previousFolder_ = adv::test::currentFolder();
        makeSystem(800, 600, true);
        pf::SetCurrentDirectoryA("U:\\");
        onScenario([&] {
            system_->layerManager().setField(UxAdvSystem::LayerManager::kFadeLayerField, kStillTestFadeLayer);
            system_->layerManager().setField(UxAdvSystem::LayerManager::kMaskLayerField, kStillTestMaskLayer);
            system_->asyncSubsystem().start(20);
        });
        runInDrive("convert -size 800x600 -seed 1 plasma: -alpha off PNG24:pic.png");
        runInDrive("convert -size 200x150 -seed 5 plasma: -alpha off PNG24:l5.png");
        runInDrive("convert -size 160x120 -seed 7 plasma: -alpha off PNG24:l7.png");
        onScenario([&] { system_->draw("U:\\pic.png", kStillTestCut, 0, 0, 0, 0); });
    }
    ~AdvSystemStill() override { pf::SetCurrentDirectoryA(previousFolder_.c_str()); }

    FCLayerViewport& viewport() { return *system_->view()->getViewport(); }
    // A full-colour layer of the picture at (x, y), shown at level.
    void stillLayer(int index, const char* file, int x, int y, int w, int h, int level = 16) {
        onScenario([&] {
            viewport().createLayerFromFile(index, w, h, 0, 0, file, x, y, w, h, 0, 0,
                                           FCLayerSurface::kNoTransparentColour, level, -1, 0x80);
            system_->view()->showLayer(index, FCLayerViewport::kNoTransition, level);
        });
    }
    void saveBase(const std::string& name) {
        FCLock hold(viewport().getViewportLock());
        ASSERT_TRUE(viewport().getBasePicture()->saveAs(4, ("U:\\" + name).c_str(), nullptr, 0, 0, nullptr));
    }
    // The composed screen, composed anew from the base and the layers.
    std::vector<pf::DWORD> screen() {
        FCLock hold(viewport().getViewportLock());
        viewport().invalidateRect(0, 0, 800, 600);
        viewport().compose(false);
        const FCVSurface24& s = viewport().getSurface();
        std::vector<pf::DWORD> out;
        for (int y = 0; y < s.getHeight(); ++y) {
            for (int x = 0; x < s.getWidth(); ++x) out.push_back(*s.pixelAddress(x, y) & 0xFFFFFF);
        }
        return out;
    }
    bool slotBusy(UxAsyncSubsystem::TmKind kind, int id) {
        UxAsyncSubsystem& s = system_->asyncSubsystem();
        return s.tmSlot(UxAsyncSubsystem::tmSlotIndex(kind, id)) != nullptr;
    }

    std::string previousFolder_;
};

// Layers 5 and 7 flattened over the background equal ImageMagick's
// composite (7 above 5 where they overlap), and are released.
TEST_F(AdvSystemStill, StillFlattensLayersLikeComposite) {
    stillLayer(5, "U:\\l5.png", 100, 80, 200, 150);
    stillLayer(7, "U:\\l7.png", 250, 180, 160, 120);
    stillLayer(6, "U:\\l7.png", 500, 400, 160, 120);
    onScenario([&] { system_->still(5, -1, 7, -1, -1, -1); });
    saveBase("got.png");
    runInDrive("composite -geometry +100+80 l5.png pic.png step.png && "
                "composite -geometry +250+180 l7.png step.png want.png");
    EXPECT_EQ(differingPixels("got.png", "want.png"), 0);
    EXPECT_FALSE(inUse(5));
    EXPECT_FALSE(inUse(7));
    EXPECT_TRUE(inUse(6)) << "a layer not listed stays";

    // still_notRemove keeps the layers.
    onScenario([&] { system_->still_notRemove(6, -1, -1, -1, -1, -1); });
    EXPECT_TRUE(inUse(6));
}

// Empty ranges and lists do nothing; a range of nine layers takes them all.
TEST_F(AdvSystemStill, RangesAndLists) {
    for (int layer = 4; layer <= 12; ++layer) stillLayer(layer, "U:\\l7.png", layer * 40, layer * 20, 160, 120);
    saveBase("before.png");
    onScenario([&] { system_->still_range(10, 9); });
    const int emptyList[] = {-1, 4, 5};
    onScenario([&] { system_->still(emptyList); });
    saveBase("after.png");
    EXPECT_EQ(differingPixels("before.png", "after.png"), 0);
    for (int layer = 4; layer <= 12; ++layer) EXPECT_TRUE(inUse(layer)) << layer;

    const std::vector<pf::DWORD> shown = screen();
    onScenario([&] { system_->still_range(4, 12); });
    for (int layer = 4; layer <= 12; ++layer) EXPECT_FALSE(inUse(layer)) << layer;
    EXPECT_TRUE(screen() == shown) << "the flattened screen looks as before";
}

// enterStill hides the layers under the flattened picture; leaveStill with
// time 0 shows them again and the screen and record are as before.
TEST_F(AdvSystemStill, LeaveStillAtOnceRestoresTheScreen) {
    stillLayer(5, "U:\\l5.png", 100, 80, 200, 150);
    stillLayer(7, "U:\\l7.png", 250, 180, 160, 120);
    const std::vector<pf::DWORD> before = screen();
    const int id = system_->cgState().id;
    onScenario([&] { system_->enterStill(5, 7, -1, -1, -1, -1); });
    EXPECT_TRUE(system_->isStillActive());
    EXPECT_FALSE(visible(5));
    EXPECT_FALSE(visible(7));
    EXPECT_TRUE(screen() == before);
    onScenario([&] { system_->paint(0x00FF0000, kStillTestCut, 0, 0, 0); });
    onScenario([&] { system_->leaveStill(true, 0, -1); });
    EXPECT_FALSE(system_->isStillActive());
    EXPECT_TRUE(visible(5));
    EXPECT_TRUE(visible(7));
    EXPECT_TRUE(screen() == before);
    EXPECT_EQ(system_->cgState().id, id);
}

// The timed path fades the layers back to the levels they had; without
// stored layers only the record comes back and the base stays as drawn.
TEST_F(AdvSystemStill, LeaveStillOverTime) {
    stillLayer(5, "U:\\l5.png", 100, 80, 200, 150, 12);
    onScenario([&] { system_->enterStill(5, -1, -1, -1, -1, -1); });
    onScenario([&] { system_->leaveStill(true, 300, -1); });
    EXPECT_TRUE(visible(5));
    EXPECT_EQ(level(5), 12);
    EXPECT_FALSE(slotBusy(UxAsyncSubsystem::TmKind::kFade, 8));

    // The record of picture 300 before the still.
    onScenario([&] { system_->enterStill(-1, -1, -1, -1, -1, -1); });
    onScenario([&] { system_->leaveStill(false, 0, 300); });
    onScenario([&] { system_->enterStill(-1, -1, -1, -1, -1, -1); });
    onScenario([&] { system_->paint(0x00FF0000, kStillTestCut, 0, 0, 0); });
    saveBase("red.png");
    onScenario([&] { system_->leaveStill(true, 500, -1); });
    saveBase("after.png");
    EXPECT_EQ(differingPixels("red.png", "after.png"), 0) << "no redraw without stored layers";
    EXPECT_EQ(system_->cgState().id, 300) << "the record from before the still";

    // Without restore the still just ends; an id sets the record.
    onScenario([&] { system_->enterStill(-1, -1, -1, -1, -1, -1); });
    onScenario([&] { system_->leaveStill(false, 0, 300); });
    EXPECT_FALSE(system_->isStillActive());
    EXPECT_EQ(system_->cgState().id, 300);
}

// fadeOut covers the screen with the colour (0x00RRGGBB) in the fade layer;
// fadeIn on the fade layer releases it and answers false, on a named layer
// keeps it hidden and answers true.
TEST_F(AdvSystemStill, ColourCoversAndTheFadeLayer) {
    onScenario([&] { system_->fadeOut(300, 0x00FF8000, -1, 16); });
    EXPECT_TRUE(visible(kStillTestFadeLayer));
    EXPECT_EQ(level(kStillTestFadeLayer), 16);
    {
        FCLock hold(viewport().getViewportLock());
        viewport().compose(false);
        ASSERT_TRUE(viewport().getSurface().saveAs(4, "U:\\cover.png", nullptr, 0, 0, nullptr));
    }
    runInDrive("convert -size 800x600 xc:'#FF8000' want.png");
    EXPECT_EQ(differingPixels("cover.png", "want.png"), 0);
    bool named = true;
    onScenario([&] { named = system_->fadeIn(300, -1); });
    EXPECT_FALSE(named);
    EXPECT_FALSE(inUse(kStillTestFadeLayer));

    onScenario([&] { system_->fadeOut(300, 0x000000FF, 50, 8); });
    EXPECT_EQ(level(50), 8);
    onScenario([&] { named = system_->fadeIn(300, 50); });
    EXPECT_TRUE(named);
    EXPECT_TRUE(inUse(50));
    EXPECT_FALSE(visible(50));

    // cutOut and cutIn: at once, level 16.
    onScenario([&] { system_->cutOut(0x00FFFFFF, -1); });
    EXPECT_EQ(level(kStillTestFadeLayer), 16);
    onScenario([&] { named = system_->cutIn(-1); });
    EXPECT_FALSE(inUse(kStillTestFadeLayer));
}

// While skipping the covers work at once even with long times.
TEST_F(AdvSystemStill, SkippingMakesCoversInstant) {
    onScenario([&] { system_->enterSkip(); });
    EXPECT_TRUE(system_->isFadeSkip());
    onScenario([&] { system_->fadeOut(600000, 0x00FF0000, -1, 16); });
    EXPECT_TRUE(visible(kStillTestFadeLayer));
    EXPECT_EQ(level(kStillTestFadeLayer), 16);
    onScenario([&] { system_->fadeIn(600000, -1); });
    EXPECT_FALSE(inUse(kStillTestFadeLayer));
    onScenario([&] { system_->leaveSkip(); });
    EXPECT_FALSE(system_->isFadeSkip());
}

// fade and xfade reach their levels; enterFade, enterBlink and enterMove
// leave their slots busy until their exits.
TEST_F(AdvSystemStill, LevelFadesAndRunningSlots) {
    stillLayer(5, "U:\\l5.png", 100, 80, 200, 150, 16);
    stillLayer(7, "U:\\l7.png", 250, 180, 160, 120, 0);
    onScenario([&] { system_->fade(5, 4, 100); });
    EXPECT_EQ(level(5), 4);
    onScenario([&] { system_->xfade(100, 7, 5, 10); });
    EXPECT_EQ(level(7), 10);
    EXPECT_EQ(level(5), 0);

    using Kind = UxAsyncSubsystem::TmKind;
    onScenario([&] { system_->enterFade(200, 5, 9); });
    EXPECT_TRUE(slotBusy(Kind::kFade, 4));
    onScenario([&] { system_->leaveFade(); });
    EXPECT_FALSE(slotBusy(Kind::kFade, 4));
    EXPECT_EQ(level(5), 9);

    onScenario([&] { system_->enterBlink(7, 100, 100, 16, 50, 0, 50); });
    EXPECT_TRUE(slotBusy(Kind::kBlink, 0));
    onScenario([&] { system_->leaveBlink(false); });
    EXPECT_FALSE(slotBusy(Kind::kBlink, 0));
    EXPECT_TRUE(inUse(7));

    onScenario([&] { system_->enterMove(200, 5, 40, 50, 0); });
    EXPECT_TRUE(slotBusy(Kind::kMove, 0));
    onScenario([&] { system_->leaveMove(5, true, 0, 0, 0, 0); });
    EXPECT_FALSE(slotBusy(Kind::kMove, 0));
    FCRect rect;
    onScenario([&] { system_->view()->getLayerRect(rect, 5); });
    EXPECT_EQ(rect.getLeft(), 40);
    EXPECT_EQ(rect.getTop(), 50);
    onScenario([&] { system_->leaveMove(5, false, 100, 10, 20, 0); });
    onScenario([&] { system_->view()->getLayerRect(rect, 5); });
    EXPECT_EQ(rect.getLeft(), 10);
    EXPECT_EQ(rect.getTop(), 20);

    // The blink's layers go with leaveBlink (true).
    onScenario([&] { system_->enterBlink(7, 100, 100, 16, 50, 0, 50); });
    onScenario([&] { system_->leaveBlink(true); });
    EXPECT_FALSE(inUse(7));
}

}  // namespace
