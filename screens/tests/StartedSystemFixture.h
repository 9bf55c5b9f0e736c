// StartedSystemFixture: a system object of the test's own class, started
// over the fixture's host (800 x 600, 300 system registers) with the
// select-item containers installed and (unless asked not to) a fake
// clock, its effects paused and the main viewport's render loop stopped so
// that a test reads the layers while a screen runs on a scenario thread of
// its own.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/FCLock.h"
#include "foundation/FCString.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/Clock.h"
#include "platform/testing/FakeClockSteps.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "screens/SelectItemContainer.h"
#include "system/tests/KbqTestSupport.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/tests/LayerInputCounts.h"

template <class System>
class StartedSystemFixture : public kbq_test::PelorinLoadFixture {
protected:
    // Without the fake clock for a test that needs real time to pass (a
    // sound played into the capture).
    explicit StartedSystemFixture(bool fakeClock = true)
        : previousItemMaker_(SystemServices::installSelectItemMaker(&SelectItemContainer::make)),
          fakeClock_(fakeClock) {
        if (fakeClock_) pf::installFakeClock(1000);
    }
    ~StartedSystemFixture() override {
        onScenario([&] { owner_.reset(); });
        if (fakeClock_) pf::removeFakeClock();
        SystemServices::installSelectItemMaker(previousItemMaker_);
    }

    // Every layer's input-disable count (-1 for a free one).
    std::vector<int> inputCounts() { return viewport::test::layerInputCounts(viewport()); }
    // A small layer of a screen further out that has taken the input from
    // it, as a screen opened inside another one finds it.
    void outerLayerWithoutInput(int layer) {
        onScenario([&] {
            viewport().createLayer(layer, 16, 16, 0, 0, 16, 16, 0, 0, 16, 16, 0, 0, -2, 16, -1, 0);
            viewport().getLayer(layer)->disableInput();
        });
    }
    // At a look: the screen waits for input, its wait armed at least rounds
    // times since the count was seen.
    bool waiting(unsigned seen = 0, unsigned rounds = 0) {
        return !finished_.load() && manager_->getInputArmings() - seen >= rounds && manager_->isInputArmed() &&
               viewport().acceptingInput().load();
    }
    // The system object made and started in the game folder with the run
    // parameters; prepare (when given) runs on the scenario thread after.
    void start(const std::string& runParam, const std::function<void()>& prepare) {
        scenario_->init(kClassName, kRegisters, 256, 300, 0, "U:\\");
        pf::SetCurrentDirectoryA(kGameFolder);
        onScenario([&] {
            owner_ = std::make_unique<System>(*scenario_, 800, 600, 0);
            UxAdvSystem::setCurrent(owner_.get());
            kbq_test::setRunParam(*owner_, runParam);
            owner_->initScenario(0, 0, 0);
            if (prepare) prepare();
        });
        FCLayerViewport& v = viewport();
        {
            FCLock hold(v.getViewportLock());
            owner_->asyncSubsystem().start(50);
            owner_->asyncSubsystem().pause();
            v.renderLoop().requestStop();
        }
        v.renderLoop().join();
    }

    // The host window made as large as the view (and the top window round
    // it), before the start: the host fixture's 640 x 480 host leaves the
    // view's right and bottom parts where no pointer input reaches them.
    void hostTheWholeView() {
        pf::RECT outer{100, 100, 900, 700};
        pf::AdjustWindowRectEx(&outer, pf::WS_OVERLAPPEDWINDOW, pf::FALSE, 0);
        pf::MoveWindow(top_.handle(), outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top,
                       pf::TRUE);
        pf::MoveWindow(host_.handle(), 0, 0, 800, 600, pf::TRUE);
    }

    FCLayerViewport& viewport() { return *owner_->view()->getViewport(); }
    // The layout written as the game's save layout and its thumbnail
    // settings taken as the run's start takes them; the user folder as the
    // host sees it on the test's drive ("" its root, or when it does not
    // lie there, which fails the test).
    std::string useSaveLayout(const std::string& layout) {
        drive_.writeFile("game/res/c/save.layout.zpw", layout);
        std::string folder;
        onScenario([&] {
            owner_->setThumbnailWork("res\\c\\save.layout.zpw");
            FCString user;
            owner_->getFolder(UxAdvSystem::kFolderUserData, user, 0, 0);
            folder = user.getText();
        });
        EXPECT_EQ(folder.rfind("U:\\", 0), 0u) << "the user folder lies on the test's drive: " << folder;
        std::string host = folder.size() > 3 ? folder.substr(3) : "";
        for (char& c : host)
            if (c == '\\') c = '/';
        return host;
    }
    bool layerInUse(int layer) {
        FCLock hold(viewport().getViewportLock());
        return viewport().isLayerInUse(layer);
    }
    // True once the screen waits for input; false when it ended first.
    bool waitRunning() { return host::test::serveUntil([&] { return inputOrEnd(); }) && !finished_.load(); }
    // The same with the test's clock stepped meanwhile.
    bool waitRunning(platform::testing::FakeClockSteps& clock) {
        return clock.advanceUntil([&] { return inputOrEnd(); }) && !finished_.load();
    }
    bool inputOrEnd() {
        return finished_.load() || (viewport().acceptingInput().load() && manager_->isInputArmed());
    }
    // For systems that count their input waits (`waits`): back in the wait
    // after the last input sent (sendInput), which must not end the screen.
    bool stillWaiting() {
        return host::test::serveUntil([&] { return finished_.load() || owner_->waits.load() > sent_; }) &&
               waitRunning();
    }
    void sendInput() { sent_ = owner_->waits.load(); }
    // For any screen: how often the input has been armed; back in the wait
    // after an input sent when it had been armed `armings` times, the input
    // not having ended the screen (the wait goes round twice).
    unsigned armings() const { return manager_->getInputArmings(); }
    bool stillWaiting(unsigned armings) {
        return host::test::serveUntil(
                   [&] { return finished_.load() || manager_->getInputArmings() >= armings + 2; }) &&
               waitRunning();
    }
    // A click at a point of the view, with the right button when asked and
    // the pointer moved there first when asked.
    void routeClick(int x, int y, bool right = false, bool move = false) {
        const pf::POINT point = screenPoint(x, y);
        if (move) pf::routeMouse(pf::WM_MOUSEMOVE, point);
        pf::routeMouse(right ? pf::WM_RBUTTONDOWN : pf::WM_LBUTTONDOWN, point);
        pf::routeMouse(right ? pf::WM_RBUTTONUP : pf::WM_LBUTTONUP, point);
    }
    // Ends the screen with a key. A key that comes while the loop goes round
    // between two waits (a refresh, the end of a click's handling) is
    // flushed with that wait's old input, as a player's would be: the key
    // goes again each time the wait is armed anew and the screen goes on.
    void endWithKey(int code) {
        for (int tries = 0; tries < kEndKeyTries && !finished_.load(); ++tries) {
            const unsigned seen = manager_->getInputArmings();
            pf::PostMessageA(viewport().getHwnd(), pf::WM_KEYDOWN, static_cast<pf::WPARAM>(code), 0);
            host::test::serveUntil([&] {
                return finished_.load() || (manager_->getInputArmings() != seen && manager_->isInputArmed() &&
                                            viewport().acceptingInput().load());
            });
        }
    }
    // The pointer moved to a point of the view.
    void routeMove(int x, int y) { pf::routeMouse(pf::WM_MOUSEMOVE, screenPoint(x, y)); }
    pf::POINT screenPoint(int x, int y) {
        pf::POINT point{x, y};
        pf::ClientToScreen(viewport().getHwnd(), &point);
        return point;
    }
    void escapeKey() {
        sendInput();
        pf::PostMessageA(viewport().getHwnd(), pf::WM_KEYDOWN, 27, 0);
    }

    // How often endWithKey posts its key before the screen is left to time out.
    static constexpr int kEndKeyTries = 5;

    std::unique_ptr<System> owner_;
    std::atomic<bool> finished_{false};
    // The waits entered when the last input was sent.
    int sent_ = 0;
    SystemServices::SelectItemMaker previousItemMaker_;
    bool fakeClock_ = true;
};
