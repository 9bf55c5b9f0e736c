// The endless scroll's tiling judged by ImageMagick's tile: of the same
// picture file, byte for byte (the background surface and a full-colour
// layer, views more than twice the picture filled), an 8-bit picture's
// indices, colours and alpha in an 8-bit layer, the speed ramp, the pause
// and the hidden layer that do not catch up, the records that cannot be
// drawn, and the two endless-scroll slots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "effects/TmAsyncInfiniteScroll.h"
#include "effects/UxAsyncSubsystem.h"
#include "effects/tests/ScrollFixture.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"

namespace {

using effects::test::magickRgb;
using effects::test::surfaceRgb;
using Tiles = effects::test::ScrollFixture;

// A random 300 × 250 picture, so that an 800 × 600 view takes three
// repeats across and three down.
class InfiniteTiles : public Tiles {
protected:
    static constexpr int kPictureWidth = 300;
    static constexpr int kPictureHeight = 250;

    InfiniteTiles() : drive_('T') {
        picture_ = drive_.hostPath("rain.png");
        // The fixed seed makes the random picture the same in each run. Noise has no repeating
        // pattern of its own, so a tile drawn one pixel off does not match by chance.
        const std::string make = "convert -size " + std::to_string(kPictureWidth) + "x" +
                                 std::to_string(kPictureHeight) + " -seed 3 xc: +noise Random -depth 8 'PNG24:" +
                                 picture_ + "' 2>/dev/null";
        EXPECT_EQ(std::system(make.c_str()), 0);
    }

    // ImageMagick's view of width × height cut from the tiled plane at (x, y).
    std::string tiled(int x, int y, int width, int height) const {
        // The tiled plane is made just large enough for the crop to end at its far corner: at x
        // 130 a width of 800 needs 930 columns. tile: starts repeating at (0, 0), so (x, y) is the
        // scroll's offset.
        return magickRgb("-size " + std::to_string(x + width) + "x" + std::to_string(y + height) + " 'tile:" +
                         picture_ + "' -crop " + std::to_string(width) + "x" + std::to_string(height) + "+" +
                         std::to_string(x) + "+" + std::to_string(y) + " +repage");
    }
    // The test plays the render thread: it holds the viewport lock around exec and passes the
    // clock value itself, so no real time is involved.
    void execAt(TmAsyncInfiniteScroll& scroll, pf::DWORD now) {
        FCLock hold(viewport_->getViewportLock());
        scroll.exec(scheduler_->view(), now);
    }
    // Refers to the layer's own pixels, so a reference taken once also shows what later ticks
    // draw. Only for full-colour layers; the 8-bit test reads surface8 instead.
    const FCVSurface24& layerPicture(int index) { return *viewport_->getLayer(index)->getSurface().surface24(); }

    pf::testing::TempDrive drive_;
    std::string picture_;
};

TEST_F(InfiniteTiles, TheViewIsTiledFromTheOffsetAsImageMagickTilesIt) {
    // A speed is pixels per 100 ms here. 30 over 100 ms moves 100 to 130. -100 over 250 ms moves y
    // by -250, one whole picture height, back to 70. -20 over 200 ms moves the wrapped 250 to 210.
    // (7, 9) over 300 ms moves (40, 20) to (61, 47).
    const struct {
        const char* name;
        int layer;
        int x;
        int y;
        int dx;
        int dy;
        // The time of the second exec after the first at 1000, and the
        // tile's origin then.
        pf::DWORD later;
        int laterX;
        int laterY;
    } cases[] = {
        {"background from 100", TmAsyncInfiniteScroll::kBackground, 100, 0, 30, 0, 1100, 130, 0},
        {"background from (100, 70), scrolling up", TmAsyncInfiniteScroll::kBackground, 100, 70, 0, -100, 1250, 100,
         70 - 250 + kPictureHeight},
        {"negative offsets wrap", TmAsyncInfiniteScroll::kBackground, -50, -260, -20, 0, 1200, 210, 240},
        {"a full-colour layer", 5, 40, 20, 7, 9, 1300, 61, 47},
    };
    for (const auto& c : cases) {
        int width = 800;
        int height = 600;
        if (c.layer == TmAsyncInfiniteScroll::kBackground) {
            viewport_->createLayerBase(width, height);
        } else {
            makeScrollLayer(c.layer, width, height, 0, 0, kWidth, kHeight, 0, 0);
        }
        TmAsyncInfiniteScroll scroll(scheduler_->view(), c.layer, c.dx, c.dy, 100, "T:\\rain.png", c.x, c.y, 0);
        scroll.setMaxLayer();
        EXPECT_EQ(scroll.getCmpValue(), c.layer) << c.name;
        const FCVSurface24& target =
            c.layer == TmAsyncInfiniteScroll::kBackground ? *viewport_->getBasePicture() : layerPicture(c.layer);
        execAt(scroll, 1000);
        // The % of C++ keeps the sign of the left side, so the size is added and the remainder
        // taken again: -50 gives 250 across, and -260 gives -10 and then 240 down.
        const int firstX = (c.x % kPictureWidth + kPictureWidth) % kPictureWidth;
        const int firstY = (c.y % kPictureHeight + kPictureHeight) % kPictureHeight;
        std::string expected = tiled(firstX, firstY, width, height);
        // Makes sure that ImageMagick delivered the whole view before it serves as the reference.
        ASSERT_EQ(expected.size(), size_t{800} * 600 * 3) << c.name;
        EXPECT_TRUE(surfaceRgb(target) == expected) << c.name << ": the first tick draws the tile where it stands";
        // The distance is measured from the first exec at 1000, which only set the starting time
        // and moved nothing.
        execAt(scroll, c.later);
        expected = tiled(c.laterX, c.laterY, width, height);
        EXPECT_TRUE(surfaceRgb(target) == expected) << c.name << " at " << c.later;
        viewport_->releaseLayer(c.layer, false);
    }
}

TEST_F(InfiniteTiles, ALayerTargetTakesThePictureAtPrepareAndIsRedrawnOnlyAsItMoves) {
    makeScrollLayer(5, 800, 600, 0, 0, kWidth, kHeight, 0, 0);
    // 10 pixels per 1000 ms, so one pixel takes 100 ms; the times below are chosen around that.
    TmAsyncInfiniteScroll scroll(scheduler_->view(), 5, 10, 0, 1000, "T:\\rain.png", 20, 30, 0);
    // The picture from (20, 30) on lies at the layer's top-left corner; the
    // rest of the layer is untouched until the first tick.
    const FCVSurface24& pixels = layerPicture(5);
    EXPECT_TRUE(surfaceRgb(pixels).substr(0, 3) == tiled(20, 30, 1, 1));
    // From column 20 on the picture has 280 columns left, so column 280 is the first that prepare
    // does not reach, and it still holds 0.
    EXPECT_EQ(pixels.getPixel(kPictureWidth - 20, 0), 0u);
    execAt(scroll, 1000);
    // Drops what the first full draw left, so that the checks below see only what movement causes.
    viewport_->clearDirtyRects();
    execAt(scroll, 1050);
    EXPECT_TRUE(viewport_->getDirtyRects().empty()) << "50 ms is below the minimum interval";
    execAt(scroll, 1090);
    EXPECT_TRUE(viewport_->getDirtyRects().empty()) << "0.9 pixels: no move yet";
    // 100 ms since the first exec make exactly one pixel. The execs at 1050 and 1090 moved
    // nothing, yet their time is not lost: counted from 1090 alone it would be 0.1 pixels.
    execAt(scroll, 1100);
    EXPECT_FALSE(viewport_->getDirtyRects().empty());
    EXPECT_TRUE(surfaceRgb(pixels) == tiled(21, 30, 800, 600));
}

TEST_F(InfiniteTiles, PausedOrHiddenTimeIsNotMadeUp) {
    viewport_->createLayerBase(800, 600);
    TmAsyncInfiniteScroll scroll(scheduler_->view(), TmAsyncInfiniteScroll::kBackground, 10, 0, 100, "T:\\rain.png",
                                 0, 0, 0);
    execAt(scroll, 1000);
    scroll.pause(0);
    // Execs go on during the pause and move the time mark along. After the one at 9000, the exec
    // at 9100 sees 100 ms and moves 10 pixels, not the 810 that the time since 1000 would give.
    execAt(scroll, 1500);
    execAt(scroll, 9000);
    EXPECT_TRUE(surfaceRgb(*viewport_->getBasePicture()) == tiled(0, 0, 800, 600)) << "the picture stays";
    scroll.restart(0);
    execAt(scroll, 9100);
    EXPECT_TRUE(surfaceRgb(*viewport_->getBasePicture()) == tiled(10, 0, 800, 600)) << "100 ms after the pause";

    // A ramp: the speed reaches 40 over 1000 ms from its first tick.
    scroll.speed(40, 1000);
    execAt(scroll, 9200);
    EXPECT_EQ(scroll.speedPercent(), 100);
    execAt(scroll, 10200);
    EXPECT_EQ(scroll.speedPercent(), 40);
    EXPECT_TRUE(surfaceRgb(*viewport_->getBasePicture()) == tiled(20 + 40, 0, 800, 600));

    // A layer at level 0 does not move, and does not catch up.
    makeScrollLayer(5, 800, 600, 0, 0, kWidth, kHeight, 0, 0);
    TmAsyncInfiniteScroll layer(scheduler_->view(), 5, 10, 0, 100, "T:\\rain.png", 0, 0, 0);
    execAt(layer, 1000);
    viewport_->setLayerAlpha(5, 0);
    // The exec on the hidden layer takes over the time without moving. 100 ms later the offset is
    // 10; made up from 1000 it would be 410.
    execAt(layer, 5000);
    viewport_->setLayerAlpha(5, 16);
    execAt(layer, 5100);
    EXPECT_TRUE(surfaceRgb(layerPicture(5)) == tiled(10, 0, 800, 600));
}

TEST_F(InfiniteTiles, AnEightBitPictureGivesItsIndicesColoursAndAlphaToTheLayer) {
    // A 30 × 20 picture of indices (x + 3y) mod 256, a colour table of its
    // own and an alpha plane of values (7x + y) mod 256, saved as GYU.
    FCVSurface picture(30, 20, 0);
    // Each index gets a colour of its own, so a table that was not carried over, or was shifted by
    // one, shows in the colour check.
    for (int i = 0; i < 256; ++i) picture.setPaletteEntry(i, i, 255 - i, (i * 7) % 256);
    picture.applyColorTable(true);
    picture.createAlpha(FCVSurface::kNoKey, true, 0);
    // Indices reach 29 + 3 × 19 = 86 and alpha values 7 × 29 + 19 = 222, so neither wraps within
    // this picture. The two patterns differ, so mixing up the planes would be noticed.
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x) {
            *picture.pixelAddress(x, y) = static_cast<pf::BYTE>(x + 3 * y);
            *picture.getAlphaSurface()->pixelAddress(x, y) = static_cast<pf::BYTE>(7 * x + y);
        }
    }
    ASSERT_TRUE(picture.saveImage(3, drive_.root().append("drops.gyu").c_str(), nullptr, 0));

    makeScrollLayer(6, 64, 48, 0, 0, kWidth, kHeight, 0, 0, kEightBit);
    UxLayerSurface& pixels = viewport_->getLayer(6)->getSurface();
    // The layer needs an alpha plane of its own before the scroll draws, as the picture's alpha
    // values are written into it.
    pixels.createAlpha(FCVSurface::kNoKey, true, 0);
    TmAsyncInfiniteScroll scroll(scheduler_->view(), 6, 0, 0, 100, "T:\\drops.gyu", 4, 5, 0);
    // With a speed of 0 the first exec is enough: it draws the tiling from (4, 5).
    execAt(scroll, 1000);
    const FCVSurface& indices = *pixels.surface8();
    // Index 77 does occur in the picture, for example at x 20, y 19, so its colour is one the
    // layer really shows.
    EXPECT_EQ(indices.getPaletteColor(77), picture.getPaletteColor(77));
    // Mismatches are summed over both planes and judged once, instead of making 6144 separate
    // expectations.
    int wrong = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The tile's origin (4, 5) is added before wrapping: layer column 26 shows picture
            // column 0, and layer row 15 shows picture row 0.
            const int px = (x + 4) % 30;
            const int py = (y + 5) % 20;
            wrong += *indices.pixelAddress(x, y) != *picture.pixelAddress(px, py);
            wrong += *pixels.alphaSurface()->pixelAddress(x, y) != *picture.getAlphaSurface()->pixelAddress(px, py);
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(InfiniteTiles, RecordsThatCannotBeDrawnAreLeftAlone) {
    // Layer 9 has no pixels (a view of 0 × 0); 224 is not added.
    TmAsyncInfiniteScroll scroll(scheduler_->view(), 9, 10, 10, 0, "T:\\rain.png", 0, 0, 0);
    // Neither 224 nor -2 is a layer or the background, so both calls leave the record count at the
    // 1 from the constructor.
    scroll.prepare(scheduler_->view(), 224, 10, 10, 100, "T:\\rain.png", 0, 0, 0);
    scroll.prepare(scheduler_->view(), -2, 10, 10, 100, "T:\\rain.png", 0, 0, 0);
    EXPECT_EQ(scroll.numberOfLayers(), 1);
    viewport_->clearDirtyRects();
    execAt(scroll, 1000);
    // The second exec lets time pass, so the movement path is also tried on a record without
    // pixels, not just the first draw.
    execAt(scroll, 2000);
    EXPECT_TRUE(viewport_->getDirtyRects().empty());
}

TEST_F(InfiniteTiles, TheTwoSlotsRunTheirScrollsUntilTheyAreExited) {
    viewport_->createLayerBase(800, 600);
    // Looks the slot up anew at each call, since the calls below fill and empty it; null means
    // that it holds no scroll.
    const auto slot = [&](int index) {
        return scheduler_->tmSlot(UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kInfiniteScroll, index));
    };
    // There are two slots, 0 and 1, so indices 2 and -1 must be refused without creating anything.
    scheduler_->tmInitInfiniteScroll(2, -1, 10, 0, 100, "T:\\rain.png", 0, 0, 0);
    scheduler_->tmPrepareInfiniteScroll(-1, -1, 10, 0, 100, "T:\\rain.png", 0, 0, 0);
    EXPECT_EQ(slot(0), nullptr);
    EXPECT_EQ(slot(1), nullptr);
    scheduler_->tmPrepareInfiniteScroll(1, -1, 10, 0, 100, "T:\\rain.png", 0, 0, 0);
    ASSERT_NE(slot(1), nullptr);
    // The first prepare on the empty slot created the scroll; this one finds it there and adds a
    // second record to the same object.
    scheduler_->tmPrepareInfiniteScroll(1, -1, 0, 10, 100, "T:\\rain.png", 0, 0, 0);
    EXPECT_EQ(static_cast<TmAsyncInfiniteScroll*>(slot(1))->numberOfLayers(), 2);
    scheduler_->tmInitInfiniteScroll(0, -1, 10, 0, 100, "T:\\rain.png", 0, 0, 0);
    // Filling a slot does not start it; the scroll runs only after tmExecInfiniteScroll.
    EXPECT_FALSE(scheduler_->tmIsExecInfiniteScroll(0));
    scheduler_->tmExecInfiniteScroll(0);
    scheduler_->tmExecInfiniteScroll(1);
    EXPECT_TRUE(scheduler_->tmIsExecInfiniteScroll(0));
    EXPECT_TRUE(scheduler_->tmIsExecInfiniteScroll(1));
    EXPECT_FALSE(scheduler_->tmIsExecInfiniteScroll(2));
    // Two effects for three records: the scheduler counts one per slot, however many records that
    // slot's scroll holds.
    EXPECT_EQ(scheduler_->getEffectCount(), 2);

    // Slot 1 is to slow to 0 percent over 500 ms. The ramp starts with the exec at 1000, so at
    // 1250 half of it is done and the speed is 50. The call for slot 5 names no slot and changes
    // nothing.
    scheduler_->tmInfiniteScrollSpeed(1, 0, 500);
    scheduler_->tmInfiniteScrollSpeed(5, 0, 500);
    auto* second = static_cast<TmAsyncInfiniteScroll*>(slot(1));
    {
        FCLock hold(viewport_->getViewportLock());
        second->exec(scheduler_->view(), 1000);
        second->exec(scheduler_->view(), 1250);
    }
    EXPECT_EQ(second->speedPercent(), 50);

    // Exiting one slot empties it and takes its effect out of the scheduler, while the other keeps
    // running until tmAllExitInfiniteScroll.
    scheduler_->tmExitInfiniteScroll(0);
    EXPECT_EQ(slot(0), nullptr);
    EXPECT_EQ(scheduler_->getEffectCount(), 1);
    scheduler_->tmAllExitInfiniteScroll();
    EXPECT_EQ(slot(1), nullptr);
    EXPECT_EQ(scheduler_->getEffectCount(), 0);
}

}  // namespace
