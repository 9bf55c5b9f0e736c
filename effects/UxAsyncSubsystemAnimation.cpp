// The scheduler's animation slots (0..17), the external animation's slot
// (0) and the end of a delta animation's loop.
#include "effects/EffectsServices.h"
#include "effects/TmAsyncAnimation.h"
#include "effects/TmAsyncDelta.h"
#include "effects/TmAsyncExtAnimation.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerViewport.h"

// Runs the scheduler's animations by index: most calls look up the object in its slot, do nothing
// when the slot is empty, and forward to the object while holding lock_. An animation is
// initialised into a slot, started by the exec call, steered by the set, show, pause and draw
// calls, and finally exited, which empties the slot. Calls that wait for a frame or for an
// animation's end do so without taking lock_ here, because the render thread needs that lock to
// make progress. The external animation follows the same init, exec and exit cycle, and the loop
// ending at the bottom works on the delta animation instead.
TmAsyncAnimation* UxAsyncSubsystem::animationAt(int index) const {
    return static_cast<TmAsyncAnimation*>(tmSlot(tmSlotIndex(TmKind::kAnimation, index)));
}

// The index is checked before anything is allocated, so an index without a slot leaves everything
// as it was. The slot's previous animation is exited first, because the new object takes over the
// same slot.
void UxAsyncSubsystem::tmInitAnimation(int index, int layer, int unitTime) {
    const int slot = tmSlotIndex(TmKind::kAnimation, index);
    if (slot < 0) return;
    tmExitAnimation(index, false);
    tmInitSlot(slot, new TmAsyncAnimation(layer, unitTime, system_));
}

void UxAsyncSubsystem::tmPrepareAnimation(int index, const TmAsyncAnimation_PrepareParams& params) {
    TmAsyncAnimation* animation = animationAt(index);
    if (animation == nullptr) return;
    FCLockPtr hold(lock_);
    animation->prepare(params);
}

void UxAsyncSubsystem::tmSetUnitTimeAnimation(int index, int ms) {
    TmAsyncAnimation* animation = animationAt(index);
    if (animation == nullptr) return;
    FCLockPtr hold(lock_);
    animation->setUnitTime(ms);
}

void UxAsyncSubsystem::tmSetSeqAnimation(int index, const TmAsyncAnimation_SeqParams& params) {
    TmAsyncAnimation* animation = animationAt(index);
    if (animation == nullptr) return;
    // The render thread needs the lock to show the awaited frame.
    if (params.waitFrame != -1) animation->waitAnimation(params.slot, params.waitFrame);
    FCLockPtr hold(lock_);
    animation->setSeq(params);
}

// Takes no lock here, for the same reason that tmSetSeqAnimation waits before locking.
void UxAsyncSubsystem::tmWaitAnimation(int index, int slot, int frame) {
    if (TmAsyncAnimation* animation = animationAt(index)) animation->waitAnimation(slot, frame);
}

void UxAsyncSubsystem::tmShowAnimation(int index, int slot, bool show) {
    TmAsyncAnimation* animation = animationAt(index);
    if (animation == nullptr) return;
    FCLockPtr hold(lock_);
    animation->show(slot, show);
}

void UxAsyncSubsystem::tmPauseAnimation(int index, int slot) {
    TmAsyncAnimation* animation = animationAt(index);
    if (animation == nullptr) return;
    FCLockPtr hold(lock_);
    animation->pause(slot, false);
}

void UxAsyncSubsystem::tmRestartAnimation(int index, int slot) {
    TmAsyncAnimation* animation = animationAt(index);
    if (animation == nullptr) return;
    FCLockPtr hold(lock_);
    animation->restart(slot, false);
}

// Shares pause() with tmPauseAnimation; only the flag differs, true here and false there.
// tmRestartLipAnimation passes the same true to restart(), so the two lip calls form a pair.
void UxAsyncSubsystem::tmPauseLipAnimation(int index, int slot) {
    TmAsyncAnimation* animation = animationAt(index);
    if (animation == nullptr) return;
    FCLockPtr hold(lock_);
    animation->pause(slot, true);
}

void UxAsyncSubsystem::tmRestartLipAnimation(int index, int slot) {
    TmAsyncAnimation* animation = animationAt(index);
    if (animation == nullptr) return;
    FCLockPtr hold(lock_);
    animation->restart(slot, true);
}

void UxAsyncSubsystem::tmDestroyAnimation(int index, int slot, bool detachVoice) {
    TmAsyncAnimation* animation = animationAt(index);
    if (animation == nullptr) return;
    FCLockPtr hold(lock_);
    animation->destroy(slot, detachVoice);
}

void UxAsyncSubsystem::tmDrawAnimation(int index, FCVSurface& target, int x, int y, FCRect& dirty, bool copyPalette,
                                       int c0, int c1, int c2, int c3, int c4, int c5, int c6, int c7) {
    TmAsyncAnimation* animation = animationAt(index);
    if (animation == nullptr) return;
    // The position in this array is the animation's slot number: c0 belongs to slot 0 and c7 to
    // slot 7. Keep the order of the parameters when changing either overload.
    const int cells[UxAnimationArea::kSlotCount] = {c0, c1, c2, c3, c4, c5, c6, c7};
    FCLockPtr hold(lock_);
    animation->draw(target, x, y, dirty, copyPalette, cells);
}

void UxAsyncSubsystem::tmDrawAnimation(int index, FCVSurface24& target, int x, int y, FCRect& dirty, int c0, int c1,
                                       int c2, int c3, int c4, int c5, int c6, int c7) {
    TmAsyncAnimation* animation = animationAt(index);
    if (animation == nullptr) return;
    const int cells[UxAnimationArea::kSlotCount] = {c0, c1, c2, c3, c4, c5, c6, c7};
    FCLockPtr hold(lock_);
    animation->draw(target, x, y, dirty, cells);
}

// Picks the overload that fits the surface's real depth and leaves the locking to it. The 24-bit
// picture is tried first and has no use for copyPalette, so the flag is dropped there. If the
// surface offers neither picture, nothing is drawn and dirty stays unchanged.
void UxAsyncSubsystem::tmDrawAnimation(int index, UxLayerSurface& target, int x, int y, FCRect& dirty,
                                       bool copyPalette, int c0, int c1, int c2, int c3, int c4, int c5, int c6,
                                       int c7) {
    if (UxLayerVSurface24* picture = target.surface24()) {
        tmDrawAnimation(index, *picture, x, y, dirty, c0, c1, c2, c3, c4, c5, c6, c7);
    } else if (UxLayerVSurface8* picture = target.surface8()) {
        tmDrawAnimation(index, *picture, x, y, dirty, copyPalette, c0, c1, c2, c3, c4, c5, c6, c7);
    }
}

// With an empty slot, width and height are not written, so the caller must give them values
// beforehand.
void UxAsyncSubsystem::tmGetSizeAnimationSurface(int index, int slot, int& width, int& height) {
    if (TmAsyncAnimation* animation = animationAt(index)) animation->getSize(slot, width, height);
}

// An empty slot yields 0, which the caller cannot tell apart from an animation whose mask mode is
// 0.
int UxAsyncSubsystem::tmGetMaskModeAnimation(int index, int slot) {
    TmAsyncAnimation* animation = animationAt(index);
    return animation != nullptr ? animation->getMaskMode(slot) : 0;
}

UxAnimationArea* UxAsyncSubsystem::tmGetAnimationForLS(int index) {
    TmAsyncAnimation* animation = animationAt(index);
    return animation != nullptr ? animation->getUxAnimationAreaPtr() : nullptr;
}

// A synchronous call blocks until the animation has ended and then clears its slot. An
// asynchronous one returns at once and leaves the animation in its slot until an exit call or
// tmGCAnimation removes it.
void UxAsyncSubsystem::tmExecAnimation(int index, bool async) {
    if (!tmExecSlot(tmSlotIndex(TmKind::kAnimation, index))) return;
    if (!async) tmExitAnimation(index, true);
}

// Tests only whether the slot is occupied, so an animation that is initialised but not yet started
// counts as well.
bool UxAsyncSubsystem::tmIsExecAnimation(int index) const { return animationAt(index) != nullptr; }

void UxAsyncSubsystem::tmExitAnimation(int index, int slot, int exitFrame, bool wait) {
    const int tmSlot = tmSlotIndex(TmKind::kAnimation, index);
    TmAsyncAnimation* animation = animationAt(index);
    if (animation == nullptr) return;
    // An exit pattern implies waiting, whatever wait says: slot 2 with exitFrame 5 and wait false
    // still blocks until the end. With slot -1 or exitFrame -1 no pattern is set, and wait alone
    // decides.
    if (slot >= 0 && exitFrame != -1) {
        {
            // The inner scope releases the lock before the unlimited wait below; holding it would
            // keep the render thread from reaching the exit frame.
            FCLockPtr hold(lock_);
            animation->setExitPattern(slot, exitFrame);
        }
        waitSlotUnlimited(tmSlot);
    } else if (wait) {
        waitSlotUnlimited(tmSlot);
    }
    // The slot is given up last, because the two calls before it still use the animation.
    unregister(animation);
    animation->destroyNotify();
    dropSlot(tmSlot);
}

void UxAsyncSubsystem::tmAllExitAnimation() {
    const TmRange range = tmRange(TmKind::kAnimation);
    for (int index = 0; index < range.count; ++index) tmExitAnimation(index, false);
}

// Polls each animation with a timeout of 0, so it never blocks on a running one. A result of 0
// means the animation has ended and its slot can be cleared.
void UxAsyncSubsystem::tmGCAnimation() {
    const TmRange range = tmRange(TmKind::kAnimation);
    for (int index = 0; index < range.count; ++index) {
        TmAsyncAnimation* animation = animationAt(index);
        if (animation != nullptr && animation->wait(0) == 0) tmExitAnimation(index, false);
    }
}

// ---- The external animation ----

void UxAsyncSubsystem::tmInitExtAnimation(int index, int layer, UxAnimationArea* area, int unitTime) {
    const int slot = tmSlotIndex(TmKind::kExtAnimation, index);
    if (slot < 0) return;
    tmExitExtAnimation(index, false);
    tmInitSlot(slot, new TmAsyncExtAnimation(layer, area, unitTime, system_));
}

// Works like tmExecAnimation: unless async is set, it waits for the end and clears the slot before
// returning.
void UxAsyncSubsystem::tmExecExtAnimation(int index, bool async) {
    if (!tmExecSlot(tmSlotIndex(TmKind::kExtAnimation, index))) return;
    if (!async) tmExitExtAnimation(index, true);
}

bool UxAsyncSubsystem::tmIsExecExtAnimation(int index) const {
    return tmSlot(tmSlotIndex(TmKind::kExtAnimation, index)) != nullptr;
}

void UxAsyncSubsystem::tmExitExtAnimation(int index, bool wait) {
    const int slot = tmSlotIndex(TmKind::kExtAnimation, index);
    if (slot >= 0) tmExitSlotUnlimited(slot, wait);
}

// ---- The end of a delta animation's loop ----

void UxAsyncSubsystem::tmExitLoopAnimation(int index, int frame, int notifyFrame) {
    // While any kind of skipping or loading is active, the covering check is left out and the loop
    // is always ended through the notifications below.
    const bool skipping = EffectsServices::isAllSkip(system_) || EffectsServices::isBlockSkip(system_) ||
                          EffectsServices::isValidLoadIndex(system_);
    if (!skipping) {
        FCLockPtr hold(lock_);
        FCLayerViewport* viewport = view_ != nullptr ? view_->getViewport() : nullptr;
        // Without a viewport the result is -1, which cannot exceed a layer of 0 or higher, so the
        // animation is treated as visible.
        const int covering = viewport != nullptr ? viewport->findCoveringLayer(true) : -1;
        // Nobody can see the animation: its queue is dropped up to the id
        // instead of waiting for it.
        if (covering > tmGetLayerDelta(index)) {
            if (TmAsyncDelta* delta = deltaAt(index)) delta->skipQueForBlind(frame);
            return;
        }
    }
    // The loop is released first, then the queue advances, then the closing frame is awaited. With
    // frame 10 and notifyFrame -1, the calls are notify 9, next, notify 10; with notifyFrame 4 the
    // first becomes notify 4. A negative frame leaves out the last notification.
    tmStartNotifyDelta(index, notifyFrame == -1 ? frame - 1 : notifyFrame);
    tmNextDelta(index);
    if (frame >= 0) tmStartNotifyDelta(index, frame);
}
