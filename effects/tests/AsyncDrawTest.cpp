// The frame-counted 8-bit draw into a layer's pixels, ticked by hand: the
// dither dissolves against python3's tiling of the three 4 × 4 patterns
// (each pixel revealed on its tick, the picture where it was placed, edges
// beyond a whole pattern included), the timed rule dissolve by the fake
// clock with a positive and a negative level and with a mask of another
// size, and the draws at once.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "effects/AsyncDraw.h"
#include "effects/tests/DrawFixture.h"
#include "effects/tests/ScrollFixture.h"
#include "platform/kernel/Clock.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"

namespace {

using effects::test::magickRgb;
using effects::test::surfaceRgb;
// The layer's pixels start as index 0; the pictures hold no 0, so a pixel
// that is not 0 has been drawn.
class LayerDraws : public effects::test::ScrollFixture {
protected:
    static constexpr int kLayer = 4;

    LayerDraws() {
        makeScrollLayer(kLayer, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, kEightBit);
        pixels().surface8()->fill(0);
    }
    UxLayerSurface& pixels() { return viewport_->getLayer(kLayer)->getSurface(); }
    int at(int x, int y) { return *pixels().surface8()->pixelAddress(x, y); }
    // A picture of indices 1 + (x + 2y) mod 255 with a colour table of its
    // own.
    static std::unique_ptr<FCVSurface> drawPicture(int width, int height) {
        auto picture = std::make_unique<FCVSurface>(width, height, 0);
        for (int i = 0; i < 256; ++i) picture->setPaletteEntry(i, 255 - i, i, 40);
        picture->applyColorTable(true);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) *picture->pixelAddress(x, y) = static_cast<pf::BYTE>(1 + (x + 2 * y) % 255);
        }
        return picture;
    }
    // The tick (1 on) on which each pixel of the w × h block at (x, y) was
    // first drawn, 0 for never; row by row.
    struct Reveals {
        std::vector<int> ticks;
        int endedOn = 0;
    };
    Reveals runDraw(AsyncDraw& draw, int x, int y, int w, int h, int maxTicks) {
        Reveals out;
        out.ticks.assign(static_cast<size_t>(w) * h, 0);
        run(draw);
        for (int tick = 1; tick <= maxTicks && draw.isExec(); ++tick) {
            frame();
            for (int j = 0; j < h; ++j) {
                for (int i = 0; i < w; ++i) {
                    int& first = out.ticks[static_cast<size_t>(j) * w + i];
                    if (first == 0 && at(x + i, y + j) != 0) first = tick;
                }
            }
            if (!draw.isExec()) out.endedOn = tick;
        }
        scheduler_->unregister(&draw);
        return out;
    }
    // python3's tiling of the mode's pattern over a w × h picture: memory
    // row k (the bottom row first) takes pattern row k mod 4, column x
    // pattern column x mod 4; the reveal tick is the value + 1.
    static std::vector<int> pythonReveals(int mode, int w, int h) {
        const std::string script =
            "p={517:[0,8,12,3,15,4,7,9,11,6,5,13,2,14,10,1],516:[0,4,6,1,7,2,3,4,5,3,2,6,1,7,5,0],"
            "515:[0,2,3,0,3,1,1,2,2,1,1,3,0,3,2,0]}[" +
            std::to_string(mode) + "]\nw,h=" + std::to_string(w) + "," + std::to_string(h) +
            "\nprint(' '.join(str(p[((h-1-y)%4)*4+x%4]+1) for y in range(h) for x in range(w)))\n";
        std::istringstream out(effects::test::commandOutput(effects::test::drawPython() + " -c \"" + script + "\""));
        std::vector<int> ticks;
        for (int t = 0; out >> t;) ticks.push_back(t);
        return ticks;
    }
};

TEST_F(LayerDraws, TheDitherDissolvesRevealEachPixelOnItsPatternTick) {
    const struct {
        const char* name;
        int mode;
        int x;
        int y;
        int w;
        int h;
        int endsOn;
    } cases[] = {
        {"517 over the whole layer", AsyncDraw::kDither16, 0, 0, kWidth, kHeight, 17},
        {"516", AsyncDraw::kDither8, 0, 0, kWidth, kHeight, 9},
        {"515", AsyncDraw::kDither4, 0, 0, kWidth, kHeight, 5},
        {"517 of 30 x 21 at (10, 6)", AsyncDraw::kDither16, 10, 6, 30, 21, 17},
        {"515 of 62 x 46, edges beyond whole patterns", AsyncDraw::kDither4, 0, 0, 62, 46, 5},
    };
    for (const auto& c : cases) {
        pixels().surface8()->fill(0);
        const std::unique_ptr<FCVSurface> picture = drawPicture(c.w, c.h);
        AsyncDraw draw(kLayer, picture.get(), c.x, c.y, c.mode, AsyncDraw::kNoKey);
        const Reveals got = runDraw(draw, c.x, c.y, c.w, c.h, 40);
        EXPECT_TRUE(got.ticks == pythonReveals(c.mode, c.w, c.h)) << c.name;
        EXPECT_EQ(got.endedOn, c.endsOn) << c.name;
        EXPECT_EQ(at(c.x + c.w - 1, c.y + c.h - 1), *picture->pixelAddress(c.w - 1, c.h - 1)) << c.name;
        if (c.x + c.w < kWidth) {
            EXPECT_EQ(at(c.x + c.w, c.y), 0) << c.name << ": nothing beside the picture";
        }
        EXPECT_EQ(pixels().surface8()->getPaletteColor(200), picture->getPaletteColor(200))
            << c.name << ": the layer takes the picture's colours";
    }
}

TEST_F(LayerDraws, EveryDissolveStepRedrawsThePicturesAreaOnTheScreen) {
    // The layer shown at (5, 3) from source (2, 0): the picture at (10, 6)
    // of its pixels lies at (13, 9) on the screen, cut to the layer.
    viewport_->setLayerPosition(kLayer, 5, 3, 40, 40, 2, 0);
    const std::unique_ptr<FCVSurface> picture = drawPicture(50, 21);
    AsyncDraw draw(kLayer, picture.get(), 10, 6, AsyncDraw::kDither4, AsyncDraw::kNoKey);
    run(draw);
    EXPECT_EQ(draw.getCmpValue(), kLayer);
    for (int tick = 1; tick <= 5; ++tick) {
        EXPECT_EQ(frame(), std::vector<FCRect>{FCRect(13, 9, 45, 30)}) << "tick " << tick;
    }
    EXPECT_FALSE(draw.isExec());
    scheduler_->unregister(&draw);
}

class RuleDraws : public LayerDraws {
protected:
    RuleDraws() : drive_('M') {}
    // A mask of values (37x + 91y) mod 256, saved as GYU; its name.
    std::string ruleMask(int width, int height) {
        FCVSurface mask(width, height, 0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) *mask.pixelAddress(x, y) = static_cast<pf::BYTE>((x * 37 + y * 91) % 256);
        }
        const std::string name = "mask" + std::to_string(width) + ".gyu";
        EXPECT_TRUE(mask.saveImage(3, (drive_.root() + name).c_str(), nullptr, 0));
        return "M:\\" + name;
    }
    static int ruleValue(int x, int y) { return (x * 37 + y * 91) % 256; }

    pf::testing::TempDrive drive_;
};

TEST_F(RuleDraws, TheRuleDissolveRevealsByTheClockAndDrawsAllAtTheEnd) {
    const struct {
        const char* name;
        int level;
        int maskWidth;
        // Which pixels are drawn 500 ms into the 1000: by their mask value,
        // and whether outside the mask.
        bool (*drawn)(int value);
    } cases[] = {
        {"level 255: up to 127", 255, kWidth, [](int v) { return v <= 127; }},
        {"level -255: only 127", -255, kWidth, [](int v) { return v == 127; }},
        {"level 100: up to 50", 100, kWidth, [](int v) { return v <= 50; }},
        {"a mask half the size: the rest comes last", 255, kWidth / 2, [](int v) { return v <= 127; }},
    };
    const std::unique_ptr<FCVSurface> picture = drawPicture(kWidth, kHeight);
    for (const auto& c : cases) {
        pixels().surface8()->fill(0);
        const std::string mask = ruleMask(c.maskWidth, c.maskWidth * kHeight / kWidth);
        AsyncDraw draw(kLayer, picture.get(), mask.c_str(), 1000, AsyncDraw::kNoKey, c.level);
        run(draw);
        EXPECT_EQ(frame(), std::vector<FCRect>{}) << c.name << ": the first tick takes the start time";
        EXPECT_EQ(at(0, 0), 0) << c.name;
        pf::advanceFakeClock(500);
        EXPECT_EQ(frame(), std::vector<FCRect>{FCRect(0, 0, kWidth, kHeight)}) << c.name;
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const bool inMask = x < c.maskWidth && y < c.maskWidth * kHeight / kWidth;
                const bool expected = inMask && c.drawn(ruleValue(x, y));
                wrong += (at(x, y) != 0) != expected;
            }
        }
        EXPECT_EQ(wrong, 0) << c.name;
        EXPECT_TRUE(draw.isExec()) << c.name;
        pf::advanceFakeClock(500);
        frame();
        EXPECT_FALSE(draw.isExec()) << c.name;
        EXPECT_EQ(at(kWidth - 1, kHeight - 1), *picture->pixelAddress(kWidth - 1, kHeight - 1)) << c.name;
        EXPECT_EQ(at(7, 3), *picture->pixelAddress(7, 3)) << c.name;
        scheduler_->unregister(&draw);
    }

    // A duration of 0 draws everything on the second tick.
    pixels().surface8()->fill(0);
    AsyncDraw now(kLayer, picture.get(), ruleMask(kWidth, kHeight).c_str(), 0, AsyncDraw::kNoKey, 255);
    run(now);
    frame();
    EXPECT_TRUE(now.isExec());
    frame();
    EXPECT_FALSE(now.isExec());
    EXPECT_EQ(at(5, 5), *picture->pixelAddress(5, 5));
    scheduler_->unregister(&now);
}

TEST_F(LayerDraws, TheOtherModesDrawAtOnce) {
    const std::unique_ptr<FCVSurface> picture = drawPicture(20, 10);
    const struct {
        const char* name;
        int mode;
        std::vector<FCRect> dirty;
    } cases[] = {
        {"mode 0", 0, {FCRect(3, 4, 23, 14)}},
        {"mode 518 without a mask draws at the end", AsyncDraw::kRuleMask, {}},
        {"mode 255 asks for no redraw", AsyncDraw::kWithoutRedraw, {}},
    };
    for (const auto& c : cases) {
        pixels().surface8()->fill(0);
        AsyncDraw draw(kLayer, picture.get(), 3, 4, c.mode, AsyncDraw::kNoKey);
        run(draw);
        const std::vector<FCRect> dirty = frame();
        if (c.mode != AsyncDraw::kRuleMask) {
            EXPECT_EQ(dirty, c.dirty) << c.name;
            EXPECT_FALSE(draw.isExec()) << c.name;
            EXPECT_EQ(at(3, 4), *picture->pixelAddress(0, 0)) << c.name;
            EXPECT_EQ(at(2, 4), 0) << c.name;
        } else {
            EXPECT_EQ(at(3, 4), 0) << c.name;
            frame();
            EXPECT_EQ(at(22, 13), *picture->pixelAddress(19, 9)) << c.name;
            EXPECT_FALSE(draw.isExec()) << c.name;
        }
        scheduler_->unregister(&draw);
    }

    // A scrambled picture is unscrambled with its key before it is drawn.
    const std::unique_ptr<FCVSurface> scrambled = drawPicture(20, 10);
    scrambled->scrambleRows(5);
    pixels().surface8()->fill(0);
    AsyncDraw keyed(kLayer, scrambled.get(), 0, 0, 0, 5);
    run(keyed);
    frame();
    for (int y = 0; y < 10; ++y) EXPECT_EQ(at(y, y), *picture->pixelAddress(y, y)) << "row " << y;
    scheduler_->unregister(&keyed);

    // The fill form: a picture of the layer's size in one index; a layer
    // without pixels ends at once.
    AsyncDraw fill(scheduler_->view(), kLayer, 9, 0);
    run(fill);
    frame();
    EXPECT_EQ(at(0, 0), 9);
    EXPECT_EQ(at(kWidth - 1, kHeight - 1), 9);
    scheduler_->unregister(&fill);
    AsyncDraw none(scheduler_->view(), 12, 9, AsyncDraw::kDither16);
    run(none);
    EXPECT_TRUE(frame().empty());
    EXPECT_FALSE(none.isExec());
    scheduler_->unregister(&none);
}

}  // namespace
