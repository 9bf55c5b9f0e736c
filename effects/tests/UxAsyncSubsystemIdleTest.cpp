// The scheduler's answer to the render thread (every tick while anything of
// its own runs; otherwise none without a system, or a look again after
// kSystemRecheck with one), and the render thread that sleeps while nothing
// runs, ticks while an effect does and keeps the clock meanwhile.
#include "effects/UxAsyncSubsystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "effects/tests/SchedulerFixture.h"
#include "platform/kernel/Clock.h"
#include "viewport/LayerViewportRenderLoop.h"

namespace {

using effects::test::ProbeEffect;
using SchedulerIdle = effects::test::SchedulerFixture;

// The fake clock for one test.
struct SchedulerIdleClock {
    SchedulerIdleClock() { pf::installFakeClock(1000); }
    ~SchedulerIdleClock() { pf::removeFakeClock(); }
};

// Waits on the render thread's ticks until the condition holds; false after
// the bound.
bool schedulerIdleSoon(LayerViewportRenderLoop& loop, const std::function<bool()>& condition,
                       std::chrono::milliseconds bound = std::chrono::seconds(30)) {
    return loop.waitForTicks(condition, static_cast<pf::DWORD>(bound.count()));
}

void schedulerIdleEntry(FCLayerViewport*, pf::DWORD) {}

TEST_F(SchedulerIdle, AsksForEveryTickOnlyWhileSomethingOfItsOwnRuns) {
    SchedulerIdleClock clock;
    startWithoutRenderThread();
    const auto answer = [&] {
        FCLock hold(viewport_->getViewportLock());
        return scheduler_->asyncProc(viewport_);
    };
    constexpr std::uint32_t kEvery = LayerViewportRenderLoop::kEveryTick;
    constexpr std::uint32_t kRecheck = UxAsyncSubsystem::kSystemRecheck;
    EXPECT_EQ(answer(), kEvery) << "the first tick after the start only takes the time";
    EXPECT_EQ(answer(), kRecheck) << "nothing runs";

    ProbeEffect effect(36, 3);
    scheduler_->registration(&effect, false, 0);
    EXPECT_EQ(answer(), kRecheck) << "listed, not executing";
    effect.enableExec();
    EXPECT_EQ(answer(), kEvery);
    effect.end();
    EXPECT_EQ(answer(), kRecheck) << "ended";
    scheduler_->unregister(&effect);

    const struct {
        const char* what;
        std::function<void()> begin;
        std::function<void()> end;
    } cases[] = {
        {"a hooked layer", [&] { scheduler_->hookLayer(4); }, [&] { scheduler_->unhookLayers(); }},
        {"an extension entry", [&] { scheduler_->setExtensionEntry(3, schedulerIdleEntry); },
         [&] { scheduler_->clearExtensionEntry(); }},
        {"automatic play", [&] { system_.autoMessage = true; }, [&] { system_.autoMessage = false; }},
        {"a skip block watched for the skip input", [&] { system_.skipBlockMode = 2; },
         [&] { system_.blockFired = true; }},
    };
    for (const auto& c : cases) {
        c.begin();
        EXPECT_EQ(answer(), kEvery) << c.what;
        c.end();
        EXPECT_EQ(answer(), kRecheck) << c.what << " over";
    }

    // Without a system nothing changes unseen: no tick until a wake.
    scheduler_->create("view.main", nullptr);
    startWithoutRenderThread();
    answer();
    EXPECT_EQ(answer(), LayerViewportRenderLoop::kNoTickNeeded);
}

TEST_F(SchedulerIdle, TheRenderThreadSleepsWhileNothingRunsAndTicksWhileAnEffectRuns) {
    SchedulerIdleClock clock;
    scheduler_->create("view.main", nullptr);
    scheduler_->start(50);
    LayerViewportRenderLoop& loop = viewport_->renderLoop();
    ASSERT_TRUE(schedulerIdleSoon(loop, [&] { return loop.isSleeping(); }));

    // Asleep, the clock reads what the next tick will count.
    const pf::DWORD before = scheduler_->nowTime();
    pf::advanceFakeClock(5000);
    EXPECT_EQ(scheduler_->nowTime(), before + 5000);

    // An effect enabled after its registration wakes the thread, which
    // ticks as long as the effect runs.
    ProbeEffect effect(36, 3);
    scheduler_->registration(&effect, false, 0);
    ASSERT_TRUE(schedulerIdleSoon(loop, [&] { return loop.isSleeping(); }));
    effect.enableExec();
    EXPECT_TRUE(schedulerIdleSoon(loop, [&] { return effect.frames.load() >= 20; }));
    EXPECT_GE(effect.lastNow.load(), before + 5000);

    effect.end();
    ASSERT_TRUE(schedulerIdleSoon(loop, [&] { return loop.isSleeping(); }));
    const int frames = effect.frames.load();
    pf::advanceFakeClock(5000);
    EXPECT_FALSE(schedulerIdleSoon(loop, [&] { return effect.frames.load() != frames || !loop.isSleeping(); },
                                   std::chrono::milliseconds(200)));
    scheduler_->unregister(&effect);
    scheduler_->stop();
    EXPECT_FALSE(viewport_->isRenderThreadRunning());
}

}  // namespace
