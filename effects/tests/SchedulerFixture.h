// The effect scheduler over "view.main" of a running scenario object: the
// engine manager and the scenario of host/'s fixture, a 64 × 48 layer
// viewport made through the scenario, a system object whose skip state,
// flags and automatic play the test sets (through the system link the
// adventure system would install), and effects that record their frames.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "effects/EffectsServices.h"
#include "effects/FCAsyncEffect.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "host/HostStartup.h"
#include "host/scobjLayerViewport.h"
#include "host/tests/ScenarioFixture.h"
#include "platform/kernel/Kernel.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "viewport/FCLayerViewport.h"
#include "platform/testing/CommandOutput.h"

// The adventure system as far as the scheduler asks it; the test sets it.
class UxAdvSystem {
public:
    std::atomic<int> skipBlockMode{0};
    std::atomic<bool> blockFired{false};
    std::atomic<bool> skipping{false};
    std::atomic<std::uint32_t> systemFlags{0};
    std::atomic<bool> autoMessage{false};
    std::atomic<bool> loadPending{false};
};

namespace effects::test {

using platform::testing::commandOutput;

class TestSystemLink : public EffectsServices::SystemLink {
public:
    bool isValidSkipBlock(UxAdvSystem& s) override { return s.skipBlockMode.load() > 0; }
    bool isFirstSkipBlock(UxAdvSystem& s) override { return s.skipBlockMode.load() == 1; }
    bool isBlockSkip(UxAdvSystem& s) override { return s.blockFired.load(); }
    void setSkipBlock(UxAdvSystem& s, bool fire) override { s.blockFired = fire && s.skipBlockMode.load() > 0; }
    void setSkipBlockMode(UxAdvSystem& s, int mode) override { s.skipBlockMode = mode; }
    bool isDoSkip(UxAdvSystem& s) override { return s.skipping.load() || s.blockFired.load(); }
    bool checkSystemFlag(UxAdvSystem& s, int index) override { return ((s.systemFlags.load() >> index) & 1) != 0; }
    bool isAutoMessage(UxAdvSystem& s) override { return s.autoMessage.load(); }
    bool isValidLoadIndex(UxAdvSystem& s) override { return s.loadPending.load(); }
};

// An effect of a given kind whose setMaxLayer names one layer (-1: none);
// it notes its tag in a shared log at every frame and ends once the clock
// reaches endAt.
class ProbeEffect : public FCAsyncEffect {
public:
    struct Log {
        std::mutex lock;
        std::vector<int> tags;
        std::vector<int> take() {
            std::lock_guard<std::mutex> hold(lock);
            return std::move(tags);
        }
    };

    ProbeEffect(int kind, int maxLayer, Log* log = nullptr, int tag = 0, pf::DWORD endAt = pf::INFINITE)
        : kind_(kind), maxLayer_(maxLayer), log_(log), tag_(tag), endAt_(endAt) {}

    void setMaxLayer() override {
        setCmpValue(-1, true);
        setCmpValue(maxLayer_, false);
    }
    void exec(scobjLayerViewport* /*view*/, pf::DWORD now) override {
        lastNow = now;
        ++frames;
        if (log_ != nullptr) {
            std::lock_guard<std::mutex> hold(log_->lock);
            log_->tags.push_back(tag_);
        }
        if (now >= endAt_) end();
    }
    int who() const override { return kind_; }

    std::atomic<int> frames{0};
    std::atomic<pf::DWORD> lastNow{0};

private:
    int kind_;
    int maxLayer_;
    Log* log_;
    int tag_;
    pf::DWORD endAt_;
};

class SchedulerFixture : public host::test::ScenarioFixture {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    SchedulerFixture() {
        HostStartup::install();
        setCurrentScenario(scenario_.get());
        previousLink_ = EffectsServices::installSystemLink(&link_);
        onScenario([&] { scobjLayerViewport made("view.main", 0, 0, kWidth, kHeight, 0, nullptr); });
        scheduler_ = std::make_unique<UxAsyncSubsystem>();
        scheduler_->create("view.main", &system_);
        viewport_ = scheduler_->view()->getViewport();
    }

    ~SchedulerFixture() override {
        scheduler_.reset();
        EffectsServices::installSystemLink(previousLink_);
        setCurrentScenario(nullptr);
        pf::clearKeyStates();
    }

    // One frame's work by hand, under the viewport lock as the render
    // thread would.
    void tick() {
        FCLock hold(viewport_->getViewportLock());
        scheduler_->asyncProc(viewport_);
    }

    // start, with the render thread let go after one held work tick: the
    // procedure is in place and the restart flag set, and the ticks are the
    // test's own.
    void startWithoutRenderThread() {
        {
            FCLock hold(viewport_->getViewportLock());
            scheduler_->start(50);
            scheduler_->pause();
            viewport_->renderLoop().requestStop();
        }
        viewport_->renderLoop().join();
    }

    // A point of the viewport's window on the screen (the viewport is a
    // child of the host window, so the game's root window is the fixture's
    // top-level window), and one over another top-level window.
    pf::POINT insideGame() const {
        pf::RECT rect{};
        pf::GetWindowRect(viewport_->getHwnd(), &rect);
        return pf::POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    static pf::POINT outsideGame() { return pf::POINT{1100, 200}; }
    static void pointAt(pf::POINT point) { pf::routeMouse(pf::WM_MOUSEMOVE, point); }
    void bringGameToFront() { pf::SetForegroundWindow(pf::GetAncestor(viewport_->getHwnd(), pf::GA_ROOT)); }

    platform::testing::TestWindow other_{pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{1000, 100, 1200, 300}};
    UxAdvSystem system_;
    TestSystemLink link_;
    EffectsServices::SystemLink* previousLink_ = nullptr;
    std::unique_ptr<UxAsyncSubsystem> scheduler_;
    FCLayerViewport* viewport_ = nullptr;
};

}  // namespace effects::test
