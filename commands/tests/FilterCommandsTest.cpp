// The filter commands: ENTERBLUR's kernels by choice (the 5 x 5 box equal
// to 25 given ones, the 3 x 3 box, the identity, missing weights 0), and
// LAYERFILTER run by the executor over a full-colour layer of the main
// view: nothing for n = 0, a hidden and a shown layer inverted, a count
// beyond the entries given, an entry of a layer not in use skipped.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "commands/tests/CommandsTestSupport.h"
#include "foundation/FCRect.h"
#include "host/tests/ShellCommands.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"

namespace {

constexpr int kFilterLayer = 5;
// A layer slot the tests never make.
constexpr int kFilterUnusedLayer = 6;
constexpr pf::DWORD kFilterColour = 0x102030;

using Kernel = std::array<int, PelorinSystem::kBlurKernelWeights>;

Kernel blurKernelOf(int choice, const char* given = "") {
    Kernel k{};
    PelorinSystem::blurKernel(choice, FCString(given), k.data());
    return k;
}

TEST(BlurKernel, ByChoice) {
    Kernel ones{};
    ones.fill(1);
    EXPECT_EQ(blurKernelOf(2), ones);
    EXPECT_EQ(blurKernelOf(-1, "1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1"), ones);
    const Kernel box3 = {0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(blurKernelOf(1), box3);
    Kernel identity{};
    identity[12] = 1;
    EXPECT_EQ(blurKernelOf(7), identity);
    EXPECT_EQ(blurKernelOf(0), identity);
    // Weights the text does not reach read 0.
    const Kernel shortList = {4, 5, 6};
    EXPECT_EQ(blurKernelOf(-1, "4.5.6"), shortList);
}

class FilterCommands : public commands_test::CommandsFixture {
protected:
    void makeLayer(bool shown) {
        FCLock hold(viewport().getViewportLock());
        viewport().createLayer(kFilterLayer, 8, 8, 0, 0, 8, 8, 0, 0, 8, 8, 0, 0, -2, 255, -1, 0x80);
        viewport().getLayer(kFilterLayer)->getSurface().fill(kFilterColour, nullptr, nullptr);
        if (shown) viewport().showLayer(kFilterLayer, 255, 16);
    }
    pf::DWORD pixel() {
        FCLock hold(viewport().getViewportLock());
        return viewport().getLayer(kFilterLayer)->getSurface().getPixel(3, 3) & 0xFFFFFF;
    }
};

TEST_F(FilterCommands, LayerFilterEntries) {
    const std::string entry = std::to_string(kFilterLayer) + ";0;0;0;0;0";
    const std::string unused = std::to_string(kFilterUnusedLayer) + ";0;0;0;0;0";
    assembleBlocks("filter", {
                                 "LAYERFILTER | \"0," + entry + "\"\n",
                                 "LAYERFILTER | \"1," + entry + "\"\n",
                                 "LAYERFILTER | \"3," + unused + "," + entry + "\"\n",
                             });
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        makeLayer(shown);
        const pf::DWORD start = pixel();
        runBlock("filter", 0);
        EXPECT_EQ(pixel(), start) << "n = 0 does nothing";
        runBlock("filter", 1);
        EXPECT_EQ(pixel(), start ^ 0xFFFFFFu);
        // Three counted, two given: the unused layer skipped, the layer
        // inverted back.
        runBlock("filter", 2);
        EXPECT_EQ(pixel(), start);
    }
}

// The handycam commands by their frames on the fake clock, over a plasma
// work picture of 1000 x 600 that ImageMagick made, the camera standing
// still between its 300 ms legs: ENTERHANDYCAM's fields in order (the
// view at (150, 40) over the area (60, 10, 900, 660)), CTRLHANDYCAM's new
// view at (100, 30) reached by a change leg of 1000 ms, shown on the
// screen once that leg is run, and LEAVEHANDYCAM keeping the camera's last
// framing as the clip.
class HandycamCommands : public commands_test::CommandsFixture {
protected:
    HandycamCommands() {
        EXPECT_TRUE(host::test::run("cd '" + drive_.hostPath(".") +
                               "' && convert -size 1000x700 -seed 7 plasma: -alpha off PNG24:hc.png"));
        onScenario([&] { exec_->prepareClip((drive_.root() + "hc.png").c_str(), 0, 0, 800, 600, 0); });
    }
    ~HandycamCommands() override {
        onScenario([&] { exec_->leaveHandycam(0, 0, 0); });
    }
    // The plasma's pixel at (x, y) as 0xRRGGBB, by ImageMagick.
    pf::DWORD plasma(int x, int y) const {
        const std::string out = host::test::commandOutput("cd '" + drive_.hostPath(".") + "' && convert hc.png -format '%[fx:int(255*p{" +
                                                     std::to_string(x) + "," + std::to_string(y) +
                                                     "}.r)] %[fx:int(255*p{" + std::to_string(x) + "," +
                                                     std::to_string(y) + "}.g)] %[fx:int(255*p{" + std::to_string(x) +
                                                     "," + std::to_string(y) + "}.b)]' info:");
        unsigned r = 0, g = 0, b = 0;
        EXPECT_EQ(std::sscanf(out.c_str(), "%u %u %u", &r, &g, &b), 3) << out;
        return (r << 16) | (g << 8) | b;
    }
    pf::DWORD screen(int x, int y) {
        FCLock hold(viewport().getViewportLock());
        return *viewport().getBasePicture()->pixelAddress(x, y) & 0xFFFFFF;
    }
    void runFor(pf::DWORD ms) {
        for (pf::DWORD passed = 0; passed < ms; passed += 20) tickAfter(20);
    }
    FCRect clip() {
        FCRect out;
        onScenario([&] { out = exec_->getClipRect(); });
        return out;
    }
};

TEST_F(HandycamCommands, EnterCtrlAndLeaveByTheirFrames) {
    runScript("enter", "ENTERHANDYCAM | \"150,40,800,600,60,10,900,660,0,0,0,0,300,300,0,0,0\"\n");
    bool running = false;
    int pictureWidth = 0;
    int pictureHeight = 0;
    onScenario([&] {
        running = exec_->isHandycam();
        if (exec_->handycamSurface() != nullptr) {
            pictureWidth = exec_->handycamSurface()->getWidth();
            pictureHeight = exec_->handycamSurface()->getHeight();
        }
    });
    ASSERT_TRUE(running);
    EXPECT_EQ(pictureWidth, 900);
    EXPECT_EQ(pictureHeight, 660);
    EXPECT_EQ(clip(), FCRect(150, 40, 950, 640));
    tick();
    runFor(300);
    EXPECT_EQ(screen(0, 0), plasma(150, 40)) << "the view's corner on the screen";
    EXPECT_EQ(screen(799, 599), plasma(949, 639));

    runScript("ctrl", "CTRLHANDYCAM | \"100,30,800,600,60,10,900,660,0,0,0,0,300,300,0,0,0,1000,0\"\n");
    EXPECT_EQ(clip(), FCRect(100, 30, 900, 630));
    runFor(300);
    EXPECT_EQ(screen(0, 0), plasma(150, 40)) << "the old view until its leg ends";
    runFor(1000);
    EXPECT_EQ(screen(0, 0), plasma(100, 30)) << "the new view once the change leg is run";
    EXPECT_EQ(screen(10, 20), plasma(110, 50));

    runScript("leave", "LEAVEHANDYCAM | \"0,0,0\"\n");
    onScenario([&] { running = exec_->isHandycam(); });
    EXPECT_FALSE(running);
    EXPECT_EQ(clip(), FCRect(100, 30, 900, 630)) << "the camera's last framing kept";
}

}  // namespace
