// The fireworks commands: the run of layers, palette files of 768 bytes
// (and a short one that changes nothing), firework entries of the control
// command up to a stop, and launch points given or drawn from the area.
#include <gtest/gtest.h>

#include "animation/FCEFFireworks.h"
#include "commands/tests/CommandTestSupport.h"
#include "effects/TmAsyncFireworks.h"

namespace {

class FireworksCommands : public command_test::HandlerFixture {
protected:
    // A palette file as the tools write one: 256 triples r = i, g = 255 - i,
    // b = 7i, cut to the size.
    void writePalette(const std::string& name, int size) {
        runInDrive("python3 -c \"import sys; d = bytes(v for i in range(256) for v in (i, 255 - i, (7 * i) & 255)); "
                   "open('game/" + name + "', 'wb').write(d[:" + std::to_string(size) + "])\"");
    }
    // Whether the layer's palette is the file's.
    bool hasFilePalette(int layer) const {
        return withSurface(layer, [](UxLayerSurface* s) {
            pf::RGBQUAD palette[256];
            s->surface8()->getPalette(palette);
            for (int i = 0; i < 256; ++i) {
                if (palette[i].rgbRed != i || palette[i].rgbGreen != 255 - i || palette[i].rgbBlue != ((7 * i) & 255))
                    return false;
            }
            return true;
        });
    }
    template <class F>
    auto withGenerator(int index, F&& ask) const {
        FCLockPtr hold(scheduler().lockPtr());
        TmAsyncFireworks* fireworks = scheduler().fireworksAt(0);
        return ask(fireworks != nullptr ? fireworks->generator(index) : nullptr);
    }
    // INITFIREWORKS of eight layers from id 0 at (10, 20), 100 × 80, the
    // launch area (110, 120, 50, 40), no sequences, with the entries.
    static std::string initLine(const std::string& entries) {
        return "INITFIREWORKS | \"0,0,8,0,0,10,20,100,80,110,120,50,40,-1,-1;-1," + entries + "\"\n";
    }
};

TEST_F(FireworksCommands, PaletteFileOfItsEntryLayerOnlyWhenWhole) {
    writePalette("fw768.pal", 768);
    writePalette("fw767.pal", 767);
    // Entry 0 (layer 0) the whole file, entry 1 (layer 1) the short one,
    // entry 2 (layer 2) a name that leaves the game's folder.
    runScript("fwpal", initLine("0;0;fw768.pal;10;60;40;0;0;-1,1;0;fw767.pal;10;60;40;0;0;-1,"
                                "2;0;..\\\\game\\\\fw768.pal;10;60;40;0;0;-1,-1,-1,-1,-1,-1"));
    for (int layer = 0; layer < 8; ++layer) EXPECT_TRUE(layerInUse(layer)) << layer;
    EXPECT_TRUE(hasFilePalette(0));
    EXPECT_FALSE(hasFilePalette(1));
    EXPECT_FALSE(hasFilePalette(2));
    // A run of two layers: entry 5 names layer 5, which is not of the run
    // (it stays from the first show) and keeps its palette.
    runScript("fwrun", "INITFIREWORKS | \"0,0,2,0,0,10,20,100,80,110,120,50,40,-1,-1;-1,"
                       "-1,-1,-1,-1,-1,0;0;fw768.pal;10;60;40;0;0;-1,-1,-1\"\n");
    EXPECT_TRUE(layerInUse(5));
    EXPECT_FALSE(hasFilePalette(5));
    // Given points are taken relative to the layers.
    EXPECT_EQ(withGenerator(0, [](FCEFFireworks* g) { return g->getX() * 1000 + g->getY(); }), 50020);
}

// A point of -12345 is drawn from the launch area, relative to the layers.
TEST_F(FireworksCommands, UnsetPointsFallInTheLaunchArea) {
    runScript("fwrandom", initLine("3;0;-1;10;-12345;-12345;0;0;-1,-1,-1,-1,-1,-1,-1,-1"));
    const int x = withGenerator(3, [](FCEFFireworks* g) { return g->getX(); });
    const int y = withGenerator(3, [](FCEFFireworks* g) { return g->getY(); });
    EXPECT_GE(x, 100);
    EXPECT_LE(x, 148);
    EXPECT_GE(y, 100);
    EXPECT_LE(y, 138);
}

// Entries 5, -3, 7: firework 5 is prepared, the stop ends the command
// before entry 7 is read.
TEST_F(FireworksCommands, CtrlStopsAtMinusThree) {
    runScript("fwctrl", initLine("-1,-1,-1,-1,-1,-1,-1,-1") +
                            "CTRLFIREWORKS | \"0,5;0;-1;40;100;50;0;0;-1,-3,7;0;-1;30;100;50;0;0;-1\"\n");
    EXPECT_EQ(withGenerator(5, [](FCEFFireworks* g) { return g->getChipCount(); }), 40);
    EXPECT_EQ(withGenerator(7, [](FCEFFireworks* g) { return g->getChipCount(); }), 0);
    FCLockPtr hold(scheduler().lockPtr());
    ASSERT_NE(scheduler().fireworksAt(0), nullptr);
    EXPECT_TRUE(scheduler().fireworksAt(0)->isStopped());
}

}  // namespace
