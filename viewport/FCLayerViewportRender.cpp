// FCLayerViewport: the render thread, its frame pacing and the
// asynchronous layer fade.
#include "foundation/FCLock.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCTickTimer.h"

namespace {

// The frame interval the render thread starts with, whatever start asks.
constexpr pf::DWORD kFirstInterval = 50;
// A sleep tick never waits less.
constexpr pf::DWORD kMinimumWait = 5;
// A work tick this long or longer (a breakpoint, a suspended process)
// counts as one interval.
constexpr pf::DWORD kStalledWork = 4000;
constexpr int kFadeSlot = 3;

}  // namespace

void FCLayerViewport::start(int interval) {
    (void)interval;
    if (renderThread_.isRunning()) return;
    renderStop_.store(false);
    renderPause_.store(0);
    renderThread_.start(renderMain, this);
}

void FCLayerViewport::startIfNeeded(int interval) {
    FCLock hold(viewportLock_);
    if (hasExtensionProcs() || hasMovingLayer()) start(interval);
}

bool FCLayerViewport::hasMovingLayer() {
    for (int i = 0; i < kLayerCount; ++i) {
        if (layers_[i].isScrolling() || layers_[i].hasAnimationAreas()) return true;
    }
    return false;
}

void FCLayerViewport::stopIfIdle() {
    if (!renderThread_.isRunning()) return;
    {
        FCLock hold(viewportLock_);
        if (hasMovingLayer() || hasExtensionProcs()) return;
        renderStop_.store(true);
    }
    joinServingSentMessages(renderThread_);
}

void FCLayerViewport::stopRenderThread() {
    renderStop_.store(true);
    joinServingSentMessages(renderThread_);
}

bool FCLayerViewport::isRenderThreadRunning() const { return renderThread_.isRunning(); }

void FCLayerViewport::waitRenderIdle() {
    while (renderThread_.isRunning() && getExtensionProc(kFadeSlot) != nullptr) pf::Sleep(50);
}

void FCLayerViewport::pause(bool hold) {
    FCLock lock(viewportLock_);
    renderPause_.store(hold ? 2 : 1);
}

void FCLayerViewport::restart() { renderPause_.store(0); }

pf::DWORD FCLayerViewport::renderMain(void* argument) {
    static_cast<FCLayerViewport*>(argument)->renderLoop();
    return 0;
}

void FCLayerViewport::renderLoop() {
    pf::DWORD interval = kFirstInterval;
    pf::DWORD sum = 0;
    pf::DWORD lastWork = 0;
    std::uint32_t counter = 0;
    FCTickTimer timer;
    while (!renderStop_.load()) {
        // The reference time of this tick.
        timer.reset();
        if ((counter & 1) != 0) {
            if ((counter & 31) == 31) {
                interval = sum / 16 + 10;
                sum = 0;
            }
            timer.waitFrame(interval > lastWork ? interval - lastWork : kMinimumWait);
        } else {
            FCLock hold(viewportLock_);
            coveringLayer_ = -1;
            workTick();
            const pf::DWORD now = pf::timeGetTime();
            lastWork = now >= timer.getOrigin() ? now - timer.getOrigin() : 0;
            sum += lastWork < kStalledWork ? lastWork : interval;
        }
        ++counter;
    }
}

void FCLayerViewport::workTick() {
    const std::int32_t pauseState = renderPause_.load();
    if (pauseState == 0) {
        for (int slot = 0; slot < kExtensionCount; ++slot) {
            if (extensionProcs_[slot] != nullptr) extensionProcs_[slot](this, extensionArgs_[slot]);
        }
        for (int i = 0; i < kLayerCount; ++i) {
            if (!isLayerInUse(i)) continue;
            layers_[i].tick(*this);
            layers_[i].update(*this);
        }
    }
    if (pauseState < 2) compose(true);
}

int FCLayerViewport::fadeLayerAsync(int index, int from, int to, int step, int ticksPerStep) {
    FCLock hold(viewportLock_);
    if (!isLayerInUse(index)) return 0;
    layerFade_ = LayerFade{index, from, to, step, ticksPerStep, ticksPerStep, from};
    if (extensionProcs_[kFadeSlot] == nullptr) {
        setExtensionProc(kFadeSlot, fadeStep, 0);
        startIfNeeded(50);
    }
    return 0;
}

std::uint32_t FCLayerViewport::fadeStep(FCLayerViewport* viewport, std::uintptr_t) {
    LayerFade& fade = viewport->layerFade_;
    if (--fade.ticksLeft > 0) return 0;
    if (fade.from < fade.to) {
        fade.current = std::min(fade.current + fade.step, fade.to);
    } else {
        fade.current = std::max(fade.current - fade.step, fade.to);
    }
    viewport->setLayerAlpha(fade.layer, fade.current);
    viewport->updateLayer(fade.layer, FCLayerSurface::kAllLinks & 0xFF);
    fade.ticksLeft = fade.ticksPerStep;
    if (fade.current == fade.to) viewport->clearExtensionProc(kFadeSlot);
    return 0;
}
