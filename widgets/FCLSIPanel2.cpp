/*
 * Runs a button whose looks lie side by side in one strip, and ties its drawing to sounds, a
 * message, billboards and notify codes. Setting the strip also sets the item's size, from which
 * the source place of a look is worked out. The event handlers draw a column under the owner's
 * viewport lock, mark the area for composition and send their notify code after the other changes;
 * detaching sends its code first.
 */
#include "widgets/FCLSIPanel2.h"

#include <algorithm>

#include "foundation/FCLock.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLSINotify.h"
#include "viewport/FCLayerSurface.h"

FCLSIPanel2::~FCLSIPanel2() { releaseFromLayer(); }

bool FCLSIPanel2::loadImage(const char* fileName, int offset, int transparentColour) {
    // Loads into a local strip, so that a failed load leaves the panel's image, colour and size as
    // they were.
    UxLayerSurface strip;
    return fileName != nullptr && strip.load(0, fileName, 0, offset, nullptr) && setStrip(strip, transparentColour);
}

bool FCLSIPanel2::setStrip(const UxLayerSurface& strip, int transparentColour) {
    if (strip.bits() == nullptr) return false;
    image_.assign(strip);
    transparentColour_ = transparentColour;
    sizeFromImage();
    return true;
}

void FCLSIPanel2::setImage(const FCVSurface& picture) {
    image_.setSurface(picture);
    sizeFromImage();
}

void FCLSIPanel2::createImage(int width, int height) {
    // Three times the width is asked for, so that sizeFromImage gets the width back: 50 makes a
    // strip of 150, and 150 / 3 = 50.
    image_.create(1, kColumns * std::max(width, 1), std::max(height, 1), nullptr);
    sizeFromImage();
}

void FCLSIPanel2::sizeFromImage() { setSize(image_.width() / kColumns, image_.height()); }

// Cuts an item-sized 8-bit mask out of the strip; with an item 50 wide, column 2 starts at x =
// 100. A column outside 0..2 counts as the normal one, and an item without a size keeps its
// present mask. Call it again after changing the strip, as the setters here do not renew the mask.
void FCLSIPanel2::setMaskFromImage(int column, int key) {
    if (column < 0 || column >= kColumns) column = kNormalColumn;
    const int w = getRect().getWidth();
    const int h = getRect().getHeight();
    if (w <= 0 || h <= 0) return;
    FCVSurface mask(w, h, 0);
    if (image_.hasActiveAlpha()) {
        image_.alphaSurface()->blt(mask, 0, 0, column * w, 0, w, h, FCVSurface::kNoKey);
        setMask(mask, 0);
    } else {
        image_.blt(mask, 0, 0, column * w, 0, w, h, FCVSurface::kNoKey);
        setMask(mask, key);
    }
}

void FCLSIPanel2::drawState(UxLayerSurface& target, int x, int y, int column) {
    const int w = getRect().getWidth();
    drawStrip(image_, target, x, y, column * w, w, getRect().getHeight(), transparentColour_,
              (getFlags() & kOwnAlphaBlend) != 0);
}

void FCLSIPanel2::drawStrip(UxLayerSurface& strip, UxLayerSurface& target, int x, int y, int sx, int w, int h,
                            int key, bool ownAlphaBlend) {
    if (!strip.hasActiveAlpha() || !target.hasActiveAlpha()) {
        // An opaque copy; only an 8-bit target honours the key.
        if (target.surface8() != nullptr) {
            strip.blt(target, x, y, sx, 0, w, h, key);
        } else if (UxLayerVSurface24* target24 = target.surface24()) {
            if (UxLayerVSurface8* strip8 = strip.surface8()) {
                strip8->bltOpaque(*static_cast<FCVSurface24*>(target24), x, y, sx, 0, w, h);
            } else if (UxLayerVSurface24* strip24 = strip.surface24()) {
                strip24->copyTo(*target24, x, y, sx, 0, w, h);
            }
        }
        return;
    }
    UxLayerVSurface8* strip8 = strip.surface8();
    // A strip of more than 8 bits goes on to the keyed copy below even when its own blend is asked
    // for.
    if (ownAlphaBlend && strip8 != nullptr) {
        if (UxLayerVSurface24* target24 = target.surface24()) {
            strip8->blt(*static_cast<FCVSurface24*>(target24), x, y, sx, 0, w, h);
        } else {
            FCLSIBillboard::alphaBlit(*strip8, *target.surface8(), x, y, sx, 0, w, h);
        }
        return;
    }
    strip.blt(target, x, y, sx, 0, w, h, key);
    // The alpha block is copied without a key, so the target's alpha plane takes the whole block,
    // including places where the key left the colours alone.
    strip.alphaSurface()->blt(*target.alphaSurface(), x, y, sx, 0, w, h, FCVSurface::kNoKey);
}

void FCLSIPanel2::drawColumn(FCLayerSurface* layer, int column) {
    // Focus and unfocus come from the input wait without the layer's lock:
    // the owner's viewport lock keeps a composition from reading the
    // picture while the column goes down.
    FCLockPtr hold(layer->getOwnerLock());
    // Pixels of the transparent colour are not drawn, so the previous look would show through them
    // without this erase. It runs under the lock, which keeps the gap between erase and draw out
    // of a composition.
    if (transparentColour_ != -2) eraseArea(nullptr);
    drawState(layer->getSurface(), getRect().getLeft(), getRect().getTop(), column);
}

int FCLSIPanel2::onShow(FCLayerSurface* layer, bool enabled) {
    drawColumn(layer, enabled ? kNormalColumn : kDisabledColumn);
    invalidateArea();
    notify(FCLSINotify::kShown, 0);
    return 1;
}

int FCLSIPanel2::onHide(FCLayerSurface* layer, bool) {
    FCLSIBillboard::hide(0, layer->getOwner());
    clearMessage();
    eraseArea(nullptr);
    invalidateArea();
    clearFocused();
    notify(FCLSINotify::kHidden, 0);
    return 1;
}

// On a shown panel the call to onShow sends kShown before kEnabled, so a receiver gets code 0 and
// then 2. Billboard 1 changes its frame even while the panel is hidden.
int FCLSIPanel2::onEnable(FCLayerSurface* layer, bool shown) {
    applyEnableLevel();
    if (shown) {
        FCLSIBillboard::hide(0, layer->getOwner());
        clearMessage();
        onShow(layer, true);
    }
    FCLSIBillboard::show(1, nullptr, 0, 0, 0);
    notify(FCLSINotify::kEnabled, 0);
    return 1;
}

int FCLSIPanel2::onDisable(FCLayerSurface* layer, bool shown) {
    applyDisableLevel();
    if (shown) {
        FCLSIBillboard::hide(0, layer->getOwner());
        clearMessage();
        onShow(layer, false);
    }
    clearFocused();
    FCLSIBillboard::show(1, nullptr, 0, 0, 1);
    notify(FCLSINotify::kDisabled, 0);
    return 1;
}

int FCLSIPanel2::onFocus(FCLayerSurface* layer) {
    play(kFocusSound);
    applyFocusLevel();
    drawColumn(layer, kFocusColumn);
    showMessage(false);
    FCLSIBillboard::show(0, layer->getOwner(), screenX(), screenY(), 0);
    invalidateArea();
    setFocused();
    notify(FCLSINotify::kFocused, 0);
    return reportsFocus() ? 0 : 1;
}

// Draws the normal column directly, as going through onShow would send kShown as well.
void FCLSIPanel2::onUnfocus(FCLayerSurface* layer) {
    play(kUnfocusSound);
    applyUnfocusLevel();
    drawColumn(layer, kNormalColumn);
    clearMessage();
    FCLSIBillboard::hide(0, layer->getOwner());
    invalidateArea();
    clearFocused();
    notify(FCLSINotify::kUnfocused, 0);
}

int FCLSIPanel2::onClick(FCLayerSurface*, int, int) {
    if (!isClickInert()) play(kClickSound);
    notify(FCLSINotify::kClicked, 0);
    return isClickInert() ? 0 : 1;
}

void FCLSIPanel2::onAttach(FCLayerSurface*) { notify(FCLSINotify::kAttached, 0); }

void FCLSIPanel2::onDetach(FCLayerSurface*) {
    // Sent before the message area is unbound and the billboards are cleared, so the receiver
    // still finds them in place.
    notify(FCLSINotify::kDetached, 0);
    unbindMessage();
    clear(-1);
}
