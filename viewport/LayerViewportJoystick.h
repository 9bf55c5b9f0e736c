// LayerViewportJoystick: the joystick of a layer viewport. Its polling
// thread turns the state words of the host's joystick device into counted
// changes with auto-repeat for a held state, which the viewport's input
// wait and waitState take.
#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/FCEvent.h"
#include "foundation/FCThread.h"
#include "platform/kernel/Types.h"

class FCLayerViewport;

class LayerViewportJoystick {
public:
    // The polling thread reads the joystick every kPollMs; a change, a
    // repeat of a held state and a release each count one change and set
    // the joystick event, which stays set until a waiter takes the count.
    static constexpr int kPollMs = 50;

    // Closed; the viewport is the one the host's joystick device belongs
    // to.
    explicit LayerViewportJoystick(FCLayerViewport& viewport);

    LayerViewportJoystick(const LayerViewportJoystick&) = delete;
    LayerViewportJoystick& operator=(const LayerViewportJoystick&) = delete;

    // The state at creation: closed, the wait not enabled, repeat 100 ms,
    // delay 400 ms.
    void reset();

    // Opens the joystick through the host and starts the polling thread
    // (waiting for its start or its end); 1 when it runs (also when it ran
    // already), else 0.
    int open(int id, int options);
    // Stops the polling thread and waits for it.
    void close();
    // Asks the polling thread to end; join waits for it (serving the
    // messages sent to the caller meanwhile).
    void requestStop() { stop_.store(1); }
    void join();

    // The changes not yet taken; taking them clears the count and the event
    // (set again when a change arrived meanwhile).
    std::int32_t getChanges() const { return changes_.load(); }
    std::int32_t takeChanges();
    // A known state that differs from the stored one is answered at once.
    // Otherwise waits up to ms for the joystick event (or the engine's quit
    // event, which raises ExitScenarioException); the stored state is then
    // reported and answered; a failed wait answers −1.
    std::int32_t waitState(pf::DWORD ms, std::int32_t known);

    bool isOpen() const { return open_ != 0; }
    std::atomic<std::int32_t>& state() { return state_; }
    // The state the last wait reported (−1 none).
    std::int32_t getLastReported() const { return lastReported_; }
    void setLastReported(std::int32_t state) { lastReported_ = state; }
    FCEvent& getEvent() { return event_; }
    FCThread& getThread() { return thread_; }
    // Whether the input wait also wakes for the joystick event.
    void enableWait() { waitEnabled_ = true; }
    void disableWait() { waitEnabled_ = false; }
    bool isWaitEnabled() const { return waitEnabled_; }
    // The auto-repeat interval and the delay before the first repeat, ms.
    int getRepeat() const { return repeat_; }
    int getDelay() const { return delay_; }

private:
    static pf::DWORD threadMain(void* argument);
    void loop();
    void signalChange();

    FCLayerViewport& viewport_;
    FCThread thread_;
    // Set by the thread when it starts and at each change; waiters reset it.
    FCEvent event_;
    std::int32_t open_ = 0;
    std::atomic<std::int32_t> stop_{0};
    std::atomic<std::int32_t> state_{0};
    std::int32_t lastReported_ = -1;
    bool waitEnabled_ = false;
    std::int32_t repeat_ = 100;
    std::int32_t delay_ = 400;
    std::atomic<std::int32_t> changes_{0};
};
