// The hidden message window, the skip exit and the wait notice on the
// executor's test system (800 x 600, scheduler hand-ticked on a fake
// clock): the levels kept while hidden and given back, skip and auto
// stopped and restarted through a recording control panel, the keys that
// stop a skip as the test sets them in the key table, and the wait
// notice's nesting and place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinMessageParam.h"
#include "platform/kernel/Clock.h"
#include "platform/windows/Keyboard.h"
#include "system/tests/PelorinExecTestSupport.h"
#include "system/tests/QuietLocalCtrl.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// A shown panel whose skip and auto are on; it records the switches.
class RecordingPanel : public exec_test::QuietLocalCtrl {
public:
    // Static because the system makes its panel through the installed maker and the tests never
    // hold the object; it must therefore be emptied between tests.
    static std::vector<std::string> calls;
    void cnSkip(int mode, bool update) override { note("skip", mode, update); }
    void cnAuto(int mode, bool update) override { note("auto", mode, update); }
    bool isShown() const override { return true; }
    // Answers true whatever cnSkip was told, as does isAuto, so a hide always finds something to
    // stop and the record shows which calls were made.
    bool isSkip() const override { return true; }
    bool isAuto() const override { return true; }
    void clearBillboard() override { calls.push_back("billboards"); }

private:
    // The update flag becomes part of the text, so "skip 0 update" on hiding and "skip 1" on
    // showing are told apart.
    static void note(const char* what, int mode, bool update) {
        calls.push_back(std::string(what) + " " + std::to_string(mode) + (update ? " update" : ""));
    }
};
std::vector<std::string> RecordingPanel::calls;

struct RecordingPanelInstall {
    RecordingPanelInstall()
        : previous(SystemServices::installLocalCtrlMaker(
              []() -> std::unique_ptr<SystemServices::LocalCtrl> { return std::make_unique<RecordingPanel>(); })) {
        RecordingPanel::calls.clear();
        // The key table is shared by the whole process: a key left down by one test would end a
        // skip in the next, so it is cleared here and again at the end.
        pf::clearKeyStates();
    }
    ~RecordingPanelInstall() {
        SystemServices::installLocalCtrlMaker(previous);
        pf::clearKeyStates();
    }
    SystemServices::LocalCtrlMaker previous;
};

// The defaults describe a layer that is not in use; level -1 cannot be mistaken for a real one.
struct Seen {
    bool inUse = false;
    bool visible = false;
    int level = -1;
};

// The order of the bases matters: the panel maker is installed before the executor's fixture is
// built and taken out after that fixture is gone, so a system made in between gets the recording
// panel.
class HideWindow : private RecordingPanelInstall, public exec_test::ExecFixture {
protected:
    HideWindow() { startHandTicked(1000); }

    Seen seen(int index) {
        Seen state;
        // Held over all the reads, so the visibility and level belong to the same moment and the
        // layer cannot go away between the check and its use.
        FCLock hold(viewport().getViewportLock());
        if (!viewport().isLayerInUse(index)) return state;
        state.inUse = true;
        state.visible = viewport().getLayer(index)->isVisible();
        state.level = viewport().getLayer(index)->getLevel();
        return state;
    }
    // The window open (at once), and the further layers shown at their
    // levels.
    void openWindowWith(const std::vector<std::pair<int, int>>& layers) {
        onScenario([&] {
            exec_->prepareMessageArea(0)->setFrame(0, 16, 10, 400, 780, 190, 20, 30, 700, 120, 30, 5, 200, 24);
            // The inner call reads the local base from its register, the outer one writes 0 to the
            // register two places after it.
            exec_->sreg(exec_->sreg(UxAdvSystem::kRegLocalBase) + 2, 0);
            exec_->messageFrame(0, 0, false, false);
            exec_->enterMessage(0, 0, PelorinSystem::kMessageFadeSlot);
            for (const auto& [layer, level] : layers) {
                exec_->view()->createLayer(layer, 20, 20, 0, 0, 20, 20, 0, 0, 20, 20, 0, 0, -2, level, -1, 0);
                exec_->view()->showLayer(layer, FCLayerViewport::kNoTransition, -1);
            }
        });
    }
};

TEST_F(HideWindow, LevelsKeptAndGivenBackWithSkipAndAuto) {
    // The levels differ from each other and from 16, so a level given back to the wrong layer
    // would be seen.
    openWindowWith({{142, 10}, {143, 12}, {165, 7}});
    onScenario([&] { exec_->view()->setLayerAlpha(138, 11, FCLayerViewport::kNoTransition); });
    onScenario([&] { exec_->enterInvisibleWindow(PelorinSystem::kHideStopSkip, 0); });
    // The layers 139 and 141 come from opening the window. The order is not by number, as 143
    // precedes 142, so the list is compared entry by entry.
    const std::vector<std::pair<int, int>> kept = {{138, 11}, {139, 16}, {141, 16}, {143, 12}, {142, 10}, {165, 7}};
    onScenario([&] {
        std::vector<std::pair<int, int>> got;
        FCNListConstIterator<UxPairInt> walk(&exec_->getHiddenLayers());
        for (const UxPairInt* p = walk.next(); p != nullptr; p = walk.next())
            got.emplace_back(static_cast<int>(p->getFirst()), static_cast<int>(p->getSecond()));
        EXPECT_EQ(got, kept) << "window, its layers, then the panel's, in that order";
        // All four bits are expected because the panel reports itself shown with skip and auto on,
        // and the window was open.
        EXPECT_EQ(exec_->getHideState(), PelorinSystem::kHiddenWindow | PelorinSystem::kHiddenPanel |
                                             PelorinSystem::kHiddenSkip | PelorinSystem::kHiddenAuto);
    });
    for (const auto& [layer, level] : kept) {
        EXPECT_FALSE(seen(layer).visible) << layer;
        EXPECT_EQ(seen(layer).level, level) << "a hide without a fade keeps the level: " << layer;
    }
    EXPECT_EQ(RecordingPanel::calls, (std::vector<std::string>{"skip 0 update", "auto 0 update", "billboards"}));
    // Emptied so that the next comparison sees only what giving the window back does.
    RecordingPanel::calls.clear();

    onScenario([&] { exec_->leaveInvisibleWindow(500); });
    for (const auto& [layer, level] : kept) {
        EXPECT_TRUE(seen(layer).visible) << layer;
        EXPECT_EQ(seen(layer).level, level) << "faded back from 0 to its own level: " << layer;
    }
    EXPECT_EQ(RecordingPanel::calls, (std::vector<std::string>{"skip 1", "auto 1"}));
    onScenario([&] {
        EXPECT_TRUE(exec_->getHiddenLayers().isEmpty());
        EXPECT_EQ(exec_->getHideState(), 0u);
        EXPECT_EQ(exec_->getMessageShowCount(), 1) << "hiding leaves the open count alone";
    });
}

// Mode 1 hides, -1 shows again and 5 is ignored. Unlike the hide above, this one takes 300 to
// fade, so the levels are really changed on the way and must be restored.
TEST_F(HideWindow, AFadedHideGivesTheLevelsBackWhileHidden) {
    openWindowWith({{142, 9}});
    onScenario([&] { exec_->invisibleWindow(1, 300); });
    EXPECT_FALSE(seen(142).visible);
    EXPECT_EQ(seen(142).level, 9) << "faded to 0, then its level back while hidden";
    EXPECT_EQ(RecordingPanel::calls, std::vector<std::string>{"billboards"}) << "mode 1 leaves skip and auto alone";
    onScenario([&] { exec_->invisibleWindow(-1, 0); });
    EXPECT_TRUE(seen(142).visible);
    EXPECT_TRUE(seen(138).visible);
    onScenario([&] { exec_->invisibleWindow(5, 0); });
    EXPECT_TRUE(seen(138).visible) << "another mode does nothing";
}

// The skip exit reads the key table as the game window's input sets it.
class SkipExit : public HideWindow {
protected:
    bool ask(bool arm = false) {
        bool result = false;
        onScenario([&] { result = exec_->checkExitSkip(arm); });
        return result;
    }
    // Leaves the key up but marked as pressed since the last query, which is how a short press
    // between two queries looks; setting only the down state gives a held key.
    static void tap(int key) {
        pf::setKeyState(key, true);
        pf::setKeyState(key, false);
    }
    // Has to run before the first query, because checkExitSkip gathers the bound keys then and
    // does not look again.
    void bindSkip(int key) {
        onScenario([&] {
            PelorinShortcutParam param;
            param.create(key, 144, PelorinShortcutParam::kMaskHitwait);
            exec_->setDefineKeyAction(param);
        });
    }
};

TEST_F(SkipExit, WithoutABindingOnlyEscAndTheButtonsStop) {
    onScenario([&] { exec_->clearShortcut(); });
    tap('S');
    // Besides showing that S is not bound, this first query uses up the new object's latch;
    // otherwise the first tap in the loop would be thrown away as stale.
    EXPECT_FALSE(ask());
    for (int key : {pf::VK_ESCAPE, pf::VK_LBUTTON, pf::VK_RBUTTON}) {
        tap(key);
        EXPECT_TRUE(ask()) << "pressed since the last query: " << key;
        EXPECT_FALSE(ask()) << "and only once: " << key;
        // Released again at the end of the pass, so the next key is judged on its own.
        pf::setKeyState(key, true);
        EXPECT_TRUE(ask()) << "held: " << key;
        pf::setKeyState(key, false);
    }
}

TEST_F(SkipExit, BoundKeysStopUnlessCtrlIsHeld) {
    onScenario([&] { exec_->clearShortcut(); });
    bindSkip('S');
    EXPECT_FALSE(ask()) << "a new object's latch goes with its first query";
    pf::setKeyState('S', true);
    EXPECT_TRUE(ask());
    // S is still down here, so the false answer is due to Ctrl alone.
    pf::setKeyState(pf::VK_CONTROL, true);
    EXPECT_FALSE(ask()) << "Ctrl is the hold-to-skip key";
    pf::setKeyState(pf::VK_CONTROL, false);
    pf::setKeyState('S', false);
    EXPECT_FALSE(ask());
    bindSkip('T');
    tap('T');
    EXPECT_FALSE(ask()) << "the keys are collected once";
}

// A new object starts latched: a press from before its first query is
// stale.
TEST_F(SkipExit, ANewObjectIgnoresAPressFromBeforeItsFirstQuery) {
    tap(pf::VK_ESCAPE);
    EXPECT_FALSE(ask());
    EXPECT_FALSE(ask()) << "no press since: the latch clears";
    tap(pf::VK_ESCAPE);
    EXPECT_TRUE(ask());
}

TEST_F(SkipExit, ArmingConsumesAStalePressOnce) {
    tap(pf::VK_LBUTTON);
    EXPECT_FALSE(ask(true)) << "arming answers false";
    EXPECT_FALSE(ask()) << "the press from before is consumed";
    EXPECT_FALSE(ask()) << "nothing down now";
    // The difference from the tap above: a key still down after arming is ignored for one query
    // and then counts, while a tap is gone for good.
    pf::setKeyState(pf::VK_LBUTTON, true);
    EXPECT_FALSE(ask(true));
    EXPECT_FALSE(ask()) << "its press is stale after arming";
    EXPECT_TRUE(ask()) << "then the state now: held";
    pf::setKeyState(pf::VK_LBUTTON, false);
}

TEST_F(HideWindow, WaitNoticeNestsAndShowsAfterItsDelay) {
    // Makes a 64 x 40 white picture with ImageMagick's convert, PNG data under the .gyu name, so
    // the test needs that tool; the size is what the expected place is worked out from.
    const std::string command = "mkdir -p '" + drive_.hostPath("game/res/g/gn") + "' && convert -size 64x40 xc:'#ffffff' PNG24:'" +
                                drive_.hostPath("game/res/g/gn/wait.gyu") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const int layer = PelorinSystem::kLayerDelayNotify;
    onScenario([&] {
        // Entered twice on purpose: the second call adds only a level to the count, and the notice
        // has to outlast the first leave.
        exec_->enterDelayNotify(layer, 500);
        exec_->enterDelayNotify(layer, 500);
    });
    FCRect placed;
    onScenario([&] { exec_->view()->getLayerRect(placed, layer); });
    // Centred across: (800 - 64) / 2 is 368, so the notice spans 368 to 432. Its top is 346 in a
    // view 600 high and its bottom 386. The place is already set before any tick.
    EXPECT_EQ(placed, FCRect((800 - 64) / 2, 600 * 346 / 600, (800 - 64) / 2 + 64, 346 + 40));
    // 100 of the 500 have passed here; the six further ticks bring it to 700, well beyond the
    // delay.
    tickAfter(100);
    const Seen early = seen(layer);
    // The layer may already exist before its time, so it counts as shown only when it is visible
    // and its level is above 0.
    EXPECT_FALSE(early.visible && early.level > 0) << "not before its delay";
    for (int i = 0; i < 6; ++i) tickAfter(100);
    const Seen late = seen(layer);
    EXPECT_TRUE(late.visible && late.level > 0) << "shown after its delay";
    onScenario([&] { exec_->leaveDelayNotify(false); });
    EXPECT_EQ(seen(layer).visible, true) << "two enters need two leaves";
    onScenario([&] {
        EXPECT_EQ(exec_->getDelayNotifyCount(), 1);
        // Brings the count back to 2, so a forced leave that took off just one level would leave
        // 1.
        exec_->enterDelayNotify(layer, 500);
        exec_->leaveDelayNotify(true);
        EXPECT_EQ(exec_->getDelayNotifyCount(), 0) << "force ends every level";
    });
}

}  // namespace
