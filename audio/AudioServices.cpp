#include "audio/AudioServices.h"

#include <mutex>
#include <utility>

namespace {

std::mutex hookLock;

AudioServices::DeviceChooser& deviceChooser() {
    static AudioServices::DeviceChooser* hook = new AudioServices::DeviceChooser;
    return *hook;
}

AudioServices::QuitEvent& quitEventHook() {
    static AudioServices::QuitEvent* hook = new AudioServices::QuitEvent;
    return *hook;
}

}  // namespace

AudioServices::DeviceChooser AudioServices::setDeviceChooser(DeviceChooser chooser) {
    std::lock_guard<std::mutex> guard(hookLock);
    return std::exchange(deviceChooser(), std::move(chooser));
}

AudioServices::QuitEvent AudioServices::setQuitEvent(QuitEvent quitEvent) {
    std::lock_guard<std::mutex> guard(hookLock);
    return std::exchange(quitEventHook(), std::move(quitEvent));
}

std::intptr_t AudioServices::chooseDevice(int templateId, DeviceChoice& choice) {
    DeviceChooser chooser;
    {
        std::lock_guard<std::mutex> guard(hookLock);
        chooser = deviceChooser();
    }
    return chooser ? chooser(templateId, choice) : pf::IDCANCEL;
}

pf::HANDLE AudioServices::quitEvent() {
    QuitEvent hook;
    {
        std::lock_guard<std::mutex> guard(hookLock);
        hook = quitEventHook();
    }
    return hook ? hook() : nullptr;
}
