// The work surface's life and the composite surface over it: its three
// forms, its copy into the work surface and onto the base picture where
// the clip shows it (the mapping against a python3 transcription, the
// picture against ImageMagick's resize), and the valid rectangle.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "adv/tests/AdvClipFixture.h"
#include "host/tests/ShellCommands.h"
#include "foundation/FCString.h"
#include "surface/FCDib.h"
#include "surface/FCVSurface.h"

namespace {

using adv::test::AdvClipFixture;

class AdvSystemWork : public AdvClipFixture {};

TEST_F(AdvSystemWork, WorkSurfaceLifeAndTheCompositeItDrops) {
    runInDrive("convert -size 64x48 xc:'#3366CC' -type TrueColor BMP3:dib.bmp");
    onScenario([&] {
        UxAdvSystem& s = *system_;
        s.createWork24(16, 16);
        EXPECT_FALSE(s.isPrepareWork24()) << "16 x 16 is the placeholder";
        // An unprepared work surface: destroyWork24 keeps the composite, and
        // drawing into the composite does nothing.
        s.createCompositeSurface(nullptr, 4, 5, 30, 20, 0);
        ASSERT_TRUE(s.isValidCompositeSurface());
        EXPECT_EQ(s.getCompositeRect(), FCRect(4, 5, 34, 25));
        s.destroyWork24();
        EXPECT_TRUE(s.isValidCompositeSurface());
        FCVSurface24 red(30, 20);
        red.fill(0x0000FF);
        s.drawCompositeSurface(red);
        EXPECT_EQ(*s.getCompositeWork()->pixelAddress(0, 0), 0U);

        // Every re-creation drops it; the same size keeps the content.
        s.createWork24(300, 200);
        EXPECT_TRUE(s.isPrepareWork24());
        EXPECT_FALSE(s.isValidCompositeSurface());
        s.workSurface().fill(0x00FF00);
        s.createCompositeSurface(nullptr, 0, 0, 10, 10, 0);
        s.createWork24(300, 200);
        EXPECT_FALSE(s.isValidCompositeSurface());
        EXPECT_EQ(*s.workSurface().pixelAddress(7, 7), 0x00FF00U);
        s.destroyWork24();
        EXPECT_FALSE(s.isPrepareWork24());

        // Without a composite surface nothing is drawn.
        s.createWork24(300, 200);
        viewport().clearDirtyRects();
        s.drawCompositeSurface(red);
        EXPECT_TRUE(viewport().getDirtyRects().empty());
        // A blank composite without a size is none.
        s.createCompositeSurface(nullptr, 0, 0, 0, 10, 0);
        EXPECT_FALSE(s.isValidCompositeSurface());

        // The DIB form: the bitmap's size and colours, no alpha plane, the
        // composite dropped.
        s.createCompositeSurface(nullptr, 0, 0, 10, 10, 0);
        s.workSurface().createAlpha(0);
        FCDib dib;
        dib.loadFile(FCString("U:\\dib.bmp"), 0);
        s.createWork24(dib, 0);
        EXPECT_EQ(s.workSurface().getWidth(), 64);
        EXPECT_EQ(s.workSurface().getHeight(), 48);
        EXPECT_EQ(*s.workSurface().pixelAddress(3, 3) & 0xFFFFFF, 0x3366CCU);
        EXPECT_EQ(s.workSurface().getAlphaSurface(), nullptr);
        EXPECT_FALSE(s.isValidCompositeSurface());
    });
}

// Blank, from a mask picture (its indices in the alpha plane), in full
// colour, and filled from the work surface's area (flag 0x2).
TEST_F(AdvSystemWork, CompositeForms) {
    makePlasma("work.png", 300, 200, 5);
    makePlasma("colour.png", 40, 30, 6);
    runInDrive("convert -size 40x30 gradient:black-white -depth 8 -type Grayscale PNG8:mask.png");
    onScenario([&] {
        UxAdvSystem& s = *system_;
        s.createWork24("U:\\work.png", 0, 0, false);
        ASSERT_EQ(s.workSurface().getWidth(), 300);

        s.createCompositeSurface("U:\\mask.png", 21, 13, 999, 999, UxAdvSystem::kCompositeMask);
        ASSERT_TRUE(s.isValidCompositeSurface());
        FCVSurface24& mask = *s.getCompositeWork();
        EXPECT_EQ(s.getCompositeRect(), FCRect(21, 13, 61, 43)) << "the picture's size, not w x h";
        ASSERT_TRUE(mask.isAlphaEnabled());
        const FCVSurface indices("U:\\mask.png");
        for (const int y : {0, 14, 29})
            EXPECT_EQ(*mask.getAlphaSurface()->pixelAddress(3, y), *indices.pixelAddress(3, y)) << y;
        EXPECT_NE(*mask.getAlphaSurface()->pixelAddress(3, 0), *mask.getAlphaSurface()->pixelAddress(3, 29));

        s.createCompositeSurface("U:\\colour.png", 5, 6, 0, 0, 0);
        const FCVSurface24 colour("U:\\colour.png");
        EXPECT_EQ(s.getCompositeRect(), FCRect(5, 6, 45, 36));
        EXPECT_EQ(*s.getCompositeWork()->pixelAddress(17, 11), *colour.pixelAddress(17, 11));

        s.createCompositeSurface(nullptr, 100, 50, 20, 10, UxAdvSystem::kCompositeFromWork);
        EXPECT_EQ(*s.getCompositeWork()->pixelAddress(0, 0), *s.workSurface().pixelAddress(100, 50));
        EXPECT_EQ(*s.getCompositeWork()->pixelAddress(19, 9), *s.workSurface().pixelAddress(119, 59));
    });
}

// Areas of the work surface mapped into the 800 x 600 window for two clips
// and composite places with odd edges, against python3's integer
// transcription (left and top truncated, right and bottom rounded up);
// the areas lie inside the clip, as the composite cut to it does.
TEST_F(AdvSystemWork, MappingAgainstPython) {
    const std::vector<FCRect> clips = {FCRect(0, 0, 1600, 1200), FCRect(10, 7, 813, 611)};
    const std::vector<FCRect> areas = {FCRect(301, 157, 701, 457), FCRect(11, 8, 12, 9), FCRect(10, 7, 813, 611),
                                       FCRect(399, 7, 813, 333), FCRect(777, 123, 812, 610)};
    std::ostringstream script;
    script << adv::test::clipPython() << " -c \"\nfor c in [(0,0,1600,1200),(10,7,813,611)]:\n"
              " for a in [(301,157,701,457),(11,8,12,9),(10,7,813,611),(399,7,813,333),(777,123,812,610)]:\n"
              "  cw,ch=c[2]-c[0],c[3]-c[1]\n"
              "  l=(a[0]-c[0])*800//cw; t=(a[1]-c[1])*600//ch\n"
              "  r=-((-(a[2]-c[0])*800)//cw); b=-((-(a[3]-c[1])*600)//ch)\n"
              "  print(l,t,r,b)\n\"";
    std::istringstream want(host::test::commandOutput(script.str()));
    for (const FCRect& clip : clips) {
        for (const FCRect& area : areas) {
            int l = -1;
            int t = -1;
            int r = -1;
            int b = -1;
            want >> l >> t >> r >> b;
            EXPECT_EQ(UxAdvSystem::mapClipToWindow(area, clip, kViewWidth, kViewHeight), FCRect(l, t, r, b))
                << clip.getLeft() << "," << clip.getTop() << " " << area.getLeft() << "," << area.getTop();
        }
    }
}

// A 400 x 300 composite at (301, 157) of a 1600 x 1200 work surface shown
// whole: the composite is copied into the work surface, and the base
// picture's mapped area is its resampling, which ImageMagick's Lanczos
// resize matches within 3 levels in nearly every byte (the edges differ:
// ImageMagick's virtual pixels against our repeated edge). Nothing else of
// the base picture changes, and a clip still moving skips the base picture.
TEST_F(AdvSystemWork, UpdatedBasePictureAgainstImageMagick) {
    makePlasma("big.png", 1600, 1200, 7);
    makePlasma("over.png", 400, 300, 8);
    const FCRect mapped(150, 78, 351, 229);  // python's mapping above
    runInDrive("convert over.png -filter Lanczos -resize 201x151! -depth 8 rgb:want.rgb");
    std::vector<std::uint8_t> before;
    onScenario([&] {
        system_->createWork24("U:\\big.png", 0, 0, false);
        system_->setClipRect(FCRect(0, 0, 1600, 1200));
        before = baseBytes();
        viewport().clearDirtyRects();
        system_->createCompositeSurface("U:\\over.png", 301, 157, 0, 0, UxAdvSystem::kCompositeUpdate);
    });
    const FCVSurface24 over("U:\\over.png");
    EXPECT_EQ(*system_->workSurface().pixelAddress(301 + 399, 157 + 299), *over.pixelAddress(399, 299));
    EXPECT_EQ(viewport().getDirtyRects(), std::vector<FCRect>{mapped});
    const std::vector<std::uint8_t> want = readDrive("want.rgb");
    const std::vector<std::uint8_t> got = baseBytes(mapped);
    ASSERT_EQ(got.size(), want.size());
    EXPECT_LT(differentBytes(got, want, 3), static_cast<long>(want.size() / 50));
    EXPECT_EQ(differentBytes(got, want, 24), 0);
    // Outside the mapped area the base picture is as it was.
    std::vector<std::uint8_t> after = baseBytes();
    for (int y = mapped.getTop(); y < mapped.getBottom(); ++y) {
        for (int x = mapped.getLeft() * 3; x < mapped.getRight() * 3; ++x)
            after[static_cast<std::size_t>(y * kViewWidth * 3 + x)] = before[static_cast<std::size_t>(y * kViewWidth * 3 + x)];
    }
    EXPECT_TRUE(after == before);

    // While a clip moves, the work surface takes the composite but the base
    // picture waits for the clip's next frame.
    onScenario([&] {
        system_->enterClip(0, 0, 800, 600, 1000, true, 0, 0, false, 0);
        viewport().clearDirtyRects();
        system_->getCompositeWork()->fill(0x0000FF);
        system_->updateCompositeSurface(true);
    });
    EXPECT_EQ(*system_->workSurface().pixelAddress(301, 157), 0xFF0000U);
    EXPECT_TRUE(viewport().getDirtyRects().empty());
    onScenario([&] { system_->leaveClip(true, false, nullptr, 0, 0, 0, false); });
}

TEST_F(AdvSystemWork, ValidRectangle) {
    UxAdvSystem& s = *system_;
    s.setValidRect(0, 0, 640, 100);
    s.correctValidRectH(4, 3);
    EXPECT_EQ(s.getValidRect(), FCRect(0, 0, 800, 600));
    s.correctValidRectH(0, 3);
    EXPECT_EQ(s.getValidRect(), FCRect(0, 0, 800, 600)) << "a of 0 leaves it";
    s.setValidRect(10, 500, 30, -480);
    EXPECT_EQ(s.getValidRect(), FCRect(10, 20, 40, 500)) << "normalised";
    EXPECT_EQ(s.getValidHeight(), 480);
    EXPECT_EQ(s.getValidBottomLine(), 500);
    s.correctValidRectH(16, 9);
    EXPECT_EQ(s.getValidRect(), FCRect(10, 20, 810, 470));
}

}  // namespace
