// The scheduler's per-frame procedure on the render thread.
#include "effects/UxAsyncSubsystem.h"

#include "effects/EffectsServices.h"
#include "effects/FCAsyncEffect.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/Clock.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/Window.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/LayerViewportRenderLoop.h"

namespace {

// System flag: hide the cursor during automatic play.
constexpr int kHideCursorFlag = 15;
// The skip block's second phase.
constexpr int kSkipBlockArmed = 2;

bool isSkipInputHeld() {
    for (int key : {pf::VK_CONTROL, pf::VK_LBUTTON, pf::VK_SPACE, pf::VK_RETURN}) {
        if ((pf::GetAsyncKeyState(key) & 0x8000) != 0) return true;
    }
    return false;
}

}  // namespace

pf::HWND UxAsyncSubsystem::gameRoot() const {
    pf::HWND root = rootWindow_.load();
    if (root != nullptr) return root;
    FCLayerViewport* viewport = view_ != nullptr ? view_->getViewport() : nullptr;
    if (viewport == nullptr || viewport->getHwnd() == nullptr) return nullptr;
    root = pf::GetAncestor(viewport->getHwnd(), pf::GA_ROOT);
    rootWindow_.store(root);
    return root;
}

bool UxAsyncSubsystem::isPointerOverGame(pf::HWND root) const {
    pf::POINT pointer{};
    if (root == nullptr || !pf::GetCursorPos(&pointer)) return false;
    pf::HWND under = pf::WindowFromPoint(pointer);
    return under != nullptr && pf::GetAncestor(under, pf::GA_ROOT) == root;
}

void UxAsyncSubsystem::watchSkipBlock() {
    if (!EffectsServices::isValidSkipBlock(system_) || EffectsServices::isBlockSkip(system_)) return;
    if (!isPointerOverGame(gameRoot())) return;
    const bool held = isSkipInputHeld();
    if (EffectsServices::isFirstSkipBlock(system_)) {
        if (!held) EffectsServices::setSkipBlockMode(system_, kSkipBlockArmed);
    } else if (held) {
        EffectsServices::setSkipBlock(system_, true);
    }
}

void UxAsyncSubsystem::tickHookedLayers(FCLayerViewport* viewport, pf::DWORD now) {
    if (hookedLayers_.empty()) return;
    // Kept across the layers: what an earlier layer changed is marked again
    // when a later one changes.
    FCLayerSurface::RectOrder changed;
    for (int index : hookedLayers_) {
        FCLayerSurface* layer = viewport->getLayer(index);
        if (layer == nullptr) continue;
        const bool stepped = layer->stepAnimations(now, changed);
        const bool moved = layer->tickOverlays(now, changed);
        if ((!stepped && !moved) || changed.empty()) continue;
        for (const FCRect& rect : changed) viewport->invalidateRect(rect);
    }
}

bool UxAsyncSubsystem::needsEveryTick() {
    if (extensionCount_ > 0 || !hookedLayers_.empty() || cursorMove_.target() > AsyncMoveCursorLayer::kNone ||
        recorder_.isRec() || cursorWatch_.isWatching()) {
        return true;
    }
    if (system_ != nullptr) {
        if (EffectsServices::isAutoMessage(system_)) return true;
        if (EffectsServices::isValidSkipBlock(system_) && !EffectsServices::isBlockSkip(system_)) return true;
    }
    FCXListIterator<FCAsyncEffect> walk(&effects_);
    while (FCAsyncEffect* effect = walk.next()) {
        if (effect->isExec()) return true;
    }
    return false;
}

std::uint32_t UxAsyncSubsystem::asyncProc(FCLayerViewport* viewport) {
    // 1. The first tick after a start or a restart only takes the time.
    if (restart_.exchange(false)) {
        lastTick_.store(pf::timeGetTime());
        idle_.store(false);
        return LayerViewportRenderLoop::kEveryTick;
    }
    if (viewport == nullptr) return LayerViewportRenderLoop::kEveryTick;
    FCLockPtr hold(lock_);
    const pf::DWORD now = pf::timeGetTime();
    // 4. Skip blocks.
    watchSkipBlock();
    // 5. The recording's time base: its first capture's tick.
    if (recorder_.isRec()) recorder_.takeTimeBase(now);
    // 6. The clock, by measured time.
    clock_.store(clock_.load() + (now - lastTick_.load()));
    const pf::DWORD clock = clock_.load();
    // 7. The cursor during automatic play.
    cursorWatch_.tick(viewport->getHwnd(), now, EffectsServices::isAutoMessage(system_),
                      EffectsServices::checkSystemFlag(system_, kHideCursorFlag));
    // 8. Extension entries.
    if (extensionCount_ > 0) {
        for (ExtensionEntry entry : extensions_) {
            if (entry != nullptr) entry(viewport, clock);
        }
    }
    // 9. Hooked layers.
    tickHookedLayers(viewport, now);
    // 10. The effects, from the highest key down; among equal keys the
    // later registered first. Ended effects stay listed and are skipped.
    FCXListIterator<FCAsyncEffect> walk(&effects_);
    while (FCAsyncEffect* effect = walk.prev()) {
        if (effect->isExec()) effect->exec(view_.get(), clock);
    }
    // 11. The cursor-move layer.
    cursorMove_.exec(viewport);
    // 12. The screen recorder's capture.
    if (recorder_.isRecVideo()) recExec(now);
    lastTick_.store(now);
    if (needsEveryTick()) {
        idle_.store(false);
        return LayerViewportRenderLoop::kEveryTick;
    }
    idle_.store(true);
    return system_ != nullptr ? kSystemRecheck : LayerViewportRenderLoop::kNoTickNeeded;
}
