// The zoom snap: the selected layers composed into the target at its size;
// the zoom steps, the last of which leaves the plain composition (compare)
// and a middle one that PIL's resize at python3's offsets matches; targets
// that are not layers in use are left alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "devtools/DevtoolsStartup.h"
#include "devtools/tests/DevtoolsTestSupport.h"
#include "host/tests/ShellCommands.h"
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

// A plasma picture in layer 10 at the view's size, the zoom drawn into
// layer 20 and the plain composition into layer 21 (both 800 x 600,
// composing what lies below layer 20), each written as a PNG.
class ZoomSnapPicture : public ZoomSnap {
protected:
    ZoomSnapPicture() {
        shell("convert -size 800x600 -seed 183 plasma: -alpha off -blur 0x3 PNG24:pic.png");
        FCLock hold(viewport().getViewportLock());
        picture(kZoomSource)->loadFile("U:\\pic.png", 0, 0);
        for (int layer : {kZoomTarget, kZoomPlain})
            viewport().createLayer(layer, kViewWidth, kViewHeight, 0, 0, kViewWidth, kViewHeight, 0, 0, kViewWidth,
                                   kViewHeight, 0, 0, -2, 16, -1, 0x80);
    }
    static constexpr int kZoomPlain = 21;
    std::string shell(const std::string& command) {
        return host::test::commandOutput("cd '" + drive_.host() + "' && " + command + " 2>&1");
    }
    void snap(int layer, int x, int y, int zoom, int base, int steps) {
        onScenario([&] {
            pelorin_->zoomSnap(layer, x, y, zoom, base, 0, kZoomTarget, FCLayerViewport::kSnapshotBelow, steps, 0);
        });
    }
    void save(int layer, const char* name) {
        FCLock hold(viewport().getViewportLock());
        ASSERT_TRUE(picture(layer)->saveAs(4, (std::string("U:\\") + name).c_str(), nullptr, 0, 0, nullptr));
    }
};

TEST_F(ZoomSnapPicture, LastStepLeavesTheUnzoomedScreen) {
    snap(kZoomPlain, 0, 0, 0, 0, 1);
    save(kZoomPlain, "plain.png");
    snap(kZoomTarget, 400, 300, 24, 0, 24);
    save(kZoomTarget, "zoomed.png");
    EXPECT_EQ(shell("compare -metric AE plain.png zoomed.png null:"), "0");
    // Layer -1: the back surface takes the same composition.
    snap(-1, 0, 0, 0, 0, 1);
    FCLock hold(viewport().getViewportLock());
    EXPECT_EQ(viewport().getSurface().getPixel(123, 45), picture(kZoomPlain)->getPixel(123, 45));
}

// Two steps from 40 to a base of 20 about (400, 300): the last one is the
// picture at 820 x 615, placed at the truncated offsets (-10, -7), which
// PIL's resize of the plain composition matches closely.
TEST_F(ZoomSnapPicture, MiddleStepMatchesPython) {
    snap(kZoomPlain, 0, 0, 0, 0, 1);
    save(kZoomPlain, "plain.png");
    snap(kZoomTarget, 400, 300, 40, 20, 2);
    save(kZoomTarget, "zoomed.png");
    // python3 works out the offsets; the step is PIL's resize of the plain
    // composition there, within a small tolerance, and numpy's nearest
    // stretch of the same (source pixel j * step >> 12, step = size * 4096
    // // zoomed size) exactly.
    const std::string script =
        "import numpy as np\n"
        "from PIL import Image\n"
        "w, h, cx, cy, v = 800, 600, 400, 300, 20\n"
        "zw = w + v\n"
        "zh = zw * h // w\n"
        "ox, oy = int(cx - cx * zw / w), int(cy - cy * zh / h)\n"
        "source = Image.open('plain.png').convert('RGB')\n"
        "got = np.asarray(Image.open('zoomed.png').convert('RGB'), dtype=float)\n"
        "pil = np.asarray(source.resize((zw, zh), Image.NEAREST).crop((-ox, -oy, -ox + w, -oy + h)), dtype=float)\n"
        "plain = np.asarray(source, dtype=float)\n"
        "rows = (np.arange(zh) * (h * 4096 // zh)) >> 12\n"
        "cols = (np.arange(zw) * (w * 4096 // zw)) >> 12\n"
        "exact = plain[rows][:, cols][-oy:-oy + h, -ox:-ox + w]\n"
        "print('%d %d %.2f %d' % (ox, oy, np.abs(pil - got).mean(), np.any(exact != got, axis=2).sum()))\n";
    drive_.writeFile("zoom_check.py", script);
    const std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    const std::string out = shell(python + " zoom_check.py");
    int ox = 0, oy = 0, differing = -1;
    double error = 1e9;
    ASSERT_EQ(std::sscanf(out.c_str(), "%d %d %lf %d", &ox, &oy, &error, &differing), 4) << out;
    EXPECT_EQ(ox, -10);
    EXPECT_EQ(oy, -7) << "truncated, not rounded down";
    // PIL samples pixel centres, the stretch their corners: a pixel here
    // and there differs; the unzoomed picture is off by about 4.
    EXPECT_LT(error, 1.5) << out;
    EXPECT_EQ(differing, 0) << out;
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
