// UxAdvSystem's clips: the part of the work surface that fills the screen,
// moved and zoomed by the scheduler's magnify effect (slot 0), and the
// zoom transitions built from clips, fades and billboards.
#include <algorithm>
#include <cmath>

#include "adv/UxAdvSystem.h"
#include "adv/stage/AdvSystemStage.h"
#include "adv/stage/AdvSystemStaging.h"
#include "foundation/FCLock.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The magnify slot of the clips.
constexpr int kClipSlot = 0;
// leaveClip's pause before the record, in tenths of a second.
constexpr int kClipSettleWait = 1;
// The plane's fade slot and level over the first zoom.
constexpr int kClipPlaneFadeSlot = 8;
// zoomFade and zoomFadeEngine pass this level to their fades too, so changing it alters how
// strongly those cover the picture.
constexpr int kClipPlaneLevel = 16;
// A plane time of -2 keeps the plane.
constexpr int kClipKeepPlane = -2;
// What the plane times are shortened by.
constexpr pf::ULONG kClipPlaneMargin = 200;
// The zoom draws show their pictures at once, keeping the clip.
constexpr int kClipDrawAtOnce = 255;
// zoomFade's characters leave this much before the fade ends; below it
// they leave at once.
constexpr pf::ULONG kClipLeaveLead = 100;
// zoomFadeEngine's characters' leave and the new picture's fade-in.
constexpr int kClipLeaveKind = 521;
constexpr pf::ULONG kClipLeaveTime = 500;
constexpr pf::ULONG kClipNewPictureFade = 500;
// removeBillboardEx's flag: hidden through the scheduler.
constexpr pf::ULONG kClipHideThroughScheduler = 1;

// Halves round away from zero, so 50.5 gives 51 and -50.5 gives -51, where a bare cast would cut
// both towards zero.
int clipRound(double value) { return static_cast<int>(std::lround(value)); }

}  // namespace

// ---- The magnify effect and the client ----

void AdvSystemStage::endMagnify() {
    // The stopping place is not asked for, so clipRect_ is left alone; enterBackup, which calls
    // this, sets it afresh.
    if (context_.scheduler.tmIsExecMagnify(kClipSlot))
        context_.scheduler.tmExitMagnify(kClipSlot, false, false, nullptr);
}

int AdvSystemStage::clientWidth() const {
    const FCLayerViewport* viewport = context_.system.mainViewport();
    return viewport != nullptr ? viewport->getClientWidth() : context_.system.viewWidth();
}

int AdvSystemStage::clientHeight() const {
    const FCLayerViewport* viewport = context_.system.mainViewport();
    return viewport != nullptr ? viewport->getClientHeight() : context_.system.viewHeight();
}

// No flag is kept here: the scheduler's slot is the only record of a running clip, so code that
// tests this before leaveClip follows the effect itself.
bool AdvSystemStage::isClip() const { return context_.scheduler.tmIsExecMagnify(kClipSlot); }

bool AdvSystemStage::isClipEnd() const { return context_.scheduler.tmIsEndMagnify(kClipSlot); }

// ---- Preparing and releasing ----

void AdvSystemStage::enterBackup() {
    // The magnify effect was given the address of workSurface_, so it must end before that surface
    // is set up again and overwritten below.
    endMagnify();
    FCLayerViewport* viewport = context_.system.mainViewport();
    if (viewport == nullptr) return;
    // Held over both the size query and the copy, so that the picture copied matches the size the
    // work was made for.
    FCLock hold(viewport->getViewportLock());
    const int w = viewport->getClientWidth();
    const int h = viewport->getClientHeight();
    createWork24(w, h);
    viewport->getSurface().copyTo(workSurface_, 0, 0, 0, 0, w, h);
    // The clip now covers the whole copy, so the next enterClip starts from the unzoomed screen.
    clipRect_.set(0, 0, w, h);
}

// A running clip has to be ended before this, as releaseClip does, because the effect works from
// the surface destroyed here.
void AdvSystemStage::leaveBackup() {
    destroyWork24();
    clipRect_.set(0, 0, clientWidth(), clientHeight());
}

void AdvSystemStage::prepareClip(const char* file, int x, int y, int w, int h, pf::ULONG key) {
    createWork24(file, 0, key, false);
    // The rectangle is held as edges: x 10, y 20, w 320, h 240 become 10, 20, 330, 260. Nothing is
    // drawn yet; this is only the start for the next enterClip.
    clipRect_.set(x, y, x + w, y + h);
}

void AdvSystemStage::prepareClip(int id, int x, int y, int w, int h) {
    FCString path;
    context_.system.createCgFilename(path, id);
    prepareClip(path.getText(), x, y, w, h, context_.system.dk(id, 0));
}

void AdvSystemStage::releaseClip() {
    // Stops the clip and, with restore set and no rectangle given, puts it at its target if it had
    // not arrived. That step and the region record both need the work surface, so it comes before
    // leaveBackup.
    if (isClip()) leaveClip(true, true, nullptr, 0, 0, 0, false);
    leaveBackup();
    releaseBlur();
}

void AdvSystemStage::resamplingClip(bool redraw, int mode) {
    // leaveClip records the region that the size test below reads, so a running clip has to be
    // stopped first.
    if (isClip()) leaveClip(true, false, nullptr, 0, 0, 0, false);
    if (!isPrepareWork24()) return;
    // A region as large as the client needs no resampling; this return also skips the clipper and
    // the update, even when redraw is set.
    if (cgState_.region.getWidth() == clientWidth() && cgState_.region.getHeight() == clientHeight()) return;
    FCLayerViewport* viewport = context_.system.mainViewport();
    FCVSurface24* back = viewport != nullptr ? viewport->getBasePicture() : nullptr;
    // A non-null back implies a viewport, which is why the lock below can use the pointer
    // untested. With a mode other than 0 or 1 the picture stays as it is, but the clipper and the
    // update are still handled.
    if (back != nullptr && back->hasBitmap() && (mode == 0 || mode == 1)) {
        FCLock hold(viewport->getViewportLock());
        if (mode == 0) {
            workSurface_.stretchFast(*back, clipRect_);
        } else {
            workSurface_.resample(*back, FCRect(0, 0, back->getWidth(), back->getHeight()), clipRect_);
        }
    }
    if (isEventClipper(-1)) resizeClipper(clipRect_);
    if (redraw) context_.scheduler.update(-1);
}

// ---- Moving the clip ----

void AdvSystemStage::enterClip(int x, int y, int w, int h, pf::ULONG time, bool async, int blur, int curve,
                               bool clipFlag, int flags) {
    // kNoValue keeps the present size and 0 asks for the full client size. Testing kNoValue first
    // means that a clip whose own width is 0 also ends up with the client width.
    if (w == AdvServices::kNoValue) w = clipRect_.getWidth();
    if (h == AdvServices::kNoValue) h = clipRect_.getHeight();
    if (w == 0) w = clientWidth();
    if (h == 0) h = clientHeight();
    const int workWidth = workSurface_.getWidth();
    const int workHeight = workSurface_.getHeight();
    // The picture was drawn turned: the rectangle turns with it.
    if ((flags & (UxAdvSystem::kClipTurnLeft | UxAdvSystem::kClipTurnRight)) != 0) {
        if (x == AdvServices::kNoValue) x = clipRect_.getTop();
        if (y == AdvServices::kNoValue) y = clipRect_.getLeft();
        // Copies are needed because x and y are overwritten while the old values are still in use.
        // With a work surface of 600 by 800 and x 100, y 50, w 200, h 150, a left turn gives x 50,
        // y 800 - 200 - 100 = 500, and a right turn x 600 - 150 - 50 = 400, y 100; both give w
        // 150, h 200.
        const int px = x;
        const int py = y;
        const int pw = w;
        if ((flags & UxAdvSystem::kClipTurnLeft) != 0) {
            x = py;
            y = workHeight - pw - px;
        } else {
            x = workWidth - h - py;
            y = px;
        }
        w = h;
        h = pw;
    }
    // Only a call that is not async is shortened here; clip() always starts its effect async and
    // so makes the same test itself.
    if (context_.system.isDoSkip() && !async) time = 0;
    if ((flags & UxAdvSystem::kClipRelative) != 0) {
        if (x != AdvServices::kNoValue) x += clipRect_.getLeft();
        if (y != AdvServices::kNoValue) y += clipRect_.getTop();
    }
    // Offsets and defaults are resolved before the running clip is stopped, while clipRect_ still
    // holds its target. If a clip is halfway to left 100, an omitted x therefore means 100 and not
    // the place where it stops.
    if (x == AdvServices::kNoValue) x = clipRect_.getLeft();
    if (y == AdvServices::kNoValue) y = clipRect_.getTop();
    // A running clip stops where it is, which becomes the start.
    if (isClip()) leaveClip(true, false, &clipRect_, 0, 0, 0, false);
    // The position is counted from the opposite edge: in a work surface 600 high, y 50 with h 150
    // becomes 400. The size must be final by now, turn included.
    if ((flags & UxAdvSystem::kClipMirrorV) != 0) y = workHeight - h - y;
    if ((flags & UxAdvSystem::kClipMirrorH) != 0) x = workWidth - w - x;
    if (!isPrepareWork24()) return;
    if (clipRect_.isEmpty()) clipRect_.set(0, 0, clientWidth(), clientHeight());
    FCRect target(x, y, x + w, y + h);
    target.normalize();
    if (scaled_) {
        // The unscaled rectangle is kept for recordClipRegion. Only the position is scaled, while
        // the size becomes the client's: a left edge of 101 at scale 0.5 gives 51, whatever w was.
        scaledClipRect_ = target;
        const int left = clipRound(static_cast<double>(target.getLeft()) * scaleX_);
        const int top = clipRound(static_cast<double>(target.getTop()) * scaleY_);
        target.set(left, top, left + clientWidth(), top + clientHeight());
    }
    // This follows the scaling because the bounds are those of the work surface, not of the
    // picture's own size.
    if ((flags & UxAdvSystem::kClipToWork) != 0) target.intersect(0, 0, workWidth, workHeight);
    // This is a reference, so the start has to be handed to tmInitMagnify before clipRect_ is
    // overwritten with the target.
    const FCRect& start = clipRect_;
    context_.scheduler.tmInitMagnify(kClipSlot, start.getLeft(), start.getTop(), start.getWidth(), start.getHeight(),
                                     target.getLeft(), target.getTop(), target.getWidth(), target.getHeight(), time,
                                     &workSurface_, 0);
    if (time != 0) {
        context_.scheduler.tmSetAlwaysHQ(kClipSlot, context_.system.isAlwaysHQClip());
        if (blur > 0) context_.scheduler.tmSetBlurMagnify(kClipSlot, blur);
    }
    // From here clipRect_ means the destination, not what is on screen; leaveClip relies on that
    // for its default return place and then replaces it with the rectangle the effect reports.
    clipRect_ = target;
    context_.scheduler.tmExecMagnify(kClipSlot, async, curve, clipFlag);
}

// Ends the running clip and brings clipRect_ and the recorded region up to date. The result is the
// scheduler's, or -1 when no clip runs or when one is aborted without restore.
int AdvSystemStage::leaveClip(bool abort, bool restore, FCRect* back, pf::ULONG time, int blur, int curve,
                              bool clipFlag) {
    if (!isClip()) return -1;
    // Taken as a copy because back may point at clipRect_ itself, as it does in enterClip, and
    // clipRect_ is overwritten below.
    const FCRect returnTo = back != nullptr ? *back : clipRect_;
    FCRect last;
    const int result = abort ? context_.scheduler.tmExitMagnify(kClipSlot, false, !restore && clipFlag, &last)
                             : context_.scheduler.tmExitMagnify(kClipSlot, true, false, &last);
    clipRect_ = last;
    // Reached when the effect ended somewhere other than the wanted rectangle. clip() starts a new
    // effect and calls leaveClip again, but with restore false, so the nesting stops after one
    // level.
    if (restore && last != returnTo)
        clip(returnTo.getLeft(), returnTo.getTop(), returnTo.getWidth(), returnTo.getHeight(), time, blur, curve,
             clipFlag, 0);
    staging().wait(kClipSettleWait, false, false);
    recordClipRegion();
    return abort && !restore ? -1 : result;
}

void AdvSystemStage::recordClipRegion() {
    int width = workSurface_.getWidth();
    int height = workSurface_.getHeight();
    // The tests also keep the divisions below from a zero scale. A work width of 1600 at scale 0.5
    // is recorded as 3200, the size in which scaledClipRect_ is expressed.
    if (scaled_ && scaleX_ > 0.0F && scaleY_ > 0.0F) {
        // The scaled clip rectangle is in the picture's own size.
        width = clipRound(static_cast<double>(width) / scaleX_);
        height = clipRound(static_cast<double>(height) / scaleY_);
        cgState_.setRegionFromView(scaledClipRect_, width, height);
        return;
    }
    cgState_.setRegionFromView(clipRect_, width, height);
}

void AdvSystemStage::clip(int x, int y, int w, int h, pf::ULONG time, int blur, int curve, bool clipFlag, int flags) {
    // The async argument is true, which bypasses enterClip's own skip test, so the time is set to
    // 0 here while skipping.
    enterClip(x, y, w, h, context_.system.isDoSkip() ? 0 : time, true, blur, curve, clipFlag, flags);
    leaveClip(false, false, nullptr, 0, 0, 0, false);
}

void AdvSystemStage::clipAtOnce(const FCRect& rect) {
    if (!isPrepareWork24()) return;
    FCRect target = rect;
    target.normalize();
    FCLayerViewport* viewport = context_.system.mainViewport();
    // The lock is optional, as there may be no main viewport, and it lasts to the end of the
    // function, covering the drawing and the invalidation.
    FCLockPtr hold(viewport != nullptr ? &viewport->getViewportLock() : nullptr);
    clipRect_ = target;
    // Recorded before the checks on the base picture, so the state follows the new clip even when
    // there is nothing to draw into.
    recordClipRegion();
    FCVSurface24* back = viewport != nullptr ? viewport->getBasePicture() : nullptr;
    if (back == nullptr || !back->hasBitmap() || target.isEmpty()) return;
    workSurface_.resampleInto(*back, target);
    if (isEventClipper(-1)) resizeClipper(target);
    viewport->invalidateRect(0, 0, back->getWidth(), back->getHeight());
}

void AdvSystemStage::enterClipBg(int x, int w, pf::ULONG time, int blur, int curve) {
    int y = 0;
    int h = 0;
    // y and h are results: calcClipBg takes them by reference and derives them from the width.
    context_.system.calcClipBg(x, y, w, h);
    enterClip(x, y, w, h, time, true, blur, curve, false, 0);
}

void AdvSystemStage::calcClipBg(int, int& y, int w, int& h) const {
    // The height keeps a 4 to 3 shape and is centred in the view. For a view 600 high, w 640 gives
    // h 480 and y 60; w 1000 gives h 750 and y -75, above the top edge. Multiplying first avoids
    // losing the remainder of w / 4.
    h = w * 3 / 4;
    y = (context_.system.viewHeight() - h) / 2;
}

// ---- Zoom transitions ----

void UxAdvSystem::DrawZoomParams::reset() {
    time1 = 0;
    time2 = 0;
    planeTimeIn = 0;
    planeTimeOut = 0;
    // -1 means no sound, since drawZoomFirst and drawZoomSecond play effects numbered from 0 up.
    effect1 = -1;
    effect2 = -1;
}

// time1 and time2 must already be set, because a negative plane time is derived from them.
void UxAdvSystem::DrawZoomParams::setTimes(int planeIn, int planeOut) {
    const auto shortened = [](pf::ULONG zoom) {
        // A zoom of 1000 gives a plane time of 800. A zoom of exactly 200 would give 0, so 200 is
        // used instead.
        const pf::ULONG t = zoom - kClipPlaneMargin;
        return t == 0 ? kClipPlaneMargin : t;
    };
    planeTimeIn = planeIn >= 0 ? static_cast<pf::ULONG>(planeIn) : shortened(time1);
    if (planeOut >= 0) {
        planeTimeOut = static_cast<pf::ULONG>(planeOut);
    } else if (planeOut == kClipKeepPlane) {
        // drawZoomSecond reads this option and then leaves the plane layer standing, so its time
        // no longer matters.
        options |= kKeepPlane;
        planeTimeOut = 0;
    } else {
        planeTimeOut = shortened(time2);
    }
}

void AdvSystemStage::drawZoom(const DrawZoomParams& p) {
    if (p.owner == nullptr) return;
    // The first half releases its clip before returning, so the second starts without the copied
    // screen.
    drawZoomFirst(p);
    drawZoomSecond(p);
}

void AdvSystemStage::drawZoomFirst(const DrawZoomParams& p) {
    // The screen is copied before the plane is put up, so the plane cannot be part of the zoomed
    // picture.
    enterBackup();
    const bool withPlane = p.planeLayer >= 0;
    if (withPlane)
        staging().plane(p.planeLayer, p.planeColour, 0, 0, context_.system.viewWidth(), context_.system.viewHeight(), 0,
                        255, 0, -2, 0);
    if (p.effect1 >= 0)
        context_.system.playEffect(p.channel, p.effect1, true, ".wav", p.effect1Left, p.effect1Right,
                                   UxAdvSystem::kPlainEffectKind, false);
    // Started async so that the plane's fade below runs during the zoom; leaveClip then ends the
    // zoom at rect1.
    enterClip(p.rect1.getLeft(), p.rect1.getTop(), p.rect1.getWidth(), p.rect1.getHeight(), p.time1, true, p.blur1,
              p.curve1, false, 0);
    if (withPlane)
        context_.scheduler.tmFadeEngine(kClipPlaneFadeSlot, p.planeInTime(), p.planeLayer, kClipPlaneLevel, -1, 0, -1,
                                        0, -1, 0);
    leaveClip(false, true, nullptr, 0, 0, 0, false);
    if (p.effect1 >= 0) context_.system.leaveEffect(p.effect1End, p.channel);
    releaseClip();
}

void AdvSystemStage::drawZoomSecond(const DrawZoomParams& p) {
    const bool withPlane = p.planeLayer >= 0;
    const bool keepPlane = (p.options & DrawZoomParams::kKeepPlane) != 0;
    // Shared by the early return and the normal end, so both paths honour kKeepPlane.
    const auto removePlane = [&] {
        if (withPlane && !keepPlane)
            removeBillboardEx(p.planeLayer, kClipHideThroughScheduler, p.planeOutTime(), nullptr);
    };
    const auto stopEffect2 = [&] {
        if (p.effect2 >= 0) context_.system.leaveEffect(p.effect2End, p.channel);
    };
    // The background takes the plane's colour, so nothing of the old picture is left behind the
    // plane when it is removed.
    if (withPlane)
        draw(static_cast<int>(p.planeColour | UxAdvSystem::kColourPicture), kClipDrawAtOnce, 0, 0, 0, 0, 0, nullptr, -1,
             -1, 0, 0, 0);
    if (p.effect2 >= 0)
        context_.system.playEffect(p.channel, p.effect2, true, ".wav", p.effect2Left, p.effect2Right,
                                   UxAdvSystem::kPlainEffectKind, false);
    // Without a second picture there is no second zoom, but the plane and the sound still have to
    // be finished.
    if (p.picture < UxAdvSystem::kFirstPicture) {
        removePlane();
        stopEffect2();
        return;
    }
    // The picture starts out showing rect2, and kDrawKeepClip is passed so that the zoom to rect3
    // can go on from there.
    draw(p.picture, kClipDrawAtOnce, 0, 0, 0, 0, 0, &p.rect2, context_.system.viewWidth(), context_.system.viewHeight(),
         UxAdvSystem::kDrawKeepClip, 0, 0);
    enterClip(p.rect3.getLeft(), p.rect3.getTop(), p.rect3.getWidth(), p.rect3.getHeight(), p.time2, true, p.blur2,
              p.curve2, true, 0);
    // Placed between enterClip and leaveClip so that the plane goes while the zoom is under way.
    removePlane();
    leaveClip(false, true, nullptr, 0, 0, 0, false);
    if ((p.flags & UxAdvSystem::kDrawKeepClip) == 0) releaseClip();
    stopEffect2();
}

void AdvSystemStage::zoomFade(pf::ULONG time, int x, int y, int w, int h, pf::ULONG colour, int curve) {
    // The zoom is started async, and the characters' leave and the fade to the colour are issued
    // before leaveClip ends it.
    enterClip(x, y, w, h, time, true, 0, curve, false, 0);
    // A time of 1000 lets the characters leave in 900. The test against the lead also protects the
    // unsigned subtraction: 80 gives 0 instead of wrapping round.
    staging().clearAll(UxAdvSystem::kEffectCrossFade,
                       context_.system.isDoSkip() || time < kClipLeaveLead ? 0 : time - kClipLeaveLead, false);
    fadeOut(time, colour, -1, kClipPlaneLevel);
    leaveClip(false, false, nullptr, 0, 0, 0, false);
    releaseClip();
    // The colour becomes the background while the fade still covers the screen, so the immediate
    // fadeIn at the end uncovers the same colour and not the old picture.
    draw(static_cast<int>(colour | UxAdvSystem::kColourPicture), kClipDrawAtOnce, 0, 0, 0, 0, 0, nullptr, -1, -1, 0, 0,
         0);
    context_.system.clear(0, 0);
    fadeIn(0, -1);
}

void AdvSystemStage::drawZoomFade(int newPicture, pf::ULONG time, const FCRect& rect, int blur, int curve, int layer,
                                  int picture) {
    // A negative layer selects the mask layer.
    zoomFadeEngine(time, rect, blur, curve, layer < 0 ? layers_.maskLayer() : layer, picture, newPicture);
}

void AdvSystemStage::zoomFadeEngine(pf::ULONG time, const FCRect& rect, int blur, int curve, int layer, int picture,
                                    int newPicture) {
    staging().clearAll(kClipLeaveKind, kClipLeaveTime, false);
    enterBackup();
    // From 0 up, picture is a picture shown on the layer and faded in over the zoom; a negative
    // value carries a colour instead and takes the path after this block.
    if (picture >= 0) {
        billboard(layer, picture, 0, 0, 0, kClipDrawAtOnce, 0, 0, 0, 0, 0, 0, -1, -1, 0, 0);
        enterClip(rect.getLeft(), rect.getTop(), rect.getWidth(), rect.getHeight(), time, true, blur, curve, false, 0);
        fade(layer, kClipPlaneLevel, context_.system.isDoSkip() ? 0 : time);
        leaveClip(false, true, nullptr, 0, 0, 0, false);
        context_.system.clear(0, 0);
        // Drawn while the layer still covers the view, so the change of picture shows only as the
        // layer is removed.
        draw(newPicture, kClipDrawAtOnce, 0, 0, 0, 0, 0, nullptr, -1, -1, 0, 0, 0);
        // If the new picture is the one already on the layer there is nothing to cross over to, so
        // the layer goes at once.
        removeBillboardEx(layer, kClipHideThroughScheduler, newPicture == picture ? 0 : kClipNewPictureFade, nullptr);
        return;
    }
    enterClip(rect.getLeft(), rect.getTop(), rect.getWidth(), rect.getHeight(), time, true, blur, curve, false, 0);
    // Only the low 24 bits are the colour, which drops the sign bit that led here: -1 becomes
    // 0xFFFFFF.
    fadeOut(time, static_cast<pf::ULONG>(picture) & 0xFFFFFF, layer, kClipPlaneLevel);
    leaveClip(false, true, nullptr, 0, 0, 0, false);
    context_.system.clear(0, 0);
    draw(newPicture, kClipDrawAtOnce, 0, 0, 0, 0, 0, nullptr, -1, -1, 0, 0, 0);
    fadeIn(newPicture == picture ? 0 : kClipNewPictureFade, layer);
}
