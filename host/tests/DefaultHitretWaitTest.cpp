// The default click wait of FCHitret with the engine manager of the run, and
// the click map's waits that go through the manager: an input key and a
// quit request. This thread serves the host windows while a thread of the
// test stands in for the scenario thread.
#include "host/DefaultHitretWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "foundation/Diagnostic.h"
#include "host/FCAnimatedControl.h"
#include "host/FCClickMap.h"
#include "host/FCUlvex.h"
#include "host/FCViewport.h"
#include "host/FCWinCreateRequest.h"
#include "host/HostStartup.h"
#include "platform/windows/InputRouter.h"
#include "platform/kernel/Kernel.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/TestWindow.h"
#include "platform/testing/WindowFrames.h"
#include "platform/system/Module.h"
#include "platform/system/Resources.h"
#include "viewport/FCHitret.h"
#include "viewport/ViewportServices.h"

namespace {

using pf::testing::messageBoxScript;
using pf::testing::pumpMessages;
using pf::testing::TestWindow;
using namespace std::chrono_literals;

class HitretWait : public ::testing::Test {
protected:
    HitretWait()
        : top_(pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{100, 100, 900, 700}),
          host_(pf::WS_CHILD | pf::WS_VISIBLE, pf::RECT{0, 0, 640, 480}, top_.handle()),
          manager_(std::make_unique<FCUlvex>(host_.handle())) {
        previous_ = ViewportServices::installHitretWait(nullptr);
        HostStartup::install();
    }
    ~HitretWait() override { ViewportServices::installHitretWait(previous_); }

    // Serves this thread's windows until the condition holds; false after
    // 10 s.
    static bool serveUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + 10s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            pumpMessages();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // The work on a thread in the scenario thread's place; `inject` runs
    // here once `ready` holds.
    void onScenario(const std::function<void()>& work, const std::function<bool()>& ready = {},
                    const std::function<void()>& inject = {}) {
        std::atomic<bool> done{false};
        std::thread scenario([&] {
            work();
            done = true;
        });
        if (ready) {
            EXPECT_TRUE(serveUntil([&] { return ready() || done.load(); }));
        }
        if (inject) inject();
        EXPECT_TRUE(serveUntil([&] { return done.load(); })) << "the scenario thread did not come back";
        scenario.join();
    }

    FCViewport* createViewport(const char* name, const FCRect& rect) {
        FCVWin* made = nullptr;
        onScenario([&] {
            FCWinCreateRequest request(manager_.get());
            made = request.send(name, FCVWin::kViewport, nullptr, 1, rect, reinterpret_cast<const char*>(std::uintptr_t{7}),
                                0, 0);
        });
        return dynamic_cast<FCViewport*>(made);
    }

    // The sign's animation control while a default wait runs; null when none.
    FCAnimatedControl* sign() {
        return dynamic_cast<FCAnimatedControl*>(manager_->findWindow(FCString("_def_hitret_anime")));
    }
    // Runs the default wait of an area of the view on the scenario thread;
    // `whileShown` runs here once the sign stands and input is armed, then a
    // click on the view ends the wait. The wait's result.
    int waitWithSign(FCViewport* view, const std::function<void(FCAnimatedControl&)>& whileShown) {
        FCHitret hitret;
        int result = -1;
        onScenario([&] { result = hitret.setArea(FCRect(20, 30, 120, 90), view, -1); },
                   [&] { return manager_->isInputArmed() && sign() != nullptr; },
                   [&] {
                       if (FCAnimatedControl* control = sign())
                           whileShown(*control);
                       else
                           ADD_FAILURE() << "no sign";
                       const pf::POINT at = screenPoint(view, 50, 40);
                       pf::routeMouse(pf::WM_LBUTTONDOWN, at);
                       pf::routeMouse(pf::WM_LBUTTONUP, at);
                   });
        EXPECT_EQ(hitret.getData().getWindow(), view);
        return result;
    }

    static pf::POINT screenPoint(const FCVWin* window, int x, int y) {
        pf::POINT point{x, y};
        pf::ClientToScreen(window->getHwnd(), &point);
        return point;
    }

    TestWindow top_;
    TestWindow host_;
    std::unique_ptr<FCUlvex> manager_;
    FCHitret::WaitCallback previous_ = nullptr;
};

TEST_F(HitretWait, TheSignStandsOnTheCornerAndAClickEndsTheWait) {
    FCViewport* view = createViewport("text", FCRect(10, 10, 210, 160));
    ASSERT_NE(view, nullptr);
    FCRect placed;
    const int result = waitWithSign(view, [&](FCAnimatedControl& control) {
        EXPECT_EQ(pf::GetParent(control.getHwnd()), view->getHwnd());
        EXPECT_TRUE(control.getWindowRect(placed));
    });
    EXPECT_EQ(result, FCUlvex::kInputDecide);
    const pf::POINT corner = screenPoint(view, 120 - 24, 90 - 24);
    EXPECT_EQ(placed, FCRect(corner.x, corner.y, corner.x + 24, corner.y + 24));
    EXPECT_EQ(sign(), nullptr) << "the control is gone afterwards";
}

// With the program's resources as shipped, the sign is clip 925: its
// background stands on the corner and it turns while the wait lasts.
TEST_F(HitretWait, TheSignIsTheProgramsClip925TurningOnTheCorner) {
    ASSERT_TRUE(pf::loadResourceBundle(pf::programModule(), BUNDLE_DIR "/game.json"));
    FCViewport* view = createViewport("text", FCRect(10, 10, 210, 160));
    ASSERT_NE(view, nullptr);
    // The clip's background (the top-left pixel of its frames).
    constexpr pf::DWORD kClipBackground = 0x181820;
    // The 24 x 24 square of the top-level frame where the sign stands.
    const auto signPixels = [&](const FCRect& placed) {
        pf::RECT outer{};
        pf::GetWindowRect(top_.handle(), &outer);
        pf::testing::WindowFrame frame(top_.handle());
        frame.read();
        std::vector<pf::DWORD> pixels;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                pixels.push_back(frame.at(placed.getLeft() - outer.left + x, placed.getTop() - outer.top + y));
        return pixels;
    };
    bool opened = false;
    bool background = false;
    bool turned = false;
    const int result = waitWithSign(view, [&](FCAnimatedControl& control) {
        opened = control.isOpened();
        FCRect placed;
        if (!control.getWindowRect(placed)) return;
        std::vector<pf::DWORD> first;
        background = serveUntil([&] {
            first = signPixels(placed);
            return first.front() == kClipBackground;
        });
        turned = background && serveUntil([&] { return signPixels(placed) != first; });
    });
    pf::removeResources(pf::programModule());
    EXPECT_TRUE(opened) << "clip 925 did not open";
    EXPECT_TRUE(background) << "the clip is not shown on the corner";
    EXPECT_TRUE(turned) << "the clip stands still";
    EXPECT_EQ(result, FCUlvex::kInputDecide);
    EXPECT_EQ(sign(), nullptr);
}

TEST_F(HitretWait, WithoutAWindowTheBoxStandsInForTheWait) {
    messageBoxScript().expect(pf::IDOK, "FCHitret - default", "ヒットレット待ち");
    FCHitret hitret;
    EXPECT_EQ(hitret.setArea(FCRect(0, 0, 50, 50), nullptr, -1), 0);
    EXPECT_EQ(messageBoxScript().shown().size(), 1u);
}

TEST_F(HitretWait, ClickMapWaitsTakeTheManagersInputAndEndOnQuit) {
    FCViewport* view = createViewport("maps", FCRect(10, 10, 110, 110));
    ASSERT_NE(view, nullptr);
    FCClickMap map;
    map.create(20, 20, 1, 0, manager_.get());
    view->addClickMap(&map, 0, 0, false);

    int result = 0;
    onScenario([&] { result = map.wait(5000, true); }, [&] { return manager_->isInputArmed(); },
               [&] { pf::PostMessageA(view->getHwnd(), pf::WM_KEYDOWN, 'K', 0); });
    EXPECT_EQ(result, 'K' + 2048);
    EXPECT_FALSE(manager_->isInputArmed());

    bool ended = false;
    onScenario(
        [&] {
            try {
                map.wait(-1, false);
            } catch (const ExitScenarioException&) {
                ended = true;
            }
        },
        [&] { return map.getEvent().wait(0) != pf::WAIT_OBJECT_0; }, [&] { manager_->requestQuit(); });
    EXPECT_TRUE(ended);
    EXPECT_FALSE(map.isAttached());
    EXPECT_EQ(view->getClickMapCount(), 0);
}

}  // namespace
