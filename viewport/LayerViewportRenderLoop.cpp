// The render thread of the layer viewport, its frame pacing, the extension
// slots and the asynchronous layer fade.
#include "viewport/LayerViewportRenderLoop.h"

#include <algorithm>
#include <chrono>

#include "foundation/FCLock.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/kernel/Thread.h"
#include "platform/windows/WindowMessages.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCTickTimer.h"
#include "viewport/LayerViewportThreadJoin.h"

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

LayerViewportRenderLoop::LayerViewportRenderLoop(FCLayerViewport& viewport) : viewport_(viewport) {
    wakeEvent_.create(true, false);
    tickedEvent_.create(false, false);
    fadeEndEvent_.create(true, true);
}

void LayerViewportRenderLoop::reset() {
    for (int i = 0; i < kExtensionCount; ++i) {
        extensionProcs_[i] = nullptr;
        extensionArgs_[i] = 0;
    }
    fadeEndEvent_.set();
}

void LayerViewportRenderLoop::start() {
    if (thread_.isRunning()) {
        wake();
        return;
    }
    stop_.store(false);
    pause_.store(0);
    thread_.start(threadMain, this);
}

void LayerViewportRenderLoop::join() { joinServingSentMessages(thread_); }

void LayerViewportRenderLoop::waitForEnd() { thread_.wait(pf::INFINITE); }

void LayerViewportRenderLoop::requestStop() {
    stop_.store(true);
    wakeSet_.store(true);
    wakeEvent_.set();
}

void LayerViewportRenderLoop::stop() {
    requestStop();
    joinServingSentMessages(thread_);
}

void LayerViewportRenderLoop::resume() {
    pause_.store(kRun);
    wake();
}

void LayerViewportRenderLoop::wake() {
    if (pf::GetCurrentThreadId() == threadId_.load()) return;
    if (!wakeSet_.exchange(true)) wakeEvent_.set();
}

void LayerViewportRenderLoop::sleepUntilWoken(std::uint32_t ms) {
    sleeping_.store(true);
    tickedEvent_.set();
    wakeEvent_.wait(ms == kNoTickNeeded ? pf::INFINITE : ms);
    sleeping_.store(false);
}

bool LayerViewportRenderLoop::waitForTicks(const std::function<bool()>& done, pf::DWORD ms) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    const pf::HANDLE ticked = tickedEvent_.getHandle();
    while (!done()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        // Sent messages (a tick's paint) are served inside the wait; posted
        // ones stay queued for the caller. Looking at the queue lets the
        // next wait sleep until something new arrives.
        pf::MsgWaitForMultipleObjects(1, &ticked, 0, static_cast<pf::DWORD>(left.count()), pf::QS_SENDMESSAGE);
        pf::MSG message;
        pf::PeekMessageA(&message, nullptr, 0, 0, pf::PM_NOREMOVE);
    }
    return true;
}

void LayerViewportRenderLoop::waitFadeEnd() {
    if (!thread_.isRunning()) return;
    // The thread's handle is signalled at its end.
    const pf::HANDLE ends[2] = {fadeEndEvent_.getHandle(), thread_.getHandle()};
    pf::WaitForMultipleObjects(2, ends, pf::FALSE, pf::INFINITE);
}

void LayerViewportRenderLoop::pause(bool hold) {
    FCLock lock(viewport_.getViewportLock());
    pause_.store(hold ? 2 : 1);
}

pf::DWORD LayerViewportRenderLoop::threadMain(void* argument) {
    static_cast<LayerViewportRenderLoop*>(argument)->loop();
    return 0;
}

void LayerViewportRenderLoop::loop() {
    threadId_.store(pf::GetCurrentThreadId());
    pf::DWORD interval = kFirstInterval;
    pf::DWORD sum = 0;
    pf::DWORD lastWork = 0;
    std::uint32_t nextTick = kEveryTick;
    std::uint32_t counter = 0;
    FCTickTimer timer;
    while (!stop_.load()) {
        // The reference time of this tick.
        timer.reset();
        if ((counter & 1) != 0) {
            if ((counter & 31) == 31) {
                interval = sum / 16 + 10;
                sum = 0;
            }
            const pf::DWORD frame = interval > lastWork ? interval - lastWork : kMinimumWait;
            // Woken early, the frame still lasts its time: work ticks never
            // come faster than while something moves.
            if (nextTick > frame) sleepUntilWoken(nextTick);
            timer.waitFrame(frame);
        } else {
            FCLock hold(viewport_.getViewportLock());
            // Under the lock, before the work is looked at: a wake from
            // here on is for work this tick may have missed. The event is
            // cleared before the flag, so a wake that finds the flag clear
            // sets the event after it was cleared.
            wakeEvent_.reset();
            wakeSet_.store(false);
            nextTick = viewport_.workTick();
            const pf::DWORD now = pf::timeGetTime();
            lastWork = now >= timer.getOrigin() ? now - timer.getOrigin() : 0;
            sum += lastWork < kStalledWork ? lastWork : interval;
            tickedEvent_.set();
        }
        ++counter;
    }
    threadId_.store(0);
}

void LayerViewportRenderLoop::setExtensionProc(int slot, ExtensionProc procedure, std::uintptr_t argument) {
    if (slot < 0 || slot >= kExtensionCount) return;
    FCLock hold(viewport_.getViewportLock());
    extensionProcs_[slot] = procedure;
    extensionArgs_[slot] = argument;
    if (slot == kFadeSlot) {
        if (procedure != nullptr) {
            fadeEndEvent_.reset();
        } else {
            fadeEndEvent_.set();
        }
    }
    if (procedure != nullptr) wake();
}

bool LayerViewportRenderLoop::hasExtensionProcs() {
    FCLock hold(viewport_.getViewportLock());
    for (ExtensionProc procedure : extensionProcs_) {
        if (procedure != nullptr) return true;
    }
    return false;
}

void LayerViewportRenderLoop::setExtensionArg(int slot, std::uintptr_t argument) {
    if (slot < 0 || slot >= kExtensionCount) return;
    FCLock hold(viewport_.getViewportLock());
    extensionArgs_[slot] = argument;
}

LayerViewportRenderLoop::ExtensionProc LayerViewportRenderLoop::getExtensionProc(int slot) const {
    return slot >= 0 && slot < kExtensionCount ? extensionProcs_[slot] : nullptr;
}

std::uintptr_t LayerViewportRenderLoop::getExtensionArg(int slot) const {
    return slot >= 0 && slot < kExtensionCount ? extensionArgs_[slot] : 0;
}

std::uint32_t LayerViewportRenderLoop::runExtensionProcs() {
    std::uint32_t next = kNoTickNeeded;
    for (int slot = 0; slot < kExtensionCount; ++slot) {
        if (extensionProcs_[slot] != nullptr) next = std::min(next, extensionProcs_[slot](&viewport_, extensionArgs_[slot]));
    }
    return next;
}

int LayerViewportRenderLoop::fadeLayer(int index, int from, int to, int step, int ticksPerStep) {
    FCLock hold(viewport_.getViewportLock());
    if (!viewport_.isLayerInUse(index)) return 0;
    fade_ = LayerFade{index, from, to, step, ticksPerStep, ticksPerStep, from};
    if (extensionProcs_[kFadeSlot] == nullptr) {
        setExtensionProc(kFadeSlot, fadeStep, 0);
        viewport_.startIfNeeded(50);
    }
    return 0;
}

std::uint32_t LayerViewportRenderLoop::fadeStep(FCLayerViewport* viewport, std::uintptr_t) {
    viewport->renderLoop().stepFade();
    return 0;
}

void LayerViewportRenderLoop::stepFade() {
    LayerFade& fade = fade_;
    if (--fade.ticksLeft > 0) return;
    if (fade.from < fade.to) {
        fade.current = std::min(fade.current + fade.step, fade.to);
    } else {
        fade.current = std::max(fade.current - fade.step, fade.to);
    }
    viewport_.setLayerAlpha(fade.layer, fade.current);
    viewport_.updateLayer(fade.layer, FCLayerSurface::kAllLinks & 0xFF);
    fade.ticksLeft = fade.ticksPerStep;
    if (fade.current == fade.to) setExtensionProc(kFadeSlot, nullptr, 0);
}
