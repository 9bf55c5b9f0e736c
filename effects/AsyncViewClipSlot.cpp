// The scheduler's animated view clip.
#include "effects/AsyncViewClipSlot.h"

#include "effects/TmAsyncViewClip.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "viewport/FCLayerViewport.h"

namespace {

// init gives up on a negative result; the other members pass it to tmSlot and act on a null
// effect.
int viewClipSlotIndex(int index) { return UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kViewClip, index); }

}  // namespace

void AsyncViewClipSlot::init(int index, int sx, int sy, int sw, int sh, int ex, int ey, int ew, int eh,
                             pf::DWORD duration) {
    const int slot = viewClipSlotIndex(index);
    if (slot < 0) return;
    UxAsyncSubsystem& scheduler = context_.scheduler;
    scheduler.tmInitSlot(slot,
                         new TmAsyncViewClip(scheduler.correctTime(duration, false), sx, sy, sw, sh, ex, ey, ew, eh));
}

void AsyncViewClipSlot::exec(int index, bool async, int mode) {
    UxAsyncSubsystem& scheduler = context_.scheduler;
    auto* clip = static_cast<TmAsyncViewClip*>(scheduler.tmSlot(viewClipSlotIndex(index)));
    if (clip == nullptr) return;
    {
        FCLockPtr hold(scheduler.lockPtr());
        // Set under the lock and before the slot is started, so the run begins in the requested
        // mode.
        clip->setMode(mode);
    }
    scheduler.tmExecSlot(viewClipSlotIndex(index));
    // A synchronous call blocks in exit until the clip is done, and finds the slot emptied
    // afterwards.
    if (!async) exit(0, true, nullptr, nullptr);
}

bool AsyncViewClipSlot::exit(int index, bool wait, FCRect* nowOut, FCRect* endOut) {
    UxAsyncSubsystem& scheduler = context_.scheduler;
    const int slot = viewClipSlotIndex(index);
    auto* clip = static_cast<TmAsyncViewClip*>(scheduler.tmSlot(slot));
    if (clip == nullptr) return false;
    // Waits before taking the lock, since the render thread needs that lock to bring the clip to
    // its end.
    if (wait) scheduler.waitSlotUnlimited(slot);
    bool running = false;
    {
        FCLockPtr hold(scheduler.lockPtr());
        // Read before unregister, so the result tells whether the clip was still executing when it
        // was taken out.
        running = clip->isExec();
        scheduler.unregister(clip);
        if (nowOut != nullptr) *nowOut = clip->nowRect();
        if (endOut != nullptr) *endOut = clip->endRect();
    }
    // The rectangles are copied out before this point; clip must not be used once its slot is
    // dropped.
    scheduler.dropSlot(slot);
    setUseCamera(false);
    return running;
}

void AsyncViewClipSlot::allExit() {
    exit(0, false, nullptr, nullptr);
    // exit returns early on an empty slot without touching the flag, so it is cleared here as
    // well.
    setUseCamera(false);
}

bool AsyncViewClipSlot::isExec(int index) const {
    // A filled slot is enough: the answer is true from init on, before exec has started the clip,
    // until exit drops it.
    return context_.scheduler.tmSlot(viewClipSlotIndex(index)) != nullptr;
}

void AsyncViewClipSlot::setBound(int index, int value) {
    const UxAsyncSubsystem& scheduler = context_.scheduler;
    scobjLayerViewport* view = scheduler.view();
    // The limit is applied only while a clip occupies the slot.
    if (scheduler.tmSlot(viewClipSlotIndex(index)) == nullptr || view == nullptr) return;
    FCLayerViewport* viewport = view->getViewport();
    if (viewport == nullptr) return;
    FCLock hold(viewport->getViewportLock());
    viewport->setClipLayerLimit(value);
}
