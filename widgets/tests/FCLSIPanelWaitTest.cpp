// A strip panel in the layer viewport's input wait, with the engine
// manager of the run: its UI thread owns the viewport, a thread of the test
// waits in the scenario thread's place, and the pointer is routed as the
// platform routes it. Every case waits a bounded time.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "audio/FCWaveChannel.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCEvent.h"
#include "host/FCScenario.h"
#include "host/FCUlvex.h"
#include "host/FCWinCreateRequest.h"
#include "host/HostStartup.h"
#include "host/tests/ScenarioFixture.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/sound/SoundBackend.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestWindow.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "viewport/FCLSINotify.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/ViewportServices.h"
#include "widgets/FCLSIPanel2.h"

namespace {

using namespace std::chrono_literals;
using platform::testing::TestWindow;

// Serves this thread's messages until done holds, asleep between a message
// (sent ones are served inside the wait) and the wake event, which the
// other threads set after each change done looks at; false when the limit
// passes first.
bool panelWaitServe(const std::function<bool()>& done, FCEvent& wake, std::chrono::milliseconds limit) {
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

struct PanelWaitRecorder : FCLSINotify {
    void notify(FCLayerSelectItem*, int code, int) override { heard += std::to_string(code) + " "; }
    std::string heard;
};

// The viewport "view" (200 × 150 at (10, 10) of the host window) with the
// items-only layer 1 holding the panel (20 × 20) as item 3 at (100, 50),
// its click sound the file on channel 3 at volume 200.
struct PanelWaitRig {
    explicit PanelWaitRig(std::uint32_t control, int attachFlags) {
        pf::setSoundBackend(pf::SoundBackend::Capture);
        drive.writeFile("se/Click.wav", host::test::waveFile(44100, 2000));
        previousHost = ViewportServices::installLayerViewportHost(&HostStartup::viewportHost());
        pf::SetCursorPos(0, 0);
        wake.create(false, false);
        std::atomic<bool> made{false};
        std::thread scenarioThread([&] {
            FCWinCreateRequest request(manager.get());
            view = dynamic_cast<FCLayerViewport*>(request.send("view", FCVWin::kLayerViewport, nullptr, 1,
                                                               FCRect(10, 10, 210, 160), nullptr, 0, 0));
            made = true;
            wake.set();
        });
        EXPECT_TRUE(panelWaitServe([&] { return made.load(); }, wake, 10s));
        scenarioThread.join();
        if (view == nullptr) return;
        view->setScenario(scenario.get());
        view->createLayer(1, 200, 150, 0, 0, 200, 150, 0, 0, 200, 150, 0, 0, -2, 16, -1,
                          FCLayerViewport::kLayerItemsOnly);
        view->getLayer(1)->setVisible(true);
        panel.createImage(20, 20);
        panel.setControl(control);
        panel.setSound(FCLSIPanel2::kClickSound, 3 | 200 << 16, "T:\\se\\Click.wav", scenario.get());
        panel.setNotify(&recorder);
        view->setSelectItem(1, 3, &panel, 100, 50, attachFlags);
    }
    ~PanelWaitRig() {
        if (view != nullptr) view->removeSelectItem(1, 3);
        scenario->stopSound(-1);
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
    // armed it; the arming is watched on a thread of its own, which wakes
    // the serving thread.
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
        const bool ran = panelWaitServe(running, wake, 5s);
        stop = true;
        watcher.join();
        return ran;
    }
    FCWaveChannel& channel(int number) { return *scenario->getWaveDevice().getChannel(number); }

    platform::testing::TempDrive drive{'T'};
    LayerViewportHost* previousHost = nullptr;
    TestWindow top{pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{100, 100, 900, 700}};
    TestWindow hostWindow{pf::WS_CHILD | pf::WS_VISIBLE, pf::RECT{0, 0, 640, 480}, top.handle()};
    std::unique_ptr<FCUlvex> manager = std::make_unique<FCUlvex>(hostWindow.handle());
    std::unique_ptr<FCScenario> scenario = std::make_unique<FCScenario>(manager.get());
    FCLayerViewport* view = nullptr;
    FCLSIPanel2 panel;
    PanelWaitRecorder recorder;
    FCEvent extra;
    // Set after each change the serving thread waits for.
    FCEvent wake;
    std::atomic<bool> waitEnded{false};
};

TEST(FCLSIPanelWait, PanelsInTheInputWait) {
    const struct {
        const char* what;
        std::uint32_t control;
        int attachFlags;
        std::function<void(PanelWaitRig&)> inject;
        int expected;
        std::function<void(PanelWaitRig&)> after;
    } cases[] = {
        {"a click chooses the panel and plays its sound", 0, 0,
         [](PanelWaitRig& r) { pf::routeMouse(pf::WM_LBUTTONDOWN, r.screen(105, 55)); }, 0x103,
         [](PanelWaitRig& r) {
             EXPECT_TRUE(r.channel(3).isPlaying());
             EXPECT_EQ(r.view->getPointerPoint().x, 105) << "the pointer position the wait took";
             FCIdString loaded;
             ASSERT_TRUE(r.scenario->getSoundFile(3, loaded));
             EXPECT_STREQ(loaded.getText(), "click.wav");
             EXPECT_EQ(loaded.getId(), 200);
             EXPECT_NE(r.recorder.heard.find("6 "), std::string::npos);
         }},
        {"an inert click: the wait goes on, silent", FCLSIControl::kInertClick, 0,
         [](PanelWaitRig& r) {
             // A right press queued behind the click ends the wait when the
             // click did not.
             pf::routeMouse(pf::WM_LBUTTONDOWN, r.screen(105, 55));
             pf::routeMouse(pf::WM_RBUTTONDOWN, r.screen(105, 55));
         },
         -1,
         [](PanelWaitRig& r) {
             EXPECT_NE(r.recorder.heard.find("6 "), std::string::npos) << "clicked all the same";
             EXPECT_FALSE(r.channel(3).isPlaying());
         }},
        {"a focus that ends the wait", FCLSIControl::kReportFocus, 0,
         [](PanelWaitRig& r) { pf::routeMouse(pf::WM_MOUSEMOVE, r.screen(105, 55)); }, 0x10103,
         [](PanelWaitRig& r) { EXPECT_TRUE(r.panel.isFocused()); }},
        {"a disabled panel under a drawn map", 0, FCLayerSelectItem::kAttachDisabled,
         [](PanelWaitRig& r) {
             FCRect drawn(100, 50, 120, 70);
             r.view->getLayer(1)->getHitMap()->fill(3, &drawn);
             pf::routeMouse(pf::WM_LBUTTONDOWN, r.screen(105, 55));
             pf::routeMouse(pf::WM_RBUTTONDOWN, r.screen(105, 55));
         },
         -1,
         [](PanelWaitRig& r) {
             EXPECT_EQ(r.recorder.heard.find("6 "), std::string::npos) << r.recorder.heard;
             EXPECT_FALSE(r.channel(3).isPlaying());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PanelWaitRig rig(c.control, c.attachFlags);
        ASSERT_NE(rig.view, nullptr);
        rig.extra.create(true, false);
        int result = 0;
        bool threw = false;
        std::thread scenarioThread([&] {
            try {
                result = rig.view->waitInputEngine(-1, 0, 0, 0, nullptr, nullptr, rig.extra.getHandle(), 0);
            } catch (const ExitScenarioException&) {
                threw = true;
            }
            rig.waitEnded = true;
            rig.wake.set();
        });
        EXPECT_TRUE(rig.waitRunning());
        c.inject(rig);
        EXPECT_TRUE(panelWaitServe([&] { return rig.waitEnded.load(); }, rig.wake, 10s)) << "the wait did not end";
        if (!rig.waitEnded.load()) rig.manager->requestQuit();
        scenarioThread.join();
        pf::routeMouse(pf::WM_LBUTTONUP, rig.screen(105, 55));
        EXPECT_FALSE(threw);
        EXPECT_EQ(result, c.expected);
        c.after(rig);
    }
}

}  // namespace
