// Pictures drawn into layers: the card turns against python3's frames, the
// incremental rule mask, the codes drawn at once, the alpha-plane
// destination and the layers that are not in use.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "effects/TmAsyncDraw.h"
#include "effects/TmAsyncDrawData.h"
#include "effects/tests/DrawFixture.h"
#include "effects/tests/SchedulerFixture.h"
#include "foundation/FCLock.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

constexpr int kLayer = 5;
// A start other than 0 shows that the effects count time from their first call and not from the
// clock's own zero.
constexpr pf::DWORD kStart = 5000;

int oldIndex(int x, int y) { return (x * 3 + y * 5) % 256; }
// The values run from 1 to 251, so the new picture has no index 0, which a turn would let through.
// For instance (1, 1) is 19 here and 8 in the old picture.
int newIndex(int x, int y) { return (x * 7 + y * 11) % 251 + 1; }
// The values stay within 0 to 255, so a level of 256 lies above all of them and reveals the whole
// picture.
int maskValue(int x, int y) { return (x * 37 + y * 91) % 256; }

// Draws into an 8-bit layer whose old pixels, new picture and mask come from three formulas, so a
// test can work out the wanted index of a pixel without a stored image. layerJob describes the
// draw, execAt plays one clock value and at, indices or isNewPicture read the layer back. Since
// the layer keeps what was drawn, a test with several cases must write the old indices again
// before each one.
class LayerDraw : public effects::test::SchedulerFixture {
protected:
    // The layer has to exist before the loop can write to its surface. The picture and the mask
    // share its size, so one pair of coordinates serves all three.
    LayerDraw() : drive_('Q'), picture_(kWidth, kHeight, 0), mask_(kWidth, kHeight, 0) {
        // An 8-bit layer of the viewport's size shown at (3, 4).
        viewport_->createLayer(kLayer, kWidth, kHeight, 0, 0, kWidth, kHeight, 3, 4, kWidth, kHeight, 0, 0, -2, 16, -1, 0);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                *layer().surface8()->pixelAddress(x, y) = static_cast<pf::BYTE>(oldIndex(x, y));
                *picture_.pixelAddress(x, y) = static_cast<pf::BYTE>(newIndex(x, y));
                *mask_.pixelAddress(x, y) = static_cast<pf::BYTE>(maskValue(x, y));
            }
        }
    }

    UxLayerSurface& layer() { return viewport_->getLayer(kLayer)->getSurface(); }
    int at(int x, int y) { return layer().surface8()->getPixel(x, y); }
    // The layer's indices, top row first.
    std::string indices() {
        // Row by row from the top, one byte per pixel, the same layout as the script's raw frames,
        // so both can be compared as strings.
        std::string out;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) out.push_back(static_cast<char>(at(x, y)));
        }
        return out;
    }
    // Stops at the first pixel that is not new, so a single leftover of the old picture is enough
    // to fail.
    bool isNewPicture() {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (at(x, y) != newIndex(x, y)) return false;
            }
        }
        return true;
    }

    // The mask is handed over for every code; a test that needs a job without one clears the field
    // afterwards. The sizes of -1 take in the whole picture.
    TmAsyncDrawData layerJob(int code, pf::DWORD param, pf::DWORD duration, pf::DWORD flags = 0) {
        TmAsyncDrawData job;
        job.duration = duration;
        job.setSource(code, param, &mask_, 0, 0, flags);
        job.setPicture(&picture_, 0, 0, -1, -1);
        job.setDestination(scheduler_->view(), kLayer, 0, 0, -1, -1);
        return job;
    }
    // The viewport's lock is held just for the one call and released on return, so the checks that
    // follow run without it.
    void execAt(TmAsyncDraw& effect, pf::DWORD now) {
        FCLock hold(viewport_->getViewportLock());
        effect.exec(scheduler_->view(), now);
    }

    platform::testing::TempDrive drive_;
    FCVSurface picture_;
    FCVSurface mask_;
};

// The angle a is the mode's full turn times t / 1000, rounded to the nearest degree. Mode 0 at 667
// ms: 120, and the new picture at 120 + 270 = 390 is drawn at 30. Mode 1 at 833 ms: 299.88 becomes
// 300, and 300 + 90 again gives 30; cutting off the fraction would give 29.
TEST_F(LayerDraw, CardTurnsMatchThePythonFramesAndEndOnTheNewPicture) {
    struct Case {
        int code;
        int mode;
        pf::DWORD t;
        const char* axis;
        int angle;
        const char* which;
    };
    // Mode 0 turns 180 degrees (the old picture up to 90), mode 1 360 (the
    // old picture up to 270); the old picture is drawn at a + 90, the new
    // one at a + 270 (mode 0) or a + 90 (mode 1).
    const std::vector<Case> cases = {
        {60, 0, 250, "H", 135, "old"}, {60, 0, 667, "H", 30, "new"},  {61, 0, 667, "V", 30, "new"},
        {60, 1, 667, "H", 330, "old"}, {61, 1, 667, "V", 330, "old"}, {60, 1, 833, "H", 30, "new"},
        {61, 1, 833, "V", 30, "new"},  {61, 0, 250, "V", 135, "old"},
    };
    std::ostringstream lines;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The position in the list is the name, so the frame for case i is read back below as turn
        // i.
        lines << "turn" << i << ' ' << cases[i].axis << ' ' << cases[i].angle << ' ' << cases[i].which << '\n';
    }
    drive_.writeFile("turns.txt", lines.str());
    const std::string command = effects::test::drawPython() + " '" TEST_DATA_DIR "/turn_reference.py' '" +
                                drive_.host() + "' < '" + drive_.hostPath("turns.txt") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << "code " << c.code << " mode " << c.mode << " at " << c.t);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) *layer().surface8()->pixelAddress(x, y) = static_cast<pf::BYTE>(oldIndex(x, y));
        }
        // The mode sits above the low byte of param: mode 1 is 0x100.
        TmAsyncDraw effect(scheduler_->view(), layerJob(c.code, static_cast<pf::DWORD>(c.mode) << 8, 1000));
        effect.enableExec();
        execAt(effect, kStart);
        execAt(effect, kStart + c.t);
        const std::string want = drive_.readFile("turn" + std::to_string(i) + ".raw");
        ASSERT_EQ(want.size(), static_cast<std::size_t>(kWidth * kHeight));
        // EXPECT_TRUE on the comparison keeps a failure to one line; EXPECT_EQ would print both
        // frames as unreadable text.
        EXPECT_TRUE(indices() == want) << "the layer differs from python's frame";
        execAt(effect, kStart + 1000);
        EXPECT_TRUE(isNewPicture());
        EXPECT_FALSE(effect.isExec());
    }
}

// The level grows as 256 * t / 1000, which is 64, 128 and 192 at the three times, and a pixel is
// new once its mask value is below it. A value of 64 is therefore still old at 250 ms. One effect
// plays all the times, so each step has to add to the pixels revealed before.
TEST_F(LayerDraw, TheRuleMaskRevealsMaskValuesInOrderAndMarksTheLayersArea) {
    TmAsyncDraw effect(scheduler_->view(), layerJob(518, 256, 1000));
    effect.enableExec();
    execAt(effect, kStart);
    for (pf::DWORD t : {250u, 500u, 750u}) {
        // Cleared before each step, so the first dirty area below belongs to this step and not to
        // an earlier one.
        viewport_->clearDirtyRects();
        execAt(effect, kStart + t);
        const int level = static_cast<int>(256 * t / 1000);
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const int want = maskValue(x, y) < level ? newIndex(x, y) : oldIndex(x, y);
                if (at(x, y) != want) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << "at " << t << " ms, level " << level;
        const std::vector<FCRect> dirty = viewport_->getDirtyRects();
        // front() may not be called on an empty vector, so the test must stop here if nothing was
        // marked.
        ASSERT_FALSE(dirty.empty());
        // The area moved by the layer's place, cut to the viewport.
        EXPECT_EQ(dirty.front(), FCRect(3, 4, kWidth, kHeight));
    }
    execAt(effect, kStart + 1000);
    EXPECT_TRUE(isNewPicture());
    EXPECT_FALSE(effect.isExec());
}

// On a layer these codes have no phases: at 1 ms of 1000 the new picture is already complete. 518
// joins them only when it has no mask to follow.
TEST_F(LayerDraw, OtherCodesAndARuleWithoutMaskDrawAtTheSecondCall) {
    for (int code : {9, 11, 18, 531, 518}) {
        SCOPED_TRACE(testing::Message() << "code " << code);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) *layer().surface8()->pixelAddress(x, y) = static_cast<pf::BYTE>(oldIndex(x, y));
        }
        TmAsyncDrawData job = layerJob(code, 0, 1000);
        // layerJob has already set the mask, so it is taken out again for this code.
        if (code == 518) job.mask = nullptr;
        TmAsyncDraw effect(scheduler_->view(), job);
        effect.enableExec();
        execAt(effect, kStart);
        EXPECT_EQ(at(1, 1), oldIndex(1, 1));
        execAt(effect, kStart + 1);
        EXPECT_TRUE(isNewPicture());
        EXPECT_FALSE(effect.isExec());
    }
}

// Entry 200 and the alpha value 77 differ from what the layer is reset to, so a copy that was
// made, or wrongly made, can be told from one that was not. The flags are bits, and 0x6 asks for
// both copies.
TEST_F(LayerDraw, Flag0x2CopiesThePaletteAndFlag0x4TheAlphaPlaneOfTheSameKind) {
    picture_.setPaletteEntry(200, 10, 20, 30);
    picture_.createAlpha(FCVSurface::kNoKey, true, 77);
    layer().createAlpha(FCVSurface::kNoKey, true, 0);
    struct Case {
        pf::DWORD flags;
        bool palette;
        bool alpha;
    };
    for (const Case& c : {Case{0, false, false}, Case{0x2, true, false}, Case{0x4, false, true}, Case{0x6, true, true}}) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags);
        // The layer outlives the cases; without this reset a copy made by one of them would still
        // be there in the next.
        layer().surface8()->setPaletteEntry(200, 0, 0, 0);
        layer().fillAlpha(0, nullptr);
        TmAsyncDraw effect(scheduler_->view(), layerJob(1, 0, 0, c.flags));
        execAt(effect, kStart);
        execAt(effect, kStart + 1);
        EXPECT_EQ(layer().surface8()->getPaletteColor(200) == picture_.getPaletteColor(200), c.palette);
        EXPECT_EQ(layer().alphaSurface()->getPixel(4, 4), c.alpha ? 77 : 0);
    }
    // Alpha planes of different kinds (values against levels) stay apart.
    layer().createAlpha(FCVSurface::kNoKey, false, 0);
    // The flag is the one that copied 77 above. Now only the kinds differ, and the layer's plane
    // keeps its 0.
    TmAsyncDraw levels(scheduler_->view(), layerJob(1, 0, 0, 0x4));
    execAt(levels, kStart);
    execAt(levels, kStart + 1);
    EXPECT_EQ(layer().alphaSurface()->getPixel(4, 4), 0);
}

// Setting the full-colour picture replaces the 8-bit one from layerJob. It is filled with white,
// so a write into the plane would not go unnoticed among the zeros.
TEST_F(LayerDraw, AFullColourPictureIntoTheAlphaPlaneDrawsNothingAndEnds) {
    layer().createAlpha(FCVSurface::kNoKey, true, 0);
    FCVSurface24 full(kWidth, kHeight);
    full.fill(0x00FFFFFF);
    TmAsyncDrawData job = layerJob(1, 0, 0, TmAsyncDrawData::kIntoAlphaPlane);
    job.setPicture(&full, 0, 0, -1, -1);
    TmAsyncDraw effect(scheduler_->view(), job);
    effect.enableExec();
    execAt(effect, kStart);
    execAt(effect, kStart + 1);
    EXPECT_FALSE(effect.isExec());
    EXPECT_EQ(layer().alphaSurface()->getPixel(10, 10), 0);
    EXPECT_EQ(at(10, 10), oldIndex(10, 10));
}

TEST_F(LayerDraw, An8BitPictureGoesIntoTheAlphaPlaneWithFlag0x80) {
    layer().createAlpha(FCVSurface::kNoKey, true, 0);
    TmAsyncDraw effect(scheduler_->view(), layerJob(1, 0, 0, TmAsyncDrawData::kIntoAlphaPlane));
    effect.enableExec();
    execAt(effect, kStart);
    execAt(effect, kStart + 1);
    // The picture's index becomes the alpha value unchanged: (70 + 110) % 251 + 1 = 181 at (10,
    // 10), while the layer's own pixel there remains 80.
    EXPECT_EQ(layer().alphaSurface()->getPixel(10, 10), newIndex(10, 10));
    EXPECT_EQ(at(10, 10), oldIndex(10, 10)) << "the pixels stay";
}

// The first call leaves the effect running, unlike a job without a picture, which ends right
// there. At 100 ms of 1000 the time is not up either, so it is the missing layer that ends it.
TEST_F(LayerDraw, ALayerNotInUseEndsAtTheFirstDrawingTick) {
    TmAsyncDrawData job = layerJob(60, 0, 1000);
    job.setDestination(scheduler_->view(), 9, 0, 0, kWidth, kHeight);
    TmAsyncDraw effect(scheduler_->view(), job);
    effect.enableExec();
    execAt(effect, kStart);
    EXPECT_TRUE(effect.isExec());
    viewport_->clearDirtyRects();
    execAt(effect, kStart + 100);
    EXPECT_FALSE(effect.isExec());
    EXPECT_TRUE(viewport_->getDirtyRects().empty());
}

}  // namespace
