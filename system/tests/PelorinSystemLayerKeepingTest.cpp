// Where layers stand, kept and given back, on the executor's test system
// with its 800 x 600 main view and its scheduler hand-ticked on a fake
// clock (the render thread stopped: a waited effect ends at once, drawn at
// its end): pushed layers popped at once and by timed moves and fades, the
// script layers 51 to 54 saved into text register 208 and loaded back,
// and layers the player drags with their final place in registers.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <utility>

#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "adv/state/LocalHolder.h"
#include "host/tests/ScenarioFixture.h"
#include "platform/kernel/Clock.h"
#include "system/tests/PelorinExecTestSupport.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

class LayerKeeping : public exec_test::ExecFixture {
protected:
    LayerKeeping() { startHandTicked(1000); }

    // A shown 100 x 200 layer of the script id at (x, y) with the level.
    int makeLayer(int scriptId, int x, int y, int level) { return makeScriptLayer(scriptId, 100, 200, x, y, level, 0); }
    std::pair<int, int> place(int layer) {
        FCRect rect;
        exec_->view()->getLayerRect(rect, layer);
        return {rect.getLeft(), rect.getTop()};
    }
    int level(int layer) { return exec_->view()->getLayer(layer)->getLevel(); }
    void moveAndFade(int layer, int x, int y, int to) {
        onScenario([&] {
            exec_->view()->moveLayer(layer, x, y, nullptr);
            exec_->view()->setLayerAlpha(layer, to, FCLayerViewport::kNoTransition);
        });
    }
    std::string treg208() {
        std::string text;
        onScenario([&] { text = exec_->treg(PelorinSystem::kTregSavedLayers).getText(); });
        return text;
    }
};

TEST_F(LayerKeeping, PushedRangeComesBackAtOnce) {
    const int a = makeLayer(51, 10, 20, 16);
    const int b = makeLayer(52, 30, 40, 12);
    const int c = makeLayer(53, 50, 60, 8);
    onScenario([&] { exec_->pushLayers("51 - 53", 0); });
    EXPECT_EQ(exec_->getPushedLayerCount(), 3);
    for (int layer : {a, b, c}) moveAndFade(layer, 300, 300, 2);
    onScenario([&] { exec_->popLayers(500, -1, 4); });
    EXPECT_EQ(place(a), std::make_pair(10, 20));
    EXPECT_EQ(place(b), std::make_pair(30, 40));
    EXPECT_EQ(place(c), std::make_pair(50, 60));
    EXPECT_EQ(level(a), 16);
    EXPECT_EQ(level(b), 12);
    EXPECT_EQ(level(c), 8);
    EXPECT_EQ(exec_->getPushedLayerCount(), 0);
    // Nothing pushed: a pop changes nothing.
    moveAndFade(a, 5, 5, 3);
    onScenario([&] { exec_->popLayers(0, -1, -1); });
    EXPECT_EQ(place(a), std::make_pair(5, 5));
}

// Flags 256 make x and y relative to the place at push time; layers not in
// use are passed over.
TEST_F(LayerKeeping, PushedValuesRelativeAndAbsolute) {
    const int a = makeLayer(51, 40, 20, 8);
    const int b = makeLayer(52, 70, 80, 16);
    onScenario([&] { exec_->pushLayers(" 51 . 10 . 0 . 16 . 256 ; 52.5.6.9.0;53.1.1.1.0", 1); });
    EXPECT_EQ(exec_->getPushedLayerCount(), 3);
    moveAndFade(a, 0, 0, 4);
    moveAndFade(b, 0, 0, 4);
    onScenario([&] { exec_->popLayers(0, -1, -1); });
    EXPECT_EQ(place(a), std::make_pair(50, 20));
    EXPECT_EQ(level(a), 16);
    EXPECT_EQ(place(b), std::make_pair(5, 6));
    EXPECT_EQ(level(b), 9);
    // A range past every id walks a bounded number of ids.
    onScenario([&] {
        exec_->view()->releaseLayer(a, false);
        exec_->view()->releaseLayer(b, false);
        exec_->pushLayers("0-2147483647;nothing", 0);
    });
    EXPECT_EQ(exec_->getPushedLayerCount(), 0);
    onScenario([&] { exec_->pushLayers(nullptr, 0); });
    EXPECT_EQ(exec_->getPushedLayerCount(), 0);
}

// A timed pop prepares its moves and fades in the slots and returns when
// they are over (here cut short: drawn at their ends); a layer whose place
// and level did not change gets no effect.
TEST_F(LayerKeeping, TimedPopEndsAtThePushedPlaces) {
    const int a = makeLayer(51, 100, 100, 16);
    const int b = makeLayer(52, 5, 5, 16);
    onScenario([&] { exec_->pushLayers("51-52", 0); });
    moveAndFade(a, 300, 100, 4);
    onScenario([&] { exec_->popLayers(400, 1, 2); });
    EXPECT_EQ(place(a), std::make_pair(100, 100));
    EXPECT_EQ(level(a), 16);
    EXPECT_EQ(place(b), std::make_pair(5, 5));
    EXPECT_EQ(exec_->getPushedLayerCount(), 0);
    tickAfter(10000);
    EXPECT_EQ(place(a), std::make_pair(100, 100)) << "no effect left running";
}

TEST_F(LayerKeeping, SavedLayersIntoRegister208) {
    onScenario([&] { exec_->treg(PelorinSystem::kTregSavedLayers, "0,1,51,0,1,1,2,2,16"); });
    onScenario([&] { exec_->saveLayer(); });
    EXPECT_EQ(treg208(), "") << "no layer of 51 to 54 in use";
    makeLayer(51, 10, 20, 16);
    makeLayer(53, -5, 7, 9);
    onScenario([&] { exec_->saveLayer(); });
    EXPECT_EQ(treg208(), "0,2,51,1,10,20,110,220,16,53,1,-5,7,95,207,9");
}

// python3 writes the text; loadLayer moves and fades layer 51 there and
// leaves the record of a layer not in use and a cut-short record alone.
TEST_F(LayerKeeping, LoadLayerFromAnOutsideText) {
    const std::string text = host::test::commandOutput(
        "python3 -c \"print(','.join(str(v) for v in [0, 2, 51, 0, 10, 20, 110, 220, 16, 52, 0, 1, 2, 3, 4, 5]))\"");
    ASSERT_EQ(text.substr(0, 25), "0,2,51,0,10,20,110,220,16");
    const int a = makeLayer(51, 300, 300, 4);
    onScenario([&] {
        exec_->treg(PelorinSystem::kTregSavedLayers, text.substr(0, text.find_last_not_of("\r\n") + 1).c_str());
        exec_->loadLayer();
    });
    EXPECT_EQ(place(a), std::make_pair(10, 20));
    EXPECT_EQ(level(a), 16);
    moveAndFade(a, 0, 0, 0);
    onScenario([&] { exec_->loadLayer(FCString("0,1,51,0,40,50,0,0,12"), 1, 300, 2, 300); });
    EXPECT_EQ(place(a), std::make_pair(40, 50)) << "timed";
    EXPECT_EQ(level(a), 12);
    for (const char* bad : {"", "0", "0,-1", "0,99999999,51", "junk", "0,1,51,0,7"}) {
        onScenario([&] { exec_->loadLayer(FCString(bad), -1, 0, -1, 0); });
        EXPECT_EQ(place(a), std::make_pair(40, 50)) << bad;
    }
}

// With system flag 5 the block entry keeps layers 51 to 54 in register
// 208, without it not; the exception entry pops the pushed layers.
TEST_F(LayerKeeping, BlockEntrySavesAndExceptionEntryPops) {
    assemble("title", "COMMENT\n");  // the title entry the exception loads
    for (const bool flag : {false, true}) {
        makeLayer(51, 10, 20, 16);
        onScenario([&] {
            exec_->setSystemFlag(5, flag);
            exec_->treg(PelorinSystem::kTregSavedLayers, "");
            LocalHolder holder(*exec_, false);
            exec_->blockEntry(holder, false);
        });
        EXPECT_EQ(treg208(), flag ? "0,1,51,1,10,20,110,220,16" : "") << flag;
        onScenario([&] {
            exec_->pushLayers("51", 0);
            exec_->exceptionEntry(1);
        });
        EXPECT_EQ(exec_->getPushedLayerCount(), 0) << flag;
    }
}

class LayerDrag : public LayerKeeping {
protected:
    int makeDraggable(int scriptId, int x, int y, const char* regX, const char* regY) {
        const int layer = makeLayer(scriptId, x, y, 16);
        FCLock hold(viewport().getViewportLock());
        viewport().getLayer(layer)->setTagged(true, regX, regY);
        return layer;
    }
    bool dragged(int layer) {
        return (viewport().getLayer(layer)->getFlags() & FCLayerSurface::kCallerAttribute) != 0;
    }
    bool moving(int layer, int kind) {
        bool result = false;
        onScenario([&] { result = exec_->doMovingLayer(layer, kind, nullptr); });
        return result;
    }
};

TEST_F(LayerDrag, ASecondDragStopsTheFirstAndWritesItsRegisters) {
    const int a = makeDraggable(51, 10, 20, "R10", "R11");
    const int b = makeDraggable(52, 300, 20, "S50", "");
    const int plain = makeLayer(53, 500, 20, 16);
    ASSERT_TRUE(viewport().setCursorPos(FCPoint(20, 30)));
    EXPECT_FALSE(moving(plain, PelorinSystem::kMovingClick)) << "not draggable";
    EXPECT_TRUE(moving(a, PelorinSystem::kMovingClick));
    EXPECT_EQ(exec_->getMovingLayer(), a);
    EXPECT_TRUE(dragged(a));
    moveAndFade(a, 15, 25, 16);  // where the cursor left it
    onScenario([&] { exec_->sreg(50, 0); });
    ASSERT_TRUE(viewport().setCursorPos(FCPoint(310, 30)));
    EXPECT_TRUE(moving(b, PelorinSystem::kMovingStart));
    EXPECT_FALSE(dragged(a));
    EXPECT_TRUE(dragged(b));
    EXPECT_EQ(exec_->getMovingLayer(), b);
    onScenario([&] {
        EXPECT_EQ(exec_->reg(10), 15);
        EXPECT_EQ(exec_->reg(11), 25);
    });
    // Any click stops the moving layer; an empty name is passed over.
    onScenario([&] { exec_->reg(11, 77); });
    EXPECT_TRUE(moving(plain, PelorinSystem::kMovingClick));
    EXPECT_FALSE(dragged(b));
    EXPECT_EQ(exec_->getMovingLayer(), -1);
    onScenario([&] {
        EXPECT_EQ(exec_->sreg(50), 300);
        EXPECT_EQ(exec_->reg(11), 77);
    });
    EXPECT_FALSE(moving(-1, PelorinSystem::kMovingStop)) << "nothing moves";
    EXPECT_FALSE(moving(a, 7));
}

// A dragged layer released under the drag is no moving layer: the next
// click starts another drag.
TEST_F(LayerDrag, AReleasedMovingLayerIsNone) {
    const int a = makeDraggable(51, 10, 20, "R10", "R11");
    const int b = makeDraggable(52, 300, 20, "R12", "R13");
    ASSERT_TRUE(viewport().setCursorPos(FCPoint(20, 30)));
    EXPECT_TRUE(moving(a, PelorinSystem::kMovingClick));
    onScenario([&] {
        exec_->asyncSubsystem().clearCursorMoveLayer();
        exec_->view()->releaseLayer(a, false);
    });
    ASSERT_TRUE(viewport().setCursorPos(FCPoint(310, 30)));
    EXPECT_TRUE(moving(b, PelorinSystem::kMovingClick));
    EXPECT_EQ(exec_->getMovingLayer(), b);
}

// The click wait: a click on a draggable layer starts its drag and the
// wait goes on; a wheel turn or a long push ends the drag (its registers
// written) before anything else; the wheel's code 0 then ends the wait.
TEST_F(LayerDrag, TheClickWaitStartsAndEndsDrags) {
    const int a = makeDraggable(51, 10, 20, "R10", "R11");
    ASSERT_TRUE(viewport().setCursorPos(FCPoint(20, 30)));
    for (const int ending : {0x80001, 0xA0000}) {
        onScenario([&] {
            exec_->reg(10, 0);
            exec_->reg(11, 0);
        });
        std::vector<int> movingSeen;
        int calls = 0;
        exec_->onHitInput = [&](int, int) {
            movingSeen.push_back(exec_->getMovingLayer());
            switch (calls++) {
                case 0: return a << 8;  // a click on the layer
                case 1:
                    exec_->view()->moveLayer(a, 15, 25, nullptr);  // where the cursor took it
                    return ending;
                default: return 0x80000;  // the wheel's code 0 ends the wait
            }
        };
        onScenario([&] { exec_->hitwait(0, static_cast<pf::ULONG>(-1), false, 0, nullptr); });
        exec_->onHitInput = nullptr;
        // (The wheel may open the backlog, whose own wait reads one more.)
        ASSERT_GE(movingSeen.size(), 3u) << std::hex << ending;
        movingSeen.resize(3);
        EXPECT_EQ(movingSeen, (std::vector<int>{-1, a, -1})) << std::hex << ending;
        EXPECT_FALSE(dragged(a));
        onScenario([&] {
            EXPECT_EQ(exec_->reg(10), 15) << std::hex << ending;
            EXPECT_EQ(exec_->reg(11), 25) << std::hex << ending;
            exec_->view()->moveLayer(a, 10, 20, nullptr);
        });
    }
}

}  // namespace
