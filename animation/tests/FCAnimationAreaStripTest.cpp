// Frames of an area on an 8-bit picture judged by ImageMagick: one palette
// picture holds the background and a strip of three colour-keyed cells;
// every frame must equal the background with the frame's cells composed
// over it by ImageMagick, in the area's drawing order.
#include "animation/FCAnimationArea.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "animation/FCAnimationSequence.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCAnimationSurface.h"
#include "surface/tests/ImageMagick.h"
#include "surface/tests/ImageTools.h"

namespace {

constexpr int kStripBgWidth = 64;
constexpr int kStripBgHeight = 48;
constexpr int kStripCell = 16;       // cell width
constexpr int kStripCellHeight = 12;
constexpr int kStripAreaX = 8;
constexpr int kStripAreaY = 8;

class AreaStrips : public ::testing::Test {
protected:
    void SetUp() override {
        if (!surface::test::haveConvert()) GTEST_SKIP() << "ImageMagick is not installed";
        // The background above the strip; each cell has a magenta corner,
        // its key, and a magenta hole of its own (a frame drawn over another
        // without the restore shows through it); the strip's padding is
        // black.
        ASSERT_TRUE(surface::test::runConvert(
            "-size 64x48 gradient:'#20c040'-'#f0f020' \\( -size 48x12 gradient:yellow-purple -fill magenta "
            "-draw 'rectangle 0,0 2,2' -draw 'rectangle 16,0 18,2' -draw 'rectangle 32,0 34,2' "
            "-draw 'rectangle 8,6 9,11' -draw 'rectangle 20,4 27,7' -draw 'rectangle 34,8 45,9' \\) "
            "-background black -append +dither -colors 64 -type Palette 'BMP3:" +
            host("all.bmp") + "'"));
        FCVSurface all("S:\\all.bmp");
        ASSERT_EQ(all.getWidth(), kStripBgWidth);
        target_ = std::make_unique<FCVSurface>(kStripBgWidth, kStripBgHeight, 0);
        target_->copyPalette(all);
        all.bltOpaque(*target_, 0, 0, 0, 0, kStripBgWidth, kStripBgHeight);
        FCVSurface strip(3 * kStripCell, kStripCellHeight, 0);
        strip.copyPalette(all);
        all.bltOpaque(strip, 0, 0, 0, kStripBgHeight, 3 * kStripCell, kStripCellHeight);
        cells_.cut(3, strip, true, FCAnimationSurfaceContainer::kTopLeft);
        const pf::COLORREF key = strip.getPaletteColor(static_cast<int>(strip.getPixel(0, 0)));
        char colour[16];
        std::snprintf(colour, sizeof colour, "#%02X%02X%02X", static_cast<unsigned>(key & 0xFF),
                      static_cast<unsigned>((key >> 8) & 0xFF), static_cast<unsigned>((key >> 16) & 0xFF));
        keyColour_ = colour;
    }

    std::string host(const char* name) const { return drive_.hostPath(name); }

    struct Placed {
        int cell;
        int x, y;  // in the picture
    };

    // The picture equals ImageMagick's composite of the cells over the
    // background, the key colour of each cell transparent.
    void expectFrame(const std::vector<Placed>& placed, const std::string& what) {
        const std::string all = "'" + host("all.bmp") + "'";
        std::string command = all + " -crop 64x48+0+0 +repage";
        for (const Placed& p : placed) {
            command += " \\( " + all + " -crop 16x12+" + std::to_string(kStripCell * p.cell) + "+48 +repage" +
                       " -transparent '" + keyColour_ + "' \\) -geometry +" + std::to_string(p.x) + "+" +
                       std::to_string(p.y) + " -composite";
        }
        ASSERT_TRUE(surface::test::runConvert(command + " 'PNG24:" + host("expected.png") + "'")) << what;
        target_->saveBmp("S:\\frame.bmp");
        std::string output;
        surface::test::runCommand("/usr/bin/compare -metric AE '" + host("frame.bmp") + "' '" +
                                      host("expected.png") + "' null: 2>&1",
                                  &output);
        EXPECT_EQ(output, "0") << what << ": pixels differing from ImageMagick's frame";
    }

    platform::testing::TempDrive drive_{'S'};
    std::unique_ptr<FCVSurface> target_;
    FCAnimationSurface cells_;
    std::string keyColour_;
};

TEST_F(AreaStrips, FramesAreTheBackupWithTheCellsComposed) {
    struct Container {
        const char* name;
        int order;
        int x, y;
        const char* text;
    };
    struct Case {
        const char* what;
        std::vector<Container> containers;
        // Per step, the cells drawn, in drawing order (x, y from the area).
        std::vector<std::vector<Placed>> frames;
        int endsAt = -1;  // the step that answers 0
    };
    const Case cases[] = {
        {"each frame over the restored backup, not over the last",
         {{"walk", 0, 0, 0, "abc"}},
         {{{0, 0, 0}}, {{1, 0, 0}}, {{2, 0, 0}}}},
        {"two containers of one name are both drawn",
         {{"eyes", 0, 0, 0, "a"}, {"eyes", 0, 20, 6, "b"}},
         {{{0, 0, 0}, {1, 20, 6}}}},
        {"the lower order value is drawn first, under the other",
         {{"over", 2, 0, 0, "cc"}, {"under", 1, 6, 4, "ab"}},
         {{{0, 6, 4}, {2, 0, 0}}, {{1, 6, 4}, {2, 0, 0}}}},
        {"an empty step draws nothing: the last frame stays",
         {{"blink", 0, 0, 0, "a.b"}},
         {{{0, 0, 0}}, {{0, 0, 0}}, {{1, 0, 0}}}},
        {"the end restores the backup and draws the last frame again",
         {{"once", 0, 0, 0, "ab"}},
         {{{0, 0, 0}}, {{1, 0, 0}}, {{1, 0, 0}}},
         2},
        {"a disabled container steps but is not drawn",
         {{"shown", 0, 0, 0, "ab"}, {"hidden", 0, 24, 0, "ca"}},
         {{{0, 0, 0}}, {{1, 0, 0}}}},
    };
    FCVSurface background(*target_);
    for (const Case& c : cases) {
        background.bltOpaque(*target_, 0, 0, 0, 0, kStripBgWidth, kStripBgHeight);
        std::vector<std::unique_ptr<FCAnimationSequence>> sequences;
        FCAnimationArea area;
        area.setPosition(kStripAreaX, kStripAreaY);
        for (const Container& k : c.containers) {
            sequences.push_back(std::make_unique<FCAnimationSequence>());
            sequences.back()->setSequence(k.text, 1);
            const bool enabled = std::string(k.name) != "hidden";
            area.relateContainer(k.name, &cells_, sequences.back().get(), k.order, k.x, k.y, enabled ? 1 : 0);
        }
        area.setTarget(target_.get());
        area.backup();
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            FCRect dirty;
            EXPECT_EQ(area.step(dirty), static_cast<int>(i) == c.endsAt ? 0 : 1) << c.what << ", frame " << i;
            std::vector<Placed> placed;
            for (Placed p : c.frames[i]) placed.push_back({p.cell, kStripAreaX + p.x, kStripAreaY + p.y});
            expectFrame(placed, std::string(c.what) + ", frame " + std::to_string(i));
        }
    }
}

}  // namespace
