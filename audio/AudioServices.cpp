/*
 * Holds two process-wide hooks as atomic function pointers and forwards calls to them, answering
 * with a cancel or a null handle while a hook is empty.
 */
#include "audio/AudioServices.h"

#include <atomic>

namespace {

// The installed hooks. They are set at start-up and read from any thread.
std::atomic<AudioServices::DeviceChooser> deviceChooser{nullptr};
std::atomic<AudioServices::QuitEvent> quitEventHook{nullptr};

}  // namespace

AudioServices::DeviceChooser AudioServices::installDeviceChooser(DeviceChooser chooser) {
    return deviceChooser.exchange(chooser);
}

AudioServices::QuitEvent AudioServices::installQuitEvent(QuitEvent quitEvent) {
    return quitEventHook.exchange(quitEvent);
}

std::intptr_t AudioServices::chooseDevice(int templateId, DeviceChoice& choice) {
    // Loaded once, so the null test and the call use the same pointer even if another thread swaps
    // the hook in between.
    const DeviceChooser chooser = deviceChooser.load();
    return chooser != nullptr ? chooser(templateId, choice) : pf::IDCANCEL;
}

pf::HANDLE AudioServices::quitEvent() {
    const QuitEvent hook = quitEventHook.load();
    return hook != nullptr ? hook() : nullptr;
}
