#include "host/HostStartup.h"

#include <map>
#include <memory>
#include <mutex>

#include "audio/AudioServices.h"
#include "host/DefaultHitretWait.h"
#include "host/FCJoystick.h"
#include "host/FCPopupViewport.h"
#include "host/FCUlvex.h"
#include "host/UxRendererSelector.h"
#include "host/scobjPrintArea.h"
#include "surface/SurfaceServices.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCTickTimer.h"
#include "viewport/LayerPrintArea.h"
#include "viewport/ViewportServices.h"

namespace {

// FCTickTimer's frame wait as the transitions pace their steps with it.
class TickFrameTimer final : public SurfaceServices::FrameTimer {
public:
    void setMarks() override { timer_.reset(); }
    pf::DWORD waitFrame(pf::DWORD ms) override { return timer_.waitFrame(ms); }

private:
    FCTickTimer timer_;
};

std::unique_ptr<SurfaceServices::FrameTimer> makeTickFrameTimer() { return std::make_unique<TickFrameTimer>(); }

// The print area a layer makes: a handle of the running scenario object's
// print area of that name. It keeps the area when the layer lets it go: the
// layers go with their viewport on the engine manager's UI thread, which
// must not wait for the scenario object's lock (its release holds that lock
// while it waits for the viewports to go).
std::unique_ptr<LayerPrintArea> makeLayerPrintArea(const char* name) {
    return std::make_unique<scobjPrintArea>(name, 1);
}

pf::HANDLE managerQuitEvent() {
    FCUlvex* manager = FCUlvex::instance();
    return manager != nullptr ? manager->getQuitEvent().getHandle() : nullptr;
}

// Installs the hooks when the engine is loaded (`resident` takes every
// object in whole, this one with them).
struct HostRegistrar {
    HostRegistrar() { HostStartup::install(); }
} hostRegistrar;

}  // namespace

void HostStartup::install() {
    AudioServices::installQuitEvent(managerQuitEvent);
    SurfaceServices::installFrameTimerFactory(makeTickFrameTimer);
    ViewportServices::installLayerViewportHost(&viewportHost());
    ViewportServices::installHitretWait(&defaultHitretWait);
    ViewportServices::installPrintAreaMaker(makeLayerPrintArea);
}

HostStartup::ViewportHost& HostStartup::viewportHost() {
    static ViewportHost host;
    return host;
}

void HostStartup::ViewportHost::chooseRenderer(FCLayerViewport& viewport, const int* codes) {
    if (viewport.getRenderer() == nullptr) viewport.setRenderer(std::make_unique<UxRendererSelector>());
    viewport.getRenderer()->chooseRenderer(codes);
}

void HostStartup::ViewportHost::present(FCLayerViewport& viewport, FCVSurface24& back, const FCRect* rect, int last) {
    if (LayerViewportRenderer* renderer = viewport.getRenderer()) renderer->present(back, rect, last != 0);
}

// The joystick devices of the viewports that opened one.
struct HostStartup::ViewportHost::Joysticks {
    std::mutex lock;
    std::map<const FCLayerViewport*, std::unique_ptr<FCJoystick>> devices;

    FCJoystick* find(const FCLayerViewport& viewport) {
        const auto it = devices.find(&viewport);
        return it != devices.end() ? it->second.get() : nullptr;
    }
};

HostStartup::ViewportHost::ViewportHost() : joysticks_(std::make_unique<Joysticks>()) {}

HostStartup::ViewportHost::~ViewportHost() = default;

bool HostStartup::ViewportHost::openJoystick(FCLayerViewport& viewport, int id, int options) {
    std::lock_guard<std::mutex> guard(joysticks_->lock);
    auto device = std::make_unique<FCJoystick>();
    if (!device->open(id, options)) return false;
    joysticks_->devices[&viewport] = std::move(device);
    return true;
}

std::int32_t HostStartup::ViewportHost::readJoystick(FCLayerViewport& viewport) {
    std::lock_guard<std::mutex> guard(joysticks_->lock);
    FCJoystick* device = joysticks_->find(viewport);
    return device != nullptr ? device->read() : 0;
}

std::int32_t HostStartup::ViewportHost::joystickDecideMask(FCLayerViewport& viewport) {
    std::lock_guard<std::mutex> guard(joysticks_->lock);
    FCJoystick* device = joysticks_->find(viewport);
    return device != nullptr ? device->getDecideMask() : 0;
}

std::int32_t HostStartup::ViewportHost::joystickCancelMask(FCLayerViewport& viewport) {
    std::lock_guard<std::mutex> guard(joysticks_->lock);
    FCJoystick* device = joysticks_->find(viewport);
    return device != nullptr ? device->getCancelMask() : 0;
}

void HostStartup::ViewportHost::closeJoystick(FCLayerViewport& viewport) {
    std::lock_guard<std::mutex> guard(joysticks_->lock);
    joysticks_->devices.erase(&viewport);
}

pf::HANDLE HostStartup::ViewportHost::quitEvent(FCLayerViewport& /*viewport*/) { return managerQuitEvent(); }

pf::HANDLE HostStartup::ViewportHost::armInput(FCLayerViewport& /*viewport*/, int mode, bool keepTaken) {
    FCUlvex* manager = FCUlvex::instance();
    return manager != nullptr ? manager->armInput(mode, keepTaken) : nullptr;
}

int HostStartup::ViewportHost::cancelInput(FCLayerViewport& /*viewport*/) {
    FCUlvex* manager = FCUlvex::instance();
    return manager != nullptr ? manager->cancelInput() : 0;
}

void HostStartup::ViewportHost::releaseInput(FCLayerViewport& /*viewport*/) {
    if (FCUlvex* manager = FCUlvex::instance()) manager->releaseInput();
}

void HostStartup::ViewportHost::renewInput(FCLayerViewport& /*viewport*/) {
    if (FCUlvex* manager = FCUlvex::instance()) manager->renewInput();
}

int HostStartup::ViewportHost::lastInput(FCLayerViewport& /*viewport*/) {
    FCUlvex* manager = FCUlvex::instance();
    return manager != nullptr ? manager->getLastInput() : 0;
}

int HostStartup::ViewportHost::inputModifiers(FCLayerViewport& /*viewport*/) {
    FCUlvex* manager = FCUlvex::instance();
    return manager != nullptr ? manager->getLastInputModifiers() : 0;
}

FCWindow* HostStartup::ViewportHost::makeDragPopup(FCLayerViewport& /*viewport*/, pf::HWND parent, const char* name,
                                                   int x, int y, int width, int height) {
    return new FCPopupViewport24(parent, FCString(name), x, y, width, height, false, nullptr);
}
