#include "effects/UxAsyncSubsystem.h"

#include "foundation/FCLock.h"
#include "platform/kernel/Clock.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

UxAsyncSubsystem::UxAsyncSubsystem(FCLayerViewport* viewport) : viewport_(viewport) {}

UxAsyncSubsystem::~UxAsyncSubsystem() = default;

void UxAsyncSubsystem::start(int interval) {
    if (viewport_ == nullptr) return;
    viewport_->setExtensionProc(kSlot, AsyncProc, reinterpret_cast<std::uintptr_t>(this));
    viewport_->start(interval);
}

void UxAsyncSubsystem::pause() {
    if (viewport_ != nullptr) viewport_->pause(false);
}

void UxAsyncSubsystem::restart() {
    if (viewport_ != nullptr) viewport_->restart();
}

void UxAsyncSubsystem::stop() {
    if (viewport_ == nullptr) return;
    viewport_->stopRenderThread();
    viewport_->clearExtensionProc(kSlot);
}

void UxAsyncSubsystem::hookLayer(int index) {
    if (viewport_ == nullptr) return;
    FCLock hold(viewport_->getViewportLock());
    hooked_.insert(index);
}

void UxAsyncSubsystem::unhookLayer(int index) {
    if (viewport_ == nullptr) return;
    FCLock hold(viewport_->getViewportLock());
    hooked_.erase(index);
}

std::uint32_t UxAsyncSubsystem::AsyncProc(FCLayerViewport* viewport, std::uintptr_t argument) {
    reinterpret_cast<UxAsyncSubsystem*>(argument)->asyncProc(viewport);
    return 0;
}

void UxAsyncSubsystem::asyncProc(FCLayerViewport* viewport) {
    const pf::DWORD now = pf::timeGetTime();
    FCLayerSurface::RectOrder frame;
    for (int index : hooked_) {
        FCLayerSurface* layer = viewport->getLayer(index);
        if (layer == nullptr || !layer->stepAnimations(now, frame) || frame.empty()) continue;
        for (const FCRect& rect : frame) viewport->invalidateRect(rect);
    }
}
