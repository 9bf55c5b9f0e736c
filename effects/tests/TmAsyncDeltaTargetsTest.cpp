// The delta animation effect's other targets: a clipper's proxy surface
// (straight, or through its own clip surface at an offset), the adventure
// system's composite surface; the proxy picture that stands in after a
// skip, drawn into a layer, a proxy surface or the back surface; and a
// held frame through the scheduler's ticks.
#include <gtest/gtest.h>

#include <string>

#include "effects/TmAsyncDelta.h"
#include "effects/tests/DeltaCountingFile.h"
#include "effects/tests/SchedulerFixture.h"
#include "platform/kernel/Clock.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"

namespace {

constexpr int kTargetsLayer = 3;
constexpr int kTargetsFrames = 16;

// A system link that has a composite surface and counts its refreshes.
class CompositeLink : public effects::test::TestSystemLink {
public:
    // The surface stays this link's own member, so it keeps its pixels from one call to the next.
    // The null answer is the case in which the effect has nothing to draw on.
    FCVSurface24* createCompositeSurface(UxAdvSystem& /*system*/) override { return withSurface ? &surface : nullptr; }
    void updateCompositeSurface(UxAdvSystem& /*system*/, bool changed) override { updates += changed ? 1 : 0; }

    FCVSurface24 surface{16, 16};
    bool withSurface = true;
    int updates = 0;
};

// Page k of the counting files writes a single pixel, (k % 8, k / 8), with the value k + 1, so a
// pixel that is still 0 shows that its page was not drawn. Effects built by hand draw under the
// viewport lock, through run() or drawProxy().
class TmAsyncDeltaTargetsTest : public effects::test::SchedulerFixture {
protected:
    TmAsyncDeltaTargetsTest() {
        drive_.writeFile("full.dlt", effects::test::countingDlt({kTargetsFrames}));
        drive_.writeFile("indexed.dlt", effects::test::countingDlt({kTargetsFrames, true}));
        // Two colours, so that the picture's 8-bit values differ.
        effects::test::commandOutput("convert -size 3x2 xc:'#3366CC' xc:'#FFFFFF' +append -define png:bit-depth=8 -define png:color-type=3 png8:" +
                                     drive_.hostPath("proxy.png"));
    }
    std::string path(const char* name) const { return drive_.root() + name; }
    // The clock values go straight to exec(), so no fake clock is needed. With a wait of 100 ms,
    // {0, 350} draws page 0 at the first step and pages 1, 2 and 3 (due at 100, 200 and 300) at
    // the second.
    void run(TmAsyncDelta& delta, std::initializer_list<pf::DWORD> clock) {
        FCLock hold(viewport_->getViewportLock());
        for (pf::DWORD t : clock) delta.exec(scheduler_->view(), t);
    }
    // A clipper of the client size in slot 0 for the layers first..last,
    // its mask all 0.
    FCVSurface& makeClipper(int first, int last) {
        // The surface belongs to the viewport, so the reference holds only until deleteClipper(0).
        // Tests that make a clipper in a loop therefore delete it at the end of each round and
        // take a new reference in the next.
        viewport_->createClipper(0, "0x00", first, last, nullptr, nullptr);
        FCVSurface* proxy = viewport_->getProxySurface(0);
        EXPECT_NE(proxy, nullptr);
        return *proxy;
    }

    platform::testing::TempDrive drive_;
};

TEST_F(TmAsyncDeltaTargetsTest, AClipperAnimationDrawsIntoTheProxySurfaceAtItsOffset) {
    struct Case {
        int x, y;
    };
    for (const Case c : {Case{0, 0}, Case{10, 5}, Case{60, 44}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        FCVSurface& proxy = makeClipper(0, 5);
        TmAsyncDelta delta(scheduler_->view(), 0, path("indexed.dlt").c_str(), 1, 100, c.x, c.y, 0,
                           TmAsyncDelta::kClipperTarget);
        run(delta, {0, 350});
        EXPECT_EQ(delta.currentFrame(), 3);
        // Goes one page further than was due: page 4 belongs to 400 ms, so its pixel has to be 0
        // still, while pages 0 to 3 have left 1 to 4.
        for (int k = 0; k <= 4; ++k) {
            const int px = c.x + k % 8;
            const int py = c.y + k / 8;
            // With x = 60, page 4 falls on column 64; a column at or beyond the surface's width is
            // left out instead of read back.
            if (px >= proxy.getWidth()) continue;
            EXPECT_EQ(proxy.getPixel(px, py), k <= 3 ? k + 1 : 0) << k;
        }
        if (c.x != 0) {
            EXPECT_EQ(proxy.getPixel(0, 0), 0) << "not drawn at the origin";
        }
        viewport_->deleteClipper(0, false);
    }
}

// The same full-size layer 10 covers the viewport both times. With the range 0 to 5 the cover lies
// above it, the effect holds and the proxy surface stays 0; with 0 to 12 the cover is itself
// within the range, so the animation goes on and page 0 leaves its 1.
TEST_F(TmAsyncDeltaTargetsTest, AClipperAnimationIsCoveredOnlyAboveTheClippersRange) {
    constexpr int kCover = 10;
    viewport_->createLayer(kCover, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, -2, 16, -1,
                           FCLayerViewport::kLayerFullColour);
    viewport_->showLayer(kCover, 0, 16);
    ASSERT_EQ(viewport_->findCoveringLayer(true), kCover);
    for (const int last : {5, 12}) {
        FCVSurface& proxy = makeClipper(0, last);
        TmAsyncDelta delta(scheduler_->view(), 0, path("indexed.dlt").c_str(), 1, 100, 0, 0, 0,
                           TmAsyncDelta::kClipperTarget);
        run(delta, {0, 100});
        EXPECT_EQ(proxy.getPixel(0, 0), last < kCover ? 0 : 1) << "range ends at " << last;
        viewport_->deleteClipper(0, false);
    }
}

// The layer number alone does not choose the target: both effects have layer -1, and the flag
// sends the first to the link's surface while the second draws into the background picture.
TEST_F(TmAsyncDeltaTargetsTest, TheCompositeTargetIsDrawnAndRefreshedFrameByFrame) {
    CompositeLink link;
    EffectsServices::installSystemLink(&link);
    TmAsyncDelta delta(scheduler_->view(), -1, path("full.dlt").c_str(), 1, 100, 0, 0, 0,
                       TmAsyncDelta::kCompositeTarget);
    delta.prepareSystem(&system_);
    run(delta, {0, 350});
    for (int k = 0; k <= 3; ++k) EXPECT_EQ(link.surface.getPixel(k, 0) & 0xFFFFFF, (k + 1u) << 16) << k;
    // Two steps but four refreshes: the step at 350 draws three pages and reports each of them by
    // itself.
    EXPECT_EQ(link.updates, 4) << "one refresh a frame";
    viewport_->createLayerBase(kWidth, kHeight);
    run(delta, {450});
    EXPECT_EQ(viewport_->getBasePicture()->getPixel(4, 0) & 0xFFFFFF, 0u) << "the background is left alone";
    // Without the flag, layer -1 is the background picture.
    TmAsyncDelta plain(scheduler_->view(), -1, path("full.dlt").c_str(), 1, 100, 0, 0, 0, 0);
    run(plain, {0, 100});
    EXPECT_EQ(viewport_->getBasePicture()->getPixel(1, 0) & 0xFFFFFF, 2u << 16);

    // Without a composite surface nothing is drawn and the frame stays.
    link.withSurface = false;
    // Pages 5 and 6 would be due by 650. With no surface the effect neither moves on from frame 4
    // nor reports a change, so updates stays at 5: four from the first run and one for page 4.
    run(delta, {550, 650});
    EXPECT_EQ(delta.currentFrame(), 4);
    EXPECT_EQ(link.updates, 5);
    // link is a local of this test, so the fixture's own link goes back in before it is destroyed.
    EffectsServices::installSystemLink(&link_);
}

// A full-colour proxy picture (ImageMagick's PNG24 of two colours that are
// no greys) keeps its colours in a full-colour layer.
TEST_F(TmAsyncDeltaTargetsTest, AFullColourProxyKeepsItsColoursInAFullColourLayer) {
    effects::test::commandOutput("convert -size 3x2 xc:'#3366CC' xc:'#C08040' +append PNG24:" +
                                 drive_.hostPath("full.png"));
    viewport_->createLayer(kTargetsLayer, 8, 8, 0, 0, 8, 8, 0, 0, 8, 8, 0, 0, -2, 16, -1,
                           FCLayerViewport::kLayerFullColour);
    // The effect is never given a frame, so what the layer shows comes from drawProxy() alone. The
    // 6 by 2 picture at (2, 1) takes columns 2 to 7 and rows 1 to 2, which makes (7, 2) its last
    // pixel.
    TmAsyncDelta layer(scheduler_->view(), kTargetsLayer, path("full.dlt").c_str(), 1, 100, 2, 1, 0, 0);
    layer.prepareProxyImage(path("full.png").c_str(), 0);
    {
        FCLock hold(viewport_->getViewportLock());
        layer.drawProxy();
    }
    UxLayerSurface* surface = scheduler_->view()->getLayerSurface(kTargetsLayer);
    // The colours as the surface reads them back (red low).
    EXPECT_EQ(surface->getPixel(2, 1) & 0xFFFFFF, 0xCC6633u);
    EXPECT_EQ(surface->getPixel(7, 2) & 0xFFFFFF, 0x4080C0u);
    EXPECT_EQ(surface->getPixel(1, 1) & 0xFFFFFF, 0u) << "left of the picture";
    EXPECT_EQ(surface->getPixel(2, 3) & 0xFFFFFF, 0u) << "below the picture";
}

TEST_F(TmAsyncDeltaTargetsTest, TheProxyPictureStandsInForEachTarget) {
    FCVSurface picture;
    picture.loadFile(path("proxy.png").c_str(), nullptr, FCVSurface::kNoKey);
    ASSERT_EQ(picture.getWidth(), 6) << "ImageMagick made the picture";
    ASSERT_NE(picture.getPixel(0, 0), picture.getPixel(5, 0));

    // Into a full-colour layer at (2, 1): the picture's colours.
    viewport_->createLayer(kTargetsLayer, 8, 8, 0, 0, 8, 8, 0, 0, 8, 8, 0, 0, -2, 16, -1,
                           FCLayerViewport::kLayerFullColour);
    TmAsyncDelta layer(scheduler_->view(), kTargetsLayer, path("full.dlt").c_str(), 1, 100, 2, 1, 0, 0);
    layer.prepareProxyImage(path("proxy.png").c_str(), 0);
    UxLayerSurface* surface = scheduler_->view()->getLayerSurface(kTargetsLayer);
    // Into the clipper's proxy surface: the picture's 8-bit values.
    FCVSurface& proxy = makeClipper(0, 5);
    TmAsyncDelta clipper(scheduler_->view(), 0, path("indexed.dlt").c_str(), 1, 100, 2, 1, 0,
                         TmAsyncDelta::kClipperTarget);
    clipper.prepareProxyImage(path("proxy.png").c_str(), 0);
    // Into the background picture: the picture in full colour.
    viewport_->createLayerBase(kWidth, kHeight);
    FCVSurface24& base = *viewport_->getBasePicture();
    TmAsyncDelta back(scheduler_->view(), -1, path("full.dlt").c_str(), 1, 100, 2, 1, 0, 0);
    back.prepareProxyImage(path("proxy.png").c_str(), 0);
    {
        FCLock hold(viewport_->getViewportLock());
        layer.drawProxy();
        clipper.drawProxy();
        back.drawProxy();
    }
    // The colours as the surfaces read them back (red low).
    constexpr pf::DWORD kBlue = 0xCC6633;
    constexpr pf::DWORD kWhite = 0xFFFFFF;
    EXPECT_EQ(surface->getPixel(2, 1) & 0xFFFFFF, kBlue);
    EXPECT_EQ(surface->getPixel(7, 2) & 0xFFFFFF, kWhite);
    EXPECT_EQ(surface->getPixel(1, 1) & 0xFFFFFF, 0u) << "left of the picture";
    // The proxy surface is compared with the 8-bit values the same file gives when loaded by
    // itself, not with colours. Column 8 is the first one beyond the picture (2 + 6).
    EXPECT_EQ(proxy.getPixel(2, 1), picture.getPixel(0, 0));
    EXPECT_EQ(proxy.getPixel(7, 2), picture.getPixel(5, 1));
    EXPECT_EQ(proxy.getPixel(8, 1), 0);
    EXPECT_EQ(base.getPixel(2, 1) & 0xFFFFFF, kBlue);
    EXPECT_EQ(base.getPixel(7, 2) & 0xFFFFFF, kWhite);
    EXPECT_EQ(base.getPixel(2, 3) & 0xFFFFFF, 0u) << "below the picture";
    // No tick runs in between, so drawing into the background has to bring the viewport's own
    // surface up to date as well.
    EXPECT_EQ(viewport_->getSurface().getPixel(2, 1) & 0xFFFFFF, kBlue) << "and composed";

    // A fill into the proxy surface writes the mode's alpha value.
    clipper.prepareProxyImage(nullptr, 3);
    {
        FCLock hold(viewport_->getViewportLock());
        clipper.drawProxy();
    }
    // This pixel lies well outside the 6 by 2 picture drawn before, so the 255 shows that the fill
    // is not limited to the picture's rectangle.
    EXPECT_EQ(proxy.getPixel(40, 40), 255);
}

TEST_F(TmAsyncDeltaTargetsTest, EachFillStandsInForEachTarget) {
    viewport_->createLayer(kTargetsLayer, 8, 8, 0, 0, 8, 8, 0, 0, 8, 8, 0, 0, -2, 16, -1,
                           FCLayerViewport::kLayerFullColour);
    viewport_->createLayerBase(kWidth, kHeight);
    FCVSurface& proxy = makeClipper(0, 5);
    UxLayerSurface* surface = scheduler_->view()->getLayerSurface(kTargetsLayer);
    struct Case {
        int mode;
        pf::DWORD colour;
        int alpha;
    };
    for (const Case c : {Case{1, 0x000000, 0}, Case{2, 0xFFFFFF, 255}, Case{3, 0xFFFFFF, 255}}) {
        SCOPED_TRACE(c.mode);
        // Middle grey is none of the expected results. Modes 2 and 3 expect the same values, so
        // without the reset mode 3 would pass even if it drew nothing.
        surface->fill(0x808080, nullptr, nullptr);
        viewport_->getBasePicture()->fill(0x808080);
        proxy.fill(128);
        TmAsyncDelta layer(scheduler_->view(), kTargetsLayer, path("full.dlt").c_str(), 1, 100, 0, 0, 0, 0);
        TmAsyncDelta back(scheduler_->view(), -1, path("full.dlt").c_str(), 1, 100, 0, 0, 0, 0);
        TmAsyncDelta clipper(scheduler_->view(), 0, path("indexed.dlt").c_str(), 1, 100, 0, 0, 0,
                             TmAsyncDelta::kClipperTarget);
        {
            FCLock hold(viewport_->getViewportLock());
            for (TmAsyncDelta* delta : {&layer, &back, &clipper}) {
                // With a mode other than 0 the name does not matter: no file called that was
                // written, and the fill comes out all the same.
                delta->prepareProxyImage("ignored", c.mode);
                delta->drawProxy();
            }
        }
        EXPECT_EQ(surface->getPixel(7, 7) & 0xFFFFFF, c.colour);
        EXPECT_EQ(viewport_->getBasePicture()->getPixel(kWidth - 1, 0) & 0xFFFFFF, c.colour);
        EXPECT_EQ(proxy.getPixel(30, 30), c.alpha);
    }
}

TEST_F(TmAsyncDeltaTargetsTest, AnExecAtAFrameHoldsItThroughTheSchedulersTicks) {
    viewport_->createLayer(kTargetsLayer, 8, 8, 0, 0, 8, 8, 0, 0, 8, 8, 0, 0, -2, 16, -1,
                           FCLayerViewport::kLayerFullColour);
    viewport_->showLayer(kTargetsLayer, 0, 16);
    pf::installFakeClock(1000);
    startWithoutRenderThread();
    scheduler_->tmInitDelta(4, kTargetsLayer, path("full.dlt").c_str(), 1, 100, 0, 0, 0, nullptr, 0);
    // The true makes the call return without waiting for the animation. It has to here, as the
    // ticks come from this same thread afterwards.
    scheduler_->tmExecDelta(4, true, 10);
    TmAsyncDelta* delta = scheduler_->deltaAt(4);
    ASSERT_NE(delta, nullptr);
    // These are 3 s of frames, while 16 pages at 100 ms take 1.6 s: an effect that did not hold
    // would long have gone past page 9.
    for (int i = 0; i < 30; ++i) {
        tick();
        pf::advanceFakeClock(100);
    }
    UxLayerSurface* surface = scheduler_->view()->getLayerSurface(kTargetsLayer);
    // The jump drew the pages up to frame 10 and the effect holds there.
    EXPECT_EQ(delta->currentFrame(), 9);
    EXPECT_EQ(surface->getPixel(1, 1) & 0xFFFFFF, 10u << 16);
    EXPECT_EQ(surface->getPixel(2, 1) & 0xFFFFFF, 0u) << "page 10 is not drawn";
    EXPECT_TRUE(delta->isPaused());
    EXPECT_TRUE(delta->isExec());
    // A restart plays on from there.
    scheduler_->tmRestartDelta(4);
    for (int i = 0; i < 3; ++i) {
        tick();
        pf::advanceFakeClock(100);
    }
    EXPECT_GT(delta->currentFrame(), 9);
    EXPECT_EQ(scheduler_->tmExitDelta(4, false), 2);
    pf::removeFakeClock();
}

}  // namespace
