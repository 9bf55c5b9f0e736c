// The scheduler's background and camera effects: the alpha-mask
// transitions (slots 0 and 1), the background zoom, the animated view clip
// and the hand-held camera (one slot each).
#include <memory>

#include "effects/EffectsServices.h"
#include "effects/TmAsyncAlphaTransition.h"
#include "effects/TmAsyncHandycam.h"
#include "effects/TmAsyncMagnify.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface24.h"

namespace {

using CameraKind = UxAsyncSubsystem::TmKind;

// isEventClipper's index for any of the clippers.
constexpr int kCameraAnyClipper = -1;

// The closing step that tmExitAlphaTransition hands to tmExitSlotKeyWait. The cast is unchecked
// and holds because the slot comes from kAlphaTransition, which tmInitAlphaTransition fills with
// this type.
void renderAlphaLast(FCAsyncEffect& effect) {
    auto& transition = static_cast<TmAsyncAlphaTransition&>(effect);
    transition.renderLast(transition.view(), false);
}

}  // namespace

// ---- Alpha-mask transitions ----

void UxAsyncSubsystem::tmInitAlphaTransition(int index, int lid, pf::DWORD duration, const char* maskFile,
                                             pf::DWORD flags) {
    const int slot = tmSlotIndex(CameraKind::kAlphaTransition, index);
    if (slot < 0) return;
    // The old transition goes before the new one changes the layer.
    dropSlot(slot);
    tmInitSlot(slot, new TmAsyncAlphaTransition(view_.get(), lid, duration, maskFile, flags));
}

void UxAsyncSubsystem::tmExecAlphaTransition(int index, bool async) {
    // If nothing could be executed the call ends here, so the blocking form does not go on to wait
    // for a transition that was not started.
    if (!tmExecSlot(tmSlotIndex(CameraKind::kAlphaTransition, index))) return;
    if (!async) tmExitAlphaTransition(index, true);
}

void UxAsyncSubsystem::tmExitAlphaTransition(int index, bool wait) {
    const int slot = tmSlotIndex(CameraKind::kAlphaTransition, index);
    if (slot < 0) return;
    tmExitSlotKeyWait(slot, wait, !wait, renderAlphaLast);
}

void UxAsyncSubsystem::tmAllExitAlphaTransition() {
    const TmRange range = tmRange(CameraKind::kAlphaTransition);
    // The bound comes from the slot table, so the loop follows it if the number of transition
    // slots changes. Passing false ends them without waiting.
    for (int index = 0; index < range.count; ++index) tmExitAlphaTransition(index, false);
}

// ---- Background zoom ----

void UxAsyncSubsystem::tmInitMagnify(int index, int sx, int sy, int sw, int sh, int ex, int ey, int ew, int eh,
                                     pf::DWORD duration, FCVSurface24* source, pf::DWORD flags) {
    const int slot = tmSlotIndex(CameraKind::kMagnify, index);
    if (slot < 0) return;
    // Arguments are evaluated before a call, so leaving the old zoom to tmInitSlot would build the
    // new one while the old one still exists. Dropping it first avoids that overlap.
    dropSlot(slot);
    tmInitSlot(slot, new TmAsyncMagnify(system_, view_.get(), sx, sy, sw, sh, ex, ey, ew, eh,
                                        correctTime(duration, false), source, flags));
}

void UxAsyncSubsystem::tmExecMagnify(int index, bool async, int mode, bool hqResize) {
    // The zoom is registered by hand here instead of through tmExecSlot, because its settings have
    // to be changed under the lock first.
    auto* zoom = static_cast<TmAsyncMagnify*>(tmSlot(tmSlotIndex(CameraKind::kMagnify, index)));
    if (zoom == nullptr) return;
    {
        // A zoom executed again is already registered.
        FCLockPtr hold(lock_);
        zoom->setMode(mode);
        zoom->setHQResize(hqResize);
        if (EffectsServices::isEventClipper(system_, kCameraAnyClipper)) zoom->setEventClipper();
    }
    // The mode, resize and clipper settings are already in place, so on a first execution no frame
    // is made with the old ones.
    zoom->enableExec();
    registration(zoom, false, 0);
    if (!async) tmExitMagnify(0, true, false, nullptr);
}

// Returns -1 if there is no zoom, 1 if the wait was skipped, 2 if the zoom was still executing
// when it was ended and 0 if it was not. With wait false nothing can be skipped, so an existing
// zoom gives 2 or 0. On -1 nowOut is left untouched.
int UxAsyncSubsystem::tmExitMagnify(int index, bool wait, bool render, FCRect* nowOut) {
    const int slot = tmSlotIndex(CameraKind::kMagnify, index);
    auto* zoom = static_cast<TmAsyncMagnify*>(tmSlot(slot));
    if (zoom == nullptr) return -1;
    bool skipped = false;
    if (wait) {
        try {
            // The wait runs without the lock, which the render thread needs to bring the zoom to
            // its end. If the wait throws, the slot is dropped before the exception goes on, so no
            // zoom is left behind in it.
            skipped = waitWithKeyWait(zoom, kExitKeyInterval);
        } catch (...) {
            dropSlot(slot);
            throw;
        }
    }
    int result = 0;
    {
        FCLockPtr hold(lock_);
        // Read before unregistering, so that the answer describes the zoom as it was while still
        // scheduled.
        const bool running = zoom->isExec();
        unregister(zoom);
        if (skipped) {
            // A skipped zoom is drawn once more whatever render says, with the last argument true.
            // One ended while running is drawn only if render asks for it, with the last argument
            // false.
            if (view_ != nullptr) zoom->resampling(*view_, true, true);
            result = 1;
        } else if (running) {
            if (render && view_ != nullptr) zoom->resampling(*view_, true, false);
            result = 2;
        }
        // The rectangle is copied out while the zoom still exists, after any closing draw and
        // before the slot is dropped.
        if (nowOut != nullptr) *nowOut = zoom->nowRect();
    }
    dropSlot(slot);
    return result;
}

void UxAsyncSubsystem::tmAllExitMagnify() { tmExitMagnify(0, false, false, nullptr); }

bool UxAsyncSubsystem::tmIsEndMagnify(int index) const {
    const auto* zoom = static_cast<const TmAsyncMagnify*>(tmSlot(tmSlotIndex(CameraKind::kMagnify, index)));
    // An empty slot counts as not ended, so false can mean a zoom still under way or no zoom at
    // all. tmIsExecMagnify tells the two apart.
    return zoom != nullptr && zoom->isEnd();
}

bool UxAsyncSubsystem::tmIsExecMagnify(int index) const {
    // Reports that the slot is filled, not that the zoom is moving: one that is set up but not yet
    // executed, or ended but not yet exited, also gives true.
    return tmSlot(tmSlotIndex(CameraKind::kMagnify, index)) != nullptr;
}

void UxAsyncSubsystem::tmSetBlurMagnify(int index, int level) {
    auto* zoom = static_cast<TmAsyncMagnify*>(tmSlot(tmSlotIndex(CameraKind::kMagnify, index)));
    if (zoom == nullptr) return;
    FCLockPtr hold(lock_);
    zoom->setBlur(level);
}

void UxAsyncSubsystem::tmSetAlwaysHQ(int index, bool on) {
    auto* zoom = static_cast<TmAsyncMagnify*>(tmSlot(tmSlotIndex(CameraKind::kMagnify, index)));
    if (zoom == nullptr) return;
    FCLockPtr hold(lock_);
    zoom->setAlwaysHQ(on);
}

// ---- Animated view clip (its part AsyncViewClipSlot) ----

void UxAsyncSubsystem::tmInitViewClip(int index, int sx, int sy, int sw, int sh, int ex, int ey, int ew, int eh,
                                      pf::DWORD duration) {
    // The view clip lives in viewClip_ and not in the slots used by the other effects of this
    // group, so the index is passed on without working out a slot number.
    viewClip_.init(index, sx, sy, sw, sh, ex, ey, ew, eh, duration);
}
void UxAsyncSubsystem::tmExecViewClip(int index, bool async, int mode) { viewClip_.exec(index, async, mode); }
bool UxAsyncSubsystem::tmExitViewClip(int index, bool wait, FCRect* nowOut, FCRect* endOut) {
    return viewClip_.exit(index, wait, nowOut, endOut);
}
void UxAsyncSubsystem::tmAllExitViewClip() { viewClip_.allExit(); }
bool UxAsyncSubsystem::tmIsExecViewClip(int index) const { return viewClip_.isExec(index); }
void UxAsyncSubsystem::tmSetBound(int index, int value) { viewClip_.setBound(index, value); }

// ---- Hand-held camera ----

void UxAsyncSubsystem::tmInitHandycam(int index, int ix, int iy, int iw, int ih, int vx, int vy, int vw, int vh,
                                      int mainMin, int mainMax, int subMin, int subMax, pf::DWORD timeMin,
                                      pf::DWORD timeMax, int blur, pf::DWORD flags, FCVSurface24* source) {
    const int slot = tmSlotIndex(CameraKind::kHandycam, index);
    if (slot < 0) return;
    // The old camera goes before the new one copies the background.
    dropSlot(slot);
    // The unique_ptr owns the camera during the setup, so an exception from a setter or from
    // initWork frees it. Ownership is released only when the slot takes it over.
    auto camera = std::make_unique<TmAsyncHandycam>(view_.get(), source);
    camera->setRcInit(ix, iy, iw, ih);
    camera->setRcValid(vx, vy, vw, vh);
    camera->setRangeMain(mainMin, mainMax);
    camera->setRangeSub(subMin, subMax);
    camera->setRangeTime(timeMin, timeMax);
    camera->setBlur(blur);
    camera->setParameterFlags(flags);
    // Comes after the setters, so that the work is set up from the complete parameters.
    camera->initWork(true);
    tmInitSlot(slot, camera.release());
}

void UxAsyncSubsystem::tmExecHandycam(int index, int mode, bool hqResize) {
    const int slot = tmSlotIndex(CameraKind::kHandycam, index);
    auto* camera = static_cast<TmAsyncHandycam*>(tmSlot(slot));
    if (camera == nullptr) return;
    {
        // The camera may be running from an earlier call, so its mode and resize setting change
        // under the lock. The block releases the lock before the slot is executed.
        FCLockPtr hold(lock_);
        camera->setMode(mode);
        camera->setHQResize(hqResize);
    }
    tmExecSlot(slot);
}

void UxAsyncSubsystem::tmExitHandycam(int index, FCRect* nowOut) {
    const int slot = tmSlotIndex(CameraKind::kHandycam, index);
    auto* camera = static_cast<TmAsyncHandycam*>(tmSlot(slot));
    if (camera == nullptr) return;
    {
        // The camera is asked to end and then waited for. The lock covers only the request: held
        // during the wait, it would keep the render thread from carrying the request out.
        FCLockPtr hold(lock_);
        camera->exitRequest();
    }
    waitSlotUnlimited(slot);
    {
        FCLockPtr hold(lock_);
        // Unregistering and the last resampling share one hold of the lock, so no further camera
        // frame can cover the final picture.
        unregister(camera);
        if (nowOut != nullptr) *nowOut = camera->nowRect();
        if (view_ != nullptr) {
            // Kept in a local so that the address passed on stays valid for the whole call. It is
            // used only when isInitPos holds; otherwise null is passed.
            const FCRect init = camera->initRect();
            camera->resampling(*view_, true, camera->isInitPos() ? &init : nullptr);
        }
    }
    dropSlot(slot);
}

void UxAsyncSubsystem::tmInitHandycamCtrl(int index, int ix, int iy, int iw, int ih, int vx, int vy, int vw, int vh,
                                          int mainMin, int mainMax, int subMin, int subMax, pf::DWORD timeMin,
                                          pf::DWORD timeMax, int blur, pf::DWORD flags, FCVSurface24* /*source*/,
                                          int mode) {
    auto* camera = static_cast<TmAsyncHandycam*>(tmSlot(tmSlotIndex(CameraKind::kHandycam, index)));
    if (camera == nullptr) return;
    // c_init drops a cross-fade whose pictures the render thread may be
    // blending: under the lock.
    FCLockPtr hold(lock_);
    // First of two steps. c_init comes before the setters, and one hold of the lock covers them
    // all, so the render thread cannot meet a half-filled set. tmExecHandycamCtrl then makes the
    // request that carries the time and the curve.
    camera->c_init();
    camera->c_setRcInit(ix, iy, iw, ih);
    camera->c_setRcValid(vx, vy, vw, vh);
    camera->c_setRangeMain(mainMin, mainMax);
    camera->c_setRangeSub(subMin, subMax);
    camera->c_setRangeTime(timeMin, timeMax);
    camera->c_setBlur(blur);
    camera->c_setMode(mode);
    camera->c_setParameterFlags(flags);
}

void UxAsyncSubsystem::tmExecHandycamCtrl(int index, pf::DWORD time, int curve) {
    auto* camera = static_cast<TmAsyncHandycam*>(tmSlot(tmSlotIndex(CameraKind::kHandycam, index)));
    if (camera == nullptr) return;
    FCLockPtr hold(lock_);
    camera->updataParamRequest(time, curve);
}

void UxAsyncSubsystem::tmDrawHandycam(int index, const char* file, int x, int y, int w, int h, pf::DWORD time) {
    auto* camera = static_cast<TmAsyncHandycam*>(tmSlot(tmSlotIndex(CameraKind::kHandycam, index)));
    // Null is ruled out before the file is looked up. A missing file leaves the camera as it is.
    if (camera == nullptr || file == nullptr || !FCFileUty::exists(file)) return;
    FCVSurface24 picture(file);
    // Width and height are replaced separately, without keeping proportions. For an 800 by 600
    // picture, w = 400 and h = 0 give 400 by 600.
    if (w <= 0) w = picture.getWidth();
    if (h <= 0) h = picture.getHeight();
    const pf::DWORD corrected = correctTime(time, false);
    // Taken only after the picture is loaded, so that the render thread is not held up by reading
    // the file.
    FCLockPtr hold(lock_);
    camera->c_draw(picture, x, y, w, h, corrected);
}

void UxAsyncSubsystem::tmSetBlurHandycam(int index, int level) {
    auto* camera = static_cast<TmAsyncHandycam*>(tmSlot(tmSlotIndex(CameraKind::kHandycam, index)));
    if (camera == nullptr) return;
    FCLockPtr hold(lock_);
    camera->setBlur(level);
}

bool UxAsyncSubsystem::tmIsExecHandycam(int index) const {
    return tmSlot(tmSlotIndex(CameraKind::kHandycam, index)) != nullptr;
}
