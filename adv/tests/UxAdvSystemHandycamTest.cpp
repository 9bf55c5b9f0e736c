// The hand-held camera on the 800 x 600 view over a 1000 x 700 plasma work
// surface, hand-ticked (the camera stands at its first rectangle): its
// picture against ImageMagick's crop of the area for each mirror and the
// kept view, the clip rectangle and the record's region where it ends
// (pulled back over the right and bottom edges, scaled back from a small
// view), the views below 1 pixel, and the scene fade-out ending it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "adv/UxSettleEffectsFlag.h"
#include "adv/tests/AdvClipFixture.h"
#include "adv/tests/StagingCharacters.h"

namespace {

using adv::test::AdvClipFixture;

// The camera's ranges, the same in every call.
constexpr int kHandycamMain = 8;
constexpr int kHandycamSubMin = 4;
constexpr int kHandycamSubMax = 8;
constexpr pf::ULONG kHandycamLeg = 300;

class AdvSystemHandycam : public AdvClipFixture {
protected:
    AdvSystemHandycam() {
        makePlasma("hc.png", 1000, 700, 7);
        onScenario([&] { system_->prepareClip("U:\\hc.png", 0, 0, 800, 600, 0); });
    }
    void enter(const FCRect& view, const FCRect& area, pf::ULONG flags) {
        system_->enterHandycam(view.getLeft(), view.getTop(), view.getWidth(), view.getHeight(), area.getLeft(),
                               area.getTop(), area.getWidth(), area.getHeight(), kHandycamMain, kHandycamMain,
                               kHandycamSubMin, kHandycamSubMax, kHandycamLeg, kHandycamLeg, 0, 0, flags);
    }
    void ctrl(const FCRect& view, const FCRect& area) {
        system_->ctrlHandycam(view.getLeft(), view.getTop(), view.getWidth(), view.getHeight(), area.getLeft(),
                              area.getTop(), area.getWidth(), area.getHeight(), kHandycamMain, kHandycamMain,
                              kHandycamSubMin, kHandycamSubMax, kHandycamLeg, kHandycamLeg, 0, 0, 0, 0, 0);
    }
};

// (x, y, w, h) as a rectangle.
FCRect handycamXYWH(int x, int y, int w, int h) { return FCRect(x, y, x + w, y + h); }

// The picture is the area of the work surface (mirrored by 0x8 and 0x10),
// the clip the view; ended where it stood, the clip stays and becomes the
// region.
TEST_F(AdvSystemHandycam, PictureIsTheCroppedAreaForEachMirror) {
    struct Case {
        const char* what;
        pf::ULONG flags;
        FCRect clipBefore;
        const char* crop;
        FCRect clip;
    };
    const FCRect screen(0, 0, 800, 600);
    const Case cases[] = {
        {"as passed", 0, screen, "900x660+60+10", FCRect(150, 40, 950, 640)},
        {"0x8 upside down", 0x8, screen, "900x660+60+30", FCRect(150, 60, 950, 660)},
        {"0x10 left to right", 0x10, screen, "900x660+40+10", FCRect(50, 40, 850, 640)},
        {"both mirrors", 0x18, screen, "900x660+40+30", FCRect(50, 60, 850, 660)},
        {"0x20 with the clip inside the area", 0x20, FCRect(120, 30, 920, 630), "900x660+60+10",
         FCRect(120, 30, 920, 630)},
        {"0x20 with the clip outside it", 0x20, screen, "900x660+60+10", FCRect(150, 40, 950, 640)},
        {"an empty clip is the screen", 0x20, FCRect(), "900x660+60+10", FCRect(150, 40, 950, 640)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runInDrive(std::string("convert hc.png -crop ") + c.crop + " +repage -depth 8 RGB:crop.rgb");
        std::vector<std::uint8_t> picture;
        onScenario([&] {
            system_->setClipRect(c.clipBefore);
            enter(handycamXYWH(150, 40, 800, 600), handycamXYWH(60, 10, 900, 660), c.flags);
            ASSERT_TRUE(system_->isHandycam());
            ASSERT_NE(system_->handycamSurface(), nullptr);
            const FCVSurface24& s = *system_->handycamSurface();
            picture = rgbBytes(s, FCRect(0, 0, s.getWidth(), s.getHeight()));
            EXPECT_EQ(system_->getClipRect(), c.clip);
            system_->leaveHandycam(0, 0, 0);
            EXPECT_FALSE(system_->isHandycam());
            EXPECT_EQ(system_->handycamSurface(), nullptr);
            EXPECT_EQ(system_->getClipRect(), c.clip);
            EXPECT_EQ(system_->cgState().region, c.clip);
        });
        EXPECT_EQ(differentBytes(picture, readDrive("crop.rgb"), 0), 0);
    }
}

// Where the camera ends: its rectangle (scaled back by view width / 800
// for a smaller view) from the area's corner, pulled back inside the
// 1000 x 700 picture, and recorded as the region.
TEST_F(AdvSystemHandycam, LeavePullsTheViewBackInside) {
    struct Case {
        const char* what;
        FCRect view;
        FCRect area;
        int pictureWidth;
        int pictureHeight;
        FCRect clip;
    };
    const Case cases[] = {
        {"over the right edge", handycamXYWH(600, 100, 800, 600), handycamXYWH(400, 100, 700, 600), 700, 600,
         FCRect(200, 100, 1000, 700)},
        {"a half-size view stretched", handycamXYWH(300, 200, 400, 300), handycamXYWH(100, 100, 500, 400), 1000, 800,
         FCRect(300, 200, 700, 500)},
        {"stretched, over the bottom edge", handycamXYWH(500, 500, 400, 300), handycamXYWH(400, 400, 600, 300), 1200,
         600, FCRect(500, 400, 900, 700)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        onScenario([&] {
            enter(c.view, c.area, 0);
            ASSERT_NE(system_->handycamSurface(), nullptr);
            EXPECT_EQ(system_->handycamSurface()->getWidth(), c.pictureWidth);
            EXPECT_EQ(system_->handycamSurface()->getHeight(), c.pictureHeight);
            EXPECT_EQ(system_->getClipRect(), c.view);
            system_->leaveHandycam(0, 0, 0);
            EXPECT_EQ(system_->getClipRect(), c.clip);
            EXPECT_EQ(system_->cgState().region, c.clip);
        });
    }
}

// Views below 1 pixel, no background or no running camera: nothing
// starts or changes; a running camera takes ctrl's view as the clip.
TEST_F(AdvSystemHandycam, NothingWithoutAViewABackgroundOrACamera) {
    const FCRect area = handycamXYWH(60, 10, 900, 660);
    const FCRect before(1, 2, 3, 4);
    onScenario([&] {
        system_->setClipRect(before);
        enter(handycamXYWH(150, 40, 0, 600), area, 0);
        enter(handycamXYWH(150, 40, 800, -5), area, 0);
        EXPECT_FALSE(system_->isHandycam());
        ctrl(handycamXYWH(100, 100, 800, 600), area);
        system_->leaveHandycam(0, 0, 0);
        EXPECT_EQ(system_->getClipRect(), before) << "no camera runs";

        enter(handycamXYWH(150, 40, 800, 600), area, 0);
        ASSERT_TRUE(system_->isHandycam());
        ctrl(handycamXYWH(100, 100, 0, 600), area);
        EXPECT_EQ(system_->getClipRect(), FCRect(150, 40, 950, 640)) << "a view width of 0";
        ctrl(handycamXYWH(100, 110, 400, 300), area);
        EXPECT_EQ(system_->getClipRect(), FCRect(100, 110, 500, 410));
        system_->leaveHandycam(0, 0, 0);

        system_->destroyWork24();
        system_->setClipRect(before);
        enter(handycamXYWH(150, 40, 800, 600), area, 0);
        EXPECT_FALSE(system_->isHandycam());
        EXPECT_EQ(system_->getClipRect(), before) << "no background";
    });
}

// ---- The scene fade-out's cases ----

// The render thread running: the fade-out's draws and fades complete.
class AdvSystemHandycamSettle : private adv::test::StagingCharactersInstall, public AdvClipFixture {
protected:
    AdvSystemHandycamSettle() : AdvClipFixture(false) { makePlasma("hc.png", 1000, 700, 7); }
};

// flags2 0x40 ends the camera and drops its picture; flags 0x4000000
// clears the colour filter; neither leaves both.
TEST_F(AdvSystemHandycamSettle, SceneFadeOutEndsTheCameraAndClearsTheFilter) {
    struct Case {
        const char* what;
        std::uint32_t flags;
        std::uint32_t flags2;
        bool running;
        int clears;
    };
    const Case cases[] = {
        {"neither", 0, 0, true, 0},
        {"handycams", 0, UxSettleEffectsFlag::kHandycams, false, 0},
        {"colour filter", UxSettleEffectsFlag::kColorFilter, 0, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        adv::test::stagingColorFilter() = adv::test::StagingColorFilter();
        onScenario([&] {
            system_->prepareClip("U:\\hc.png", 0, 0, 800, 600, 0);
            system_->enterHandycam(150, 40, 800, 600, 60, 10, 900, 660, kHandycamMain, kHandycamMain,
                                   kHandycamSubMin, kHandycamSubMax, kHandycamLeg, kHandycamLeg, 0, 0, 0);
            ASSERT_TRUE(system_->isHandycam());
            UxSettleEffectsFlag settle;
            settle.setFlag(c.flags);
            settle.setFlag2(c.flags2);
            system_->sceneFadeOut(0, settle, 0, 0, -1, 0);
            EXPECT_EQ(system_->isHandycam(), c.running);
            EXPECT_EQ(system_->handycamSurface() != nullptr, c.running);
            system_->leaveHandycam(0, 0, 0);
        });
        EXPECT_EQ(adv::test::stagingColorFilter().clears, c.clears);
    }
}

}  // namespace
