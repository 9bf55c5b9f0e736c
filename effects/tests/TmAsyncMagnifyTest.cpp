// The background zoom on an 800 × 600 background: nearest-neighbour frames
// of the interpolated rectangle and the motion blur against python3, the
// high-quality final frame against ImageMagick's Lanczos filter, the clip
// flag, the clippers that follow, and the slot's exits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "effects/TmAsyncMagnify.h"
#include "effects/UxAsyncSubsystem.h"
#include "effects/tests/CameraFixture.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerViewport.h"

namespace {

constexpr int kZoomWidth = 800;
constexpr int kZoomHeight = 600;
constexpr pf::DWORD kZoomStart = 7000;
constexpr pf::DWORD kZoomDuration = 1000;

// A link whose system has event clippers and notes where they are sent.
class ZoomClipperLink : public effects::test::TestSystemLink {
public:
    bool isEventClipper(UxAdvSystem& /*system*/, int index) override { return index == -1; }
    void resizeClipper(UxAdvSystem& /*system*/, const FCRect& rect) override { rects.push_back(rect); }
    std::vector<FCRect> rects;
};

class BackgroundZoom : public effects::test::CameraFixture {
protected:
    BackgroundZoom() : CameraFixture('S') {
        shell("convert -size 800x600 -seed 3 plasma: -alpha off PNG24:'" + host("pic.png") + "' && convert '" +
              host("pic.png") + "' '" + host("pic.ppm") + "'");
        restoreBackground();
    }

    void restoreBackground() { viewport_->createLayerBase(path("pic.png").c_str()); }
    FCVSurface24& background() { return *viewport_->getBasePicture(); }
    // python3's frame of the zoom (0, 0, 800, 600) -> (200, 150, 600, 450)
    // at t ms.
    effects::test::RawBytes zoomFrame(pf::DWORD t) {
        const std::string out = "zoom_" + std::to_string(t) + ".raw";
        reference("zoom '" + host("pic.ppm") + "' 800 600 0 0 800 600 200 150 600 450 " + std::to_string(t) + " " +
                  std::to_string(kZoomDuration) + " '" + host(out) + "'");
        return readRaw(out);
    }
    std::unique_ptr<TmAsyncMagnify> centreZoom(pf::DWORD flags = 0) {
        return std::make_unique<TmAsyncMagnify>(&system_, scheduler_->view(), 0, 0, kZoomWidth, kZoomHeight, 200,
                                                150, 400, 300, kZoomDuration, nullptr, flags);
    }
};

TEST_F(BackgroundZoom, FramesStretchTheInterpolatedRectangle) {
    auto zoom = centreZoom();
    EXPECT_TRUE(zoom->ownsSource());
    execAt(*zoom, kZoomStart);
    for (pf::DWORD t : {250u, 500u, 750u}) {
        SCOPED_TRACE(t);
        execAt(*zoom, kZoomStart + t);
        EXPECT_EQ(differences(colourBytes(background()), zoomFrame(t)), 0);
    }
    EXPECT_EQ(zoom->nowRect(), FCRect(150, 113, 650, 487));
    execAt(*zoom, kZoomStart + kZoomDuration);
    EXPECT_TRUE(zoom->isEnd());
    EXPECT_EQ(zoom->nowRect(), FCRect(200, 150, 600, 450));
    EXPECT_EQ(differences(colourBytes(background()), zoomFrame(kZoomDuration)), 0);
}

// Blur 8: the first frame as it is, each later one half-way with the
// frame before; the blur switched off drops the trail from the next frame.
TEST_F(BackgroundZoom, MotionBlurBlendsTheFrameBefore) {
    auto zoom = centreZoom();
    zoom->setBlur(8);
    execAt(*zoom, kZoomStart);
    execAt(*zoom, kZoomStart + 250);
    const effects::test::RawBytes first = zoomFrame(250);
    EXPECT_EQ(differences(colourBytes(background()), first), 0);
    execAt(*zoom, kZoomStart + 500);
    writeRaw("first.raw", first);
    zoomFrame(500);
    reference("blend '" + host("zoom_500.raw") + "' '" + host("first.raw") + "' 800 600 8 '" + host("blur.raw") + "'");
    EXPECT_EQ(differences(colourBytes(background()), readRaw("blur.raw")), 0);
    zoom->setBlur(0);
    execAt(*zoom, kZoomStart + 750);
    EXPECT_EQ(differences(colourBytes(background()), zoomFrame(750)), 0);
}

// hqResize: the last nearest frame, then one frame later the resampled end
// rectangle, within 40 dB of ImageMagick's Lanczos.
TEST_F(BackgroundZoom, HighQualityFinalFrame) {
    auto zoom = centreZoom();
    zoom->setHQResize(true);
    execAt(*zoom, kZoomStart);
    execAt(*zoom, kZoomStart + kZoomDuration);
    EXPECT_EQ(zoom->phase(), TmAsyncMagnify::kPhaseHQ);
    EXPECT_FALSE(zoom->isEnd());
    EXPECT_EQ(differences(colourBytes(background()), zoomFrame(kZoomDuration)), 0);
    execAt(*zoom, kZoomStart + kZoomDuration + 20);
    EXPECT_TRUE(zoom->isEnd());
    ASSERT_TRUE(background().saveAs(4, path("hq.png").c_str(), nullptr, 0, 0, nullptr));
    shell("convert '" + host("pic.png") + "' -crop 400x300+200+150 +repage -filter Lanczos -resize 800x600! '" +
          host("lanczos.png") + "'");
    const std::string psnr = effects::test::commandOutput("compare -metric PSNR '" + host("hq.png") + "' '" +
                                                          host("lanczos.png") + "' null: 2>&1");
    EXPECT_GE(std::atof(psnr.c_str()), 40.0) << psnr;
}

TEST_F(BackgroundZoom, ClipFlagCutsTheEndRectangle) {
    TmAsyncMagnify clipped(&system_, scheduler_->view(), 0, 0, 800, 600, 700, 500, 200, 200, 100, nullptr,
                           TmAsyncMagnify::kClip);
    EXPECT_EQ(clipped.endRect(), FCRect(700, 500, 800, 600));
    TmAsyncMagnify unclipped(&system_, scheduler_->view(), 0, 0, 800, 600, 700, 500, 200, 200, 100, nullptr, 0);
    EXPECT_EQ(unclipped.endRect(), FCRect(700, 500, 900, 700));
}

// Through the slot with the scheduler's clock: the clippers follow every
// frame; stopping a running zoom with render gives 2 and the rectangle
// shown; a skip makes the duration 0.
TEST_F(BackgroundZoom, SlotExitsAndClippers) {
    ZoomClipperLink clippers;
    EffectsServices::installSystemLink(&clippers);
    pf::installFakeClock(1000);
    startWithoutRenderThread();
    scheduler_->tmInitMagnify(0, 0, 0, 800, 600, 200, 150, 400, 300, kZoomDuration, nullptr, 0);
    EXPECT_TRUE(scheduler_->tmIsExecMagnify(0));
    EXPECT_FALSE(scheduler_->tmIsExecMagnify(1));
    scheduler_->tmExecMagnify(0, true, 0, false);
    scheduler_->tmSetAlwaysHQ(true);
    scheduler_->tmSetAlwaysHQ(false);
    tick();
    pf::advanceFakeClock(20);
    tick();
    pf::advanceFakeClock(250);
    tick();
    ASSERT_FALSE(clippers.rects.empty());
    EXPECT_EQ(clippers.rects.back(), FCRect(50, 38, 750, 562));
    EXPECT_FALSE(scheduler_->tmIsEndMagnify(0));
    FCRect shown;
    EXPECT_EQ(scheduler_->tmExitMagnify(0, false, true, &shown), 2);
    EXPECT_EQ(shown, FCRect(50, 38, 750, 562));
    EXPECT_FALSE(scheduler_->tmIsExecMagnify(0));
    EXPECT_EQ(scheduler_->tmExitMagnify(0, false, true, &shown), -1);

    // Skipping: the first drawn frame is the end rectangle, and the zoom
    // ends by itself.
    system_.skipping = true;
    scheduler_->tmInitMagnify(0, 0, 0, 800, 600, 200, 150, 400, 300, kZoomDuration, nullptr, 0);
    system_.skipping = false;
    scheduler_->tmExecMagnify(0, true, 0, false);
    tick();
    pf::advanceFakeClock(20);
    tick();
    EXPECT_TRUE(scheduler_->tmIsEndMagnify(0));
    EXPECT_EQ(scheduler_->tmExitMagnify(0, false, false, &shown), 0);
    EXPECT_EQ(shown, FCRect(200, 150, 600, 450));
    EXPECT_EQ(clippers.rects.back(), FCRect(200, 150, 600, 450));
    EffectsServices::installSystemLink(&link_);
    pf::removeFakeClock();
}

}  // namespace
