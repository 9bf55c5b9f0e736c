// LayerViewportRenderLoop: the render thread of a layer viewport. It
// alternates work ticks (under the viewport lock: the extension procedures,
// the layers' ticks, a composition) with sleep ticks, pacing the frames by
// the work time it measures. The four extension slots and the asynchronous
// layer fade (run from slot 3) live here too.
//
// While nothing moves, the thread does not tick: when a work tick leaves
// nothing dirty, no layer moving and no extension procedure asking for the
// next frame, its sleep tick lasts until wake() (new dirt, a moving layer,
// a procedure set, a resume, the stop) or the earliest time a procedure
// asked to be called again. The wake signal is cleared at the start of each
// work tick, under the viewport lock, so a wake given after the tick looked
// at its work is never lost.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "foundation/FCEvent.h"
#include "foundation/FCThread.h"
#include "platform/kernel/Types.h"

class FCLayerViewport;

class LayerViewportRenderLoop {
public:
    static constexpr int kExtensionCount = 4;
    // A procedure called at each work tick with the viewport and its
    // argument (wide enough to carry a pointer); its result is ignored.
    // It answers the milliseconds until it next needs a work tick:
    // kEveryTick keeps the frames going, kNoTickNeeded lets the thread
    // sleep until something wakes it.
    using ExtensionProc = std::uint32_t (*)(FCLayerViewport* viewport, std::uintptr_t argument);
    static constexpr std::uint32_t kEveryTick = 0;
    static constexpr std::uint32_t kNoTickNeeded = 0xFFFFFFFF;
    // The pause word: run, compose only, hold.
    static constexpr std::int32_t kRun = 0;
    static constexpr std::int32_t kComposeOnly = 1;
    static constexpr std::int32_t kHold = 2;

    // Not running; the viewport's lock, layers and composition are what
    // each work tick works on.
    explicit LayerViewportRenderLoop(FCLayerViewport& viewport);

    LayerViewportRenderLoop(const LayerViewportRenderLoop&) = delete;
    LayerViewportRenderLoop& operator=(const LayerViewportRenderLoop&) = delete;

    // Every extension slot empty.
    void reset();

    // Starts the thread unless it runs (its interval starts at 50 ms); the
    // stop flag and the pause are cleared first.
    void start();
    // Asks the thread to end (it ends after the tick it is in).
    void requestStop();
    bool isStopRequested() const { return stop_.load(); }
    // Waits for the thread's end, serving the messages sent to the caller
    // meanwhile.
    void join();
    // requestStop, then join.
    void stop();
    bool isRunning() const { return thread_.isRunning(); }
    // Waits for the thread's end without serving messages (none is sent
    // while no window presents).
    void waitForEnd();
    // Returns once the asynchronous layer fade has ended (or the thread),
    // asleep until then.
    void waitFadeEnd();

    // Under the viewport lock: compose only, or with hold nothing but the
    // pacing.
    void pause(bool hold);
    void resume();
    std::atomic<std::int32_t>& pauseState() { return pause_; }

    // There is new work: a thread sleeping for want of it ticks at once.
    // The thread's own calls need none (its tick looks at its work last).
    void wake();
    // The thread sleeps until a wake or a procedure's time.
    bool isSleeping() const { return sleeping_.load(); }
    // Returns once `done` holds, looked at after each work tick and as the
    // thread falls asleep, serving the messages sent to the caller; false
    // when ms pass first.
    bool waitForTicks(const std::function<bool()>& done, pf::DWORD ms);

    // Slots 0..3, others do nothing (getters answer null and 0); the
    // setters and hasExtensionProcs take the viewport lock.
    void setExtensionProc(int slot, ExtensionProc procedure, std::uintptr_t argument);
    void setExtensionArg(int slot, std::uintptr_t argument);
    ExtensionProc getExtensionProc(int slot) const;
    std::uintptr_t getExtensionArg(int slot) const;
    bool hasExtensionProcs();
    // Calls the set slots in order (a work tick that is not paused); the
    // earliest next tick they asked for (kNoTickNeeded when none is set).
    std::uint32_t runExtensionProcs();

    // Under the viewport lock, for a layer in use: the fade from one level
    // to another by step every ticksPerStep work ticks is set (the one
    // running replaced); when slot 3 was free it takes the fade's step and
    // the thread starts as needed. Always 0.
    int fadeLayer(int index, int from, int to, int step, int ticksPerStep);

private:
    struct LayerFade {
        std::int32_t layer, from, to, step, ticksPerStep, ticksLeft, current;
    };
    static pf::DWORD threadMain(void* argument);
    // The frames until the stop flag is set.
    void loop();
    // A sleep tick with nothing to do: until a wake or ms (kNoTickNeeded:
    // no limit).
    void sleepUntilWoken(std::uint32_t ms);
    static std::uint32_t fadeStep(FCLayerViewport* viewport, std::uintptr_t argument);
    void stepFade();

    FCLayerViewport& viewport_;
    FCThread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<std::int32_t> pause_{kRun};
    // Manual reset: set by wake, cleared by each work tick. wakeSet_ tells
    // that it is set, so that only the first wake after a tick sets it.
    FCEvent wakeEvent_;
    std::atomic<bool> wakeSet_{false};
    std::atomic<bool> sleeping_{false};
    // Auto reset: set after each work tick and as the thread falls asleep.
    FCEvent tickedEvent_;
    std::atomic<pf::DWORD> threadId_{0};
    ExtensionProc extensionProcs_[kExtensionCount] = {};
    std::uintptr_t extensionArgs_[kExtensionCount] = {};
    // Layer, from, to, step, ticks per step, ticks left, current level.
    LayerFade fade_ = {};
    // Manual reset: set while the fade's slot is empty, changed with the
    // slot, so that waitFadeEnd sleeps until the fade ends.
    FCEvent fadeEndEvent_;
};
