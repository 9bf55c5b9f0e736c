// The joystick of the layer viewport: its polling thread, the counted
// changes and the wait for them.
#include "viewport/LayerViewportJoystick.h"

#include "foundation/Diagnostic.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "viewport/FCTickTimer.h"
#include "viewport/LayerViewportHost.h"
#include "viewport/ViewportServices.h"
#include "viewport/LayerViewportThreadJoin.h"

namespace {

// The state bits that are neither a direction nor a button.
constexpr std::uint32_t kJoystickIdleBits = 0xF000;

}  // namespace

LayerViewportJoystick::LayerViewportJoystick(FCLayerViewport& viewport) : viewport_(viewport) {}

void LayerViewportJoystick::reset() {
    open_ = 0;
    waitEnabled_ = false;
    repeat_ = 100;
    delay_ = 400;
}

int LayerViewportJoystick::open(int id, int options) {
    if (open_ != 0) return 1;
    LayerViewportHost* host = ViewportServices::layerViewportHost();
    if (host == nullptr || !host->openJoystick(viewport_, id, options)) {
        open_ = 0;
        return 0;
    }
    if (!event_.isValid()) event_.create(true, false);
    event_.reset();
    changes_.store(0);
    state_.store(0);
    // Cleared before the start, so a stop asked from now on is never lost.
    stop_.store(0);
    if (thread_.start(threadMain, this) == nullptr) {
        host->closeJoystick(viewport_);
        open_ = 0;
        return 0;
    }
    // The start signal, or the thread's end should it end at once.
    const pf::HANDLE handles[2] = {event_.getHandle(), thread_.getHandle()};
    const pf::DWORD woken = pf::WaitForMultipleObjects(2, handles, pf::FALSE, pf::INFINITE);
    event_.reset();
    // A change the thread counted before the reset keeps the event set.
    if (changes_.load() != 0) event_.set();
    open_ = woken == pf::WAIT_OBJECT_0 ? 1 : 0;
    return open_;
}

void LayerViewportJoystick::close() {
    if (open_ == 0) return;
    stop_.store(1);
    joinServingSentMessages(thread_);
    open_ = 0;
}

void LayerViewportJoystick::join() { joinServingSentMessages(thread_); }

std::int32_t LayerViewportJoystick::takeChanges() {
    const std::int32_t taken = changes_.exchange(0);
    event_.reset();
    // A change counted between the exchange and the reset keeps the event
    // set for the next waiter.
    if (changes_.load() != 0) event_.set();
    return taken;
}

void LayerViewportJoystick::signalChange() {
    changes_.fetch_add(1);
    event_.set();
}

pf::DWORD LayerViewportJoystick::threadMain(void* argument) {
    static_cast<LayerViewportJoystick*>(argument)->loop();
    return 0;
}

void LayerViewportJoystick::loop() {
    LayerViewportHost* host = ViewportServices::layerViewportHost();
    FCTickTimer timer;
    event_.set();
    bool held = false;
    std::int32_t counter = 0;
    while (stop_.load() == 0) {
        const std::int32_t bits = host != nullptr ? host->readJoystick(viewport_) : 0;
        if ((static_cast<std::uint32_t>(bits) & ~kJoystickIdleBits) == 0) {
            // Nothing pressed: a release is one more change.
            const std::int32_t old = state_.exchange(bits);
            held = false;
            counter = 0;
            if (old != bits) signalChange();
        } else if (bits == state_.load()) {
            counter += kPollMs;
            if (counter >= (held ? repeat_ : delay_)) {
                held = true;
                counter = 0;
                signalChange();
            }
        } else {
            state_.store(bits);
            held = false;
            counter = 0;
            signalChange();
        }
        timer.waitFrame(kPollMs);
    }
    // Waiters see the end.
    event_.set();
}

std::int32_t LayerViewportJoystick::waitState(pf::DWORD ms, std::int32_t known) {
    const std::int32_t state = state_.load();
    if (known != -1 && known != state) return state;
    LayerViewportHost* host = ViewportServices::layerViewportHost();
    const pf::HANDLE quit = host != nullptr ? host->quitEvent(viewport_) : nullptr;
    pf::HANDLE handles[2];
    pf::DWORD count = 0;
    if (event_.isValid()) handles[count++] = event_.getHandle();
    const pf::DWORD quitIndex = count;
    if (quit != nullptr) handles[count++] = quit;
    if (count == 0) {
        pf::Sleep(ms);
    } else {
        const pf::DWORD woken = pf::WaitForMultipleObjects(count, handles, 0, ms);
        if (woken == pf::WAIT_FAILED) return -1;
        if (quit != nullptr && woken == pf::WAIT_OBJECT_0 + quitIndex) throw ExitScenarioException();
        if (quitIndex != 0 && woken == pf::WAIT_OBJECT_0) takeChanges();
    }
    lastReported_ = state_.load();
    return lastReported_;
}
