// The scheduler's life cycle, registration, extension entries, hooked
// layers, listing and cursor requests.
#include "effects/UxAsyncSubsystem.h"

#include "effects/FCAsyncEffect.h"
#include "foundation/FCLock.h"
#include "foundation/FCString.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/Clock.h"
#include "viewport/FCLayerViewport.h"

namespace {

// Kinds the listing leaves out: the delayed fade and the music control.
constexpr int kUnlistedDelayFade = 42;
constexpr int kUnlistedMusicControl = 55;

}  // namespace

UxAsyncSubsystem::UxAsyncSubsystem() {
    initTm();
    cursorWatch_.init();
}

UxAsyncSubsystem::~UxAsyncSubsystem() {
    // The render thread must not call a scheduler that is gone.
    if (started_.load()) stop();
    // Nothing runs the procedure any more, so the rest goes without the
    // viewport's lock, whose window may already be gone: the listed effects
    // are forgotten (not deleted), the hooks dropped, the slots' effects
    // deleted.
    FCXListIterator<FCAsyncEffect> walk(&effects_);
    while (FCAsyncEffect* effect = walk.next()) effect->setScheduler(nullptr);
    FCAsyncEffect* forgotten = nullptr;
    while (effects_.removeFirst(forgotten)) {
    }
    hookedLayers_.clear();
    exitTm();
}

void UxAsyncSubsystem::create(const char* viewName, UxAdvSystem* system) {
    view_.reset();
    lock_ = nullptr;
    rootWindow_.store(nullptr);
    system_ = system;
    // The wrapper found by name only refers to the viewport: deleting it
    // keeps the window.
    auto view = std::make_unique<scobjLayerViewport>(viewName);
    if (FCLayerViewport* viewport = view->getViewport()) lock_ = &viewport->getViewportLock();
    view_ = std::move(view);
}

void UxAsyncSubsystem::start(int interval) {
    FCLayerViewport* viewport = view_ != nullptr ? view_->getViewport() : nullptr;
    if (viewport == nullptr) return;
    viewport->setExtensionProc(kSlot, AsyncProc, reinterpret_cast<std::uintptr_t>(this));
    lastTick_.store(0);
    clock_.store(0);
    idle_.store(false);
    restart_.store(true);
    started_.store(true);
    viewport->start(interval);
}

void UxAsyncSubsystem::stop() {
    FCLayerViewport* viewport = view_ != nullptr ? view_->getViewport() : nullptr;
    if (viewport == nullptr) return;
    started_.store(false);
    viewport->stopRenderThread();
    viewport->clearExtensionProc(kSlot);
}

void UxAsyncSubsystem::pause() {
    FCLayerViewport* viewport = view_ != nullptr ? view_->getViewport() : nullptr;
    if (viewport != nullptr) viewport->pause(false);
}

void UxAsyncSubsystem::restart() {
    FCLayerViewport* viewport = view_ != nullptr ? view_->getViewport() : nullptr;
    if (viewport == nullptr) return;
    idle_.store(false);
    restart_.store(true);
    viewport->restart();
}

bool UxAsyncSubsystem::isRunning() const {
    FCLayerViewport* viewport = view_ != nullptr ? view_->getViewport() : nullptr;
    return viewport != nullptr && started_.load() && viewport->isRenderThreadRunning();
}

pf::DWORD UxAsyncSubsystem::nowTime() const {
    FCLockPtr hold(lock_);
    // Asleep, the render thread will add the time since the last tick (not
    // after a start or restart, whose first tick only takes the time).
    if (idle_.load() && !restart_.load()) return clock_.load() + (pf::timeGetTime() - lastTick_.load());
    return clock_.load();
}

void UxAsyncSubsystem::wakeTicks() const {
    FCLayerViewport* viewport = view_ != nullptr ? view_->getViewport() : nullptr;
    if (viewport != nullptr) viewport->renderLoop().wake();
}

// ---- Registration ----

void UxAsyncSubsystem::registration(FCAsyncEffect* effect, bool ownsEffect, int layer) {
    if (effect == nullptr) return;
    FCLockPtr hold(lock_);
    if (layer > 0) {
        effect->setCmpValue(layer, true);
    } else {
        effect->setMaxLayer();
    }
    effects_.append(effect, ownsEffect ? 1 : 0);
    effect->setScheduler(this);
    wakeTicks();
}

void UxAsyncSubsystem::unregister(FCAsyncEffect* effect) {
    if (effect == nullptr) return;
    FCLockPtr hold(lock_);
    // Found by address, not by key: a key changed while listed would hide
    // the node from the sorted search and leave a dangling entry.
    for (FCXListNode<FCAsyncEffect>* node = effects_.getFirstNode(); node != nullptr;) {
        if (node->getElement() == effect) {
            effects_.unlink(node, 0);
            // A list of its own frees the node without its element. In
            // optimised builds GCC 12 follows the list's not-found value
            // into the delete of the list's end and warns of a pointer
            // never allocated (-Wfree-nonheap-object); the list holds the
            // one real node.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wfree-nonheap-object"
            {
                FCXList<FCAsyncEffect> taken;
                taken.appendNode(node);
                FCAsyncEffect* ignored = nullptr;
                taken.removeFirst(ignored);
            }
#pragma GCC diagnostic pop
            break;
        }
        node = node == effects_.getLastNode() ? nullptr : node->getNext();
    }
    if (effect->getScheduler() == this) effect->setScheduler(nullptr);
    effect->clearCmpValue();
}

int UxAsyncSubsystem::getEffectCount() const {
    FCLockPtr hold(lock_);
    return effects_.getCount();
}

// ---- Extension entries ----

void UxAsyncSubsystem::setExtensionEntry(int index, ExtensionEntry entry) {
    if (index < 0 || index >= kExtensionEntryCount) return;
    FCLockPtr hold(lock_);
    extensions_[index] = entry;
    // Counted afresh, so that setting a set entry again or clearing an
    // empty one cannot stop the others.
    extensionCount_ = 0;
    for (ExtensionEntry set : extensions_) extensionCount_ += set != nullptr ? 1 : 0;
    if (extensionCount_ > 0) wakeTicks();
}

void UxAsyncSubsystem::clearExtensionEntry() {
    FCLockPtr hold(lock_);
    for (ExtensionEntry& entry : extensions_) entry = nullptr;
    extensionCount_ = 0;
}

int UxAsyncSubsystem::getExtensionEntryCount() const {
    FCLockPtr hold(lock_);
    return extensionCount_;
}

// ---- Hooked layers ----

void UxAsyncSubsystem::hookLayer(int layer) {
    if (static_cast<unsigned>(layer) >= static_cast<unsigned>(kLayerCount)) return;
    FCLockPtr hold(lock_);
    hookedLayers_.insert(layer);
    wakeTicks();
}

bool UxAsyncSubsystem::unhookLayer(int layer) {
    FCLockPtr hold(lock_);
    if (hookedLayers_.empty() || static_cast<unsigned>(layer) >= static_cast<unsigned>(kLayerCount)) return false;
    return hookedLayers_.erase(layer) != 0;
}

void UxAsyncSubsystem::unhookLayers() {
    FCLockPtr hold(lock_);
    hookedLayers_.clear();
}

void UxAsyncSubsystem::copyHookList(HookSet& out) const {
    if (&out == &hookedLayers_) return;
    FCLockPtr hold(lock_);
    out = hookedLayers_;
}

// ---- Diagnostics ----

int UxAsyncSubsystem::getAsyncObjectList(FCString& out) const {
    FCLockPtr hold(lock_);
    int listed = 0;
    for (FCXListNode<FCAsyncEffect>* node = effects_.getFirstNode(); node != nullptr;
         node = node == effects_.getLastNode() ? nullptr : node->getNext()) {
        const FCAsyncEffect* effect = node->getElement();
        const int kind = effect->who();
        if (kind == kUnlistedDelayFade || kind == kUnlistedMusicControl) continue;
        if (effect->isExec()) {
            FCAsyncEffect::getName(out, kind);
            out.append(" ");
        } else {
            out.append("[");
            FCAsyncEffect::getName(out, kind);
            out.append("] ");
        }
        ++listed;
    }
    return listed;
}

// ---- Cursor during automatic play ----

void UxAsyncSubsystem::apmcShow(bool show) {
    FCLayerViewport* viewport = view_ != nullptr ? view_->getViewport() : nullptr;
    cursorWatch_.show(viewport != nullptr ? viewport->getHwnd() : nullptr, show);
}

void UxAsyncSubsystem::initAutoPlaying() {
    FCLockPtr hold(lock_);
    cursorWatch_.init();
}

std::uint32_t UxAsyncSubsystem::AsyncProc(FCLayerViewport* viewport, std::uintptr_t argument) {
    return reinterpret_cast<UxAsyncSubsystem*>(argument)->asyncProc(viewport);
}
