// The character's animation parts in the effect scheduler, its viewport
// ticked by hand on the fake clock: a body with one face drawn as entering
// draws it, then the eyes' and mouth's first cells from the running
// animation, judged against ImageMagick's composite; a delta-animation
// body's slot word; the face strip's size in the attention point; and the
// sequences a running animation takes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "animation/UxDeltaPlayer.h"
#include "effects/TmAsyncAnimation.h"
#include "effects/tests/DeltaCountingFile.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "host/tests/ShellCommands.h"
#include "message/tests/CharacterFixture.h"
#include "platform/kernel/Clock.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuImage.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

using Chara = PelorinAdvCharacter;
using message::test::PlacedCharacter;
using message::test::drivePath;
using message::test::folderOf;

constexpr int kAnimCharLayer = 24;
constexpr int kAnimCharHandle = 6;
// The eyes' and the mouth's cells and places on the 40 × 60 body.
constexpr int kEyeW = 8;
constexpr int kEyeH = 4;
constexpr int kMouthW = 6;
constexpr int kMouthH = 3;
constexpr const char* kEyeColours[] = {"#2040E0", "#E0C020", "#10A050"};
constexpr const char* kMouthColours[] = {"#C01010", "#F08080", "#401010"};

class CharacterAnimation : public adv::test::AdvSystemFixture {
protected:
    CharacterAnimation() {
        pf::installFakeClock(1000);
        makeSystem(800, 600, true);
    }
    ~CharacterAnimation() override { pf::removeFakeClock(); }

    void magick(const std::string& command) const {
        EXPECT_TRUE(host::test::run("cd '" + drive_.host() + "' && " + command)) << command;
    }
    void makeFolder(const std::string& relative) const {
        std::filesystem::create_directories(std::filesystem::path(drive_.hostPath(relative)).parent_path());
    }
    // A full-colour picture from ImageMagick's PNG.
    void writeFullColour(const std::string& png, const std::string& relative) const {
        makeFolder(relative);
        FCVSurface24 picture(drivePath(png).c_str());
        ASSERT_TRUE(UxGyuImage::saveSurface(&picture, nullptr, drivePath(relative).c_str(), 0, 0, nullptr));
    }
    // A strip of 8-bit cells of w × h, cell k all of palette entry k + 1
    // (entry 0, the parts' colour key, unused), with its PNG for
    // ImageMagick.
    void writeStrip(const char* const* colours, int cells, int w, int h, const std::string& png,
                    const std::string& relative) const {
        makeFolder(relative);
        FCVSurface strip(w * cells, h, 0);
        std::string command = "convert";
        for (int k = 0; k < cells; ++k) {
            unsigned rgb = 0;
            std::sscanf(colours[k] + 1, "%x", &rgb);
            strip.setPaletteEntry(k + 1, static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF),
                                  static_cast<int>(rgb & 0xFF));
            const FCRect cell(k * w, 0, (k + 1) * w, h);
            strip.fill(k + 1, &cell);
            command += " -size " + std::to_string(w) + "x" + std::to_string(h) + " xc:'" + colours[k] + "'";
        }
        ASSERT_TRUE(UxGyuImage::saveSurface8(&strip, nullptr, drivePath(relative).c_str(), 0, 0, nullptr));
        magick(command + " +append PNG24:" + png);
    }
    void createLayer(int layer, int w, int h) {
        onScenario([&] {
            system_->view()->createLayer(layer, w, h, 0, 0, w, h, 0, 0, w, h, 0, 0, -2, 16, -1,
                                         FCLayerViewport::kLayerFullColour);
        });
    }
    // One work tick of the render thread, by hand.
    void tick(pf::DWORD ms) {
        pf::advanceFakeClock(ms);
        FCLayerViewport* viewport = system_->view()->getViewport();
        FCLock hold(viewport->getViewportLock());
        system_->asyncSubsystem().asyncProc(viewport);
    }
    void saveLayer(int layer, const std::string& png) {
        FCLayerViewport* viewport = system_->view()->getViewport();
        FCLock hold(viewport->getViewportLock());
        UxLayerSurface* surface = system_->view()->getLayerSurface(layer);
        ASSERT_NE(surface, nullptr);
        ASSERT_NE(surface->surface24(), nullptr);
        ASSERT_TRUE(surface->surface24()->saveAs(4, drivePath(png).c_str(), nullptr, 0, 0, nullptr));
    }
    // compare -metric AE of two pictures of the drive, alpha left out: the
    // pixels that differ, -1 when compare gave no number.
    long differing(const std::string& a, const std::string& b) const {
        const std::string out = host::test::commandOutput("cd '" + drive_.host() + "' && compare -metric AE " + a +
                                                          " -alpha off " + b + " -alpha off null: 2>&1");
        char* end = nullptr;
        const long count = std::strtol(out.c_str(), &end, 10);
        return end == out.c_str() ? -1 : count;
    }
    TmAsyncAnimation* animation() { return system_->asyncSubsystem().animationAt(kAnimCharHandle); }
};

TEST_F(CharacterAnimation, BodyAndFirstFaceCellsAgainstImageMagick) {
    const std::string folder = folderOf(4, 0);
    magick("convert -size 40x60 -seed 4 plasma: -alpha off PNG24:body.png");
    writeFullColour("body.png", folder + "P000.gyu");
    writeStrip(kEyeColours, 3, kEyeW, kEyeH, "eyes.png", folder + "E000.gyu");
    writeStrip(kMouthColours, 3, kMouthW, kMouthH, "mouth.png", folder + "M000.gyu");
    createLayer(kAnimCharLayer, 40, 60);

    PlacedCharacter c;
    c.create(4, 1, system_.get());
    c.setDataFolder("U:\\res\\g\\ch\\");
    c.setBody(0, 1, 0, 0, nullptr, 1, 0, 0, 2, -1);
    c.setFace(0, 0, 3, 10, 12, nullptr, 3, 14, 30, nullptr);
    EXPECT_EQ(c.prepareBody(0, 0, kAnimCharLayer, 0), 0) << "no animation handle yet";
    c.prepareEnter(kAnimCharHandle);
    c.prepareEnter(kAnimCharHandle + 1);
    ASSERT_EQ(c.getAnimation(), kAnimCharHandle);

    FCRect dirty;
    onScenario([&] {
        EXPECT_EQ(c.prepareBody(0, 0, kAnimCharLayer, Chara::kFullColourParts), 2);
        EXPECT_EQ(c.prepareBody(0, 0, kAnimCharLayer, Chara::kFullColourParts), 0);
        c.drawFace(0, kAnimCharLayer, dirty, true, false);
        c.startAnimation(Chara::kAnimateAll);
        c.execAnimation();
    });
    EXPECT_EQ(c.getBid(), 0);
    EXPECT_EQ(c.getFid(), 0);
    ASSERT_NE(animation(), nullptr);
    // The first tick starts the animation's clock, the second passes a unit.
    tick(60);
    tick(60);
    saveLayer(kAnimCharLayer, "layer.png");
    magick("convert body.png \\( eyes.png -crop 8x4+0+0 +repage \\) -geometry +10+12 -composite"
           " \\( mouth.png -crop 6x3+0+0 +repage \\) -geometry +14+30 -composite PNG24:expected.png");
    EXPECT_EQ(differing("layer.png", "expected.png"), 0);

    // Paused again the animation stays; ending it frees the slot.
    onScenario([&] {
        c.stopAnimation(Chara::kAnimateAll);
        c.exitAnimation();
    });
    EXPECT_EQ(c.getAnimation(), -1);
    EXPECT_EQ(animation(), nullptr);
    c.releaseBody();
    EXPECT_EQ(c.getBid(), -1);
    EXPECT_FALSE(c.isEnter());
}

// Body 1 of character 5 has four patterns and no sequence: a delta
// animation, loaded under the slot word 0 << 24 | 5 << 16 | 1 << 8 | face.
TEST_F(CharacterAnimation, DeltaBodySlotWordAndFaceStripSize) {
    drive_.writeFile(folderOf(5, 1) + "P000.dlt", effects::test::countingDlt({8, false, false, 0x10}));
    const char* const faces[] = {"#101010", "#202020", "#303030"};
    writeStrip(faces, 3, 4, 4, "strip.png", folderOf(5, 1) + "F.gyu");
    createLayer(kAnimCharLayer, 8, 8);
    PlacedCharacter c;
    c.create(5, 3, system_.get());
    c.setDataFolder("U:\\res\\g\\ch\\");
    c.setBody(1, 4, 0, 0, nullptr, 3, 0, 0, 2, -1);
    c.prepareEnter(kAnimCharHandle);
    onScenario([&] { EXPECT_EQ(c.prepareBody(1, 2, kAnimCharLayer, 0), 2); });
    ASSERT_NE(animation(), nullptr);
    ASSERT_TRUE(animation()->isPlayDlt());
    EXPECT_NE(animation()->decodeManager()->find(0x050102), nullptr);
    EXPECT_TRUE(animation()->decodeManager()->isCurrent(0x050102));

    // Body 2: two faces in a strip of 16 × 10 cells at (5, 7); the attention
    // point takes the face's centre.
    const std::string folder = folderOf(5, 2);
    magick("convert -size 40x60 xc:gray PNG24:plain.png");
    writeFullColour("plain.png", folder + "P000.gyu");
    writeStrip(faces, 2, 16, 10, "faces.png", folder + "F.gyu");
    createLayer(kAnimCharLayer + 1, 40, 60);
    c.setBody(2, 1, 0, 0, nullptr, 2, 5, 7, 2, -1);
    onScenario([&] { EXPECT_EQ(c.prepareBody(2, 1, kAnimCharLayer + 1, 0), 2); });
    c.place(2, 1, 0, kAnimCharLayer + 1);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(c.getCameraPos(x, y, 2));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(5 + 8, 7 + 5));
    c.setBodyCorrectPos(2, 0, 0, Chara::kNoValue, 3);
    ASSERT_TRUE(c.getCameraPos(x, y, 2));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(13, 3));
    onScenario([&] { c.exitAnimation(); });
}

}  // namespace
