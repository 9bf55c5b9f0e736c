// The layer effect commands on the 800 x 600 main view, their scheduler
// ticked by hand on the fake clock: blink entries by variant, path codes
// and points, fades with their level steps and the instant rule, and the
// display window's quake and path, recorded as the window is moved.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "adv/state/LocalHolder.h"
#include "commands/tests/CommandsTestSupport.h"
#include "effects/TmAsyncBlink.h"
#include "effects/TmAsyncFade.h"
#include "effects/TmAsyncTransform.h"
#include "foundation/Diagnostic.h"
#include "host/FCUlvex.h"
#include "host/HostServices.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/windows/Window.h"
#include "system/CMD_DATA.h"
#include "system/LocalPosCorrector.h"
#include "system/tests/WindowProcHook.h"

namespace {

using Kind = UxAsyncSubsystem::TmKind;

// Script ids 87 to 223 name their own slots.
constexpr int kLayerA = 100;
constexpr int kLayerB = 101;
constexpr int kLayerC = 102;

// The moves of the display window, as its procedure is told of them.
struct WindowMoves {
    static inline std::vector<std::pair<int, int>> moves;

    static void see(pf::HWND, pf::UINT message, pf::LPARAM lParam) {
        if (message != pf::WM_WINDOWPOSCHANGED) return;
        const auto* pos = reinterpret_cast<const pf::WINDOWPOS*>(lParam);
        moves.emplace_back(pos->x, pos->y);
    }
};
using WindowMovesHook = exec_test::WindowProcHook<WindowMoves>;

class LayerEffectCommands : public commands_test::CommandsFixture {
protected:
    // A full-colour 64 x 48 layer shown at (x, y), level 16.
    void makeLayer(int slot, int x, int y) {
        FCLayerViewport& v = viewport();
        FCLock hold(v.getViewportLock());
        v.createLayer(slot, 64, 48, 0, 0, 64, 48, x, y, 64, 48, 0, 0, -2, 16, -1, 0x80);
    }
    std::pair<int, int> place(int slot) {
        FCRect rect;
        FCLock hold(viewport().getViewportLock());
        exec_->view()->getLayerRect(rect, slot);
        return {rect.getLeft(), rect.getTop()};
    }
    int level(int slot) {
        FCLock hold(viewport().getViewportLock());
        return TmAsyncFade::readLevel(exec_->view(), slot);
    }
    FCAsyncEffect* slot(Kind kind, int index) {
        return exec_->asyncSubsystem().tmSlot(UxAsyncSubsystem::tmSlotIndex(kind, index));
    }
    // The records loaded without running them; each then run through its
    // handler in the table.
    void load(const std::string& text) {
        assemble("records", text);
        onScenario([&] {
            ASSERT_TRUE(exec_->liteLoad("kbq\\records.kbq", 0));
            if (!exec_->isValidMethodTable()) exec_->createMethodTable();
        });
    }
    void runRecord(int k) {
        onScenario([&] {
            CMD_DATA& record = exec_->getRecords()[k];
            LocalHolder holder(*exec_, false);
            LocalPosCorrector corrector;
            (exec_.get()->*exec_->methodTable(record.commandId()))(record, holder, corrector, nullptr);
            holder.flushReg();
        });
    }
    // The work run on the engine manager's UI thread, the display window's.
    void onUiThread(HostServices::PopupMenuHook work) {
        const HostServices::PopupMenuHook previous = HostServices::installPopupMenu(work);
        onScenario([&] { EXPECT_EQ(manager_->requestPopupMenu(1, nullptr, 0, 0), 1); });
        HostServices::installPopupMenu(previous);
    }
    // The display window's moves recorded while the work runs.
    std::vector<std::pair<int, int>> windowMovesDuring(const std::function<void()>& work) {
        WindowMovesHook::window = viewport().getDisplayHwnd();
        WindowMoves::moves.clear();
        onUiThread(&WindowMovesHook::subclass);
        work();
        onUiThread(&WindowMovesHook::unsubclass);
        return WindowMoves::moves;
    }
    bool layerInUse(int slot) {
        FCLock hold(viewport().getViewportLock());
        return viewport().isLayerInUse(slot);
    }
    std::pair<FCRect, FCRect> rects(int slot) {
        FCRect source;
        FCRect screen;
        FCLock hold(viewport().getViewportLock());
        viewport().getLayer(slot)->getRects(&source, &screen);
        return {source, screen};
    }
    const TmAsyncTransform* transform(int index) {
        return static_cast<const TmAsyncTransform*>(slot(Kind::kTransform, index));
    }
    std::pair<int, int> windowPlace(pf::HWND window) {
        pf::RECT r{};
        pf::GetWindowRect(window, &r);
        return {static_cast<int>(r.left), static_cast<int>(r.top)};
    }
};

// ---- Blinks ----

// Variant 0 reads three entries of 7 fields (the delay 0), variant 1 three
// of 8 and variant 2 four of 8; an entry whose layer is negative is left
// out, and every layer negative starts nothing.
TEST_F(LayerEffectCommands, EnterBlinkEntriesByVariant) {
    const std::string a = std::to_string(kLayerA);
    const std::string b = std::to_string(kLayerB);
    const std::string c = std::to_string(kLayerC);
    struct Case {
        std::string record;
        int slot;
        std::vector<int> layers;
        unsigned delay;
    };
    const std::vector<Case> cases = {
        {"ENTERBLINK | \"0," + a + ",12,4,300,200,100,50,-1,1,1,1,1,1,1," + b + ",12,4,300,200,100,50\"", 0,
         {kLayerA, kLayerB}, 0},
        {"ENTERBLINK/1 | \"1," + a + ",12,4,300,200,100,50,70,-1,0,0,0,0,0,0,0," + c + ",12,4,300,200,100,50,70\"", 1,
         {kLayerA, kLayerC}, 70},
        {"ENTERBLINK/2 | \"0,-1,0,0,0,0,0,0,0,-1,0,0,0,0,0,0,0,-1,0,0,0,0,0,0,0," + c +
             ",12,4,300,200,100,50,70\"",
         0, {kLayerC}, 70},
    };
    std::string text;
    for (const Case& k : cases) text += k.record + "\n";
    text += "ENTERBLINK | \"1,-1,12,4,300,200,100,50,-1,1,1,1,1,1,1,-1,1,1,1,1,1,1\"\n";
    load(text);
    for (std::size_t k = 0; k < cases.size(); ++k) {
        runRecord(static_cast<int>(k));
        auto* blink = static_cast<TmAsyncBlink*>(slot(Kind::kBlink, cases[k].slot));
        ASSERT_NE(blink, nullptr) << k;
        EXPECT_TRUE(blink->isExec()) << k;
        std::vector<int> layers;
        for (const auto& r : blink->getRecords()) {
            layers.push_back(r.layer);
            EXPECT_EQ(r.high, 12u);
            EXPECT_EQ(r.low, 4u);
            EXPECT_EQ(r.rise, 100u);
            EXPECT_EQ(r.holdHigh, 200u);
            EXPECT_EQ(r.fall, 50u);
            EXPECT_EQ(r.holdLow, 150u);
            EXPECT_EQ(r.delay, cases[k].delay) << k;
        }
        EXPECT_EQ(layers, cases[k].layers) << k;
    }
    // Every layer negative: the slot's blink is new, empty and not started.
    runRecord(static_cast<int>(cases.size()));
    auto* idle = static_cast<TmAsyncBlink*>(slot(Kind::kBlink, 1));
    ASSERT_NE(idle, nullptr);
    EXPECT_TRUE(idle->getRecords().empty());
    EXPECT_FALSE(idle->isExec());
}

// LEAVEBLINK in variant 0 ends slot 0 by its first int; in variant 1 the
// slot is the first int.
TEST_F(LayerEffectCommands, LeaveBlinkSlotByVariant) {
    makeLayer(kLayerA, 0, 0);
    const std::string a = std::to_string(kLayerA);
    load("ENTERBLINK/1 | \"0," + a + ",12,4,300,200,100,50,0\"\nENTERBLINK/1 | \"1," + a +
         ",12,4,300,200,100,50,0\"\nLEAVEBLINK 1\nLEAVEBLINK/1 1 0\n");
    runRecord(0);
    runRecord(1);
    runRecord(2);
    EXPECT_EQ(slot(Kind::kBlink, 0), nullptr);
    EXPECT_NE(slot(Kind::kBlink, 1), nullptr);
    runRecord(3);
    EXPECT_EQ(slot(Kind::kBlink, 1), nullptr);
}

// ---- Moves ----

// A path for a layer at (40, 20): the base point keeps the layer's x for
// -12345, and the relative segment runs from it; other codes between are
// skipped and the path is closed after the last token.
TEST_F(LayerEffectCommands, PathFromTheBasePoint) {
    makeLayer(kLayerA, 40, 20);
    const std::string a = std::to_string(kLayerA);
    runScript("path", "ENTERMOVE/1 | \"2,-1," + a + ",2.-12345.10. 77 .3.100.5.5.0.255\"\n");
    tick();
    EXPECT_EQ(place(kLayerA), std::make_pair(40, 10));
    tickAfter(100);
    EXPECT_EQ(place(kLayerA), std::make_pair(45, 15));
    EXPECT_NE(slot(Kind::kMove, 2), nullptr);
}

// A sound step loads its effect unless effects are muted: a missing file
// is reported (the wave device's box) and the path goes on all the same.
TEST_F(LayerEffectCommands, PathSoundStepOfAMissingEffect) {
    for (const bool muted : {false, true}) {
        makeLayer(kLayerA, 40, 20);
        if (!muted) platform::testing::messageBoxScript().expect(pf::IDOK, {}, "9999.wav");
        onScenario([&] { exec_->muteEffect(muted, UxAdvSystem::kPlainEffectKind); });
        runScript("sound", "ENTERMOVE/1 | \"1,-1," + std::to_string(kLayerA) + ",2.-12345.-12345.7.1.9999.3.100.5.5.0\"\n");
        tick();
        tickAfter(100);
        EXPECT_EQ(place(kLayerA), std::make_pair(45, 25)) << muted;
        EXPECT_EQ(platform::testing::messageBoxScript().shown().size(), 1u) << muted;
    }
}

// The point form: the relative switch adds to where the layer stands, the
// absolute form keeps the layer's coordinate for -12345; expressions name
// the layer and the point.
TEST_F(LayerEffectCommands, PointsRelativeAndAbsolute) {
    makeLayer(kLayerA, 40, 20);
    makeLayer(kLayerB, 10, 10);
    onScenario([&] { exec_->reg(20, kLayerA); });
    runScript("points", "ENTERMOVE/1 | \"1,100,1,1,R20,5,-5,0\"\n"
                        "ENTERMOVE/1 | \"3,100,1,0," + std::to_string(kLayerB) + ",-12345,30+2,0\"\n");
    tick();
    tickAfter(100);
    EXPECT_EQ(place(kLayerA), std::make_pair(45, 15));
    EXPECT_EQ(place(kLayerB), std::make_pair(10, 32));
}

// Variant 0 does not take the window's path: the window stays, no move is
// started.
TEST_F(LayerEffectCommands, WindowPathOnlyFromVariant1) {
    const auto moves = windowMovesDuring([&] { runScript("nowindow", "ENTERMOVE | \"0,-1,-2,2.0.0.3.20.8.6.0.255\"\n"); });
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(slot(Kind::kMove, 0), nullptr);
}

// Variant 1 moves the display window along the path on the clock, ends at
// its last point and puts it back at (0, 0); the game's window stays.
TEST_F(LayerEffectCommands, WindowPathMovesTheDisplayWindow) {
    const pf::HWND game = pf::GetParent(viewport().getDisplayHwnd());
    ASSERT_NE(game, nullptr);
    const auto gameBefore = windowPlace(game);
    const auto moves = windowMovesDuring([&] { runScript("window", "ENTERMOVE/1 | \"0,-1,-2,2.0.0.3.20.8.6.0.255\"\n"); });
    ASSERT_GE(moves.size(), 2u);
    EXPECT_EQ(moves.back(), std::make_pair(0, 0));
    EXPECT_EQ(moves[moves.size() - 2], std::make_pair(8, 6));
    for (const auto& m : moves) {
        EXPECT_GE(m.first, 0);
        EXPECT_LE(m.first, 8);
    }
    EXPECT_EQ(windowPlace(game), gameBefore);
}

// ---- Fades ----

// An entry's level steps after its layer: the first token is passed over,
// then (level, time, curve) triples; an incomplete triple ends them.
TEST_F(LayerEffectCommands, FadeStepsAfterTheLayer) {
    makeLayer(kLayerA, 0, 0);
    runScript("steps", "ENTERFADE | \"3,1, " + std::to_string(kLayerA) + ". 9.8.100.0.4.200.0.2\"\n");
    tick();
    tickAfter(100);
    EXPECT_EQ(level(kLayerA), 8);
    tick();  // the second step starts on the next frame
    tickAfter(200);
    EXPECT_EQ(level(kLayerA), 4);
    tickAfter(500);
    EXPECT_EQ(level(kLayerA), 4);
}

// During a load replay the asynchronous fade keeps its times and the
// synchronous one runs at once; LEAVEFADE finishes only from variant 1.
TEST_F(LayerEffectCommands, FadeTimesInAReplayAndTheFinish) {
    makeLayer(kLayerA, 0, 0);
    makeLayer(kLayerB, 0, 0);
    const std::string a = std::to_string(kLayerA);
    const std::string b = std::to_string(kLayerB);
    load("ENTERFADE | \"3,1," + a + ",0,400,0\"\nENTERFADE | \"4,0," + b + ",0,400,0\"\n"
         "LEAVEFADE 3 0 1\nENTERFADE | \"5,1," + a + ",0,400,0\"\nLEAVEFADE/1 5 0 1\n");
    onScenario([&] { exec_->setLoadIndex(5); });
    runRecord(0);
    runRecord(1);
    onScenario([&] { exec_->clearLoadIndex(); });
    EXPECT_EQ(level(kLayerB), 0) << "at once";
    tick();
    tickAfter(100);
    const int midway = level(kLayerA);
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 16);
    // Variant 0 stops where it stands.
    runRecord(2);
    EXPECT_EQ(slot(Kind::kFade, 3), nullptr);
    EXPECT_EQ(level(kLayerA), midway);
    // Variant 1 with the finish draws the end.
    runRecord(3);
    tick();
    runRecord(4);
    EXPECT_EQ(level(kLayerA), 0);
}

// ---- Quakes ----

// The window quake of period 1: the display window goes (dx, dy) and
// (-dx, -dy) n times and back to (0, 0); nothing during a replay or a skip.
TEST_F(LayerEffectCommands, WindowQuakeAndWhenItDoesNothing) {
    const pf::HWND game = pf::GetParent(viewport().getDisplayHwnd());
    ASSERT_NE(game, nullptr) << "the display window stands inside the game's window";
    const auto gameBefore = windowPlace(game);
    assembleBlocks("quake", {"QUAKE 0 1 1 3 6 -4 0 -1 -1 -1 -1 -1 -1 -1 -1\n"});
    const std::vector<std::pair<int, int>> want = {{6, -4}, {-6, 4}, {6, -4}, {-6, 4}, {6, -4}, {-6, 4}, {0, 0}};
    EXPECT_EQ(windowMovesDuring([&] { runBlock("quake", 0); }), want);
    EXPECT_EQ(windowPlace(game), gameBefore);
    load("QUAKE 0 1 1 3 6 -4 0 -1 -1 -1 -1 -1 -1 -1 -1\n");
    const auto quiet = windowMovesDuring([&] {
        onScenario([&] { exec_->setLoadIndex(2); });
        runRecord(0);
        onScenario([&] {
            exec_->clearLoadIndex();
            exec_->setUISkip(true);
        });
        runRecord(0);
        onScenario([&] { exec_->setUISkip(false); });
    });
    EXPECT_TRUE(quiet.empty());
}

// A quit request ends the window quake and puts the window back.
TEST_F(LayerEffectCommands, QuitEndsTheWindowQuake) {
    bool quit = false;
    const auto moves = windowMovesDuring([&] {
        manager_->getQuitEvent().set();
        onScenario([&] {
            try {
                exec_->quakeWindow(400, 50, 6, 4);
            } catch (const ExitScenarioException&) {
                quit = true;
            }
        });
        manager_->getQuitEvent().reset();
    });
    EXPECT_TRUE(quit);
    ASSERT_FALSE(moves.empty());
    EXPECT_LE(moves.size(), 2u);
    EXPECT_EQ(moves.back(), std::make_pair(0, 0));
}

// Mode 0 passes the eight layers, unmapped ones as -1, and the end -2 to
// the layer quake on the move slot.
TEST_F(LayerEffectCommands, LayerQuakeOnItsMoveSlot) {
    makeLayer(kLayerA, 40, 20);
    load("QUAKE 5 0 100 1 4 0 0 " + std::to_string(kLayerA) + " -1 -1 -1 -1 -1 -1 -1\n");
    onScenario([&] { exec_->setUISkip(true); });
    runRecord(0);
    onScenario([&] { exec_->setUISkip(false); });
    EXPECT_EQ(place(kLayerA), std::make_pair(40, 20));
    EXPECT_EQ(slot(Kind::kMove, 5), nullptr) << "waited for and ended";
}

// ---- Stills ----

// STILL composes its mapped layers and releases them; ENTERSTILL hides
// them until LEAVESTILL, under a skip at once, brings them back.
TEST_F(LayerEffectCommands, StillsByTheirLayers) {
    makeLayer(kLayerA, 0, 0);
    makeLayer(kLayerB, 10, 10);
    const auto visible = [&](int layer) {
        FCLock hold(viewport().getViewportLock());
        return viewport().isLayerInUse(layer) && viewport().getLayer(layer)->isVisible();
    };
    load("STILL " + std::to_string(kLayerA) + " -1 -1 -1 -1 -1\nENTERSTILL -1 " + std::to_string(kLayerB) +
         " -1 -1 -1 -1\nLEAVESTILL 1 500 -1\n");
    runRecord(0);
    EXPECT_FALSE(layerInUse(kLayerA));
    runRecord(1);
    EXPECT_FALSE(visible(kLayerB));
    onScenario([&] {
        EXPECT_TRUE(exec_->isStillActive());
        exec_->setUISkip(true);
    });
    runRecord(2);
    onScenario([&] {
        exec_->setUISkip(false);
        EXPECT_FALSE(exec_->isStillActive());
    });
    EXPECT_TRUE(visible(kLayerB));
}

// ---- Transforms ----

// The list for a 64 x 48 layer at (40, 20): "from" rectangles as given or
// the current ones (bits 8 and 9), "to" sizes of -1 the surface's and of
// -12345 the current rectangle's.
TEST_F(LayerEffectCommands, TransformListRectangles) {
    makeLayer(kLayerA, 40, 20);
    const std::string rest = "0,0,10,10,5,5,-1,-12345,1,2,3,4,50,60,-1,20";
    const struct {
        const char* flags;
        FCRect sourceFrom, sourceTo, screenFrom, screenTo;
    } cases[] = {
        {"0x3", FCRect(0, 0, 10, 10), FCRect(5, 5, 69, 53), FCRect(1, 2, 4, 6), FCRect(50, 60, 114, 80)},
        {"0x303", FCRect(0, 0, 64, 48), FCRect(5, 5, 69, 53), FCRect(40, 20, 104, 68), FCRect(50, 60, 114, 80)},
        {"0x1", FCRect(0, 0, 10, 10), FCRect(5, 5, 69, 53), FCRect(), FCRect()},
    };
    std::string text;
    for (const auto& c : cases)
        text += "INITTRANSFORM | \"1," + std::to_string(kLayerA) + ",500,20,3," + c.flags + "," + rest + "\"\n";
    load(text);
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        runRecord(static_cast<int>(k));
        const TmAsyncTransform* t = transform(1);
        ASSERT_NE(t, nullptr) << k;
        ASSERT_EQ(t->getEntryCount(), 1) << k;
        const auto& e = t->getEntry(0);
        EXPECT_EQ(e.layer, kLayerA);
        EXPECT_EQ(e.duration, 500u);
        EXPECT_EQ(e.delay, 20u);
        EXPECT_EQ(e.curve, 3);
        EXPECT_TRUE(e.sourceFrom == cases[k].sourceFrom) << k;
        EXPECT_TRUE(e.sourceTo == cases[k].sourceTo) << k;
        EXPECT_TRUE(e.screenFrom == cases[k].screenFrom) << k;
        EXPECT_TRUE(e.screenTo == cases[k].screenTo) << k;
        EXPECT_FALSE(t->isExec());
    }
}

// A list for a layer not in use still ends the slot's transform; during a
// replay ENTERTRANSFORM takes no times and, with bit 15, goes on running.
TEST_F(LayerEffectCommands, TransformLayerNotInUseAndReplay) {
    makeLayer(kLayerA, 40, 20);
    const std::string a = std::to_string(kLayerA);
    load("INITTRANSFORM | \"2," + a + ",500,0,0,2,0,0,0,0,0,0,0,0,0,0,64,48,100,100,64,48\"\n"
         "PREPARETRANSFORM | \"2,110,500,0,0,2,0,0,0,0,0,0,0,0,0,0,64,48,100,100,64,48\"\n"
         "ENTERTRANSFORM | \"0," + a + ",500,40,7,0x8002,0,0,0,0,0,0,0,0,0,0,64,48,100,100,64,48\"\n");
    runRecord(0);
    ASSERT_NE(transform(2), nullptr);
    runRecord(1);
    EXPECT_EQ(transform(2), nullptr);
    onScenario([&] { exec_->setLoadIndex(4); });
    runRecord(2);
    onScenario([&] { exec_->clearLoadIndex(); });
    const TmAsyncTransform* t = transform(0);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isExec());
    EXPECT_EQ(t->getEntry(0).duration, 0u);
    EXPECT_EQ(t->getEntry(0).delay, 0u);
    EXPECT_EQ(t->getEntry(0).curve, 0);
}

// LEAVETRANSFORM without a time given stops where the layer stands, with
// time 0 jumps to the end; EXITTRANSFORM without wait stops.
TEST_F(LayerEffectCommands, LeaveTransformByTime) {
    makeLayer(kLayerA, 0, 0);
    const std::string enter =
        "ENTERTRANSFORM | \"1," + std::to_string(kLayerA) + ",1000,0,0,0x8002,0,0,0,0,0,0,0,0,0,0,64,48,100,200,64,48\"\n";
    load(enter + "LEAVETRANSFORM | \"1,0,0,0,0\"\n" + enter + "LEAVETRANSFORM | \"1,0,1,0,0\"\n" + enter +
         "EXITTRANSFORM 1 0\n");
    runRecord(0);
    tick();
    tickAfter(500);
    const FCRect midway = rects(kLayerA).second;
    EXPECT_EQ(midway.getLeft(), 50);
    runRecord(1);
    EXPECT_EQ(transform(1), nullptr);
    EXPECT_TRUE(rects(kLayerA).second == midway);
    runRecord(2);
    runRecord(3);
    EXPECT_TRUE(rects(kLayerA).second == FCRect(100, 200, 164, 248));
    runRecord(4);
    tick();
    runRecord(5);
    EXPECT_EQ(transform(1), nullptr);
}

// The extended command's transform: op 0 enters the list at once, op 1
// ends the named transform where it stands.
TEST_F(LayerEffectCommands, NestedTransformEntersAndEnds) {
    makeLayer(kLayerA, 0, 0);
    const auto nested = [&](const std::string& params) {
        onScenario([&] {
            LocalHolder holder(*exec_, false);
            const FCString text(params.c_str());
            exec_->vantrelNestedDrawing(text.toInt(), text, holder);
        });
    };
    nested("-22,0,2," + std::to_string(kLayerA) + ",1000,0,0,0x8002,0,0,0,0,0,0,0,0,0,0,64,48,100,200,64,48");
    const TmAsyncTransform* t = transform(2);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isExec());
    EXPECT_TRUE(t->getEntry(0).screenTo == FCRect(100, 200, 164, 248));
    tick();
    tickAfter(500);
    const FCRect midway = rects(kLayerA).second;
    nested("-22,1,2,0");
    EXPECT_EQ(transform(2), nullptr);
    EXPECT_TRUE(rects(kLayerA).second == midway);
}

}  // namespace
