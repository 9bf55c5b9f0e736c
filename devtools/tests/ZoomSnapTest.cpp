// The zoom snap: the selected layers rendered into the target at its size,
// then drawn in zoom steps that keep the anchor in place; targets that are
// not layers in use are left alone.
#include <gtest/gtest.h>

#include "devtools/DevtoolsStartup.h"
#include "devtools/tests/DevtoolsTestSupport.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"

namespace {

constexpr pf::COLORREF kZoomRed = 0x0000FF;
constexpr pf::COLORREF kZoomBlue = 0xFF0000;
constexpr pf::COLORREF kZoomGreen = 0x00FF00;
constexpr int kZoomSource = 10;
constexpr int kZoomTarget = 20;

class ZoomSnap : public devtools_test::StartedSystemFixture {
protected:
    // Layer 10: the view's size, red on the left half, blue on the right;
    // layer 20: 200 x 100, green.
    ZoomSnap() {
        FCLock hold(viewport().getViewportLock());
        viewport().createLayer(kZoomSource, kViewWidth, kViewHeight, 0, 0, kViewWidth, kViewHeight, 0, 0, kViewWidth,
                               kViewHeight, 0, 0, -2, 16, -1, 0x80);
        viewport().showLayer(kZoomSource, 255, 16);
        FCVSurface24* source = picture(kZoomSource);
        source->fill(kZoomRed);
        const FCRect right(kViewWidth / 2, 0, kViewWidth, kViewHeight);
        source->fill(kZoomBlue, &right);
        viewport().createLayer(kZoomTarget, 200, 100, 0, 0, 200, 100, 0, 0, 200, 100, 0, 0, -2, 16, -1, 0x80);
        picture(kZoomTarget)->fill(kZoomGreen);
    }
    FCVSurface24* picture(int layer) { return viewport().getLayer(layer)->getSurface().surface24(); }
    pf::COLORREF pixel(int x, int y) {
        FCLock hold(viewport().getViewportLock());
        return picture(kZoomTarget)->getPixel(x, y);
    }
    void zoom(int layer, int x, int y, int start, int end, int steps) {
        onScenario([&] { pelorin_->zoomSnap(layer, x, y, start, end, 0, kZoomSource, 0, steps, 0); });
    }
};

TEST_F(ZoomSnap, RendersTheSelectionAtTheTargetsSize) {
    zoom(kZoomTarget, 0, 0, 0, 0, 5);
    // The 800-wide layer alone, scaled to nothing: copied from its corner.
    EXPECT_EQ(pixel(0, 0), kZoomRed);
    EXPECT_EQ(pixel(199, 99), kZoomRed);
}

TEST_F(ZoomSnap, ZoomStepsKeepTheAnchor) {
    // Layer 10 made again at the target's size, red on the left half and
    // blue on the right: each zoom first renders it into the target.
    {
        FCLock hold(viewport().getViewportLock());
        viewport().createLayer(kZoomSource, 200, 100, 0, 0, 200, 100, 0, 0, 200, 100, 0, 0, -2, 16, -1, 0x80);
        viewport().showLayer(kZoomSource, 255, 16);
        picture(kZoomSource)->fill(kZoomRed);
        const FCRect right(100, 0, 200, 100);
        picture(kZoomSource)->fill(kZoomBlue, &right);
    }
    // One step at 512/1024 about (0, 0): the half-size picture in the
    // top-left quarter, the rest the full-size render.
    zoom(kZoomTarget, 0, 0, 512, 512, 1);
    EXPECT_EQ(pixel(10, 10), kZoomRed);
    EXPECT_EQ(pixel(60, 10), kZoomBlue) << "the half-size picture's right half";
    EXPECT_EQ(pixel(110, 10), kZoomBlue) << "the render's right half";
    EXPECT_EQ(pixel(10, 60), kZoomRed);
    // About the bottom-right corner the half-size picture lies in the
    // bottom-right quarter: its left (red) half starts at x 100.
    zoom(kZoomTarget, 200, 100, 512, 512, 1);
    EXPECT_EQ(pixel(110, 60), kZoomRed);
    EXPECT_EQ(pixel(160, 60), kZoomBlue);
    EXPECT_EQ(pixel(60, 10), kZoomRed) << "the render's left half above it";
    // Steps from 2048 down to 512 about the centre end with the smallest
    // on top: its left half red around x 60, its right blue around x 140.
    zoom(kZoomTarget, 100, 50, 2048, 512, 4);
    EXPECT_EQ(pixel(60, 50), kZoomRed);
    EXPECT_EQ(pixel(140, 50), kZoomBlue);
}

TEST_F(ZoomSnap, TargetsThatAreNotLayersInUse) {
    zoom(224, 0, 0, 0, 0, 1);
    zoom(30, 0, 0, 0, 0, 1);
    FCLock hold(viewport().getViewportLock());
    EXPECT_FALSE(viewport().isLayerInUse(30));
    EXPECT_EQ(picture(kZoomTarget)->getPixel(0, 0), kZoomGreen);
}

TEST(ZoomSnapHook, DevtoolsInstallsIt) {
    const SystemServices::ZoomSnap before = SystemServices::installZoomSnap(nullptr);
    DevtoolsStartup::install();
    EXPECT_NE(SystemServices::installZoomSnap(before), nullptr);
}

}  // namespace
