// The scheduler's three transform slots: layers panned, zoomed, moved and
// resized over time (TmAsyncTransform).
#include "effects/TmAsyncTransform.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The slot of a transform index, or -1.
int transformSlot(int index) { return UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kTransform, index); }


}  // namespace

// Drives transforms through slots 59 to 61: init stores one, prepare rewrites a stored one under
// lock_, exec registers it for the tick, and exit ends it and empties the slot. Exit either waits,
// abandons, jumps to the end or replays the rest quickly, and the replay goes back through exec.
// Waits must run without lock_, because the tick that advances the transform takes it.
void UxAsyncSubsystem::tmInitTransform(int index, int layer, pf::DWORD duration, pf::DWORD delay, int curve,
                                       pf::DWORD flags, const FCRect& sourceFrom, const FCRect& sourceTo,
                                       const FCRect& screenFrom, const FCRect& screenTo) {
    const int slot = transformSlot(index);
    if (slot < 0) return;
    tmInitSlot(slot, new TmAsyncTransform(system_, layer, duration, delay, curve, flags, sourceFrom, sourceTo,
                                          screenFrom, screenTo));
}

void UxAsyncSubsystem::tmPrepareTransform(int index, int layer, pf::DWORD duration, pf::DWORD delay, int curve,
                                          pf::DWORD flags, const FCRect& sourceFrom, const FCRect& sourceTo,
                                          const FCRect& screenFrom, const FCRect& screenTo) {
    const int slot = transformSlot(index);
    if (slot < 0) return;
    auto* transform = static_cast<TmAsyncTransform*>(tm_[slot]);
    if (transform == nullptr) {
        tmInitTransform(index, layer, duration, delay, curve, flags, sourceFrom, sourceTo, screenFrom, screenTo);
        return;
    }
    // The transform may be running: the render thread walks its entries.
    FCLockPtr hold(lock_);
    transform->prepare(layer, duration, delay, curve, flags, sourceFrom, sourceTo, screenFrom, screenTo);
}

void UxAsyncSubsystem::tmExecTransform(int index, bool async, bool hq) {
    const int slot = transformSlot(index);
    // A bad index needs no check of its own: tmSlot returns null for -1.
    auto* transform = static_cast<TmAsyncTransform*>(tmSlot(slot));
    if (transform == nullptr) return;
    if (hq && view_ != nullptr) {
        // Done before tmExecSlot registers the transform, and the lock is released again before
        // any wait.
        FCLockPtr hold(lock_);
        transform->enterHQ(*view_);
    }
    tmExecSlot(slot);
    // With wait set, the time argument is not looked at, so kTransformAbandon has no effect here.
    if (!async) tmExitTransform(index, true, kTransformAbandon);
}

// Returns -1 for an empty slot, 0 when the wait ran to its end, 1 when the transform was cut
// short, jumped or replayed, and 2 when it was abandoned.
int UxAsyncSubsystem::tmExitTransform(int index, bool wait, pf::DWORD time) {
    const int slot = transformSlot(index);
    auto* transform = static_cast<TmAsyncTransform*>(tmSlot(slot));
    if (transform == nullptr) return -1;
    int result = 1;
    if (wait) {
        bool cutShort = false;
        try {
            cutShort = waitWithKeyWait(transform, kExitKeyInterval);
        } catch (...) {
            // The slot is emptied before the exception goes on, so no registered transform is left
            // behind.
            dropSlot(slot);
            throw;
        }
        FCLockPtr hold(lock_);
        // Unregistered under the lock, so no tick can step the transform while its end state is
        // set.
        unregister(transform);
        if (cutShort) {
            transform->endResampling(view_.get(), TmAsyncTransform::kFinishRects | TmAsyncTransform::kFinishQuiet);
            if (FCLayerViewport* viewport = view_ != nullptr ? view_->getViewport() : nullptr) {
                viewport->redrawLayerArea(-1, true);
            }
        } else {
            result = 0;
        }
    } else if (time == kTransformAbandon) {
        FCLockPtr hold(lock_);
        unregister(transform);
        transform->endResampling(view_.get(), 0);
        if (view_ != nullptr) transform->leaveHQ(*view_);
        result = 2;
    } else if (time == kTransformJump) {
        FCLockPtr hold(lock_);
        unregister(transform);
        transform->endResampling(view_.get(), TmAsyncTransform::kFinishRects);
    } else {
        // The rest played in a short time from where the layers stand; the
        // synchronous exec waits for it and empties the slot.
        unregister(transform);
        // The transform is off the tick's list while it is rewritten; the exec below registers it
        // again.
        transform->re_prepare(view_.get(), kTransformReplay);
        // This calls back into tmExitTransform with wait set, which deletes the transform. It must
        // not be used afterwards, hence the direct return past dropSlot.
        tmExecTransform(index, false, false);
        return 1;
    }
    // Each branch has released its lock by now; the transform is deleted only here, after its last
    // use.
    dropSlot(slot);
    return result;
}

void UxAsyncSubsystem::tmAllExitTransform() {
    const TmRange range = tmRange(TmKind::kTransform);
    for (int index = 0; index < range.count; ++index) tmExitTransform(index, false, kTransformAbandon);
}

// Tells whether the slot is filled, so a transform that was initialised but not yet started also
// answers true.
bool UxAsyncSubsystem::tmIsExecTransform(int index) const { return tmSlot(transformSlot(index)) != nullptr; }
