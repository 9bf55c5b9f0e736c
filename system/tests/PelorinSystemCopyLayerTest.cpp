// Layer copies on the executor's test system (800 x 600 main view, render
// thread stopped): a record left at its defaults, a target layer made on
// the way, plain, clipped and stretched copies of a picture checked pixel
// for pixel against numpy (copy_layer_reference.py), the alpha plane
// given and copied, the other surfaces a copy reaches and the filters run
// on the target rectangle.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "host/tests/ShellCommands.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "system/CopyParam.h"
#include "system/tests/PelorinExecTestSupport.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

constexpr int kPictureWidth = 40;
constexpr int kPictureHeight = 30;

std::string copyReference(const std::string& arguments) {
    // The system's own python3, which has numpy and PIL.
    const std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    return host::test::commandOutput(python + " '" SYSTEM_TESTS_DIR
                                     "/copy_layer_reference.py' " + arguments + " 2>&1");
}

class CopyLayer : public exec_test::ExecFixture {
protected:
    CopyLayer() { startHandTicked(1000); }

    // A shown full-colour layer of the script id, w x h at (x, y), filled.
    int makeLayer(int scriptId, int w, int h, int x, int y, pf::COLORREF fill) {
        const int layer = makeScriptLayer(scriptId, w, h, x, y, 16, FCLayerViewport::kLayerFullColour);
        onScenario([&] { exec_->view()->getLayerSurface(layer)->fill(fill, nullptr, nullptr); });
        return layer;
    }
    UxLayerSurface* surface(int layer) { return exec_->view()->getLayerSurface(layer); }
    bool inUse(int layer) {
        FCLock hold(viewport().getViewportLock());
        return viewport().isLayerInUse(layer);
    }
    void copy(const CopyParam& param) {
        onScenario([&] { exec_->copyLayer(param); });
    }
};

// The part of the source a case copies.
void copySourceRect(CopyParam& param, int x, int y, int width, int height) {
    param.srcX = x;
    param.srcY = y;
    param.srcWidth = width;
    param.srcHeight = height;
}

TEST_F(CopyLayer, DefaultsCopyNothing) {
    makeLayer(30, 10, 10, 0, 0, 0x123456);
    {
        CopyParam param;
        copy(param);
        param.srcId = 30;
        copy(param);  // no target
        CopyParam targetOnly;
        targetOnly.dstId = 31;
        copy(targetOnly);  // no source
    }
    EXPECT_FALSE(inUse(lid(31)));
}

TEST_F(CopyLayer, MissingTargetLayerIsMadeAtLevelZero) {
    makeLayer(30, 10, 10, 0, 0, 0x123456);
    CopyParam param;
    param.flags = CopyParam::kCopyColour;
    param.srcId = 30;
    param.setTarget(31, 20, 30, 0, 0);
    copy(param);
    const int target = lid(31);
    ASSERT_TRUE(inUse(target));
    FCLock hold(viewport().getViewportLock());
    EXPECT_EQ(surface(target)->width(), 10);
    EXPECT_EQ(surface(target)->height(), 10);
    FCRect rect;
    exec_->view()->getLayerRect(rect, target);
    EXPECT_EQ(rect.getLeft(), 20);
    EXPECT_EQ(rect.getTop(), 30);
    EXPECT_EQ(viewport().getLayer(target)->getLevel(), 0);
    EXPECT_EQ(surface(target)->getPixel(0, 0) & 0xFFFFFF, surface(lid(30))->getPixel(0, 0) & 0xFFFFFF);
    EXPECT_EQ(surface(target)->getPixel(9, 9) & 0xFFFFFF, surface(lid(30))->getPixel(9, 9) & 0xFFFFFF);
}

// A held 40 x 30 picture into a black 50 x 40 layer: plain, past every
// edge (the huge sizes cut to the pictures), stretched, and the stretch
// flag with equal sizes, which copies.
TEST_F(CopyLayer, CopiesMatchNumpy) {
    ASSERT_EQ(copyReference("make '" + drive_.hostPath("src.png") + "' 40 30"), "");
    struct Case {
        const char* name;
        pf::ULONG flags;
        int sx, sy, sw, sh, dx, dy, dw, dh;
        const char* mode;  // as the reference computes it
        int rsw, rsh, rdw, rdh;
    };
    const Case cases[] = {
        {"plain", 0x1, 5, 4, 20, 10, 3, 6, 0, 0, "copy", 20, 10, 0, 0},
        {"equal sizes", 0x11, 5, 4, 20, 10, 3, 6, 20, 10, "copy", 20, 10, 0, 0},
        {"past the edges", 0x1, -5, -3, 30, 20, 35, 28, 0, 0, "copy", 30, 20, 0, 0},
        {"huge sizes", 0x1, 30, 20, INT_MAX, INT_MAX, -10, -5, INT_MAX, INT_MAX, "copy", kPictureWidth,
         kPictureHeight, 0, 0},
        {"whole source", 0x1, 0, 0, 0, 0, 0, 0, 0, 0, "copy", kPictureWidth, kPictureHeight, 0, 0},
        {"stretched", 0x11, 0, 0, 40, 30, 2, 3, 25, 17, "stretch", 40, 30, 25, 17},
        {"enlarged", 0x11, 10, 5, 10, 10, 0, 0, 48, 36, "stretch", 10, 10, 48, 36},
    };
    for (const Case& c : cases) {
        const int target = makeLayer(32, 50, 40, 0, 0, 0);
        CopyParam param;
        ASSERT_TRUE(param.loadSource("U:\\src.png"));
        param.flags = c.flags;
        copySourceRect(param, c.sx, c.sy, c.sw, c.sh);
        param.setTarget(32, c.dx, c.dy, c.dw, c.dh);
        copy(param);
        onScenario([&] {
            ASSERT_TRUE(surface(target)->surface24()->saveAs(4, "U:\\after.png", nullptr, 0, 0, nullptr));
        });
        const std::string args = "check '" + drive_.hostPath("src.png") + "' '" + drive_.hostPath("after.png") +
                                 "' " + c.mode + " " + std::to_string(c.sx) + " " + std::to_string(c.sy) + " " +
                                 std::to_string(c.rsw) + " " + std::to_string(c.rsh) + " " + std::to_string(c.dx) +
                                 " " + std::to_string(c.dy) + " " + std::to_string(c.rdw) + " " +
                                 std::to_string(c.rdh);
        EXPECT_EQ(copyReference(args), "0\n") << c.name;
    }
}

// Stretches whose rectangles reach past both pictures are cut in
// proportion: a flat source 40 x 30 spread from (-20, -15, 80, 60) over
// (-25, -20, 100, 80) covers the whole 50 x 40 target; a huge source
// rectangle squeezed into 10 x 10 leaves too little to draw.
TEST_F(CopyLayer, StretchesPastTheEdgesAreCut) {
    const int source = makeLayer(30, kPictureWidth, kPictureHeight, 0, 0, 0x0000FF);
    const int target = makeLayer(32, 50, 40, 0, 0, 0);
    struct Case {
        int sx, sy, sw, sh, dx, dy, dw, dh;
        bool covers;
    };
    const Case cases[] = {{-20, -15, 80, 60, -25, -20, 100, 80, true},
                          {0, 0, INT_MAX, INT_MAX, 0, 0, 10, 10, false},
                          {INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MIN, INT_MIN, INT_MAX, INT_MAX, false}};
    for (const Case& c : cases) {
        onScenario([&] { surface(target)->fill(0, nullptr, nullptr); });
        CopyParam param;
        param.flags = CopyParam::kCopyColour | CopyParam::kStretch;
        param.srcId = 30;
        copySourceRect(param, c.sx, c.sy, c.sw, c.sh);
        param.setTarget(32, c.dx, c.dy, c.dw, c.dh);
        copy(param);
        FCLock hold(viewport().getViewportLock());
        const pf::DWORD flat = surface(source)->getPixel(0, 0) & 0xFFFFFF;
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{49, 39}, std::pair{25, 20}})
            EXPECT_EQ((surface(target)->getPixel(x, y) & 0xFFFFFF) == flat, c.covers) << c.sx << " " << x << "," << y;
    }
}

// Flag 0x82 gives a target without an alpha plane one of 255 before the
// source's values arrive; 0x2 alone copies alpha only into a plane that
// is there.
TEST_F(CopyLayer, AlphaPlaneGivenThenCopied) {
    const int source = makeLayer(30, 10, 10, 0, 0, 0x123456);
    onScenario([&] { surface(source)->createAlpha(-2, true, 77); });
    const int plain = makeLayer(33, 20, 20, 0, 0, 0);
    const int given = makeLayer(34, 20, 20, 0, 0, 0);
    for (const auto& [id, flags] : {std::pair{33, CopyParam::kCopyAlpha}, std::pair{34, CopyParam::kCopyAlpha | CopyParam::kGiveAlpha}}) {
        CopyParam param;
        param.flags = flags;
        param.srcId = 30;
        param.setTarget(id, 5, 5, 0, 0);
        copy(param);
    }
    FCLock hold(viewport().getViewportLock());
    EXPECT_EQ(surface(plain)->alphaSurface(), nullptr);
    FCVSurface* alpha = surface(given)->alphaSurface();
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->getPixel(0, 0), 255);
    EXPECT_EQ(alpha->getPixel(5, 5), 77);
    EXPECT_EQ(alpha->getPixel(14, 14), 77);
    EXPECT_EQ(alpha->getPixel(15, 15), 255);
    EXPECT_EQ(surface(given)->getPixel(5, 5) & 0xFFFFFF, 0u) << "no colour without flag 0x1";
}

// The back surface as a source, a layer's alpha plane as a target, the
// work surface before it is prepared (nothing), and a filter run on the
// target rectangle only.
TEST_F(CopyLayer, OtherSurfacesAndFilters) {
    onScenario([&] {
        // The composed picture is the window's too: its paint reads it
        // under the pixel lock.
        FCLock hold(viewport().getViewportLock());
        FCLock pixels(viewport().getPixelLock());
        viewport().getSurface().fill(0x0000FF);
    });
    CopyParam screen;
    screen.flags = CopyParam::kCopyColour;
    screen.srcId = CopyParam::kBackSurface;
    screen.srcWidth = 16;
    screen.srcHeight = 8;
    screen.setTarget(35, 0, 0, 0, 0);
    copy(screen);
    const int target = lid(35);
    ASSERT_TRUE(inUse(target));
    pf::DWORD red = 0;
    {
        FCLock hold(viewport().getViewportLock());
        EXPECT_EQ(surface(target)->width(), 16);
        red = surface(target)->getPixel(3, 3) & 0xFFFFFF;
        EXPECT_EQ(red, viewport().getSurface().getPixel(3, 3) & 0xFFFFFF);
        EXPECT_NE(red, 0u);
    }

    const int masked = makeLayer(36, 10, 10, 0, 0, 0);
    const int source = makeLayer(30, 10, 10, 0, 0, 0);
    onScenario([&] {
        surface(masked)->createAlpha(-2, true, 0);
        surface(source)->createAlpha(-2, true, 200);
    });
    CopyParam alphaOnly;
    alphaOnly.flags = CopyParam::kCopyColour;
    alphaOnly.srcId = CopyParam::kAlphaFirst + 30;
    alphaOnly.setTarget(CopyParam::kAlphaFirst + 36, 2, 2, 0, 0);
    copy(alphaOnly);
    {
        FCLock hold(viewport().getViewportLock());
        EXPECT_EQ(surface(masked)->alphaSurface()->getPixel(1, 1), 0);
        EXPECT_EQ(surface(masked)->alphaSurface()->getPixel(2, 2), 200);
    }

    CopyParam work;
    work.flags = CopyParam::kCopyColour;
    work.srcId = 30;
    work.setTarget(CopyParam::kWorkSurface, 0, 0, 0, 0);
    copy(work);  // not prepared: nothing, and nothing breaks

    CopyParam filtered;
    filtered.flags = CopyParam::kCopyColour;
    filtered.srcId = CopyParam::kBackSurface;
    filtered.setTarget(35, 4, 0, 4, 8);
    filtered.filters.append(new UxFilterParams(0, UxFilterParams::kInvert), 1);
    copy(filtered);
    FCLock hold(viewport().getViewportLock());
    EXPECT_EQ(surface(target)->getPixel(3, 3) & 0xFFFFFF, red) << "outside the rectangle";
    EXPECT_EQ(surface(target)->getPixel(5, 3) & 0xFFFFFF, ~red & 0xFFFFFF) << "copied, then inverted";
    EXPECT_EQ(surface(target)->getPixel(9, 3) & 0xFFFFFF, red) << "outside the rectangle";
}

}  // namespace
