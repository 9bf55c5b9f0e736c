// The firefly and evaporation commands by their frames on the fake clock:
// the fields of the script's lists reach the effects, the scheduler's
// frames move and show their layers, and the exits release them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>

#include "commands/tests/CommandTestSupport.h"
#include "effects/TmAsyncEvaporation.h"
#include "effects/TmAsyncFirefly.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCRect.h"
#include "platform/kernel/Clock.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

class ParticleCommands : public command_test::HandlerFixture {
protected:
    // Only the test's frames move the clock: the view's render thread,
    // whose sleeps would run it on, is stopped.
    ParticleCommands() {
        pf::installFakeClock(3000);
        {
            FCLock hold(viewport().getViewportLock());
            viewport().renderLoop().requestStop();
        }
        viewport().renderLoop().join();
    }
    ~ParticleCommands() override {
        onScenario([&] {
            scheduler().tmAllExitFirefly();
            scheduler().tmAllExitEvaporation(true);
        });
        pf::removeFakeClock();
    }
    // An 8-bit picture of cells side by side in the game folder, written by
    // python3: pixel (x, y) of cell k is first + k.
    void writeCells(const std::string& name, int cells, int cell, int first) {
        const int w = cells * cell;
        runInDrive("python3 -c \"import struct; w, h = " + std::to_string(w) + ", " + std::to_string(cell) +
                   "; pal = bytes(v for i in range(256) for v in (i, 255 - i, (7 * i) & 255, 0)); "
                   "px = bytes(" + std::to_string(first) + " + x // " + std::to_string(cell) +
                   " for y in range(h) for x in range(w)); off = 14 + 40 + 1024; "
                   "open('game/" + name + "', 'wb').write(b'BM' + struct.pack('<IHHI', off + len(px), 0, 0, off) + "
                   "struct.pack('<IiiHHIIiiII', 40, w, h, 1, 8, 0, len(px), 2835, 2835, 256, 0) + pal + px)\"");
    }
    // One frame of the scheduler after the clock moved on.
    void frame(pf::DWORD ms) {
        pf::advanceFakeClock(ms);
        FCLock hold(viewport().getViewportLock());
        scheduler().asyncProc(&viewport());
    }
    std::pair<int, int> place(int layer) const {
        FCLock hold(viewport().getViewportLock());
        FCRect screen;
        viewport().getLayer(layer)->getRects(nullptr, &screen);
        return {screen.getLeft(), screen.getTop()};
    }
    bool shown(int layer) const {
        FCLock hold(viewport().getViewportLock());
        return viewport().isLayerInUse(layer) && viewport().getLayer(layer)->isVisible();
    }
    TmAsyncFirefly* firefly(int slot) const {
        return static_cast<TmAsyncFirefly*>(
            scheduler().tmSlot(UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kFirefly, slot)));
    }
    TmAsyncEvaporation* evaporation(int slot) const {
        return static_cast<TmAsyncEvaporation*>(
            scheduler().tmSlot(UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kEvaporation, slot)));
    }
    void runInDrive(const std::string& command) const {
        ASSERT_EQ(std::system(("cd '" + drive_.hostPath(".") + "' && " + command).c_str()), 0) << command;
    }
};

// INITFIREFLY with a negative size takes the view's; PREPAREFIREFLY puts a
// firefly on every layer of its run (none for a run that ends before it
// starts) with its step time, speed and start; EXECFIREFLY lets the frames
// fly them from their start, a step of the given speed at a time;
// EXITFIREFLY releases the layers.
TEST_F(ParticleCommands, FirefliesFlyOnTheirRunOfLayersUntilTheExit) {
    writeCells("cells.bmp", 4, 6, 40);
    runScript("fireflies", "INITFIREFLY | \"1,0,0,-1,-1\"\n"
                           "PREPAREFIREFLY | \"1,0,713,711,0,cells.bmp,4,-1,100,2,20,30,16,0,0\"\n"
                           "PREPAREFIREFLY | \"1,0,711,713,0,cells.bmp,4,-1,100,2,20,30,16,0,0\"\n");
    ASSERT_NE(firefly(1), nullptr);
    FCRect view;
    view.setXYWH(0, 0, exec_->viewWidth(), exec_->viewHeight());
    EXPECT_EQ(firefly(1)->area(), view);
    ASSERT_EQ(firefly(1)->objectCount(), 3) << "ids 711 to 713, nothing from the run 713 to 711";
    const int a = lid(711);
    const int b = lid(712);
    const int c = lid(713);
    ASSERT_EQ(c, a + 2);
    for (int layer : {a, b, c}) {
        EXPECT_TRUE(layerInUse(layer)) << layer;
        EXPECT_EQ(place(layer), std::make_pair(20, 30)) << layer;
    }
    EXPECT_FALSE(layerInUse(c + 1));

    runScript("flyexec", "EXECFIREFLY 1\n");
    std::set<pf::DWORD> stepped;
    auto last = place(a);
    for (pf::DWORD t = 50; t <= 1000; t += 50) {
        frame(50);
        const auto now = place(a);
        if (now != last) {
            stepped.insert(t);
            EXPECT_LE(std::abs(now.first - last.first), 2) << t;
            EXPECT_LE(std::abs(now.second - last.second), 2) << t;
        }
        last = now;
    }
    EXPECT_GE(stepped.size(), 8u) << "a step every 100 ms";
    EXPECT_EQ(stepped.count(50), 0u) << "no step before the step time";
    for (int layer : {b, c}) EXPECT_NE(place(layer), std::make_pair(20, 30)) << layer;

    runScript("flyexit", "EXITFIREFLY 1\n");
    EXPECT_EQ(firefly(1), nullptr);
    for (int layer : {a, b, c}) EXPECT_FALSE(layerInUse(layer)) << layer;
}

// PREPAREEVAPORATION's entries: each particle's layer, level, timing and
// area (given with a negative size, normalised) as the pieces say, an entry
// of -1 skipped; EXECEVAPORATION asynchronous shows each particle after its
// own delay on the frames; EXITEVAPORATION with bit 1 releases the layers.
TEST_F(ParticleCommands, EvaporationShowsEachParticleAfterItsDelayUntilTheExit) {
    writeCells("pattern.bmp", 4, 8, 1);
    // Pieces: number, flags, layer, x, y, key, level, mode, frame, sequence,
    // interval, delay, fade-in, visible, fade-out, pause, range, area, hole.
    const std::string late = "0;0;720;0;0;-2;16;0;0;-1;50;1000;0;2000;0;300;0;0;0;56;40;0;0;0;0";
    const std::string early = "1;0;721;0;0;-2;12;0;0;-1;50;500;0;2000;0;300;0;56;40;-56;-40;0;0;0;0";
    runScript("evaporation",
              "PREPAREEVAPORATION | \"1,2,0,pattern.bmp,4," + late + ",-1," + early + ",-1,-1,-1,-1,-1,-1,-1,-1,-1\"\n");
    ASSERT_NE(evaporation(1), nullptr);
    EXPECT_EQ(evaporation(1)->width(), 8) << "four frames across the picture";
    const TmAsyncEvaporation::Particle* first = evaporation(1)->particle(0);
    const TmAsyncEvaporation::Particle* second = evaporation(1)->particle(1);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    const int lateLayer = lid(720);
    const int earlyLayer = lid(721);
    EXPECT_EQ(first->layer, lateLayer);
    EXPECT_EQ(second->layer, earlyLayer);
    EXPECT_EQ(second->level, 12);
    EXPECT_EQ(first->delay, 1000u);
    EXPECT_EQ(second->delay, 500u);
    EXPECT_EQ(first->visible, 2000u);
    EXPECT_EQ(first->pause, 300u);
    EXPECT_EQ(first->placement, TmAsyncEvaporation::kInArea);
    FCRect area;
    area.setXYWH(0, 0, 56, 40);
    EXPECT_EQ(first->rects[0], area);
    EXPECT_EQ(second->rects[0], area) << "the negative size normalised";
    EXPECT_TRUE(layerInUse(lateLayer));
    EXPECT_TRUE(layerInUse(earlyLayer));

    runScript("evexec", "EXECEVAPORATION | \"1,1\"\n");
    pf::DWORD firstShown = 0;
    pf::DWORD secondShown = 0;
    frame(0);
    for (pf::DWORD t = 50; t <= 1500; t += 50) {
        frame(50);
        if (firstShown == 0 && shown(lateLayer)) firstShown = t;
        if (secondShown == 0 && shown(earlyLayer)) secondShown = t;
    }
    // The delays count from the effect's first frame, the first or the
    // second one after the command.
    EXPECT_TRUE(secondShown == 500u || secondShown == 550u) << secondShown;
    EXPECT_EQ(firstShown - secondShown, 500u);

    runScript("evexit", "EXITEVAPORATION | \"1,2,0\"\n");
    EXPECT_EQ(evaporation(1), nullptr);
    EXPECT_FALSE(layerInUse(lateLayer));
    EXPECT_FALSE(layerInUse(earlyLayer));
}

}  // namespace
