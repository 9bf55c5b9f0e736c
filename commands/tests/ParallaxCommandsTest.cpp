// The parallax and mirror commands: a series' frame rectangles against
// python3's interpolation, the recorded areas that spare a second cut,
// skip bits, the frame-count bounds; a mirror sized by factors; the
// raster commands by their frames on the fake clock.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "commands/tests/CommandTestSupport.h"
#include "foundation/FCRect.h"
#include "effects/TmAsyncRaster.h"
#include "effects/UxAsyncSubsystem.h"
#include "host/tests/ShellCommands.h"
#include "platform/kernel/Clock.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

class ParallaxCommands : public command_test::HandlerFixture {
protected:
    ParallaxCommands() { runInDrive("convert -size 320x240 gradient:red-blue game/px.png"); }
    bool recorded(int set, int frame, const FCRect& rect) const { return exec_->checkParax2Area(set, frame, rect, false); }
    // The animation slot 0 on layer id 20, and the record emptied.
    static std::string initLine() { return "INITPARAx2 | \"0,3,20,2,0,0,64,48,0,0,NULL,-2,-1\"\n"; }
    // A series of set 3 over px.png, frames of 64 × 48.
    static std::string seriesLine(int mode, int first, int last, const std::string& rects, const std::string& weights,
                                  const std::string& skips = "") {
        return "PREPAREPARAx2 | \"0,3,20," + std::to_string(mode) + "," + std::to_string(first) + "," +
               std::to_string(last) + ",px.png,64,48," + rects + "," + weights +
               (skips.empty() ? "" : "," + skips) + "\"\n";
    }
};

// Frames 0 to 6: the start rectangle, middle frames of weights 0, 1, 128,
// 255 and 256, the end rectangle; a start left of and above the screen.
TEST_F(ParallaxCommands, SeriesRectanglesFollowTheWeights) {
    runScript("pxseries", initLine() + seriesLine(-1, 0, 6, "-37,-11,100,50,53,29,200,91", "0,1,128,255,256,0,0,0"));
    const std::string out = host::test::commandOutput(
        "python3 -c \"s = (-37, -11, 100, 50); e = (53, 29, 200, 91)\n"
        "for w in (0, 1, 128, 255, 256): print(*[((256 - w) * a + w * b) >> 8 for a, b in zip(s, e)])\"");
    std::istringstream lines(out);
    std::vector<FCRect> expected;
    FCRect start;
    start.setXYWH(-37, -11, 100, 50);
    expected.push_back(start);
    int x, y, w, h;
    while (lines >> x >> y >> w >> h) {
        FCRect r;
        r.setXYWH(x, y, w, h);
        expected.push_back(r);
    }
    ASSERT_EQ(expected.size(), 6u) << out;
    FCRect end;
    end.setXYWH(53, 29, 200, 91);
    expected.push_back(end);
    for (int frame = 0; frame < 7; ++frame) EXPECT_TRUE(recorded(3, frame, expected[frame])) << frame;

    // The same series again with the picture gone: every area is recorded,
    // so nothing is cut and the file is not read (a read would fail with
    // its error box).
    runInDrive("rm game/px.png");
    runScript("pxagain", seriesLine(-1, 0, 6, "-37,-11,100,50,53,29,200,91", "0,1,128,255,256,0,0,0"));
    // Exiting empties the record.
    runScript("pxexit", "EXITPARAx2 0 0\n");
    EXPECT_FALSE(recorded(3, 0, expected[0]));
}

// First 0, last 1: two frames only. Skip bit 0x1 leaves frame 0 out. Eleven
// frames, or last below first, prepare nothing.
TEST_F(ParallaxCommands, FrameCountsAndSkips) {
    FCRect start, end;
    start.setXYWH(0, 0, 100, 50);
    end.setXYWH(20, 10, 120, 60);
    runScript("pxtwo", initLine() + seriesLine(-1, 0, 1, "0,0,100,50,20,10,120,60", "0,0,0,0,0,0,0,0"));
    EXPECT_TRUE(recorded(3, 0, start));
    EXPECT_TRUE(recorded(3, 1, end));
    runScript("pxskip", initLine() + seriesLine(-2, 4, 5, "0,0,100,50,20,10,120,60", "0,0,0,0,0,0,0,0", "0x1"));
    EXPECT_FALSE(recorded(3, 0, start));
    EXPECT_FALSE(recorded(3, 4, start));
    EXPECT_TRUE(recorded(3, 5, end));
    runScript("pxeleven", initLine() + seriesLine(-1, 0, 10, "0,0,100,50,20,10,120,60", "0,0,0,0,0,0,0,0") +
                              seriesLine(-1, 7, 6, "0,0,100,50,20,10,120,60", "0,0,0,0,0,0,0,0"));
    EXPECT_FALSE(recorded(3, 0, start));
    EXPECT_FALSE(recorded(3, 10, end));
    EXPECT_FALSE(recorded(3, 7, start));
}

// Flag 0x8000 with f6 = -2: half the source's width, its height (f7 = 1),
// at the source's place (-12345).
TEST_F(ParallaxCommands, MirrorFactorsSizeTheTarget) {
    onScenario([&] {
        exec_->view()->createLayer(0, 200, 120, 0, 0, 200, 120, 30, 40, 200, 120, 0, 0, -2, 0, -1, 0);
    });
    runScript("mirror", "PREPAREMIRROR | \"0,0,1,0x8000,-12345,-12345,-2,1,0,0,0,0,0\"\n"
                        "PREPAREMIRROR | \"0,0,2,0x8000,0,0,3000,1,0,0,0,0,0\"\n");
    EXPECT_EQ(withSurface(1, [](UxLayerSurface* s) { return s->width() * 1000 + s->height(); }), 100120);
    FCRect placed;
    onScenario([&] { exec_->view()->getLayerRect(placed, 1); });
    EXPECT_EQ(placed.getLeft(), 30);
    EXPECT_EQ(placed.getTop(), 40);
    // 200 × 3000 passes the bound: no target.
    EXPECT_FALSE(layerInUse(2));
    runScript("mirrorexit", "EXITMIRROR 0 1\n");
    EXPECT_FALSE(layerInUse(1));
    EXPECT_TRUE(layerInUse(0));
}

// The raster commands by their frames on the fake clock: INITRASTER's
// fields (slot, layer id, period, band height, amplitude, alpha switch)
// reach the wave, EXECRASTER runs it so that the frames move the layer's
// rows, PARAMRASTER with the period kept and amplitude 0 flattens it back to
// the picture, and EXITRASTER with its switch releases the layer.
class RasterCommands : public command_test::HandlerFixture {
protected:
    static constexpr int kLayer = 100;
    static constexpr int kWidth = 40;
    static constexpr int kHeight = 200;
    RasterCommands() {
        pf::installFakeClock(5000);
        FCLock hold(viewport().getViewportLock());
        viewport().createLayer(kLayer, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, -2, 16,
                               -1, 0);
        // Every row starts on a pixel of its own.
        UxLayerSurface& picture = viewport().getLayer(kLayer)->getSurface();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                *static_cast<pf::BYTE*>(picture.pixelAddress(x, y)) = static_cast<pf::BYTE>((x * 7 + y * 3) % 256);
    }
    ~RasterCommands() override {
        onScenario([&] { scheduler().tmAllExitRaster(); });
        pf::removeFakeClock();
    }
    // One frame of the scheduler after the clock moved on.
    void frame(pf::DWORD ms) {
        pf::advanceFakeClock(ms);
        FCLock hold(viewport().getViewportLock());
        scheduler().asyncProc(&viewport());
    }
    std::string bytes() const {
        return withSurface(kLayer, [](UxLayerSurface* picture) {
            std::string out;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) out += static_cast<char>(picture->getPixel(x, y) & 0xFF);
            return out;
        });
    }
    TmAsyncRaster* raster(int slot) const {
        return static_cast<TmAsyncRaster*>(
            scheduler().tmSlot(UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kRaster, slot)));
    }
};

TEST_F(RasterCommands, TheWaveMovesTheRowsFlattensAndGoesWithItsLayer) {
    const std::string source = bytes();
    runScript("raster", "INITRASTER 1 100 1300 8 10 0\nEXECRASTER 1\n");
    ASSERT_NE(raster(1), nullptr);
    EXPECT_EQ(raster(1)->period(), 1300u);
    EXPECT_EQ(raster(1)->amplitude(), 10);
    EXPECT_EQ(raster(1)->tableSize(), 26) << "a band entry per 8 rows of 200, plus one";
    int moved = 0;
    for (int i = 0; i < 10; ++i) {
        frame(60);
        if (bytes() != source) ++moved;
    }
    EXPECT_GE(moved, 9) << "the wave shifts the rows from the first frames on";

    runScript("flat", "PARAMRASTER 1 -1 0\n");
    EXPECT_EQ(raster(1)->period(), 1300u);
    frame(60);
    EXPECT_EQ(bytes(), source) << "a flat wave is the picture itself";

    runScript("exit", "EXITRASTER 1 1\n");
    EXPECT_EQ(raster(1), nullptr);
    EXPECT_FALSE(layerInUse(kLayer));
}

}  // namespace
