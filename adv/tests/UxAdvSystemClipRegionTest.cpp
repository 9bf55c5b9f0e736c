// The clip rectangle as a picture's source: draw with flag 0x40000 takes
// the clip rectangle as its region (judged against ImageMagick's crop of a
// 1000 × 750 plasma picture), and resamplingClip draws the clip's part of
// the work surface again over the base picture, by the fast bilinear
// stretch (python3 with numpy working the stretch's byte formula) or by
// the Lanczos resampler (ImageMagick's Lanczos within 40 dB), redrawing
// the view when asked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "adv/tests/AdvClipFixture.h"
#include "foundation/FCLock.h"
#include "host/tests/ShellCommands.h"
#include "viewport/FCLayerViewport.h"

namespace {

using adv::test::AdvClipFixture;

constexpr int kClipRegionPicture = 256;

// The render thread running: the draws' transitions complete.
class AdvSystemClipRegionDraw : public AdvClipFixture {
protected:
    AdvSystemClipRegionDraw() : AdvClipFixture(false) {
        makePlasma("wide.png", 1000, 750, 5);
        makePicture(kClipRegionPicture, "wide.png");
    }
};

// The clip rectangle (100, 50, 500, 350) as the region: a 400 × 300
// picture shows it unscaled, a region passed along loses to it, 0x800
// shows the mirrored picture's part that lies where the clip lies, and
// 0x10000 keeps the clip where the region was; the record keeps the clip
// as its region.
TEST_F(AdvSystemClipRegionDraw, DrawTakesTheClipRectangleAsItsRegion) {
    const FCRect clip(100, 50, 500, 350);
    const FCRect passed(0, 0, 200, 200);
    const FCRect screen(0, 0, 800, 600);
    struct Case {
        const char* what;
        const FCRect* region;
        int flags;
        const char* expected;  // ImageMagick's picture of the top-left 400 × 300, from wide.png
        FCRect clipAfter;
    };
    const Case cases[] = {
        {"the clip alone", nullptr, UxAdvSystem::kDrawClipRegion, "wide.png -crop 400x300+100+50", screen},
        {"the clip over a region passed", &passed, UxAdvSystem::kDrawClipRegion, "wide.png -crop 400x300+100+50",
         screen},
        {"0x800 mirrors the picture and the clip with it", nullptr, UxAdvSystem::kDrawClipRegion | 0x800,
         "wide.png -crop 400x300+100+50 -flop", screen},
        {"0x10000 keeps the clip", nullptr, UxAdvSystem::kDrawClipRegion | UxAdvSystem::kDrawKeepClip,
         "wide.png -crop 400x300+100+50", clip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runInDrive(std::string("convert ") + c.expected + " +repage -depth 8 rgb:want.rgb");
        onScenario([&] {
            system_->paint(0, 1, 0, 0, 0);
            system_->setClipRect(clip);
            system_->draw(kClipRegionPicture, 1, 0, 0, 0, 0, 0, c.region, 400, 300, c.flags, 0, 0);
        });
        EXPECT_EQ(differentBytes(baseBytes(FCRect(0, 0, 400, 300)), readDrive("want.rgb"), 0), 0);
        EXPECT_EQ(system_->cgState().id, kClipRegionPicture);
        EXPECT_EQ(system_->cgState().region, clip);
        EXPECT_EQ(system_->getClipRect(), c.clipAfter);
        onScenario([&] { system_->releaseClip(); });
    }
}

// Hand-ticked: nothing but the test touches the base picture or the
// composed view.
class AdvSystemResamplingClip : public AdvClipFixture {
protected:
    AdvSystemResamplingClip() {
        makePlasma("wide.png", 1000, 750, 5);
        makePicture(kClipRegionPicture, "wide.png");
        runInDrive("convert wide.png -depth 8 rgb:wide.rgb");
    }
    // The picture drawn with a region, the clip kept: the work surface
    // holds the picture, the clip rectangle and the record's region are the
    // region.
    void drawKeepingTheClip(const FCRect& region) {
        onScenario([&] {
            system_->draw(kClipRegionPicture, 1, 0, 0, 0, 0, 0, &region, -1, -1, UxAdvSystem::kDrawKeepClip, 0, 0);
        });
        ASSERT_TRUE(system_->isPrepareWork24());
        ASSERT_EQ(system_->getClipRect(), region);
    }
    // The base picture black without a redraw, and the view composed from
    // it, so that the composed view shows only what a redraw brings in.
    void blackBase() {
        FCLock hold(viewport().getViewportLock());
        viewport().getBasePicture()->fill(0);
        viewport().invalidateRect(0, 0, kViewWidth, kViewHeight);
        viewport().compose(false);
    }
    std::vector<std::uint8_t> composedBytes() {
        FCLock hold(viewport().getViewportLock());
        viewport().compose(false);
        return rgbBytes(viewport().getSurface(), FCRect(0, 0, kViewWidth, kViewHeight));
    }
    static long nonBlackBytes(const std::vector<std::uint8_t>& bytes) {
        long count = 0;
        for (std::uint8_t b : bytes) count += b != 0;
        return count;
    }
};

// Mode 0 is the fast bilinear stretch of the clip's part, byte for byte;
// mode 1 the Lanczos resampling of it, as ImageMagick's Lanczos within
// 40 dB; mode 2 draws nothing. The view changes only with a redraw.
TEST_F(AdvSystemResamplingClip, DrawsTheClipAgainByItsMode) {
    const FCRect region(130, 70, 530, 370);
    drawKeepingTheClip(region);
    // The stretch's positions (x × sw × 256) / dw, held at the last column
    // and row; each byte of two neighbours mixed as
    // (a × (256 − f) + b × f) >> 8, across the rows first.
    runInDrive(adv::test::clipPython() + " -c \"\nimport numpy as np\n"
               "p=np.fromfile('wide.rgb',np.uint8).reshape(750,1000,3).astype(np.int64)\n"
               "L,T,R,B=130,70,530,370\ns=p[T:B,L:R]\n"
               "def pos(n,m):\n t=np.minimum(np.arange(m)*n*256//m,(n-1)*256)\n return t>>8,t&255\n"
               "xi,fx=pos(R-L,800); yi,fy=pos(B-T,600)\n"
               "x1=np.minimum(xi+1,R-L-1); y1=np.minimum(yi+1,B-T-1)\n"
               "fx=fx[None,:,None]; fy=fy[:,None,None]\n"
               "def across(rows):\n"
               " a=s[rows][:,xi]; b=s[rows][:,x1]\n return np.where(fx==0,a,(a*(256-fx)+b*fx)>>8)\n"
               "u=across(yi); l=across(y1)\n"
               "o=np.where(fy==0,u,(l*fy+u*(256-fy))>>8)\n"
               "o.astype(np.uint8).tofile('fast.rgb')\n\"");
    runInDrive("convert wide.png -crop 400x300+130+70 +repage -filter Lanczos -resize 800x600! lanczos.png");

    blackBase();
    onScenario([&] { system_->resamplingClip(false, 0); });
    EXPECT_EQ(differentBytes(baseBytes(), readDrive("fast.rgb"), 0), 0) << "mode 0";
    EXPECT_EQ(nonBlackBytes(composedBytes()), 0) << "no redraw asked";

    blackBase();
    onScenario([&] { system_->resamplingClip(true, 1); });
    {
        FCLock hold(viewport().getViewportLock());
        ASSERT_TRUE(viewport().getBasePicture()->saveAs(4, "U:\\mode1.png", nullptr, 0, 0, nullptr));
    }
    const std::string psnr = host::test::commandOutput("cd '" + drive_.host() +
                                                       "' && compare -metric PSNR mode1.png lanczos.png null: 2>&1");
    EXPECT_GE(std::atof(psnr.c_str()), 40.0) << "mode 1: " << psnr;
    EXPECT_EQ(differentBytes(composedBytes(), baseBytes(), 0), 0) << "redrawn";

    blackBase();
    onScenario([&] { system_->resamplingClip(true, 2); });
    EXPECT_EQ(nonBlackBytes(baseBytes()), 0) << "mode 2";
}

// Nothing is drawn when the record's region has the client's size or the
// work surface is not prepared.
TEST_F(AdvSystemResamplingClip, NothingForAClientSizedRegionOrNoWork) {
    drawKeepingTheClip(FCRect(100, 50, 900, 650));
    blackBase();
    onScenario([&] { system_->resamplingClip(false, 0); });
    EXPECT_EQ(nonBlackBytes(baseBytes()), 0) << "an 800 × 600 region";

    drawKeepingTheClip(FCRect(100, 50, 500, 350));
    onScenario([&] { system_->releaseClip(); });
    ASSERT_FALSE(system_->isPrepareWork24());
    blackBase();
    onScenario([&] { system_->resamplingClip(false, 0); });
    EXPECT_EQ(nonBlackBytes(baseBytes()), 0) << "no work surface";
}

}  // namespace
