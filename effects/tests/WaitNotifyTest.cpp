// The wait indicator on its own clock values: nothing during the delay,
// the fade in over 400 ms, and the strip turning round as ImageMagick's
// -roll turns the same picture (8-bit and full-colour layers, both ways),
// back in place after a period; then its slots, whose exit hides and
// releases the layer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "effects/TmAsyncWaitNotify.h"
#include "effects/UxAsyncSubsystem.h"
#include "effects/tests/ScrollFixture.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"

namespace {

using effects::test::magickRgb;
using effects::test::surfaceRgb;

// A random 100 × 6 picture as a palette PNG and as a full-colour one; the
// strip is its rows 2 and 3.
class WaitSign : public effects::test::ScrollFixture {
protected:
    static constexpr int kSignLayer = 204;

    // ImageMagick draws the noise from a fixed seed, so each run gets the same picture, and cuts
    // it to at most 200 colours so that it fits a palette of 256. The full-colour file is
    // converted from the palette one, so both layers show equal pixels.
    WaitSign() : drive_('W') {
        const std::string make = "convert -size 100x6 -seed 9 xc: +noise Random -colors 200 'PNG8:" + host("sign8") +
                                 "' && convert '" + host("sign8") + "' 'PNG24:" + host("sign24") + "'";
        // An expectation, since the ASSERT macros return from the function and cannot stand in a
        // constructor.
        EXPECT_EQ(std::system((make + " 2>/dev/null").c_str()), 0);
    }
    // The path for the shell commands; loadSign names the same file through drive W.
    std::string host(const std::string& name) const { return drive_.hostPath(name + ".png"); }
    void loadSign(const std::string& name, int flags) {
        viewport_->loadLayer(kSignLayer, ("W:\\" + name + ".png").c_str(), -2, 0, -1, flags, 0, 0);
        viewport_->showLayer(kSignLayer, 255, 0);
    }
    // The strip's rows as RGB, through the colour table of an 8-bit layer.
    std::string stripRgb() {
        // A full-colour layer has rows 2 and 3 copied into a surface of their own, while an 8-bit
        // one is read pixel by pixel below, so both end as 100 * 2 * 3 = 600 bytes.
        UxLayerSurface& pixels = viewport_->getLayer(kSignLayer)->getSurface();
        if (const FCVSurface24* full = pixels.surface24()) {
            FCVSurface24 rows(100, 2);
            full->copyTo(rows, 0, 0, 0, 2, 100, 2);
            return surfaceRgb(rows);
        }
        std::string bytes;
        const FCVSurface& indices = *pixels.surface8();
        for (int y = 2; y < 4; ++y) {
            for (int x = 0; x < 100; ++x) {
                // A COLORREF holds red in its low byte, so taking the bytes from the low end up
                // gives the R, G, B order of the reference picture.
                const pf::COLORREF colour = indices.getPaletteColor(*indices.pixelAddress(x, y));
                bytes += static_cast<char>(colour & 0xFF);
                bytes += static_cast<char>((colour >> 8) & 0xFF);
                bytes += static_cast<char>((colour >> 16) & 0xFF);
            }
        }
        return bytes;
    }
    std::string rolled(const std::string& name, int by) {
        // The +repage drops the offset that the crop leaves, so the roll wraps within the 100 x 2
        // strip alone. A negative number brings its own sign: 50 becomes "+50+0" and -50 becomes
        // "-50+0".
        return magickRgb("'" + host(name) + "' -crop 100x2+0+2 +repage -roll " + (by < 0 ? "" : "+") +
                         std::to_string(by) + "+0");
    }
    // Runs one step at a chosen clock value under the viewport's lock, so that the timing does not
    // depend on how fast the test runs.
    void execAt(TmAsyncWaitNotify& sign, pf::DWORD now) {
        FCLock hold(viewport_->getViewportLock());
        sign.exec(scheduler_->view(), now);
    }

    pf::testing::TempDrive drive_;
};

// With a delay of 500 ms from the first step at 1000, the fade and the turning both count from
// 1500. The level is due at 16 by 1900 and the strip makes one round in 2000 ms.
TEST_F(WaitSign, NothingDuringTheDelayThenAFadeInAndATurningStrip) {
    const struct {
        const char* name;
        const char* picture;
        int flags;
        bool reverse;
    } cases[] = {
        {"8 bits", "sign8", 0, false},
        {"8 bits, reversed", "sign8", 0, true},
        {"full colour", "sign24", FCLayerViewport::kLayerProbeDepth, false},
    };
    const FCRect strip(0, 2, 100, 4);
    for (const auto& c : cases) {
        loadSign(c.picture, c.flags);
        EXPECT_EQ(viewport_->getLayer(kSignLayer)->getSurface().surface24() != nullptr, c.flags != 0) << c.name;
        const std::string still = stripRgb();
        ASSERT_EQ(still.size(), 600u) << c.name;
        // Compares the unturned strip first, so that a later mismatch comes from the turning and
        // not from how the pixels are read.
        EXPECT_TRUE(still == rolled(c.picture, 0)) << c.name;
        TmAsyncWaitNotify sign(kSignLayer, 500, &strip, 2000, 16, c.reverse);
        sign.setMaxLayer();
        EXPECT_EQ(sign.getCmpValue(), kSignLayer);
        // Loading and showing the layer may have marked areas, and the check after the delay must
        // see only what the steps add.
        viewport_->clearDirtyRects();
        for (pf::DWORD now : {1000u, 1200u, 1499u, 1500u}) execAt(sign, now);
        EXPECT_EQ(level(kSignLayer), 0) << c.name << ": the delay and its last frame change nothing";
        EXPECT_TRUE(viewport_->getDirtyRects().empty()) << c.name;
        // 200 of the 400 ms of the fade have passed: 16 * 200 / 400 = 8.
        execAt(sign, 1700);
        EXPECT_EQ(level(kSignLayer), 8) << c.name;
        execAt(sign, 1900);
        EXPECT_EQ(level(kSignLayer), 16) << c.name;
        // 1000 of 2000 ms is half a round, which moves the 100 columns by 50.
        execAt(sign, 2500);
        EXPECT_TRUE(stripRgb() == rolled(c.picture, c.reverse ? -50 : 50)) << c.name << " after 1000 ms";
        execAt(sign, 3500);
        EXPECT_TRUE(stripRgb() == still) << c.name << ": back in place after a period";
        // Frees the layer number for the next case, which loads its own picture there.
        viewport_->releaseLayer(kSignLayer, false);
    }
}

TEST_F(WaitSign, ALayerAtItsLevelIsNotFadedAndNoStripTurnsNothing) {
    loadSign("sign8", 0);
    viewport_->setLayerAlpha(kSignLayer, 12);
    const std::string still = stripRgb();
    TmAsyncWaitNotify sign(kSignLayer, 0, nullptr, 2000, 10, false);
    // The clock value 0 is given twice to cover a step in which no time passes. By 500 the fade
    // would be over, yet the layer keeps its 12, above the target of 10.
    for (pf::DWORD now : {0u, 0u, 100u, 500u}) execAt(sign, now);
    EXPECT_EQ(level(kSignLayer), 12);
    EXPECT_TRUE(stripRgb() == still);
}

TEST_F(WaitSign, TheExitHidesAndReleasesTheLayer) {
    loadSign("sign8", 0);
    const FCRect strip(0, 2, 100, 4);
    // Leaving a slot that was not set up must do no harm.
    scheduler_->tmExitWaitNotify(0, false);
    // Setting up a slot does not start it: the count stays 0 after both calls and rises to 1 with
    // tmExecWaitNotify, for slot 1 alone.
    scheduler_->tmInitWaitNotify(2, kSignLayer, 0, &strip, 2000, 16, false);
    scheduler_->tmInitWaitNotify(1, kSignLayer, 0, &strip, 2000, 16, false);
    EXPECT_EQ(scheduler_->getEffectCount(), 0);
    scheduler_->tmExecWaitNotify(1, true);
    EXPECT_EQ(scheduler_->getEffectCount(), 1);
    tick();
    EXPECT_TRUE(viewport_->isLayerInUse(kSignLayer));
    scheduler_->tmExitWaitNotify(1, false);
    EXPECT_EQ(scheduler_->getEffectCount(), 0);
    EXPECT_FALSE(viewport_->isLayerInUse(kSignLayer));
    EXPECT_EQ(scheduler_->tmSlot(UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kWaitNotify, 1)), nullptr);

    // The teardown after an exception does the same.
    loadSign("sign8", 0);
    // The layer was released above, so it is loaded again before slot 0 takes it.
    scheduler_->tmInitWaitNotify(0, kSignLayer, 0, &strip, 2000, 16, false);
    scheduler_->tmExecWaitNotify(0, true);
    scheduler_->exceptionTm();
    EXPECT_EQ(scheduler_->getEffectCount(), 0);
    EXPECT_FALSE(viewport_->isLayerInUse(kSignLayer));
}

}  // namespace
