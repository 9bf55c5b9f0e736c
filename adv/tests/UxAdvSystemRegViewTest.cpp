// The register view: 2048 registers, the view opened at 1900 and stepped by
// presses on its buttons (items of the test's own that take presses), ended
// by a right click; the page drawn into the fade layer, the buttons and the
// layer gone afterwards.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "adv/host/RegViewPage.h"
#include "adv/tests/TestAdvSystem.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

using adv::test::AdvSystemFixture;

constexpr int kRegViewTestLayer = 203;

struct RegViewTestButton : FCLayerSelectItem {
    RegViewTestButton(int width, int height) : FCLayerSelectItem(width, height) {}
    int onClick(FCLayerSurface*, int, int) override { return 1; }
};

std::vector<FCLayerSelectItem*> regViewTestButtons;

std::unique_ptr<FCLayerSelectItem> makeRegViewTestButton(const AdvServices::TextItemLook& look) {
    auto item = std::make_unique<RegViewTestButton>(look.width, look.height);
    regViewTestButtons.push_back(item.get());
    return item;
}

class AdvSystemRegView : public AdvSystemFixture {
protected:
    AdvSystemRegView() {
        platform::clearKeyStates();
        regViewTestButtons.clear();
        previous_ = AdvServices::installTextItemMaker(makeRegViewTestButton);
        // The buttons stand right of 640: the host window takes the view's
        // size, so that presses there reach the view.
        pf::MoveWindow(host_.handle(), 0, 0, 800, 600, true);
        makeSystem(800, 600, true);
        onScenario([&] {
            scenario_->getReg().create(2048);
            for (int i = 0; i < 2048; ++i) scenario_->setReg(i, i * 3 - 5000);
            system_->layerManager().setField(UxAdvSystem::LayerManager::kFadeLayerField, kRegViewTestLayer);
        });
    }
    ~AdvSystemRegView() override {
        AdvServices::installTextItemMaker(previous_);
        platform::clearKeyStates();
    }

    FCLayerViewport& viewport() { return *system_->view()->getViewport(); }
    bool armed() { return viewport().acceptingInput().load() && manager_->isInputArmed(); }
    pf::POINT screen(int x, int y) {
        pf::POINT point{x, y};
        pf::ClientToScreen(viewport().getHwnd(), &point);
        return point;
    }
    // The wait has armed twice since `seen`, once the input sent was taken
    // (the first arming may belong to the round under way).
    bool wentRoundSince(unsigned seen) const { return manager_->getInputArmings() - seen >= 2; }
    // Presses the button until the start becomes the expected one: the wait
    // takes only what comes while it is armed, and the pointer's arrival
    // over the button ends a wait of its own first.
    bool pressUntil(int item, int expected) {
        const int x = item == RegViewPage::kItemBackPage || item == RegViewPage::kItemBackLines ? 624 : 648;
        const int y = item == RegViewPage::kItemBackPage || item == RegViewPage::kItemNextPage ? 24 : 48;
        const pf::POINT point = screen(x + 16, y + 7);
        pf::routeMouse(pf::WM_MOUSEMOVE, point);
        for (int attempt = 0; attempt < 20; ++attempt) {
            if (!host::test::serveUntil([&] { return armed(); })) return false;
            // A press taken late, after the wait had gone round for the
            // pointer's records, has stepped already: another would step
            // again.
            if (system_->getRegViewStart() == expected) return true;
            const unsigned seen = manager_->getInputArmings();
            pf::routeMouse(pf::WM_LBUTTONDOWN, point);
            pf::routeMouse(pf::WM_LBUTTONUP, point);
            host::test::serveUntil(
                [&] { return system_->getRegViewStart() == expected || wentRoundSince(seen); });
            if (system_->getRegViewStart() == expected) return true;
        }
        return false;
    }

    AdvServices::TextItemMaker previous_ = nullptr;
};

TEST_F(AdvSystemRegView, ButtonsStepThePageUntilARightClick) {
    std::atomic<bool> done{false};
    std::thread scenarioThread([&] {
        try {
            system_->debugRegView(1900, -1);
        } catch (const ExitScenarioException&) {
        }
        done = true;
    });
    ASSERT_TRUE(host::test::serveUntil([&] { return armed() || done.load(); }));
    EXPECT_EQ(system_->getRegViewStart(), 1900);
    ASSERT_EQ(regViewTestButtons.size(), 4U);
    {
        FCLock hold(viewport().getViewportLock());
        ASSERT_TRUE(viewport().isLayerInUse(kRegViewTestLayer));
        FCLayerSurface* layer = viewport().getLayer(kRegViewTestLayer);
        EXPECT_EQ(layer->getSurface().width(), 800);
        // The first line's text is drawn; the margin above it is not.
        bool inked = false;
        for (int x = 4; x < 150 && !inked; ++x)
            for (int y = 4; y < 18 && !inked; ++y) inked = layer->getSurface().getPixel(x, y) != 0;
        EXPECT_TRUE(inked);
        EXPECT_EQ(layer->getSurface().getPixel(2, 1), 0u);
        for (FCLayerSelectItem* button : regViewTestButtons) EXPECT_EQ(button->getLayer(), layer);
    }
    // ">>" from 1900 of 2048 registers cuts back to 2000 (the steps' own
    // cases are RegViewPage's).
    EXPECT_TRUE(pressUntil(RegViewPage::kItemNextPage, 2000));
    EXPECT_TRUE(pressUntil(RegViewPage::kItemBackLines, 1900));
    EXPECT_TRUE(pressUntil(RegViewPage::kItemBackPage, 900));
    const pf::POINT away = screen(300, 300);
    for (int attempt = 0; attempt < 20 && !done.load(); ++attempt) {
        host::test::serveUntil([&] { return armed() || done.load(); });
        const unsigned seen = manager_->getInputArmings();
        pf::routeMouse(pf::WM_RBUTTONDOWN, away);
        pf::routeMouse(pf::WM_RBUTTONUP, away);
        host::test::serveUntil([&] { return done.load() || wentRoundSince(seen); });
    }
    EXPECT_TRUE(done.load()) << "no right click ended the view";
    if (!done.load()) manager_->requestQuit();
    EXPECT_TRUE(host::test::serveUntil([&] { return done.load(); }));
    scenarioThread.join();
    EXPECT_EQ(system_->getRegViewStart(), 900) << "kept for the next view";
    FCLock hold(viewport().getViewportLock());
    EXPECT_FALSE(viewport().isLayerInUse(kRegViewTestLayer));
}

}  // namespace
