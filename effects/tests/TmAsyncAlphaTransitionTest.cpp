// Alpha-mask transitions: the alpha planes of show, hide and init show
// against python3's model of the shift, the end states, the slot exits,
// the layers that are not in use, and the masks fitted to the layer
// (tiled, mirrored, inverted, resampled) against ImageMagick.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "effects/TmAsyncAlphaTransition.h"
#include "effects/UxAsyncSubsystem.h"
#include "effects/tests/CameraFixture.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

constexpr int kAlphaLayer = 7;
constexpr pf::DWORD kAlphaStart = 3000;
constexpr pf::DWORD kAlphaDuration = 1000;

// An 8-bit BMP of the grey plane (the colour table a grey ramp, so that
// each index is its grey value), rows bottom-up and padded to 4 bytes.
std::string alphaGreyBmp(int width, int height, const effects::test::RawBytes& plane) {
    const int stride = (width + 3) & ~3;
    const std::uint32_t offset = 14 + 40 + 1024;
    const std::uint32_t size = offset + static_cast<std::uint32_t>(stride * height);
    std::string out;
    auto put16 = [&](std::uint32_t v) { out.push_back(char(v & 255)), out.push_back(char(v >> 8 & 255)); };
    auto put32 = [&](std::uint32_t v) { put16(v & 0xFFFF), put16(v >> 16); };
    out += "BM";
    put32(size), put32(0), put32(offset);
    put32(40), put32(static_cast<std::uint32_t>(width)), put32(static_cast<std::uint32_t>(height));
    put16(1), put16(8), put32(0), put32(static_cast<std::uint32_t>(stride * height)), put32(2835), put32(2835);
    put32(256), put32(256);
    for (int i = 0; i < 256; ++i) out += {char(i), char(i), char(i), char(0)};
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < stride; ++x) out.push_back(x < width ? char(plane[std::size_t(y * width + x)]) : char(0));
    }
    return out;
}

// The left-to-right mask: 0 at the left edge, 255 at the right.
effects::test::RawBytes alphaGradient(int width, int height) {
    effects::test::RawBytes plane;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) plane.push_back(static_cast<std::uint8_t>(x * 255 / (width - 1)));
    }
    return plane;
}

// A mask that no mirror or shift maps onto itself.
effects::test::RawBytes alphaScramble(int width, int height) {
    effects::test::RawBytes plane;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) plane.push_back(static_cast<std::uint8_t>((x * 37 + y * 91 + x * y) % 256));
    }
    return plane;
}

class AlphaTransition : public effects::test::CameraFixture {
protected:
    AlphaTransition() : CameraFixture('R') {}

    // A layer of the viewport's size, 8-bit or full colour, in use.
    void makeLayer(bool fullColour) {
        viewport_->createLayer(kAlphaLayer, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, -2,
                               16, -1, fullColour ? 0x80 : 0);
    }
    UxLayerSurface& layer() { return viewport_->getLayer(kAlphaLayer)->getSurface(); }
    effects::test::RawBytes plane() { return planeBytes(*layer().alphaSurface()); }
    void writeMask(const std::string& name, int width, int height, const effects::test::RawBytes& values) {
        drive_.writeFile(name, alphaGreyBmp(width, height, values));
    }
    // python3's plane at t ms of the transition.
    effects::test::RawBytes expectedPlane(const std::string& mask, pf::DWORD t, bool hide, const std::string& kept) {
        const std::string out = "want_" + std::to_string(t) + ".raw";
        reference("alpha '" + host(mask) + "' " + std::to_string(kWidth) + " " + std::to_string(kHeight) + " " +
                  std::to_string(kAlphaDuration) + " " + std::to_string(t) + " " + (hide ? "1" : "0") + " " +
                  (kept.empty() ? std::string("-") : "'" + host(kept) + "'") + " '" + host(out) + "'");
        return readRaw(out);
    }
    // ImageMagick's grey bytes of the command's output.
    effects::test::RawBytes magick(const std::string& command, const std::string& out) {
        shell("convert " + command + " -depth 8 gray:'" + host(out) + "'");
        return readRaw(out);
    }
};

// A show, a hide that keeps the layer's alpha of 128 and an init show of a
// layer without a plane, each on either kind of layer, at 0, 250, 500 and
// 1000 ms against python3 exactly.
TEST_F(AlphaTransition, PlanesFollowTheShiftOfTheMask) {
    struct Case {
        const char* name;
        bool fullColour;
        pf::DWORD flags;
        int layerAlpha;  // -1: no plane
    };
    const Case cases[] = {
        {"show, 8 bits", false, 0, 255},
        {"show, full colour", true, 0, 255},
        {"hide keeping 128, 8 bits", false, TmAsyncAlphaTransition::kHide | TmAsyncAlphaTransition::kKeepAlpha, 128},
        {"hide keeping 128, full colour", true, TmAsyncAlphaTransition::kHide | TmAsyncAlphaTransition::kKeepAlpha,
         128},
        {"init show without a plane", false, TmAsyncAlphaTransition::kInitShow, -1},
    };
    writeMask("mask.bmp", kWidth, kHeight, alphaGradient(kWidth, kHeight));
    writeRaw("mask.raw", alphaGradient(kWidth, kHeight));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeLayer(c.fullColour);
        if (c.layerAlpha >= 0) layer().createAlpha(FCVSurface::kNoKey, true, c.layerAlpha);
        const bool hide = (c.flags & TmAsyncAlphaTransition::kHide) != 0;
        std::string kept;
        if (hide) {
            kept = "kept.raw";
            writeRaw(kept, effects::test::RawBytes(kWidth * kHeight, static_cast<std::uint8_t>(c.layerAlpha)));
        }
        TmAsyncAlphaTransition effect(scheduler_->view(), kAlphaLayer, kAlphaDuration, path("mask.bmp").c_str(),
                                      c.flags);
        EXPECT_EQ(effect.isKeepAlpha(), hide);
        if (c.layerAlpha < 0) {
            // Made clear and shown at construction.
            ASSERT_NE(layer().alphaSurface(), nullptr);
            EXPECT_EQ(plane(), effects::test::RawBytes(kWidth * kHeight, 0));
            EXPECT_TRUE(viewport_->getLayer(kAlphaLayer)->isVisible());
        }
        execAt(effect, kAlphaStart);
        for (pf::DWORD t : {0u, 250u, 500u, 1000u}) {
            SCOPED_TRACE(t);
            execAt(effect, kAlphaStart + t);
            EXPECT_EQ(differences(plane(), expectedPlane("mask.raw", t, hide, kept)), 0);
        }
        EXPECT_FALSE(effect.isExec());
    }
}

TEST_F(AlphaTransition, EndStatesAtOnce) {
    writeMask("mask.bmp", kWidth, kHeight, alphaGradient(kWidth, kHeight));
    makeLayer(false);
    layer().createAlpha(FCVSurface::kNoKey, true, 255);
    {
        // Duration 0: the end state at the first exec.
        TmAsyncAlphaTransition effect(scheduler_->view(), kAlphaLayer, 0, path("mask.bmp").c_str(),
                                      TmAsyncAlphaTransition::kHide);
        execAt(effect, kAlphaStart);
        EXPECT_EQ(plane(), effects::test::RawBytes(kWidth * kHeight, 0));
    }
    {
        // A missing mask: the end state, no message box, no exception.
        TmAsyncAlphaTransition effect(scheduler_->view(), kAlphaLayer, kAlphaDuration, path("none.bmp").c_str(), 0);
        EXPECT_EQ(effect.mask(), nullptr);
        execAt(effect, kAlphaStart);
        EXPECT_EQ(plane(), effects::test::RawBytes(kWidth * kHeight, 255));
    }
    {
        // An 8-bit plane of levels 0..16 is switched to values (levels
        // converted) by a hide, and its kept copy is what a show puts back.
        layer().deleteAlpha();
        layer().createAlpha(FCVSurface::kNoKey, false, 8);
        TmAsyncAlphaTransition effect(scheduler_->view(), kAlphaLayer, kAlphaDuration, path("mask.bmp").c_str(),
                                      TmAsyncAlphaTransition::kHide | TmAsyncAlphaTransition::kKeepAlpha);
        EXPECT_EQ(layer().alphaMode(), 2);
        ASSERT_NE(effect.keptAlpha(), nullptr);
        EXPECT_EQ(*effect.keptAlpha()->pixelAddress(3, 3), 128);
    }
}

// Through the slots: exiting a running transition without a wait puts the
// end state at once; a layer that is not in use gives an inert effect.
TEST_F(AlphaTransition, SlotsExitToTheEndState) {
    writeMask("mask.bmp", kWidth, kHeight, alphaGradient(kWidth, kHeight));
    makeLayer(false);
    layer().createAlpha(FCVSurface::kNoKey, true, 255);
    pf::installFakeClock(1000);
    startWithoutRenderThread();
    scheduler_->tmInitAlphaTransition(1, kAlphaLayer, kAlphaDuration, path("mask.bmp").c_str(), 0);
    const int slot = UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kAlphaTransition, 1);
    ASSERT_NE(scheduler_->tmSlot(slot), nullptr);
    scheduler_->tmExecAlphaTransition(1, true);
    tick();
    pf::advanceFakeClock(100);
    tick();
    pf::advanceFakeClock(100);
    tick();
    EXPECT_NE(plane(), effects::test::RawBytes(kWidth * kHeight, 255));
    scheduler_->tmExitAlphaTransition(1, false);
    EXPECT_EQ(plane(), effects::test::RawBytes(kWidth * kHeight, 255));
    EXPECT_EQ(scheduler_->tmSlot(slot), nullptr);
    EXPECT_EQ(scheduler_->getEffectCount(), 0);

    // Indices outside 0 and 1 do nothing.
    scheduler_->tmInitAlphaTransition(2, kAlphaLayer, kAlphaDuration, path("mask.bmp").c_str(), 0);
    scheduler_->tmExitAlphaTransition(2, false);

    // A layer not in use: nothing is read, the effect ends at once.
    viewport_->releaseLayer(kAlphaLayer, false);
    scheduler_->tmInitAlphaTransition(0, kAlphaLayer, kAlphaDuration, path("mask.bmp").c_str(),
                                      TmAsyncAlphaTransition::kInitShow);
    const auto* inert = static_cast<const TmAsyncAlphaTransition*>(
        scheduler_->tmSlot(UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kAlphaTransition, 0)));
    ASSERT_NE(inert, nullptr);
    EXPECT_EQ(inert->lid(), TmAsyncAlphaTransition::kInertLid);
    EXPECT_EQ(inert->mask(), nullptr);
    scheduler_->tmExecAlphaTransition(0, true);
    tick();
    EXPECT_TRUE(scheduler_->tmSlot(UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kAlphaTransition, 0))
                    ->getEvent()
                    .wait(0) == 0);
    scheduler_->tmAllExitAlphaTransition();
    pf::removeFakeClock();
}

// The mask fitted to the layer, read back as the plane at 500 ms (c = 0,
// where the plane is the mask): tiled, mirrored and inverted exactly as
// ImageMagick does it, and a mask twice the layer's size within 1 of
// ImageMagick's box filter.
TEST_F(AlphaTransition, MasksFitTheLayer) {
    struct Case {
        const char* name;
        int width;
        int height;
        pf::DWORD flags;
        const char* magick;  // the operation on mask.bmp
        int tolerance;
    };
    const std::string tile = "-size " + std::to_string(kWidth) + "x" + std::to_string(kHeight) + " tile:";
    const Case cases[] = {
        {"tiled", 24, 20, TmAsyncAlphaTransition::kTile, "tile", 0},
        {"left to right", kWidth, kHeight, TmAsyncAlphaTransition::kChangeLR, "-flop", 0},
        {"top to bottom", kWidth, kHeight, TmAsyncAlphaTransition::kChangeTB, "-flip", 0},
        {"inverted", kWidth, kHeight, TmAsyncAlphaTransition::kChangeBW, "-negate", 0},
        {"halved", 2 * kWidth, 2 * kHeight, 0, "-filter Box -resize 50%", 1},
    };
    makeLayer(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeMask("mask.bmp", c.width, c.height, alphaScramble(c.width, c.height));
        const std::string command = std::string(c.magick) == "tile"
                                        ? tile + "'" + host("mask.bmp") + "'"
                                        : "'" + host("mask.bmp") + "' " + c.magick;
        const effects::test::RawBytes want = magick(command, "want.raw");
        layer().createAlpha(FCVSurface::kNoKey, true, 255);
        TmAsyncAlphaTransition effect(scheduler_->view(), kAlphaLayer, kAlphaDuration, path("mask.bmp").c_str(),
                                      c.flags);
        execAt(effect, kAlphaStart);
        execAt(effect, kAlphaStart + 250);
        execAt(effect, kAlphaStart + 500);
        EXPECT_EQ(differences(plane(), want, c.tolerance), 0);
    }
}

}  // namespace
