// The layouter's screen aids over a started system object with its tool
// pictures in the game folder: the toolbar icons of an applied layout,
// sliding a layer off an edge and peeking it back, the wheel zoom's steps
// and bounds, the thumbnails against ImageMagick's fit, the popup's
// hiding on the fake clock and the tool menu.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devtools/LayoutItemManager.h"
#include "devtools/tests/DevtoolsTestSupport.h"
#include "foundation/FCFileUty.h"
#include "platform/kernel/Clock.h"
#include "platform/testing/FakeClockSteps.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "widgets/FCLSIConditionPanel.h"
#include "widgets/FCLSIPanel2.h"

namespace {

// A tool picture as a plain bitmap under its ".gyu" name.
void aidsToolPicture(const char* name, int width, int height, pf::COLORREF colour) {
    // The picture is saved as a .bmp next to its target and then moved onto the wanted name, so
    // the ".gyu" file holds plain bitmap data.
    FCVSurface24 picture(width, height);
    picture.fill(colour);
    const std::string path = std::string("U:\\game\\tools\\layouter\\") + name;
    // The last four characters are cut off, so name must end in a three-letter extension:
    // "icon.gyu" is written as "icon.bmp" first.
    const std::string bmp = path.substr(0, path.size() - 4) + ".bmp";
    picture.saveBmp(bmp.c_str());
    FCFileUty::move(bmp.c_str(), path.c_str(), true);
}

// Each test starts with the tool pictures on the drive, a layouter and its toolbar layer. The
// layouter is made and destroyed inside onScenario; the destructor resets it there, since plain
// member destruction would run outside it.
class LayouterAids : public devtools_test::StartedSystemFixture {
protected:
    LayouterAids() {
        // The folder comes first because the pictures are saved straight into it, and all of them
        // must exist before the layouter is made.
        FCFileUty::createFolder("U:\\game\\tools\\layouter\\");
        aidsToolPicture("icon.gyu", 420, 28, pf::RGB(90, 90, 90));
        aidsToolPicture("num.gyu", 96, 10, pf::RGB(255, 255, 255));
        aidsToolPicture("tn.gyu", 204, 154, pf::RGB(20, 20, 20));
        aidsToolPicture("menu.gyu", 30, 66, pf::RGB(60, 60, 60));
        for (const char* button : {"m_sv.gyu", "m_ld.gyu", "m_fl.gyu", "m_cl.gyu", "m_ss.gyu"})
            aidsToolPicture(button, 30, 12, pf::RGB(120, 120, 120));
        // The mode is set before the layouter is constructed.
        manager_->getHostBlock().editorMode = 2;
        onScenario([&] {
            layouter_ = std::make_unique<LayoutItemManager>(*pelorin_);
            // The toolbar is 800 x 36 at (0, 0), across the whole top of the 800 x 600 screen. The
            // popup's top of 36 and the tool menu's top of 40 further down depend on this height.
            viewport().createLayer(kBar, 800, 36, 0, 0, 800, 36, 0, 0, 800, 36, 0, 0, -2, 16, -1, 0);
        });
    }
    ~LayouterAids() override {
        onScenario([&] { layouter_.reset(); });
    }
    // A colour item of script layer id vlid at (x, y), w x h, slid code.
    static std::string colourRecord(int vlid, int x, int y, int w, int h, int code) {
        // The record starts with its own comma, so records can be appended directly to the item
        // count: "3" and three records give "3,0,300,...". The slide code goes in shifted by
        // kSlideShift.
        return ",0," + std::to_string(vlid) + "," + std::to_string(LayoutItem::colourCode(0x00336699)) + "," +
               std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," + std::to_string(h) +
               ",0,0,0,0,16,-2,0," + std::to_string(code << LayoutItem::kSlideShift) + ",0";
    }
    FCRect layerRect(int lid) {
        FCRect rect;
        onScenario([&] { viewport().getLayer(lid)->getRects(nullptr, &rect); });
        return rect;
    }
    // Turns a script layer id into the viewport's layer number. Some tests call this from inside
    // another onScenario body, so onScenario has to allow nesting.
    int lidOf(int vlid) {
        int lid = 0;
        onScenario([&] { lid = pelorin_->cmdLid2lid(vlid); });
        return lid;
    }

    static constexpr int kBar = LayoutItemManager::kToolbarLayer;
    std::unique_ptr<LayoutItemManager> layouter_;
};

TEST_F(LayouterAids, IconsOfAnAppliedLayoutAndPeeking) {
    // Item 300 lies on the screen. Item 301 is 70 wide at x -70, so it ends exactly at the left
    // edge (code 4), and item 302 starts at x 800, just past the right edge (code 2).
    const std::string text = "3" + colourRecord(300, 100, 100, 60, 40, 0) + colourRecord(301, -70, 200, 70, 50, 4) +
                              colourRecord(302, 800, 10, 20, 20, 2);
    onScenario([&] { layouter_->apply(FCString(text.c_str()), -1, -1); });
    struct Seen {
        int lid, x, y, state;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> icons;
    onScenario([&] {
        FCLayerSurface* bar = viewport().getLayer(kBar);
        for (int vlid : {300, 301, 302}) {
            const int lid = pelorin_->cmdLid2lid(vlid);
            FCLayerSelectItem* item = bar->getSelectItem(lid);
            // A failed ASSERT leaves the lambda, not the test. The comparison of icons below then
            // fails as well, because entries are missing.
            ASSERT_NE(item, nullptr) << vlid;
            // The toolbar finds an icon by layer number, the layouter by script layer id; both
            // must reach the same object.
            EXPECT_EQ(item, layouter_->findIconOfItem(vlid));
            icons.push_back({lid, item->getRect().getLeft(), item->getRect().getTop(), item->getState()});
        }
    });
    const int a = lidOf(300);
    const int b = lidOf(301);
    const int c = lidOf(302);
    EXPECT_EQ(icons, (std::vector<Seen>{{a, 8, 2, 0}, {b, 40, 2, 4}, {c, 72, 2, 2}}))
        << "one icon an item, in lid order from x 8 in steps of 32, its state the slide code";
    EXPECT_EQ(layerRect(b), FCRect(-70, 200, 0, 250)) << "a slid item keeps its place";

    // Peeking moves the layer by half its width, 35 of 70, so the left edge goes from -70 to -35.
    // Afterwards the slide code is cleared in the icon and in the item alike.
    onScenario([&] { layouter_->peekSlid(b, kBar); });
    EXPECT_EQ(layerRect(b), FCRect(-35, 200, 35, 250)) << "half its width back to the right";
    EXPECT_EQ(layouter_->findIcon(b)->getState(), 0);
    EXPECT_EQ(layouter_->getItem(301)->slideCode(), 0);

    // Pushed off by a bar as wide as the screen at the top: above it.
    onScenario([&] {
        viewport().createLayer(100, 800, 8, 0, 0, 800, 8, 0, 0, 800, 8, 0, 0, -2, 16, -1, 0);
        layouter_->slideOut(a, kBar, 100);
    });
    // The 40 high layer moves up until its bottom touches y 0, which puts its top at -40; x stays
    // at 100.
    EXPECT_EQ(layerRect(a), FCRect(100, -40, 160, 0));
    // Code 1 stands for the top edge, beside 2 for the right and 4 for the left in the layout
    // above.
    EXPECT_EQ(layouter_->findIcon(a)->getState(), 1);
    EXPECT_EQ(layouter_->getItem(300)->slideCode(), 1);

    // Removing an item takes its icon and relays the rest.
    onScenario([&] { layouter_->removeItem(a, -1); });
    EXPECT_EQ(layouter_->getItem(300), nullptr);
    EXPECT_EQ(layouter_->findIcon(a), nullptr);
    EXPECT_FALSE(viewport().isLayerInUse(a));
    int xOfB = 0;
    onScenario([&] { xOfB = viewport().getLayer(kBar)->getSelectItem(b)->getRect().getLeft(); });
    // With the first icon gone, b's icon moves from 40 to the first place at 8.
    EXPECT_EQ(xOfB, 8);
}

TEST(LayouterZoom, StepsOfTheWheel) {
    struct Case {
        int size;
        bool shift;
        int step;
    };
    // The sizes sit on both sides of each change: 31 and 32, then 319 and 320. At 320 and 800 the
    // step equals size / 32, giving 10 and 25. Shift forces a step of 1 even at 800, and size 0
    // still gives 1, not 0.
    const Case cases[] = {{31, false, 1}, {32, false, 8}, {319, false, 8}, {320, false, 10}, {800, false, 25},
                          {800, true, 1}, {10, true, 1},   {0, false, 1}};
    for (const Case& c : cases) EXPECT_EQ(LayoutItemManager::zoomStep(c.size, c.shift), c.step) << c.size;
}

TEST_F(LayouterAids, WheelZoomKeepsItsBounds) {
    const int lid = lidOf(300);
    onScenario([&] {
        viewport().createLayer(lid, 40, 20, 0, 0, 40, 20, 10, 10, 40, 20, 0, 0, -2, 16, lid, 0x80);
        layouter_->addItem(300)->setImageFile("x.png");
        // No mouse starts a drag here, so its state is filled in by hand: the layer, the size 40
        // (its width, the longer side) and the start rectangle, whose 40 : 20 sets the aspect.
        layouter_->drag() = {lid, 40, FCRect(10, 10, 50, 30)};
    });
    onScenario([&] { layouter_->zoomDragged(lid, true); });
    // The width grows from 40 to 48 and the height becomes 48 * 20 / 40 = 24, with the corner at
    // (10, 10) held.
    EXPECT_EQ(layerRect(lid), FCRect(10, 10, 58, 34)) << "8 wider, the height after the start's aspect";
    // By the steps tested above, 48 reaches 4 in 23 turns, three of 8 and twenty of 1. The
    // remaining turns must change nothing.
    for (int n = 0; n < 40; ++n) onScenario([&] { layouter_->zoomDragged(lid, false); });
    EXPECT_EQ(layerRect(lid).getWidth(), 4) << "never below 4";
    EXPECT_EQ(layouter_->drag().size, 4);

    // The background clip: the screen as the picture, shrunk to 24 and
    // enlarged to the picture.
    onScenario([&] {
        pelorin_->prepareClip();
        pelorin_->setClipRect(FCRect(0, 0, 800, 600));
        // Layer -1 in the drag state means the background clip instead of a layer.
        layouter_->drag() = {-1, 800, FCRect()};
        layouter_->zoomDragged(-1, false);
    });
    // The picture has the screen's aspect: the height steps (600 / 32).
    EXPECT_EQ(pelorin_->getClipRect().getHeight(), 582);
    // The height drops by 600 / 32 = 18 to 582, and the width follows as 582 * 800 / 600 = 776. At
    // the lower bound the same ratio turns a height of 24 into a width of 32.
    EXPECT_EQ(pelorin_->getClipRect().getWidth(), 776);
    for (int n = 0; n < 400; ++n) onScenario([&] { layouter_->zoomDragged(-1, false); });
    EXPECT_EQ(pelorin_->getClipRect().getHeight(), 24);
    EXPECT_EQ(pelorin_->getClipRect().getWidth(), 32);
    for (int n = 0; n < 400; ++n) onScenario([&] { layouter_->zoomDragged(-1, true); });
    EXPECT_EQ(pelorin_->getClipRect().getWidth(), 800);
    EXPECT_EQ(pelorin_->getClipRect().getHeight(), 600);
    onScenario([&] { pelorin_->releaseClip(); });
}

TEST_F(LayouterAids, ThumbnailsAsImageMagickFitsThem) {
    // A 320 x 128 picture, a smooth blend that any resampler keeps, on
    // layer 300's slot: fitted at 200 x 80, even margins.
    const int lid = lidOf(300);
    // The gradient runs from top to bottom, so it is made 128 x 320 and turned to get a 320 x 128
    // picture that changes from side to side. TrueColor keeps the file from being written with a
    // palette.
    host::test::commandOutput("cd '" + drive_.host() +
                              "' && convert -size 128x320 gradient:'#f80-#06c' -rotate 90 -type TrueColor layer.bmp");
    onScenario([&] {
        viewport().createLayer(lid, 320, 128, 0, 0, 320, 128, 0, 0, 320, 128, 0, 0, -2, 16, lid, 0x80);
        FCVSurface24 picture;
        picture.load("U:\\layer.bmp", 0, -2);
        // Stops here if convert's file did not arrive: the drive's host folder is what the program
        // sees as U:.
        ASSERT_EQ(picture.getWidth(), 320);
        picture.bltToLayer(viewport().getLayer(lid)->getSurface(), 0, 0, 0, 0, 320, 128);
    });
    FCVSurface24* thumbnail = nullptr;
    FCVSurface24* again = nullptr;
    FCVSurface24* empty = nullptr;
    onScenario([&] {
        thumbnail = layouter_->getThumbnail(lid);
        again = layouter_->getThumbnail(lid);
        empty = layouter_->getThumbnail(lidOf(301));
    });
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(again, thumbnail) << "cached once";
    EXPECT_EQ(layouter_->findThumbnail(lidOf(301)), nullptr) << "an empty one is not cached";
    ASSERT_NE(empty, nullptr);
    // Without a layer the result is still a surface, filled with the dark green that is also the
    // margin colour given to convert below. The mask drops the byte above the colour.
    EXPECT_EQ(empty->getPixel(100, 75) & 0xFFFFFF, 0x004000u);
    EXPECT_EQ(thumbnail->getWidth(), 200);
    EXPECT_EQ(thumbnail->getHeight(), 150);
    thumbnail->saveBmp("U:\\thumb.bmp");
    // The reference is fitted into 200 x 150 and padded to that size, with margins of (150 - 80) /
    // 2 = 35 above and below. compare prints its figure on stderr, hence the redirection.
    const std::string psnr = host::test::commandOutput(
        "cd '" + drive_.host() +
        "' && convert layer.bmp -resize 200x150 -background '#004000' -gravity center -extent 200x150 want.png"
        " && compare -metric PSNR thumb.bmp want.png null: 2>&1");
    // Equal pictures print "inf", which atof reads as infinity and which passes. An error text
    // that does not begin with a number reads as 0 and fails.
    EXPECT_GE(std::atof(psnr.c_str()), 30.0) << psnr;
    onScenario([&] { layouter_->dropThumbnail(lid); });
    EXPECT_EQ(layouter_->findThumbnail(lid), nullptr);
}

TEST_F(LayouterAids, ThePopupStaysWhileTheOverlapIsYoung) {
    const int lid = lidOf(300);
    // The fake clock is in place before the popup is shown, so the popup's age is counted on it.
    platform::testing::FakeClockSteps clock;
    onScenario([&] {
        // The layer covers (20, 40) to (70, 90) and so lies under the popup, which starts at (8,
        // 36).
        viewport().createLayer(lid, 50, 50, 0, 0, 50, 50, 20, 40, 50, 50, 0, 0, -2, 16, lid, 0x80);
        layouter_->addItem(300);
        layouter_->showThumbnail(lid, LayoutItemManager::kThumbnailLayer);
    });
    ASSERT_EQ(layouter_->thumbnailLayer(), LayoutItemManager::kThumbnailLayer);
    FCRect popup;
    int level = 0;
    onScenario([&] {
        viewport().getLayer(LayoutItemManager::kThumbnailLayer)->getRects(nullptr, &popup);
        level = viewport().getLayer(LayoutItemManager::kThumbnailLayer)->getLevel();
    });
    EXPECT_EQ(popup.getLeft(), 8);
    EXPECT_EQ(popup.getTop(), 36);
    EXPECT_EQ(level, 12);
    clock.advanceFor(400);
    onScenario([&] { layouter_->hideThumbnailIfCovered(lid, 500); });
    EXPECT_EQ(layouter_->thumbnailLayer(), LayoutItemManager::kThumbnailLayer) << "400 ms: it stays";
    // The popup is now 600 ms old, past the limit of 500, so from here on just the overlap
    // decides.
    clock.advanceFor(200);
    onScenario([&] { layouter_->hideThumbnailIfCovered(lidOf(301), 500); });
    EXPECT_EQ(layouter_->thumbnailLayer(), LayoutItemManager::kThumbnailLayer) << "no layer there covers it";
    onScenario([&] { layouter_->hideThumbnailIfCovered(lid, 500); });
    EXPECT_EQ(layouter_->thumbnailLayer(), LayoutItemManager::kNone);
    EXPECT_FALSE(viewport().isLayerInUse(LayoutItemManager::kThumbnailLayer));
}

TEST_F(LayouterAids, TheToolMenuStaysOnTheScreen) {
    struct Case {
        int barY;
        int menuY;
    };
    // Under a toolbar at the top; above one near the bottom.
    for (const Case c : {Case{0, 40}, Case{564, 494}}) {
        onScenario([&] {
            viewport().getLayer(kBar)->setRect(0, c.barY, -1, -1);
            layouter_->openToolMenu(kBar, LayoutItemManager::kToolMenuLayer, 20);
            layouter_->openToolMenu(kBar, LayoutItemManager::kToolMenuLayer, 30);  // open: nothing
        });
        ASSERT_TRUE(layouter_->isToolMenuOpen());
        FCRect menu = layerRect(LayoutItemManager::kToolMenuLayer);
        // The menu picture is 30 wide, so it ends 5 short of the right edge: 800 - 30 - 5 = 765.
        EXPECT_EQ(menu.getLeft(), 765);
        // Below the bar the menu starts at 0 + 36 + 4 = 40. For the bar at 564 that would be 604,
        // off the screen, so it goes above instead: 564 - 4 - 66 = 494.
        EXPECT_EQ(menu.getTop(), c.menuY);
        std::vector<int> ys;
        onScenario([&] {
            for (int id = 20; id < 25; ++id) {
                FCLayerSelectItem* button = viewport().getLayer(LayoutItemManager::kToolMenuLayer)->getSelectItem(id);
                // A missing button is recorded as -1, so the list keeps five entries and shows
                // which one is absent. Finding ids 20 to 24 also proves that the second call, with
                // 30, changed nothing.
                ys.push_back(button != nullptr ? button->getRect().getTop() : -1);
            }
        });
        EXPECT_EQ(ys, (std::vector<int>{0, 13, 26, 39, 52}));
        onScenario([&] { layouter_->closeToolMenu(); });
        EXPECT_FALSE(layouter_->isToolMenuOpen());
        EXPECT_FALSE(viewport().isLayerInUse(LayoutItemManager::kToolMenuLayer));
    }
    onScenario([&] { layouter_->openToolMenu(kBar, LayoutItemManager::kToolMenuLayer, 250); });
    EXPECT_FALSE(layouter_->isToolMenuOpen()) << "ids up to 249 only";
}

}  // namespace
