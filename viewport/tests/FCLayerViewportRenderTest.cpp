// The render thread: its frame pacing on the fake clock, the pause states,
// starting and stopping with the work, the asynchronous layer fade, a
// viewport destroyed while its render thread presents, paints of the
// window's own thread while the render thread composes, and its sleep while
// there is no work.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "foundation/FCLock.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "platform/testing/TestWindow.h"
#include "platform/testing/ThreadSleep.h"
#include "platform/testing/WindowFrames.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The fake clock for one test.
struct RenderFakeClock {
    RenderFakeClock() { pf::installFakeClock(1000); }
    ~RenderFakeClock() { pf::removeFakeClock(); }
};

// Slot 0 of a viewport's render thread: records when each work tick
// began, spends the work time the script gives, and ends the thread after
// so many ticks.
struct Pacing {
    std::vector<pf::DWORD> starts;
    std::vector<pf::DWORD> work;  // per tick; the last value repeats
    std::size_t ticks = 0;

    static std::uint32_t tick(FCLayerViewport* viewport, std::uintptr_t argument) {
        auto* self = reinterpret_cast<Pacing*>(argument);
        const std::size_t n = self->starts.size();
        self->starts.push_back(pf::timeGetTime());
        pf::advanceFakeClock(self->work[std::min(n, self->work.size() - 1)]);
        if (self->starts.size() >= self->ticks) viewport->renderLoop().requestStop();
        return 0;
    }

    // The periods between the starts of consecutive work ticks.
    std::vector<pf::DWORD> periods(FCLayerViewport& viewport) {
        viewport.setExtensionProc(0, tick, reinterpret_cast<std::uintptr_t>(this));
        viewport.start(100);
        viewport.renderLoop().waitForEnd();
        std::vector<pf::DWORD> out;
        for (std::size_t i = 1; i < starts.size(); ++i) out.push_back(starts[i] - starts[i - 1]);
        return out;
    }
};

std::vector<pf::DWORD> repeated(std::size_t count, pf::DWORD value) { return std::vector<pf::DWORD>(count, value); }

std::vector<pf::DWORD> joined(std::vector<pf::DWORD> a, const std::vector<pf::DWORD>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(FCLayerViewportRender, TheIntervalFollowsTheMeasuredWork) {
    struct Case {
        const char* what;
        std::vector<pf::DWORD> work;
        std::vector<pf::DWORD> periods;
    };
    const std::vector<Case> cases{
        // Sixteen work ticks of 20 ms: the interval stays 50 until the sleep
        // tick at counter 31 makes it 20 + 10.
        {"20 ms of work", {20}, joined(repeated(15, 50), repeated(4, 30))},
        // A stalled tick counts as one interval (50), and its sleep tick
        // waits the minimum 5 ms: (50 + 15 × 20) / 16 + 10 = 31.
        {"one 5000 ms tick", {5000, 20}, joined(joined({5005}, repeated(14, 50)), repeated(4, 31))},
        // Work as long as the interval: the sleep ticks wait 5 ms until the
        // interval becomes the work time + 10.
        {"work of a whole interval", {50}, joined(repeated(15, 55), repeated(4, 60))},
        {"work beyond the interval", {70}, joined(repeated(15, 75), repeated(4, 80))},
    };
    for (const Case& c : cases) {
        RenderFakeClock clock;
        FCLayerViewport viewport(nullptr, FCString("view"), 0, 0, 32, 32);
        Pacing pacing;
        pacing.work = c.work;
        pacing.ticks = 20;
        EXPECT_EQ(pacing.periods(viewport), c.periods) << c.what;
    }
}

struct Fade {
    std::vector<int> levels;
    std::vector<bool> fading;
    static std::uint32_t watch(FCLayerViewport* viewport, std::uintptr_t argument) {
        auto* self = reinterpret_cast<Fade*>(argument);
        self->levels.push_back(viewport->getLayer(5)->getLevel());
        self->fading.push_back(viewport->getExtensionProc(3) != nullptr);
        if (self->levels.size() >= 10) viewport->renderLoop().requestStop();
        return 0;
    }
};

TEST(FCLayerViewportRender, TheAsynchronousFadeStepsEverySecondTickAndEnds) {
    RenderFakeClock clock;
    FCLayerViewport viewport(nullptr, FCString("view"), 0, 0, 32, 32);
    viewport.createLayer(5, 8, 8, 0, 0, 8, 8, 0, 0, 8, 8, 0, 0, -2, 0, -1, 0x80);
    viewport.getLayer(5)->setVisible(true);
    Fade fade;
    viewport.setExtensionProc(0, Fade::watch, reinterpret_cast<std::uintptr_t>(&fade));
    ASSERT_FALSE(viewport.isRenderThreadRunning());
    EXPECT_EQ(viewport.fadeLayerAsync(5, 0, 16, 4, 2), 0);
    viewport.renderLoop().waitForEnd();
    // Slot 0 runs before the fade's slot 3: tick n sees the level after
    // n − 1 ticks.
    EXPECT_EQ(fade.levels, (std::vector<int>{0, 0, 4, 4, 8, 8, 12, 12, 16, 16}));
    EXPECT_EQ(fade.fading, (std::vector<bool>{true, true, true, true, true, true, true, true, false, false}));

    viewport.waitRenderIdle();
    EXPECT_EQ(viewport.fadeLayerAsync(6, 0, 16, 4, 2), 0) << "a free slot fades nothing";
    EXPECT_EQ(viewport.getExtensionProc(3), nullptr);
}

// The wait for the fade sleeps until the render thread's step ends it: it
// neither moves the fake clock nor returns while the fade cannot step.
TEST(FCLayerViewportRender, TheWaitForTheFadeSleepsUntilItsLastStep) {
    RenderFakeClock clock;
    FCLayerViewport viewport(nullptr, FCString("view"), 0, 0, 32, 32);
    viewport.createLayer(5, 8, 8, 0, 0, 8, 8, 0, 0, 8, 8, 0, 0, -2, 0, -1, 0x80);
    viewport.getLayer(5)->setVisible(true);
    std::atomic<bool> returned{false};
    std::thread waiter;
    {
        // The render thread's first work tick waits for this lock.
        FCLock hold(viewport.getViewportLock());
        ASSERT_EQ(viewport.fadeLayerAsync(5, 0, 16, 4, 2), 0);
        const pf::DWORD start = pf::timeGetTime();
        std::atomic<long> waiterTask{0};
        waiter = std::thread([&] {
            waiterTask = platform::testing::currentThreadTaskId();
            viewport.waitRenderIdle();
            returned = true;
        });
        // Until the waiter sleeps in its wait (a waiter that polled would
        // move the clock at once, or return).
        while (waiterTask.load() == 0) std::this_thread::yield();
        platform::testing::waitUntilThreadAsleep(waiterTask.load(),
                                                 [&] { return pf::timeGetTime() != start || returned.load(); });
        EXPECT_EQ(pf::timeGetTime(), start) << "the waiter moved the clock";
        EXPECT_FALSE(returned) << "the fade has not stepped yet";
    }
    waiter.join();
    EXPECT_EQ(viewport.getLayer(5)->getLevel(), 16);
    EXPECT_EQ(viewport.getExtensionProc(3), nullptr);
}

struct Counter {
    std::atomic<int> calls{0};
    static std::uint32_t count(FCLayerViewport*, std::uintptr_t argument) {
        reinterpret_cast<Counter*>(argument)->calls.fetch_add(1);
        return 0;
    }
};

// Waits (real time) until the dirty set is empty; false after 5 s.
bool composedSoon(FCLayerViewport& viewport) {
    for (int i = 0; i < 500; ++i) {
        if (viewport.getDirtySet().getCount() == 0) return true;
        pf::Sleep(10);
    }
    return false;
}

TEST(FCLayerViewportRender, PausedTicksStillComposeWhatTheScenarioMarks) {
    FCLayerViewport viewport(nullptr, FCString("view"), 0, 0, 32, 32);
    Counter counter;
    viewport.setExtensionProc(1, Counter::count, reinterpret_cast<std::uintptr_t>(&counter));
    viewport.start(50);
    ASSERT_TRUE(viewport.isRenderThreadRunning());
    int before;
    {
        FCLock hold(viewport.getViewportLock());
        viewport.pause(false);
        before = counter.calls.load();
    }
    viewport.invalidateRect(0, 0, 8, 8);
    EXPECT_TRUE(composedSoon(viewport));
    EXPECT_EQ(counter.calls.load(), before) << "compose only: no extension procedure";

    {
        FCLock hold(viewport.getViewportLock());
        viewport.pause(true);
        viewport.invalidateRect(0, 0, 8, 8);
    }
    pf::Sleep(200);
    EXPECT_EQ(viewport.getDirtySet().getCount(), 1) << "held: nothing is composed";

    viewport.restart();
    EXPECT_TRUE(composedSoon(viewport));
    for (int i = 0; i < 200 && counter.calls.load() == before; ++i) pf::Sleep(10);
    EXPECT_GT(counter.calls.load(), before);
    viewport.stopRenderThread();
    EXPECT_FALSE(viewport.isRenderThreadRunning());
}

TEST(FCLayerViewportRender, TheThreadRunsWhileThereIsWork) {
    FCLayerViewport viewport(nullptr, FCString("view"), 0, 0, 32, 32);
    viewport.startIfNeeded(50);
    EXPECT_FALSE(viewport.isRenderThreadRunning()) << "nothing to do";

    viewport.createLayer(2, 64, 32, 0, 0, 64, 32, 0, 0, 32, 32, 0, 0, -2, 16, -1, 0);
    FCLayerSurface& layer = *viewport.getLayer(2);
    layer.setScrollSteps(1, 0, FCLayerSurface::kScrollWrapX);
    layer.startAutoScroll(1);
    viewport.startIfNeeded(50);
    EXPECT_TRUE(viewport.isRenderThreadRunning()) << "a scrolling layer";
    viewport.stopIfIdle();
    EXPECT_TRUE(viewport.isRenderThreadRunning());

    {
        FCLock hold(viewport.getViewportLock());
        layer.stopAutoScroll();
    }
    viewport.stopIfIdle();
    EXPECT_FALSE(viewport.isRenderThreadRunning());
}

// The render thread's presents seen on the window's thread, by the phase
// of the viewport's life in which they arrive: slot 0 marks the whole view
// at every work tick; at tick 5 it holds the tick until the window's
// thread has begun to destroy the viewport, so that the tick's present
// comes in during the destruction.
struct Destruction {
    enum Phase { kRunning, kDestroying, kDestroyed };
    static inline std::atomic<int> phase{kRunning};
    static inline std::atomic<int> paints[3]{};
    static inline std::atomic<int> ticks[3]{};
    static inline std::atomic<bool> held{false};
    static inline pf::WNDPROC original = nullptr;

    static std::uint32_t tick(FCLayerViewport* viewport, std::uintptr_t) {
        viewport->invalidateRect(0, 0, 64, 48);
        if (ticks[phase.load()].fetch_add(1) == 4 && phase.load() == kRunning) {
            held.store(true);
            while (phase.load() == kRunning) pf::Sleep(1);
        }
        return 0;
    }
    static pf::LRESULT countPaints(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
        if (message == pf::WM_PAINT) paints[phase.load()].fetch_add(1);
        return pf::CallWindowProcA(original, window, message, wParam, lParam);
    }
};

TEST(FCLayerViewportRender, AViewportDestroyedOnItsThreadWhileItsRenderThreadPresents) {
    pf::testing::TestWindow top(pf::WS_POPUP | pf::WS_VISIBLE, {0, 0, 200, 150});
    auto* viewport = new FCLayerViewport(top.handle(), FCString("view"), 0, 0, 64, 48);
    ASSERT_EQ(viewport->createShown(pf::SW_SHOWNORMAL), 1);
    viewport->createLayer(0, 64, 48, 0, 0, 64, 48, 0, 0, 64, 48, 0, 0, -2, 16, -1, 0x80);
    viewport->getLayer(0)->setVisible(true);
    // The paint of the window's first showing is served before the count
    // starts: on a loaded machine it could otherwise arrive among the ticks'.
    pf::UpdateWindow(viewport->getHwnd());
    pf::testing::pumpMessages();
    Destruction::original = reinterpret_cast<pf::WNDPROC>(pf::SetWindowLongPtrA(
        viewport->getHwnd(), pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(&Destruction::countPaints)));
    viewport->setExtensionProc(0, Destruction::tick, 0);
    viewport->start(50);
    // Serve the presents until the fifth tick is held (a bound, not a
    // time asserted).
    pf::MSG message;
    for (int i = 0; i < 2000 && !Destruction::held.load(); ++i) {
        while (pf::PeekMessageA(&message, nullptr, 0, 0, pf::PM_REMOVE)) pf::DispatchMessageA(&message);
        pf::Sleep(5);
    }
    ASSERT_TRUE(Destruction::held.load());
    // On a loaded machine the window system may add a paint of its own
    // (a late expose of the first showing), so at least the ticks' four.
    EXPECT_GE(Destruction::paints[Destruction::kRunning].load(), 4) << "each of the first four ticks presented";

    Destruction::phase.store(Destruction::kDestroying);
    delete viewport;
    Destruction::phase.store(Destruction::kDestroyed);
    // The held tick's present was served while the viewport went, and the
    // render thread ended with it: no tick and no present afterwards.
    EXPECT_EQ(Destruction::paints[Destruction::kDestroying].load(), 1);
    EXPECT_EQ(Destruction::ticks[Destruction::kDestroying].load(), 0);
    for (int i = 0; i < 20; ++i) {
        while (pf::PeekMessageA(&message, nullptr, 0, 0, pf::PM_REMOVE)) pf::DispatchMessageA(&message);
        pf::Sleep(5);
    }
    EXPECT_EQ(Destruction::ticks[Destruction::kDestroyed].load(), 0);
    EXPECT_EQ(Destruction::paints[Destruction::kDestroyed].load(), 0);
}

// Slot 0 of a viewport's render thread: every work tick fills layer 0
// with the other of two colours and marks the whole view dirty, so that
// every composition rewrites every pixel.
struct Alternating {
    static constexpr pf::COLORREF kColours[2] = {pf::RGB(255, 0, 0), pf::RGB(0, 0, 255)};
    std::atomic<int> ticks{0};

    static std::uint32_t tick(FCLayerViewport* viewport, std::uintptr_t argument) {
        auto* self = reinterpret_cast<Alternating*>(argument);
        const int n = self->ticks.fetch_add(1);
        viewport->getLayer(0)->getSurface().surface24()->fill(kColours[n & 1], nullptr);
        viewport->invalidateRect(0, 0, viewport->getClientWidth(), viewport->getClientHeight());
        return 0;
    }
};

TEST(FCLayerViewportRender, APaintWhileTheRenderThreadComposesShowsOneWholeComposition) {
    constexpr int kWidth = 320;
    constexpr int kHeight = 240;
    pf::testing::TestWindow top(pf::WS_POPUP | pf::WS_VISIBLE, {0, 0, kWidth, kHeight});
    FCLayerViewport viewport(top.handle(), FCString("view"), 0, 0, kWidth, kHeight);
    ASSERT_EQ(viewport.createShown(pf::SW_SHOWNORMAL), 1);
    viewport.createLayer(0, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, -2, 16, -1, 0x80);
    viewport.getLayer(0)->setVisible(true);
    Alternating colours;
    viewport.setExtensionProc(0, Alternating::tick, reinterpret_cast<std::uintptr_t>(&colours));
    viewport.start(50);

    // This thread paints the whole window again and again (besides serving
    // the render thread's presentations) and looks at each frame: every
    // pixel must come from the same composition.
    pf::testing::WindowFrame frame(top.handle());
    int paints = 0;
    int mixed = 0;
    int changes = 0;
    pf::DWORD last = 0;
    const pf::DWORD limit = pf::timeGetTime() + 60000;
    pf::MSG message;
    while ((paints < 300 || changes < 10) && pf::timeGetTime() < limit) {
        while (pf::PeekMessageA(&message, nullptr, 0, 0, pf::PM_REMOVE)) pf::DispatchMessageA(&message);
        pf::InvalidateRect(viewport.getHwnd(), nullptr, pf::FALSE);
        pf::UpdateWindow(viewport.getHwnd());
        ++paints;
        ASSERT_TRUE(frame.read());
        const pf::DWORD first = frame.at(0, 0);
        int other = 0;
        for (int y = 0; y < kHeight; y += 4)
            for (int x = 0; x < kWidth; x += 4) other += frame.at(x, y) != first ? 1 : 0;
        if (other != 0) ++mixed;
        if (first != last) ++changes;
        last = first;
    }
    viewport.stopRenderThread();
    EXPECT_EQ(mixed, 0) << "of " << paints << " paints";
    EXPECT_GE(changes, 10) << "the render thread composed while this thread painted";
}

// Waits on the render thread's ticks (serving messages sent to this thread) until
// the condition holds; false after the bound.
bool idleSoon(FCLayerViewport& viewport, const std::function<bool()>& condition,
              std::chrono::milliseconds bound = std::chrono::seconds(30)) {
    return viewport.renderLoop().waitForTicks(condition, static_cast<pf::DWORD>(bound.count()));
}

// Slot 0: asks for every tick until busyTicks work ticks have run, then for
// none; at work tick dirtyAt (from 0) it marks a rectangle dirty.
struct IdleTicks {
    std::atomic<int> ticks{0};
    int busyTicks = 0;
    int dirtyAt = -1;

    static std::uint32_t tick(FCLayerViewport* viewport, std::uintptr_t argument) {
        auto* self = reinterpret_cast<IdleTicks*>(argument);
        const int n = self->ticks.fetch_add(1);
        if (n == self->dirtyAt) viewport->invalidateRect(0, 0, 8, 8);
        return n + 1 < self->busyTicks ? LayerViewportRenderLoop::kEveryTick : LayerViewportRenderLoop::kNoTickNeeded;
    }
};

// The viewport window's paints.
struct IdlePaints {
    static inline std::atomic<int> paints{0};
    static inline pf::WNDPROC original = nullptr;
    static pf::LRESULT count(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
        if (message == pf::WM_PAINT) paints.fetch_add(1);
        return pf::CallWindowProcA(original, window, message, wParam, lParam);
    }
};

TEST(FCLayerViewportRender, WithNothingDirtyATickPresentsNothingAndTheThreadSleepsUntilWoken) {
    RenderFakeClock clock;
    pf::testing::TestWindow top(pf::WS_POPUP | pf::WS_VISIBLE, {0, 0, 64, 48});
    FCLayerViewport viewport(top.handle(), FCString("view"), 0, 0, 64, 48);
    ASSERT_EQ(viewport.createShown(pf::SW_SHOWNORMAL), 1);
    viewport.createLayer(0, 64, 48, 0, 0, 64, 48, 0, 0, 64, 48, 0, 0, -2, 16, -1, 0x80);
    viewport.getLayer(0)->setVisible(true);
    viewport.redrawLayerArea(-1, true);
    pf::UpdateWindow(viewport.getHwnd());
    pf::testing::pumpMessages();
    IdlePaints::paints.store(0);
    IdlePaints::original = reinterpret_cast<pf::WNDPROC>(pf::SetWindowLongPtrA(
        viewport.getHwnd(), pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(&IdlePaints::count)));

    IdleTicks work;
    work.busyTicks = 40;
    work.dirtyAt = 20;
    viewport.setExtensionProc(0, IdleTicks::tick, reinterpret_cast<std::uintptr_t>(&work));
    viewport.start(50);
    ASSERT_TRUE(idleSoon(viewport, [&] { return work.ticks.load() == 40 && viewport.renderLoop().isSleeping(); }));
    EXPECT_EQ(IdlePaints::paints.load(), 1) << "only the tick that found dirt presented";

    // Asleep, the thread neither ticks nor presents, however far the
    // clock goes.
    pf::advanceFakeClock(60000);
    EXPECT_FALSE(idleSoon(viewport, [&] { return work.ticks.load() != 40; }, std::chrono::milliseconds(200)))
        << "ticked while nothing was to do";
    EXPECT_EQ(IdlePaints::paints.load(), 1);

    // New dirt wakes it: one tick composes and presents it.
    viewport.invalidateRect(0, 0, 16, 16);
    EXPECT_TRUE(idleSoon(viewport, [&] { return IdlePaints::paints.load() == 2 && viewport.renderLoop().isSleeping(); }));
    EXPECT_EQ(work.ticks.load(), 41);
    viewport.stopRenderThread();
    EXPECT_FALSE(viewport.isRenderThreadRunning()) << "the stop wakes a sleeping thread";
}

// Slot 0 asks for no further tick; at each work tick it tells the test
// thread and holds the tick (the viewport lock) until that thread is on its
// way to mark dirt, so that the mark lands as the tick ends and the thread
// goes to sleep.
struct IdleRace {
    std::atomic<bool> inTick{false};
    std::atomic<bool> going{false};

    static std::uint32_t tick(FCLayerViewport*, std::uintptr_t argument) {
        auto* self = reinterpret_cast<IdleRace*>(argument);
        self->inTick.store(true);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (!self->going.exchange(false) && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
        return LayerViewportRenderLoop::kNoTickNeeded;
    }
};

TEST(FCLayerViewportRender, DirtMarkedAsTheThreadGoesToSleepIsNeverLost) {
    RenderFakeClock clock;
    FCLayerViewport viewport(nullptr, FCString("view"), 0, 0, 32, 32);
    IdleRace race;
    viewport.setExtensionProc(0, IdleRace::tick, reinterpret_cast<std::uintptr_t>(&race));
    viewport.start(50);
    // Each round's mark must bring the next work tick, which composes it.
    for (int round = 0; round < 300; ++round) {
        ASSERT_TRUE(idleSoon(viewport, [&] { return race.inTick.exchange(false); })) << "no tick after the mark of round "
                                                                            << round - 1;
        race.going.store(true);
        viewport.invalidateRect(round % 32, 0, 1, 1);
    }
    EXPECT_TRUE(idleSoon(viewport, [&] { return race.inTick.load(); }));
    race.going.store(true);
    viewport.stopRenderThread();
    EXPECT_EQ(viewport.getDirtySet().getCount(), 0);
}

}  // namespace
