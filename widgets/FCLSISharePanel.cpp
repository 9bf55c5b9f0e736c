/*
 * Draws a button from three rectangles of a picture that it shares with others and does not own.
 * create records the picture and the rectangles, and the event handlers pass the one for their
 * state to a common drawing step. The picture must outlive its use here, because each drawing
 * reads it again through the stored pointer.
 */
#include "widgets/FCLSISharePanel.h"

#include "foundation/FCLock.h"
#include "surface/FCVSurface.h"
#include "viewport/FCLayerSurface.h"

FCLSISharePanel::~FCLSISharePanel() { releaseFromLayer(); }

void FCLSISharePanel::create(FCVSurface* shared, int nx, int ny, int nw, int nh, int fx, int fy, int fw, int fh,
                             int dx, int dy, int dw, int dh) {
    shared_ = shared;
    normal_.setXYWH(nx, ny, nw, nh);
    focus_.setXYWH(fx, fy, fw, fh);
    disabled_.setXYWH(dx, dy, dw, dh);
    normal_.normalize();
    focus_.normalize();
    disabled_.normalize();
    // The normal look alone sets the item's size, while drawLook copies each look at its own size.
    // Keep the three equal: a focus look 60 wide on an item 50 wide would be asked to paint 10
    // pixels past it.
    setSize(normal_.getWidth(), normal_.getHeight());
}

void FCLSISharePanel::drawLook(FCLayerSurface* layer, const FCRect& look) {
    // Focus and unfocus come from the input wait without the layer's lock:
    // the owner's viewport lock keeps a composition from reading the
    // picture while the look goes down.
    FCLockPtr hold(layer->getOwnerLock());
    if (transparentColour_ != -2) eraseArea(nullptr);
    // A panel without a picture still erases its area when it has a transparent colour, then draws
    // nothing.
    if (shared_ == nullptr) return;
    shared_->blt(layer->getSurface(), getRect().getLeft(), getRect().getTop(), look.getLeft(), look.getTop(),
                 look.getWidth(), look.getHeight(), transparentColour_);
}

int FCLSISharePanel::onShow(FCLayerSurface* layer, bool enabled) {
    drawLook(layer, enabled ? normal_ : disabled_);
    invalidateArea();
    return 1;
}

int FCLSISharePanel::onHide(FCLayerSurface*, bool) {
    eraseArea(nullptr);
    invalidateArea();
    clearMessage();
    clearFocused();
    return 1;
}

int FCLSISharePanel::onEnable(FCLayerSurface* layer, bool shown) {
    applyEnableLevel();
    if (shown) {
        onShow(layer, true);
        clearMessage();
    }
    return 1;
}

int FCLSISharePanel::onDisable(FCLayerSurface* layer, bool shown) {
    applyDisableLevel();
    if (shown) {
        onShow(layer, false);
        clearMessage();
    }
    clearFocused();
    return 1;
}

int FCLSISharePanel::onFocus(FCLayerSurface* layer) {
    applyFocusLevel();
    drawLook(layer, focus_);
    invalidateArea();
    showMessage(false);
    setFocused();
    return reportsFocus() ? 0 : 1;
}

void FCLSISharePanel::onUnfocus(FCLayerSurface* layer) {
    applyUnfocusLevel();
    onShow(layer, true);
    clearMessage();
    clearFocused();
}

int FCLSISharePanel::onClick(FCLayerSurface*, int, int) { return isClickInert() ? 0 : 1; }

void FCLSISharePanel::onDetach(FCLayerSurface*) { unbindMessage(); }
