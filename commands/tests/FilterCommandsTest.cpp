// The filter commands: ENTERBLUR's kernels by choice (the 5 x 5 box equal
// to 25 given ones, the 3 x 3 box, the identity, missing weights 0), and
// LAYERFILTER run by the executor over a full-colour layer of the main
// view: nothing for n = 0, a hidden and a shown layer inverted, a count
// beyond the entries given, an entry of a layer not in use skipped.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "commands/tests/CommandsTestSupport.h"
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

}  // namespace
