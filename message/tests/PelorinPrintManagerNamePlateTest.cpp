// The name plate on an 8-bit layer of level 0 of an 800 × 600 main view,
// on the fake clock: grey background and piece pictures made by
// ImageMagick, the layer judged against ImageMagick's +append of the
// pieces over the background (or over a rectangle of 0) for names of
// several lengths, one after another; the alpha plane restored or
// cleared; nothing drawn while a print socket is in use; the history
// view's plate; and the character shadows of the two areas.
#include <gtest/gtest.h>

#include <string>

#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinPrintManager.h"
#include "message/tests/CharacterFixture.h"
#include "message/tests/PrintManagerFixture.h"
#include "platform/kernel/Clock.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"

namespace {

using message::test::drivePath;

constexpr int kNamePlateLayer = 138;
constexpr int kNamePlateMessageLayer = 139;
constexpr int kNamePlateNameLayer = 140;
constexpr int kNamePlateWidth = 120;
constexpr int kNamePlateHeight = 40;
// The plate's rectangle in the layer: 60 × 20 at (10, 8); the pieces are
// 16 high, so the restored rows below them show too.
constexpr int kNamePlateLeft = 10;
constexpr int kNamePlateTop = 8;
constexpr int kNamePlateRight = 70;
constexpr int kNamePlateBottom = 28;

class PrintManagerNamePlate : public message::test::PrintManagerFixture {
protected:
    PrintManagerNamePlate() {
        pf::installFakeClock(1000);
        previousFolder_ = adv::test::currentFolder();
        // Grey pictures (a grey ramp as colour table, index = grey level).
        const std::string grey = " -colorspace Gray -depth 8 -define png:color-type=0 ";
        runInDrive("convert -size 120x40 -seed 3 plasma:" + grey + "bg.png");
        runInDrive("convert -size 6x16 gradient:white-gray30" + grey + "left.png");
        runInDrive("convert -size 8x16 -seed 4 plasma:" + grey + "middle.png");
        runInDrive("convert -size 16x5 gradient:gray10-gray80 -rotate 90" + grey + "right.png");
        pf::SetCurrentDirectoryA("U:\\");
        onScenario([&] {
            // The normal message window (a new system object has none yet).
            system_->setPrintSocket(0);
            system_->view()->createLayer(kNamePlateLayer, kNamePlateWidth, kNamePlateHeight, 0, 0, kNamePlateWidth,
                                         kNamePlateHeight, 0, 0, kNamePlateWidth, kNamePlateHeight, 0, 0, -2, 0, -1,
                                         0);
            FCVSurface background("bg.png");
            FCLock hold(view().getViewportLock());
            UxLayerSurface* surface = system_->view()->getLayerSurface(kNamePlateLayer);
            ASSERT_NE(surface, nullptr);
            surface->setPaletteFromSurface(background, 0, 256);
            background.blt(*surface, 0, 0, 0, 0, kNamePlateWidth, kNamePlateHeight);
        });
    }
    ~PrintManagerNamePlate() override {
        onScenario([&] { system_.reset(); });
        pf::SetCurrentDirectoryA(previousFolder_.c_str());
        pf::removeFakeClock();
    }

    FCLayerViewport& view() { return *system_->view()->getViewport(); }
    UxLayerSurface& plateLayer() { return *system_->view()->getLayerSurface(kNamePlateLayer); }
    void setPlate() {
        manager_->setNameBgExpand(kNamePlateLayer,
                                  FCRect(kNamePlateLeft, kNamePlateTop, kNamePlateRight, kNamePlateBottom), "left.png",
                                  "middle.png", "right.png");
    }
    // The pixels of the layer that differ from ImageMagick's picture: the
    // background (with the plate's rectangle filled with 0 when asked)
    // and over it, at the rectangle's corner, the left cap, the middle
    // piece n times and the right cap side by side.
    long differsFromMagick(int middles, bool overZero, const std::string& tag) {
        const std::string got = "got_" + tag + ".png";
        const std::string want = "want_" + tag + ".png";
        {
            FCLock hold(view().getViewportLock());
            EXPECT_TRUE(plateLayer().surface8()->saveImage(4, drivePath(got).c_str(), nullptr, 0));
        }
        std::string command = "convert bg.png";
        if (overZero) {
            command += " -fill black -draw 'rectangle " + std::to_string(kNamePlateLeft) + "," +
                       std::to_string(kNamePlateTop) + " " + std::to_string(kNamePlateRight - 1) + "," +
                       std::to_string(kNamePlateBottom - 1) + "'";
        }
        if (middles > 0) {
            command += " \\( left.png";
            for (int i = 0; i < middles; ++i) command += " middle.png";
            command += " right.png +append \\) -geometry +" + std::to_string(kNamePlateLeft) + "+" +
                       std::to_string(kNamePlateTop) + " -composite";
        }
        runInDrive(command + " PNG24:" + want);
        return differingPixels(got, want);
    }
    // The layer's alpha level at a point.
    int alphaAt(int x, int y) {
        FCLock hold(view().getViewportLock());
        const FCVSurface* plane = plateLayer().alphaSurface();
        return plane != nullptr ? plane->getPixel(x, y) : -1;
    }

    std::string previousFolder_;
};

TEST_F(PrintManagerNamePlate, PlatesGrowWithTheNameOverTheSavedBackground) {
    onScenario([&] {
        EXPECT_FALSE(manager_->isEnableNameBgExpand());
        setPlate();
        EXPECT_TRUE(manager_->isEnableNameBgExpand());
        EXPECT_TRUE(manager_->isEnableBackupNameBgExpand());
    });
    // One after another on the same plate, so that each also shows that
    // the longer plate before it left no trace.
    struct Case {
        int length;
        int middles;
    };
    const Case cases[] = {{6, 3}, {12, 6}, {5, 3}, {1, 1}, {2, 1}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        onScenario([&] { manager_->drawNameBgExpand(c.length); });
        EXPECT_EQ(differsFromMagick(c.middles, false, std::to_string(c.length)), 0);
    }
}

TEST_F(PrintManagerNamePlate, WithoutSavedPixelsTheRectangleIsFilledWithZero) {
    onScenario([&] {
        setPlate();
        manager_->clearBackupNameBgExpand();
        EXPECT_FALSE(manager_->isEnableBackupNameBgExpand());
        EXPECT_TRUE(manager_->isEnableNameBgExpand());
        manager_->drawNameBgExpand(12);
    });
    EXPECT_EQ(differsFromMagick(6, true, "long"), 0);
    onScenario([&] { manager_->drawNameBgExpand(2); });
    EXPECT_EQ(differsFromMagick(1, true, "short"), 0);
    onScenario([&] { manager_->drawNameBgExpand(0); });
    EXPECT_EQ(differsFromMagick(0, true, "none"), 0);
}

TEST_F(PrintManagerNamePlate, TheAlphaPlaneIsRestoredOrCleared) {
    onScenario([&] {
        {
            FCLock hold(view().getViewportLock());
            plateLayer().createAlpha(FCVSurface::kNoKey, false, 16);
            FCRect corner(kNamePlateLeft, kNamePlateTop, kNamePlateLeft + 4, kNamePlateTop + 4);
            plateLayer().fillAlpha(9, &corner);
        }
        setPlate();
        manager_->drawNameBgExpand(6);
        manager_->drawNameBgExpand(0);
    });
    // The saved levels come back.
    EXPECT_EQ(alphaAt(kNamePlateLeft, kNamePlateTop), 9);
    EXPECT_EQ(alphaAt(kNamePlateLeft + 20, kNamePlateTop + 10), 16);
    onScenario([&] {
        manager_->clearBackupNameBgExpand();
        manager_->drawNameBgExpand(0);
    });
    // Without them the rectangle's alpha is 0 too, and only the rectangle's.
    EXPECT_EQ(alphaAt(kNamePlateLeft, kNamePlateTop), 0);
    EXPECT_EQ(alphaAt(kNamePlateRight - 1, kNamePlateBottom - 1), 0);
    EXPECT_EQ(alphaAt(kNamePlateRight, kNamePlateBottom), 16);
    EXPECT_EQ(alphaAt(kNamePlateLeft - 1, kNamePlateTop), 16);
    // A layer without alpha plane does not get one.
    onScenario([&] {
        {
            FCLock hold(view().getViewportLock());
            plateLayer().deleteAlpha();
        }
        setPlate();
        manager_->drawNameBgExpand(6);
        manager_->drawNameBgExpand(0);
        FCLock hold(view().getViewportLock());
        EXPECT_FALSE(plateLayer().hasAlpha());
    });
}

TEST_F(PrintManagerNamePlate, NothingIsDrawnWhileASocketIsInUseOrWithoutPieces) {
    onScenario([&] {
        // No pieces yet.
        manager_->drawNameBgExpand(6);
        setPlate();
        system_->setPrintSocket(2);
        manager_->drawNameBgExpand(6);
    });
    EXPECT_EQ(differsFromMagick(0, false, "socket"), 0);
    onScenario([&] {
        system_->setPrintSocket(0);
        manager_->drawNameBgExpand(6);
    });
    EXPECT_EQ(differsFromMagick(3, false, "socket0"), 0);
    onScenario([&] {
        manager_->clearNameBgExpand();
        EXPECT_FALSE(manager_->isEnableNameBgExpand());
        EXPECT_TRUE(manager_->nameBgRect().isEmpty());
        // The saved pixels stay, but without pieces nothing is drawn.
        EXPECT_TRUE(manager_->isEnableBackupNameBgExpand());
        manager_->drawNameBgExpand(0);
    });
    EXPECT_EQ(differsFromMagick(3, false, "cleared"), 0);
}

TEST_F(PrintManagerNamePlate, TheHistoryViewDrawsThePlateOfEachEntry) {
    onScenario([&] {
        system_->view()->createLayer(kNamePlateMessageLayer, 400, 100, 0, 0, 400, 100, 0, 400, 400, 100, 0, 0, 0, 0,
                                     -1, 0);
        system_->view()->createLayer(kNamePlateNameLayer, 200, 40, 0, 0, 200, 40, 0, 360, 200, 40, 0, 0, 0, 0, -1,
                                     0);
        manager_->layer(kNamePlateMessageLayer, 0, 0, 10, 10, 380, 80);
        manager_->createName(font_);
        manager_->layerName(kNamePlateNameLayer, 0, 0, 200, 40);
        manager_->validName();
        setPlate();
        manager_->setHistory(1, 4, "abcdef", "first", 0);
        manager_->setHistory(2, 5, nullptr, "second", 0);
        manager_->enterHistory3();
        ASSERT_TRUE(manager_->prevHistory());
    });
    EXPECT_EQ(differsFromMagick(0, false, "unnamed"), 0);
    onScenario([&] { ASSERT_TRUE(manager_->prevHistory()); });
    EXPECT_EQ(differsFromMagick(3, false, "named"), 0);
    onScenario([&] { manager_->leaveHistory3(); });
}

TEST_F(PrintManagerNamePlate, CharacterShadowsOfTheMessageAndNameAreas) {
    onScenario([&] {
        manager_->createName(font_);
        FCPrintArea& message = *manager_->getPrintAreaPtr();
        FCPrintArea& name = *manager_->getNameAreaPtr();
        // The name area only while it is in use; other areas not at all.
        manager_->setCharShadow(1, 0x123456, 3, 4);
        manager_->setCharShadow(2, 0x123456, 3, 4);
        manager_->setCharShadow(-1, 0x123456, 3, 4);
        EXPECT_FALSE(name.isShadowOn());
        EXPECT_FALSE(message.isShadowOn());

        manager_->setCharShadow(0, 0x102030, 3, -1);
        EXPECT_TRUE(message.hasBindFlags(FCPrintArea::kShadow));
        EXPECT_EQ(message.getShadowColor(), 0x102030u);
        EXPECT_EQ(message.getShadowOffset().x, 3);
        EXPECT_EQ(message.getShadowOffset().y, -1);
        EXPECT_FALSE(name.isShadowOn());

        manager_->validName();
        manager_->setCharShadow(1, 0x405060, 5, 6);
        EXPECT_TRUE(name.isShadowOn());
        EXPECT_EQ(name.getShadowColor(), 0x405060u);
        EXPECT_EQ(name.getShadowOffset().x, 5);

        manager_->clearCharShadow(0);
        EXPECT_FALSE(message.isShadowOn());
        EXPECT_TRUE(name.isShadowOn());
        manager_->invalidName();
        manager_->clearCharShadow(1);
        EXPECT_TRUE(name.isShadowOn());
        manager_->validName();
        manager_->clearCharShadow(1);
        EXPECT_FALSE(name.isShadowOn());
    });
}

}  // namespace
