// FCPrintArea: clearing, refresh, waits, the drawing context and the image
// operations.
#include <memory>

#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "surface/FCDeviceContext.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCOverlayLayers.h"
#include "viewport/FCOverlaySurface.h"
#include "viewport/FCPrintArea.h"
#include "viewport/FCVWin.h"

// The flags pass unchanged to the linked area, so one call runs along a whole chain. With A linked
// to B and B back to A, the inner call on A stops at the clearing flag, B finishes first, and A
// homes itself last.
void FCPrintArea::clear(pf::DWORD flags) {
    DrawLock lock(*this);
    // A cleared area starts afresh: characters that a print job held back
    // for its next line are not carried onto it.
    heldBackCount_ = 0;
    if (target_ == nullptr || clearing_) return;
    clearing_ = true;
    {
        // The picture lock covers just the fill; its scope closes before the refresh, because an
        // invalidation must not run under it.
        FCLockPtr picture(pictureLock());
        // A background picture wins over the index. With no picture and an index outside 0..255,
        // such as -1, the pixels stay as they are, but the refresh, the linked clearing and the
        // homing still happen.
        if (backgroundSurface_ != nullptr) {
            backgroundSurface_->tile(*target_, &area_, false);
        } else if (backgroundIndex_ >= 0 && backgroundIndex_ < 256) {
            target_->fill(backgroundIndex_, &area_);
        }
    }
    if ((flags & kClearRefresh) != 0) refresh();
    if ((flags & kClearLinked) != 0 && linkedArea_ != nullptr) {
        linkedArea_->clear(flags);
        // An area without a target returns from clear before its own home, so this call is what
        // resets its position.
        if (linkedArea_->isAutoHome()) linkedArea_->home();
    }
    home();
    clearing_ = false;
}

void FCPrintArea::clearArea(bool linked, bool refreshToo) {
    clear((linked ? kClearLinked : 0) | (refreshToo ? kClearRefresh : 0));
}

FCOverlaySurface* FCPrintArea::prepareShadowOverlay() {
    FCLock lock(lock_);
    if (!isShadowOn() || !isLayerSurface8()) return nullptr;
    UxLayerSurface& picture = layer_->getSurface();
    const int w = picture.width();
    const int h = picture.height();
    if (w <= 0 || h <= 0) return nullptr;
    FCOverlayLayers& overlays = layer_->getOverlays();
    FCLock overlayLock(overlays.getLock());
    FCOverlaySurface* shadow = overlays.findOverlay(shadowOverlayId_);
    // An overlay that still matches the picture's size is handed back as it is. Colour and offset
    // are applied only while one is being made, so this path does not pick up new values from
    // setOverlayOutput.
    if (shadow != nullptr && shadow->picture8() != nullptr && shadow->pictureWidth() == w &&
        shadow->pictureHeight() == h) {
        return shadow;
    }
    // Drawn just below the layer, the layer picture moved by the offset.
    overlays.createOverlayFromLayerSurface(shadowOverlayId_, -1, 0, 0, 0, picture, 0, 0, w, h, shadowX_, shadowY_,
                                           w, h);
    FCVSurface* shadowPicture = overlays.overlayPicture(shadowOverlayId_);
    if (shadowPicture == nullptr) return nullptr;
    // The colour is kept as 0x00RRGGBB; the palette takes red in the low
    // byte.
    const pf::COLORREF colour = ((shadowColour_ >> 16) & 0xFF) | (shadowColour_ & 0xFF00) |
                                ((shadowColour_ & 0xFF) << 16);
    // All 256 entries get the same colour, so the copied indexes show as a one-colour silhouette.
    // A stored 0x102030 arrives here as 0x302010; the default 0x202020 reads the same both ways.
    shadowPicture->fillPalette(colour, 0, 256);
    overlays.setOverlayState(shadowOverlayId_, FCOverlayLayers::kStateShow | FCOverlayLayers::kStateNibble, 1,
                             nullptr, 0, 0, 0);
    // Looked up again, because the pointer found earlier was null or belonged to the overlay that
    // has just been replaced.
    return overlays.findOverlay(shadowOverlayId_);
}

void FCPrintArea::copyToShadow(const FCRect* rect) {
    FCLock lock(lock_);
    // Null also means that the shadow is off, so refresh can call this without testing first.
    if (prepareShadowOverlay() == nullptr) return;
    UxLayerSurface& picture = layer_->getSurface();
    FCRect part(0, 0, picture.width(), picture.height());
    // The rectangle is cut to the picture: (600, 0, 700, 50) on a 640 × 480 picture copies (600,
    // 0, 640, 50). Source and destination coordinates are equal because the overlay itself carries
    // the shadow offset.
    if (rect != nullptr && !part.intersect(*rect)) return;
    layer_->getOverlays().drawIntoOverlay(shadowOverlayId_, picture, part.getLeft(), part.getTop(), part.getLeft(),
                                          part.getTop(), part.getWidth(), part.getHeight());
}

void FCPrintArea::refresh() {
    DrawLock lock(*this);
    if (target_ == nullptr || area_.isEmpty()) return;
    // The shadow is copied before the invalidation, so that a repaint finds it up to date. The
    // whole picture is copied, though only the area is invalidated below.
    copyToShadow(nullptr);
    if (layer_ != nullptr) {
        layer_->invalidate(&area_);
    } else if (window_ != nullptr) {
        window_->invalidate(&area_, false);
    } else {
        target_->invalidate(&area_);
    }
}

void FCPrintArea::waitAndClear() {
    DrawLock lock(*this);
    // The draw lock is left during the wait, so other threads may change or rebind the area.
    // Nothing read before this call may be relied on after it.
    clickWait(hitret_, -1);
    // clear homes only when there is a target; this call resets the position of an unbound area
    // too.
    home();
    clear(kClearLinked | kClearRefresh);
}

int FCPrintArea::waitHit(int time) {
    DrawLock lock(*this);
    return clickWait(hitret_, time);
}

void FCPrintArea::setOverlayOutput(pf::DWORD colour, int x, int y) {
    FCLock lock(lock_);
    bindFlags_ |= kShadow;
    shadowColour_ = colour;
    shadowX_ = x;
    shadowY_ = y;
}

void FCPrintArea::adjustLinkRects(FCRect& main, FCRect& second, FCRect& third, bool shift) const {
    const int g = shift ? 2 : 0;
    // Only the horizontal shadow offset matters here, and it widens the main rectangle only while
    // the second one is empty. With offset 2 and shift on, (10, 10, 50, 30) becomes (10, 10, 52,
    // 30), then (12, 12, 54, 32).
    int e = isShadowOn() ? shadowX_ : 0;
    if (!second.isEmpty()) {
        second.offset(g, g);
        e = 0;
    }
    if (!third.isEmpty()) third.offset(g, g);
    main.set(main.getLeft(), main.getTop(), main.getRight() + e, main.getBottom());
    // A negative offset can carry the right edge past the left: left 10, right 50 and offset -50
    // give right 0, and normalising makes that 0..10.
    if (e < 0) main.normalize();
    main.offset(g, g);
}

void FCPrintArea::invalidateWindow(const FCRect& rect) {
    if (window_ != nullptr) window_->invalidate(&rect, false);
}

// ---- Drawing context ----

pf::HDC FCPrintArea::beginDraw() {
    FCLock lock(lock_);
    // Without a target the level is not raised, and the result is null unless a context is still
    // open.
    if (target_ == nullptr) return drawContext_;
    // Nested levels share the context taken by the first and select nothing again.
    if (drawLevel_ == 0) {
        FCDeviceContext& context = target_->getDC();
        context.select(font_.getFont(), FCDeviceContext::kFontSlot);
        context.select(static_cast<pf::LONG>(pf::TRANSPARENT), FCDeviceContext::kBkModeSlot);
        context.select(static_cast<pf::LONG>(textColours_[0]), FCDeviceContext::kTextColorSlot);
        drawContext_ = context.getDC();
        drawSurface_ = target_;
    }
    ++drawLevel_;
    return drawContext_;
}

int FCPrintArea::endDraw() {
    FCLock lock(lock_);
    // DrawScope calls endDraw even when beginDraw raised no level, so a level of 0 has to be
    // harmless here.
    if (drawLevel_ <= 0) return 0;
    if (--drawLevel_ == 0) {
        if (drawSurface_ != nullptr) {
            // The surface the context was taken from, even if the area has
            // been bound elsewhere since.
            FCDeviceContext& context = drawSurface_->getDC();
            // The selections are undone in reverse order, while the context is still held.
            context.restore(FCDeviceContext::kTextColorSlot);
            context.restore(FCDeviceContext::kBkModeSlot);
            context.restore(FCDeviceContext::kFontSlot);
            drawSurface_->releaseDC();  // the getDC just above
            drawSurface_->releaseDC();  // beginDraw's
            drawSurface_ = nullptr;
        }
        drawContext_ = nullptr;
    }
    return drawLevel_;
}

// ---- Images ----

void FCPrintArea::drawImage(const FCVSurface& src, const FCRect& srcRect, int key, bool clip, bool wrap,
                            bool waitClear) {
    if (target_ == nullptr) return;
    int sx = srcRect.getLeft();
    int sy = srcRect.getTop();
    int w = srcRect.getWidth();
    int h = srcRect.getHeight();
    if (srcRect.isEmpty()) {
        sx = 0;
        sy = 0;
        w = src.getWidth();
        h = src.getHeight();
    }
    const int x = position_.x;
    const int y = position_.y;
    if (clip) {
        // With the area's right edge at 300 and the position at 250, a width of 100 becomes 50. A
        // position beyond the edge gives a negative width, and the test below then returns without
        // moving the position or waiting.
        if (w > area_.getRight() - x) w = area_.getRight() - x;
        if (h > area_.getBottom() - y) h = area_.getBottom() - y;
    }
    // An image that clipping leaves without width or height draws nothing.
    if (w <= 0 || h <= 0) return;
    {
        FCLockPtr picture(pictureLock());
        src.blt(*target_, x, y, sx, sy, w, h, key);
    }
    // This reaches only a bound window; for a layer or a bare surface nothing is invalidated here.
    invalidateWindow(FCRect(x, y, x + w, y + h));
    // The position moves by the clipped size. In the example above the image ends exactly at 300,
    // which in direction 1 counts as reaching the edge and starts a new line when wrap is set.
    advance(w, h, wrap);
    if (waitClear) waitAndClear();
}

void FCPrintArea::putSurface(const FCVSurface* src, const FCRect& srcRect, int key, bool clip, bool waitClear) {
    DrawLock lock(*this);
    if (src != nullptr) drawImage(*src, srcRect, key, clip, true, waitClear);
}

void FCPrintArea::putSurfaceOpaque(const FCVSurface* src, const FCRect& srcRect, bool clip, bool waitClear) {
    putSurface(src, srcRect, FCVSurface::kNoKey, clip, waitClear);
}

void FCPrintArea::loadAndDraw(const char* fileName, int key, bool clip, bool waitClear) {
    {
        // This lock covers only the early checks and is released before the file is read.
        FCLock look(lock_);
        if (target_ == nullptr || fileName == nullptr || !FCFileUty::isFile(fileName)) return;
    }
    // Loaded outside the draw lock: a file that cannot be read asks the
    // user.
    FCVSurface image;
    image.loadFile(fileName, nullptr, 0);
    DrawLock lock(*this);
    // The target is tested again because the area may have been unbound during loading; if it was
    // rebound, the image goes to the new target.
    if (target_ != nullptr) drawImage(image, FCRect(), key, clip, true, waitClear);
}

void FCPrintArea::putImageFile(const char* fileName, int key, bool clip, bool waitClear) {
    loadAndDraw(fileName, key, clip, waitClear);
}

void FCPrintArea::putImageFile(const FCString& fileName, int key, bool clip, bool waitClear) {
    loadAndDraw(fileName.getText(), key, clip, waitClear);
}

void FCPrintArea::putImageFileOpaque(const char* fileName, bool clip, bool waitClear) {
    loadAndDraw(fileName, FCVSurface::kNoKey, clip, waitClear);
}

void FCPrintArea::putImageFileOpaque(const FCString& fileName, bool clip, bool waitClear) {
    loadAndDraw(fileName.getText(), FCVSurface::kNoKey, clip, waitClear);
}

void FCPrintArea::putImage(const FCVSurface* src, const FCRect& srcRect, int key) {
    DrawLock lock(*this);
    // Without wrap the position may run past the area's edge, and no line or page break follows.
    if (src != nullptr) drawImage(*src, srcRect, key, false, false, false);
}
