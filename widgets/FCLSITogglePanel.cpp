/*
 * Draws a two-state switch from one column of its strip, chosen by state and look, and passes each
 * event on to sounds, message, billboards and the notify listener. State changes go through
 * setState, which stores the state before telling anyone; toggle and onClick build on it. Drawing
 * goes through drawLook, which takes the viewport lock itself, and the callers then mark the area
 * invalid. The item's size comes from the strip, so an image has to be set before a mask is cut or
 * a look drawn.
 */
#include "widgets/FCLSITogglePanel.h"

#include <algorithm>

#include "foundation/FCLock.h"
#include "surface/FCVSurface.h"
#include "viewport/FCLSINotify.h"
#include "viewport/FCLayerSurface.h"
#include "widgets/FCLSIPanel2.h"

// Done here and not left to a base destructor: while this body runs, a virtual call still reaches
// this class's onDetach, and the message and billboard parts still exist.
FCLSITogglePanel::~FCLSITogglePanel() { releaseFromLayer(); }

bool FCLSITogglePanel::loadImage(const char* fileName, int transparentColour) {
    if (fileName == nullptr) return false;
    FCVSurface picture;
    picture.loadFile(fileName, nullptr, 0);
    // Loading into a local picture keeps the current strip when the file fails. The height is
    // compared with 0 alone because it can be negative.
    if (picture.getWidth() <= 0 || picture.getHeight() == 0) return false;
    setImage(picture, transparentColour);
    return true;
}

void FCLSITogglePanel::setImage(const FCVSurface& picture, int transparentColour) {
    image_.setSurface(picture);
    transparentColour_ = transparentColour;
    sizeFromImage();
}

void FCLSITogglePanel::createImage(int width, int height) {
    image_.create(1, kColumns * std::max(width, 1), std::max(height, 1), nullptr);
    sizeFromImage();
}

// The division drops a remainder: a strip 125 wide gives an item 20 wide, and the last 5 pixels
// are not part of any column.
void FCLSITogglePanel::sizeFromImage() { setSize(image_.width() / kColumns, image_.height()); }

void FCLSITogglePanel::setMaskFromImage(int column, int key) {
    if (column < 0 || column >= kColumns) column = 0;
    const int w = getRect().getWidth();
    const int h = getRect().getHeight();
    if (w <= 0 || h <= 0) return;
    FCVSurface mask(w, h, 0);
    // An active alpha plane supplies the mask in place of the pixels, and the caller's key is then
    // ignored.
    if (image_.hasActiveAlpha()) {
        image_.alphaSurface()->blt(mask, 0, 0, column * w, 0, w, h, FCVSurface::kNoKey);
        setMask(mask, 0);
    } else {
        image_.blt(mask, 0, 0, column * w, 0, w, h, FCVSurface::kNoKey);
        setMask(mask, key);
    }
}

int FCLSITogglePanel::toggle(bool redraw) {
    setState(kNextState, redraw);
    return state_;
}

bool FCLSITogglePanel::setState(int state, bool redraw) {
    // A negative result means the code was refused. The state is stored before the notify, so a
    // listener that calls getState sees the new one.
    const int resolved = resolveStateCode(state, state_, kStates);
    if (resolved < 0) return false;
    state_ = resolved;
    notify(FCLSINotify::kStateSet, state_);
    // onShow knows the normal and disabled looks but not the focused one, which is why onClick
    // asks for no redraw and draws the focus look itself.
    if (redraw && getLayer() != nullptr) onShow(getLayer(), isEnabled());
    FCLSIBillboard::show(2, nullptr, 0, 0, state_);
    return true;
}

void FCLSITogglePanel::drawLook(FCLayerSurface* layer, int look) {
    // Focus and unfocus come from the input wait without the layer's lock:
    // the owner's viewport lock keeps a composition from reading the
    // picture while the look goes down.
    FCLockPtr hold(layer->getOwnerLock());
    // Keyed pixels are not written, so without the erase the previous look would show through
    // them.
    if (transparentColour_ != -2) eraseArea(nullptr);
    UxLayerSurface& target = layer->getSurface();
    const int w = getRect().getWidth();
    const int h = getRect().getHeight();
    // State 1 focused with a width of 20 starts at (1 + 3 * 1) * 20 = 80.
    const int sx = (look + kLooks * state_) * w;
    UxLayerVSurface8* strip8 = image_.surface8();
    if (strip8 == nullptr) return;
    if (!image_.hasActiveAlpha() || !target.hasActiveAlpha()) {
        strip8->bltOpaque(target, getRect().getLeft(), getRect().getTop(), sx, 0, w, h, transparentColour_);
        return;
    }
    FCLSIPanel2::drawStrip(image_, target, getRect().getLeft(), getRect().getTop(), sx, w, h, transparentColour_,
                           (getFlags() & kOwnAlphaBlend) != 0);
}

int FCLSITogglePanel::onShow(FCLayerSurface* layer, bool enabled) {
    drawLook(layer, enabled ? kNormalLook : kDisabledLook);
    invalidateArea();
    notify(FCLSINotify::kShown, 0);
    return 1;
}

int FCLSITogglePanel::onHide(FCLayerSurface* layer, bool) {
    FCLSIBillboard::hide(0, layer->getOwner());
    clearMessage();
    eraseArea(nullptr);
    invalidateArea();
    notify(FCLSINotify::kHidden, 0);
    return 1;
}

int FCLSITogglePanel::onEnable(FCLayerSurface* layer, bool shown) {
    if (shown) {
        FCLSIBillboard::hide(0, layer->getOwner());
        clearMessage();
        onShow(layer, true);
    }
    // Sent for a hidden panel as well, so that billboard 1 has the right frame whether or not the
    // panel is drawn.
    FCLSIBillboard::show(1, nullptr, 0, 0, 0);
    notify(FCLSINotify::kEnabled, 0);
    return 1;
}

int FCLSITogglePanel::onDisable(FCLayerSurface* layer, bool shown) {
    if (shown) {
        FCLSIBillboard::hide(0, layer->getOwner());
        clearMessage();
        onShow(layer, false);
    }
    FCLSIBillboard::show(1, nullptr, 0, 0, 1);
    notify(FCLSINotify::kDisabled, 0);
    return 1;
}

int FCLSITogglePanel::onFocus(FCLayerSurface* layer) {
    play(kFocusSound);
    drawLook(layer, kFocusLook);
    invalidateArea();
    showMessage(false);
    FCLSIBillboard::show(0, layer->getOwner(), screenX(), screenY(), 0);
    notify(FCLSINotify::kFocused, 0);
    return reportsFocus() ? 0 : 1;
}

void FCLSITogglePanel::onUnfocus(FCLayerSurface* layer) {
    FCLSIBillboard::hide(0, layer->getOwner());
    clearMessage();
    play(kUnfocusSound);
    // Going through onShow also sends kShown, so a listener gets that code before kUnfocused.
    onShow(layer, true);
    notify(FCLSINotify::kUnfocused, 0);
}

int FCLSITogglePanel::onClick(FCLayerSurface* layer, int, int) {
    // An inert click is silent and answers 0, yet it still flips the state and sends its codes.
    if (!isClickInert()) play(kClickSound);
    FCLSIBillboard::hide(0, layer->getOwner());
    clearMessage();
    {
        // The press flips the state that readers take under the viewport
        // lock: the flip and its look under it too.
        FCLockPtr hold(layer->getOwnerLock());
        // setState sends kStateSet from inside this call, so that listener runs with the viewport
        // lock held, while kClicked goes out after the release. drawLook takes the same lock
        // again, so it must be one that a thread can enter twice.
        toggle(false);
        drawLook(layer, kFocusLook);
        invalidateArea();
    }
    notify(FCLSINotify::kClicked, 0);
    return isClickInert() ? 0 : 1;
}

void FCLSITogglePanel::onAttach(FCLayerSurface*) {
    FCLSIBillboard::show(2, nullptr, 0, 0, state_);
    notify(FCLSINotify::kAttached, 0);
}

void FCLSITogglePanel::onDetach(FCLayerSurface*) {
    // Sent first, while the message is still bound.
    notify(FCLSINotify::kDetached, 0);
    unbindMessage();
    clear(-1);
}
