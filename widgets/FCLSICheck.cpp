/*
 * Draws a check box by copying one of four cells of a strip into the layer's surface and tells a
 * listener about each event. create supplies the strip and the state, and attaching gives the item
 * its size, so create belongs before the attach. The state is kept as 0 or 1 because it is added
 * directly into the cell number. A click flips it under the owner's lock, while setState changes
 * it from code.
 */
#include "widgets/FCLSICheck.h"

#include <cstdlib>

#include "foundation/FCLock.h"
#include "viewport/FCLSINotify.h"
#include "viewport/FCLayerSurface.h"

FCLSICheck::FCLSICheck() : image_(FCVSurface::NoBitmap{}) {}

// While this body runs, virtual calls still reach this class's overrides; in the base destructor
// they no longer would.
FCLSICheck::~FCLSICheck() { releaseFromLayer(); }

bool FCLSICheck::create(const char* fileName, int transparentColour, int checked) {
    if (fileName == nullptr) return false;
    // Loading into a local strip keeps the present picture and state intact when the file fails.
    FCVSurface strip(FCVSurface::NoBitmap{});
    strip.load(fileName, nullptr, nullptr, 0);
    if (!strip.hasBitmap()) return false;
    image_.assign(strip);
    // A strip 64 wide and 16 high gives cells of 16 by 16. The height is taken without its sign,
    // since it serves as a size.
    cellWidth_ = image_.getWidth() / kCells;
    cellHeight_ = std::abs(image_.getHeight());
    transparentColour_ = transparentColour;
    checked_ = checked != 0 ? 1 : 0;
    return true;
}

void FCLSICheck::drawCell(FCLayerSurface* layer, int cell) {
    const FCRect& rect = getRect();
    const FCRect area(rect.getLeft(), rect.getTop(), rect.getLeft() + cellWidth_, rect.getTop() + cellHeight_);
    // A transparent cell leaves pixels of the old one visible, so the area is erased first. With
    // -2 the whole cell is copied and covers it.
    if (transparentColour_ != -2) eraseArea(&area);
    image_.blt(layer->getSurface(), rect.getLeft(), rect.getTop(), cell * cellWidth_, 0, cellWidth_, cellHeight_,
               transparentColour_);
    layer->invalidate(&area);
}

int FCLSICheck::onShow(FCLayerSurface* layer, bool enabled) {
    // Disabled looks start at cell 2, so a checked disabled box uses cell 3; with 16-pixel cells
    // that is source x 48.
    drawCell(layer, enabled ? checked_ : kDisabledCells + checked_);
    notify(FCLSINotify::kShown, 0);
    return 1;
}

int FCLSICheck::onHide(FCLayerSurface*, bool) {
    eraseArea(nullptr);
    invalidateArea();
    notify(FCLSINotify::kHidden, 0);
    return 1;
}

int FCLSICheck::onEnable(FCLayerSurface* layer, bool shown) {
    // Redrawing through onShow means the listener hears kShown before kEnabled.
    if (shown) onShow(layer, true);
    notify(FCLSINotify::kEnabled, 0);
    return 1;
}

int FCLSICheck::onDisable(FCLayerSurface* layer, bool shown) {
    if (shown) onShow(layer, false);
    notify(FCLSINotify::kDisabled, 0);
    return 1;
}

int FCLSICheck::onFocus(FCLayerSurface*) {
    showMessage(false);
    notify(FCLSINotify::kFocused, 0);
    return 1;
}

void FCLSICheck::onUnfocus(FCLayerSurface*) {
    clearMessage();
    notify(FCLSINotify::kUnfocused, 0);
}

int FCLSICheck::onClick(FCLayerSurface* layer, int, int) {
    if (isEnabled()) {
        // The input wait forwards the press without the layer's lock: the
        // owner's viewport lock keeps a composition, or a reader of the
        // state, out while the box flips and its cell goes down.
        FCLockPtr hold(layer->getOwnerLock());
        // The exclusive or flips between 0 and 1 and relies on no other value being stored.
        checked_ ^= 1;
        onShow(layer, true);
    }
    // Sent after the lock is released, and for a disabled box as well.
    notify(FCLSINotify::kClicked, 0);
    return 1;
}

void FCLSICheck::onAttach(FCLayerSurface*) {
    setSize(cellWidth_, cellHeight_);
    notify(FCLSINotify::kAttached, 0);
}

void FCLSICheck::onDetach(FCLayerSurface*) { notify(FCLSINotify::kDetached, 0); }

bool FCLSICheck::setState(int state, bool redraw) {
    const int value = state != 0 ? 1 : 0;
    if (value == checked_) return false;
    checked_ = value;
    // The new state is already stored, so a listener that asks for it gets the new value.
    notify(FCLSINotify::kStateSet, value);
    if (redraw) FCLayerSelectItem::redraw();
    return true;
}
