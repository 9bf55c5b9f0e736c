// FCLayerViewport: the joystick polling thread. It turns the state words of
// the host's joystick device into counted changes with auto-repeat for a
// held state, which the input wait and waitJoystickState take.
#include "foundation/FCLock.h"
#include "platform/kernel/Kernel.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCTickTimer.h"
#include "viewport/LayerViewportHost.h"
#include "viewport/ViewportServices.h"

namespace {

// The state bits that are neither a direction nor a button.
constexpr std::uint32_t kJoystickIdleBits = 0xF000;

}  // namespace

int FCLayerViewport::openJoystick(int id, int options) {
    if (joystickOpen_ != 0) return 1;
    LayerViewportHost* host = ViewportServices::layerViewportHost();
    if (host == nullptr || !host->openJoystick(*this, id, options)) {
        joystickOpen_ = 0;
        return 0;
    }
    if (!joystickEvent_.isValid()) joystickEvent_.create(true, false);
    joystickEvent_.reset();
    joystickChanges_.store(0);
    joystickState_.store(0);
    // Cleared before the start, so a stop asked from now on is never lost.
    joystickStop_.store(0);
    if (joystickThread_.start(joystickMain, this) == nullptr) {
        host->closeJoystick(*this);
        joystickOpen_ = 0;
        return 0;
    }
    // The start signal, or the thread's end should it end at once.
    const pf::HANDLE handles[2] = {joystickEvent_.getHandle(), joystickThread_.getHandle()};
    const pf::DWORD woken = pf::WaitForMultipleObjects(2, handles, pf::FALSE, pf::INFINITE);
    joystickEvent_.reset();
    // A change the thread counted before the reset keeps the event set.
    if (joystickChanges_.load() != 0) joystickEvent_.set();
    joystickOpen_ = woken == pf::WAIT_OBJECT_0 ? 1 : 0;
    return joystickOpen_;
}

void FCLayerViewport::closeJoystick() {
    if (joystickOpen_ == 0) return;
    joystickStop_.store(1);
    joinServingSentMessages(joystickThread_);
    joystickOpen_ = 0;
}

std::int32_t FCLayerViewport::takeJoystickChanges() {
    const std::int32_t taken = joystickChanges_.exchange(0);
    joystickEvent_.reset();
    // A change counted between the exchange and the reset keeps the event
    // set for the next waiter.
    if (joystickChanges_.load() != 0) joystickEvent_.set();
    return taken;
}

void FCLayerViewport::signalJoystickChange() {
    joystickChanges_.fetch_add(1);
    joystickEvent_.set();
}

pf::DWORD FCLayerViewport::joystickMain(void* argument) {
    static_cast<FCLayerViewport*>(argument)->joystickLoop();
    return 0;
}

void FCLayerViewport::joystickLoop() {
    LayerViewportHost* host = ViewportServices::layerViewportHost();
    FCTickTimer timer;
    joystickEvent_.set();
    bool held = false;
    std::int32_t counter = 0;
    while (joystickStop_.load() == 0) {
        const std::int32_t bits = host != nullptr ? host->readJoystick(*this) : 0;
        if ((static_cast<std::uint32_t>(bits) & ~kJoystickIdleBits) == 0) {
            // Nothing pressed: a release is one more change.
            const std::int32_t old = joystickState_.exchange(bits);
            held = false;
            counter = 0;
            if (old != bits) signalJoystickChange();
        } else if (bits == joystickState_.load()) {
            counter += kJoystickPollMs;
            if (counter >= (held ? joystickRepeat_ : joystickDelay_)) {
                held = true;
                counter = 0;
                signalJoystickChange();
            }
        } else {
            joystickState_.store(bits);
            held = false;
            counter = 0;
            signalJoystickChange();
        }
        timer.waitFrame(kJoystickPollMs);
    }
    // Waiters see the end.
    joystickEvent_.set();
}
