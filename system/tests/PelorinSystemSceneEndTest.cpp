// The scene fade-out's entries on the executor's test system: the
// message window and a counting control panel closed by flag 0x800 or by
// the settle flag 0x20, and the removal queue, which the record form
// always runs and which releases only in-use layers 0 to 223.
#include <gtest/gtest.h>

#include <vector>

#include "adv/UxSettleEffectsFlag.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinMessageParam.h"
#include "system/tests/PelorinExecTestSupport.h"
#include "system/tests/QuietLocalCtrl.h"
#include "viewport/FCLayerViewport.h"

namespace {

// A panel with a hide count: shown at 0 or below, each leave adds one.
class CountingPanel : public exec_test::QuietLocalCtrl {
public:
    // Static because the panel is built inside the installed maker and the tests hold no pointer
    // to it. The value outlives the panel, so it has to go back to 0 before a test counts again.
    static int hideCount;
    int leave(int, int, int) override { return ++hideCount; }
    int enter(int, int, int) override { return --hideCount; }
    bool isShown() const override { return hideCount <= 0; }
};
int CountingPanel::hideCount = 0;

// Puts the maker of counting panels in place and hands the earlier maker back on destruction, so
// later tests do not get this panel.
struct CountingPanelInstall {
    CountingPanelInstall()
        : previous(SystemServices::installLocalCtrlMaker(
              []() -> std::unique_ptr<SystemServices::LocalCtrl> { return std::make_unique<CountingPanel>(); })) {
        CountingPanel::hideCount = 0;
    }
    ~CountingPanelInstall() { SystemServices::installLocalCtrlMaker(previous); }
    SystemServices::LocalCtrlMaker previous;
};

UxSettleEffectsFlag settleWith(std::uint32_t flags) {
    UxSettleEffectsFlag settle;
    settle.setFlag(flags);
    return settle;
}

// The order of the bases matters: CountingPanelInstall is constructed before ExecFixture and
// destroyed after it, so the counting maker is in place for the fixture's whole life.
class SceneEnd : private CountingPanelInstall, public exec_test::ExecFixture {
protected:
    SceneEnd() { startHandTicked(1000); }

    void openWindow() {
        onScenario([&] {
            exec_->prepareMessageArea(0)->setFrame(0, 16, 10, 400, 780, 190, 20, 30, 700, 120, 30, 5, 200, 24);
            // The value of kRegLocalBase is the number of the first local system register, so this
            // clears local register 2 wherever the bank begins.
            exec_->sreg(exec_->sreg(UxAdvSystem::kRegLocalBase) + 2, 0);
            exec_->messageFrame(0, 0, false, false);
            exec_->enterMessage(0, 0, PelorinSystem::kMessageFadeSlot);
        });
    }
    void makeLayer(int layer) {
        onScenario([&] {
            exec_->view()->createLayer(layer, 20, 20, 0, 0, 20, 20, 0, 0, 20, 20, 0, 0, -2, 16, -1, 0);
        });
    }
    bool inUse(int layer) {
        // The lock is held until the return value has been computed, as this read does not go
        // through onScenario() like the other helpers.
        FCLock hold(viewport().getViewportLock());
        return viewport().isLayerInUse(layer);
    }
    int windowCount() {
        // Starts at -1, which no test expects, so a step that did not run cannot pass for a closed
        // window.
        int count = -1;
        onScenario([&] { count = exec_->getMessageShowCount(); });
        return count;
    }
};

TEST_F(SceneEnd, FlagWordClosesWindowAndPanelOnlyWith0x800) {
    openWindow();
    ASSERT_EQ(windowCount(), 1);
    // The ULONG value picks the overload that takes the flag word; the other one takes a settle
    // record.
    onScenario([&] { exec_->sceneFadeOutEntry(pf::ULONG{0x400}); });
    EXPECT_EQ(windowCount(), 1) << "without 0x800 nothing closes";
    EXPECT_EQ(CountingPanel::hideCount, 0);
    onScenario([&] { exec_->sceneFadeOutEntry(pf::ULONG{0x800}); });
    EXPECT_EQ(windowCount(), 0);
    EXPECT_EQ(CountingPanel::hideCount, 1);
    // After the first 0x800 hideCount is 1 and isShown() is false, so a second leave would show
    // here as a count of 2.
    onScenario([&] { exec_->sceneFadeOutEntry(pf::ULONG{0x800}); });
    EXPECT_EQ(windowCount(), 0);
    EXPECT_EQ(CountingPanel::hideCount, 1) << "a hidden panel is not sent away twice";
}

TEST_F(SceneEnd, SettleFlagClosesWindowsAndTheQueueAlwaysRuns) {
    for (const bool settled : {false, true}) {
        SCOPED_TRACE(settled ? "with 0x20" : "without 0x20");
        // Both passes start from a shown panel, whatever the pass before did to the static count.
        CountingPanel::hideCount = 0;
        openWindow();
        for (int layer : {30, 31, 223}) makeLayer(layer);
        onScenario([&] {
            // 32 is unused, 224 and -1 are no layers of the viewport.
            for (int layer : {30, 32, 224, -1, 223}) exec_->queueRemoveLayer(layer);
            exec_->sceneFadeOutEntry(settleWith(settled ? PelorinSystem::kSceneEndSettleFlag : 0));
            EXPECT_TRUE(exec_->getRemovalQueue().empty());
        });
        EXPECT_FALSE(inUse(30));
        EXPECT_FALSE(inUse(223));
        EXPECT_TRUE(inUse(31)) << "a layer not queued stays";
        EXPECT_EQ(windowCount(), settled ? 0 : 1);
        EXPECT_EQ(CountingPanel::hideCount, settled ? 1 : 0);
        // Layer 31 was not queued, and without 0x20 the window is still open. Both go here, so the
        // second pass starts with neither.
        onScenario([&] {
            exec_->view()->releaseLayer(31, false);
            if (exec_->getMessageShowCount() > 0) exec_->leaveMessage(true, 0);
        });
    }
}

TEST_F(SceneEnd, SettleFlagShowsAHiddenWindowAgain) {
    openWindow();
    onScenario([&] {
        exec_->enterInvisibleWindow(0, 0);
        // A failed ASSERT leaves only this lambda, so the window count after it is still checked.
        ASSERT_FALSE(exec_->getHiddenLayers().isEmpty());
        exec_->sceneFadeOutEntry(settleWith(PelorinSystem::kSceneEndSettleFlag));
        EXPECT_TRUE(exec_->getHiddenLayers().isEmpty());
        EXPECT_EQ(exec_->getHideState(), 0u);
    });
    EXPECT_EQ(windowCount(), 0);
}

}  // namespace
