// StartedSystemFixture: a system object of the test's own class, started
// over the fixture's host (800 x 600, 300 system registers) with the
// select-item containers installed and (unless asked not to) a fake
// clock, its effects paused and the main viewport's render loop stopped so
// that a test reads the layers while a screen runs on a scenario thread of
// its own.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/Clock.h"
#include "screens/SelectItemContainer.h"
#include "system/tests/KbqTestSupport.h"
#include "viewport/FCLayerViewport.h"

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

    FCLayerViewport& viewport() { return *owner_->view()->getViewport(); }
    bool layerInUse(int layer) {
        FCLock hold(viewport().getViewportLock());
        return viewport().isLayerInUse(layer);
    }
    // True once the screen waits for input; false when it ended first.
    bool waitRunning() {
        return host::test::serveUntil([&] {
                   return finished_.load() || (viewport().acceptingInput().load() && manager_->isInputArmed());
               }) &&
               !finished_.load();
    }

    std::unique_ptr<System> owner_;
    std::atomic<bool> finished_{false};
    SystemServices::SelectItemMaker previousItemMaker_;
    bool fakeClock_ = true;
};
