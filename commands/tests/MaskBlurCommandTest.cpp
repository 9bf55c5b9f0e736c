// The mask-blur command over a full-colour layer and a grey mask that
// ImageMagick draws: the level read at a point (ImageMagick's value there)
// leaves that mask row as it was and blurs the rows far from it; a point
// outside the mask, or a level past 255, leaves the picture byte for byte;
// the first form blurs from the old base (no flags) and loads no picture;
// the snap layer holds the old look until it is faded back; the precision
// switch of system register 42; the release.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adv/UxAdvSystem.h"
#include "commands/tests/CommandTestSupport.h"
#include "host/tests/ShellCommands.h"
#include "surface/FCVSurface24.h"
#include "viewport/UxMaskBlur.h"

namespace {

// Layer 5: a 64 × 48 checkerboard of 2-pixel squares; layer 6 the same at
// 8 × 8.
constexpr int kMaskBlurLayer = 5;
constexpr int kMaskBlurSmallLayer = 6;

class MaskBlurCommand : public command_test::HandlerFixture {
protected:
    MaskBlurCommand() {
        makeChecker(kMaskBlurLayer, 64, 48, 0x00FFFFFF, 0x00000000);
        makeChecker(kMaskBlurSmallLayer, 8, 8, 0x00FFFFFF, 0x00000000);
        runInDrive("convert -size 64x48 gradient:black-white -depth 8 -type Grayscale game/mbmask.png");
        runInDrive("convert -size 8x8 gradient:black-white -depth 8 -type Grayscale game/mbsmall.png");
    }
    void makeChecker(int layer, int w, int h, pf::DWORD a, pf::DWORD b) {
        onScenario([&] {
            if (exec_->view()->getLayerSurface(layer) == nullptr)
                exec_->view()->createLayer(layer, w, h, 0, 0, w, h, 0, 0, w, h, 0, 0, -2, 16, -1, 0x80);
            FCVSurface24* p = exec_->view()->getLayerSurface(layer)->surface24();
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) *p->pixelAddress(x, y) = ((x / 2 + y / 2) % 2) != 0 ? a : b;
        });
    }
    std::vector<pf::DWORD> pixels(int layer) const {
        return withSurface(layer, [](UxLayerSurface* s) {
            std::vector<pf::DWORD> out;
            const FCVSurface24* p = s->surface24();
            for (int y = 0; y < std::abs(p->getHeight()); ++y)
                for (int x = 0; x < p->getWidth(); ++x) out.push_back(*p->pixelAddress(x, y));
            return out;
        });
    }
    // The pixels of one row of layer 5 that differ between two pictures.
    static int changedInRow(const std::vector<pf::DWORD>& a, const std::vector<pf::DWORD>& b, int row) {
        int n = 0;
        for (int x = 0; x < 64; ++x) n += a[row * 64 + x] != b[row * 64 + x];
        return n;
    }
    static std::string setUp(const char* mask) {
        return std::string("MASKBLUR | \"0,0.5,3.0\"\nMASKBLUR | \"1,") + mask + "\"\n";
    }
};

// The level is the mask's value at (10, 20): ImageMagick's there. The row
// of that value keeps its pixels (kernel 0), rows far from it are blurred.
TEST_F(MaskBlurCommand, LevelReadAtAPointBlursByDistanceFromIt) {
    const int level = std::stoi(host::test::commandOutput("cd '" + drive_.host() +
                                                          "/game' && convert mbmask.png -format "
                                                          "'%[fx:round(255*p{10,20}.r)]' info:"));
    onScenario([&] { EXPECT_EQ(exec_->maskBlur().maskValue(10, 20), -1) << "no mask yet"; });
    const std::vector<pf::DWORD> before = pixels(kMaskBlurLayer);
    runScript("mbpoint", setUp("mbmask.png") + "MASKBLUR/1 | \"2,5,10,20,-1,-1,0,-1\"\n");
    onScenario([&] { EXPECT_EQ(exec_->maskBlur().maskValue(10, 20), level); });
    const std::vector<pf::DWORD> after = pixels(kMaskBlurLayer);
    EXPECT_EQ(changedInRow(before, after, 20), 0);
    EXPECT_GT(changedInRow(before, after, 0), 32);
    EXPECT_GT(changedInRow(before, after, 47), 32);
}

// A point outside an 8 × 8 mask, or a level past 255, blurs nothing; a
// level of 0 given does.
TEST_F(MaskBlurCommand, PointOutsideTheMaskLeavesThePicture) {
    const std::vector<pf::DWORD> before = pixels(kMaskBlurSmallLayer);
    runScript("mbout", setUp("mbsmall.png") + "MASKBLUR/1 | \"2,6,10,10,-1,-1,0,-1\"\n"
                                              "MASKBLUR/1 | \"2,6,256,-12345,-1,-1,0,-1\"\n");
    EXPECT_EQ(pixels(kMaskBlurSmallLayer), before);
    runScript("mbzero", "MASKBLUR/1 | \"2,6,0,-12345,-1,-1,0,-1\"\n");
    EXPECT_NE(pixels(kMaskBlurSmallLayer), before);
}

// The first form reads six fields: its flags are 0 (the base of the first
// blur stays, though the picture changed) and it loads no picture (CG 7
// does not exist: a load would fail with its box). The later form's flag
// 0x1 takes a fresh base.
TEST_F(MaskBlurCommand, FirstFormHasNoFlagsAndNoPicture) {
    runScript("mbfirst", setUp("mbmask.png") + "MASKBLUR/1 | \"2,5,0,-12345,-1,-1,1,-1\"\n");
    const std::vector<pf::DWORD> blurredA = pixels(kMaskBlurLayer);
    makeChecker(kMaskBlurLayer, 64, 48, 0x00000000, 0x00FFFFFF);
    runScript("mbshort", "MASKBLUR | \"2,5,0,-12345,-1,-1,1,7\"\n");
    EXPECT_EQ(pixels(kMaskBlurLayer), blurredA);
    makeChecker(kMaskBlurLayer, 64, 48, 0x00000000, 0x00FFFFFF);
    runScript("mbfresh", "MASKBLUR/1 | \"2,5,0,-12345,-1,-1,1,-1\"\n");
    EXPECT_NE(pixels(kMaskBlurLayer), blurredA);
}

// A snap layer holds the look of the view before the blur as a view-sized
// billboard; a fade-back time of 0 takes it away again.
TEST_F(MaskBlurCommand, SnapLayerHoldsTheOldLookUntilFadedBack) {
    runScript("mbsnap", setUp("mbmask.png") + "MASKBLUR/1 | \"2,5,0,-12345,100,-1,0,-1\"\n");
    ASSERT_TRUE(layerInUse(100));
    EXPECT_EQ(withSurface(100, [](UxLayerSurface* s) { return s->width() * 10000 + s->height(); }), 8000600);
    runScript("mbfade", "MASKBLUR/1 | \"2,5,0,-12345,100,0,0,-1\"\n");
    EXPECT_FALSE(layerInUse(100));
}

// Bit 8 of system register 42 makes the kernels sum to 256; the release
// frees the mask, after which nothing is blurred.
TEST_F(MaskBlurCommand, PrecisionSwitchAndRelease) {
    onScenario([&] { exec_->sreg(42, exec_->sreg(42) | 0x100); });
    runScript("mb256", "MASKBLUR | \"0,0.5,3.0\"\n");
    onScenario([&] { EXPECT_EQ(exec_->maskBlur().getFlags() & UxMaskBlur::kTotal256, 1u); });
    onScenario([&] { exec_->sreg(42, exec_->sreg(42) & ~0x100); });
    const std::vector<pf::DWORD> before = pixels(kMaskBlurLayer);
    runScript("mbrelease", setUp("mbmask.png") + "MASKBLUR | \"3\"\nMASKBLUR/1 | \"2,5,0,-12345,-1,-1,0,-1\"\n");
    onScenario([&] { EXPECT_EQ(exec_->maskBlur().getFlags() & UxMaskBlur::kTotal256, 0u); });
    EXPECT_EQ(pixels(kMaskBlurLayer), before);
}

}  // namespace
