// A slider dragged through the layer viewport's input wait, with the
// engine manager of the run: its UI thread owns the viewport and calls the
// release, a thread of the test waits in the scenario thread's place, and
// the pointer is routed as the platform routes it. Every wait is bounded.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "foundation/Diagnostic.h"
#include "foundation/FCEvent.h"
#include "host/FCScenario.h"
#include "host/FCUlvex.h"
#include "host/FCWinCreateRequest.h"
#include "host/HostStartup.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestWindow.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "surface/FCVSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/ViewportServices.h"
#include "widgets/FCLSIHSlider3.h"

namespace {

using namespace std::chrono_literals;
using platform::testing::TestWindow;

// Serves this thread's messages until done holds, asleep between a message
// and the wake event, which the other threads set after each change; false
// when the limit passes first.
bool sliderWaitServe(const std::function<bool()>& done, FCEvent& wake, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    const pf::HANDLE handle = wake.getHandle();
    while (!done()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pf::MsgWaitForMultipleObjects(1, &handle, pf::FALSE, static_cast<pf::DWORD>(left.count()), pf::QS_ALLINPUT);
        platform::testing::pumpMessages();
    }
    return true;
}

// The viewport "view" (300 × 150 at (10, 10) of the host window) with the
// items-only layer 1 holding an FCLSIHSlider3 (220 × 20, ends 10 and 210,
// a 20-pixel knob with its hot spot at 10, value 50 of 0..100) as item 3
// at (20, 50): its knob covers (120, 50)-(140, 70) of the view.
struct SliderWaitRig {
    SliderWaitRig() {
        previousHost = ViewportServices::installLayerViewportHost(&HostStartup::viewportHost());
        pf::SetCursorPos(0, 0);
        wake.create(false, false);
        std::atomic<bool> made{false};
        std::thread scenarioThread([&] {
            FCWinCreateRequest request(manager.get());
            view = dynamic_cast<FCLayerViewport*>(request.send("view", FCVWin::kLayerViewport, nullptr, 1,
                                                               FCRect(10, 10, 310, 160), nullptr, 0, 0));
            made = true;
            wake.set();
        });
        EXPECT_TRUE(sliderWaitServe([&] { return made.load(); }, wake, 10s));
        scenarioThread.join();
        if (view == nullptr) return;
        view->setScenario(scenario.get());
        view->createLayer(1, 300, 150, 0, 0, 300, 150, 0, 0, 300, 150, 0, 0, -2, 16, -1,
                          FCLayerViewport::kLayerItemsOnly);
        view->getLayer(1)->setVisible(true);
        FCVSurface(20, 20, 100).saveBmp("T:\\knob.bmp");
        EXPECT_TRUE(slider.create(220, 20, 50, 0, 100, 10, 0, 210, 0, "T:\\knob.bmp", 1, 10, -2));
        FCLSIMoveCallbackParams params;
        params.owner = this;
        slider.FCLSIMoveCallback::set(
            [](int, int, int position, int, const FCLSIMoveCallbackParams& p) {
                static_cast<SliderWaitRig*>(p.owner)->moved.push_back(position);
                return 0;
            },
            params);
        view->setSelectItem(1, 3, &slider, 20, 50, 0);
    }
    ~SliderWaitRig() {
        if (view != nullptr) view->removeSelectItem(1, 3);
        if (view != nullptr) view->setScenario(nullptr);
        scenario.reset();
        manager.reset();
        ViewportServices::installLayerViewportHost(previousHost);
    }
    pf::POINT screen(int x, int y) const {
        pf::POINT point{x, y};
        pf::ClientToScreen(view->getHwnd(), &point);
        return point;
    }
    // The wait is running once the view accepts input and the manager has
    // armed it.
    bool waitRunning() {
        const auto running = [&] { return view->acceptingInput().load() && manager->isInputArmed(); };
        std::atomic<bool> stop{false};
        std::thread watcher([&] {
            while (!stop.load()) {
                if (FCUlvex::waitForArmedInput(100) && running()) {
                    wake.set();
                    return;
                }
            }
        });
        const bool ran = sliderWaitServe(running, wake, 5s);
        stop = true;
        watcher.join();
        return ran;
    }
    // One input wait with the pointer input that inject routes; its result,
    // or −99 when it did not end.
    int waitFor(const std::function<void()>& inject) {
        std::atomic<bool> ended{false};
        int result = -99;
        std::thread scenarioThread([&] {
            try {
                result = view->waitInputEngine(-1, 0, 0, 0, nullptr, nullptr, nullptr, 0);
            } catch (const ExitScenarioException&) {
            }
            ended = true;
            wake.set();
        });
        EXPECT_TRUE(waitRunning());
        inject();
        EXPECT_TRUE(sliderWaitServe([&] { return ended.load(); }, wake, 10s)) << "the wait did not end";
        if (!ended.load()) manager->requestQuit();
        scenarioThread.join();
        return result;
    }

    platform::testing::TempDrive drive{'T'};
    LayerViewportHost* previousHost = nullptr;
    TestWindow top{pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{100, 100, 900, 700}};
    TestWindow hostWindow{pf::WS_CHILD | pf::WS_VISIBLE, pf::RECT{0, 0, 640, 480}, top.handle()};
    std::unique_ptr<FCUlvex> manager = std::make_unique<FCUlvex>(hostWindow.handle());
    std::unique_ptr<FCScenario> scenario = std::make_unique<FCScenario>(manager.get());
    FCLayerViewport* view = nullptr;
    FCLSIHSlider3 slider;
    // The positions the move callback heard, on the waiting thread.
    std::vector<int> moved;
    FCEvent wake;
};

TEST(FCLSIHSliderWait, ADragEndsAWaitPerNewPositionAndItsReleaseWithKind6) {
    SliderWaitRig rig;
    ASSERT_NE(rig.view, nullptr);
    constexpr int kCode = 0x103;
    // A press on the knob starts the drag without ending the wait; the
    // first move to a new position ends it with kind 1.
    EXPECT_EQ(rig.waitFor([&] {
        pf::routeMouse(pf::WM_LBUTTONDOWN, rig.screen(130, 60));
        pf::routeMouse(pf::WM_MOUSEMOVE, rig.screen(139, 60));
    }),
              0x10000 | kCode);
    EXPECT_EQ(rig.slider.getValue(), 55);
    EXPECT_TRUE(rig.slider.isDragging());
    EXPECT_EQ(rig.view->getForcedItem(), kCode) << "the pointer captured for the slider";
    // A step that keeps the position goes on; the next one ends the wait.
    EXPECT_EQ(rig.waitFor([&] {
        pf::routeMouse(pf::WM_MOUSEMOVE, rig.screen(140, 60));
        pf::routeMouse(pf::WM_MOUSEMOVE, rig.screen(161, 60));
    }),
              0x10000 | kCode);
    EXPECT_EQ(rig.slider.getValue(), 67);
    EXPECT_EQ(rig.moved, (std::vector<int>{55, 67}));
    // The release, on the window's thread, ends the drag: kind 6.
    EXPECT_EQ(rig.waitFor([&] { pf::routeMouse(pf::WM_LBUTTONUP, rig.screen(161, 60)); }), 0x60000 | kCode);
    EXPECT_FALSE(rig.slider.isDragging());
    EXPECT_EQ(rig.view->getForcedItem(), -1);
    EXPECT_EQ(rig.slider.getValue(), 67);
}

}  // namespace
