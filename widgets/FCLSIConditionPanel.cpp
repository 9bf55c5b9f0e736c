/*
 * Runs a select item with several states, whose strip holds kLooks columns for each state, side by
 * side. Loading or creating the strip goes through setUp, which derives the item's size and starts
 * again at state 0. State changes pass through setState, which tells the listener and updates
 * billboard 2; show, focus and click all draw through drawLook. Billboard 0 and the message
 * accompany the focus, and billboard 1 follows enabling and disabling.
 */
#include "widgets/FCLSIConditionPanel.h"

#include <algorithm>

#include "foundation/FCLock.h"
#include "surface/FCVSurface.h"
#include "viewport/FCLSINotify.h"
#include "viewport/FCLayerSurface.h"
#include "widgets/FCLSIPanel2.h"

FCLSIConditionPanel::~FCLSIConditionPanel() { releaseFromLayer(); }

bool FCLSIConditionPanel::loadImage(const char* fileName, int stateCount, int transparentColour) {
    return loadImage(fileName, stateCount, 0, transparentColour);
}

bool FCLSIConditionPanel::loadImage(const char* fileName, int stateCount, int offset, int transparentColour) {
    // The file is read into a local surface, so a failed load leaves the present strip and
    // settings as they were.
    UxLayerSurface strip;
    if (fileName == nullptr || !strip.load(0, fileName, 0, offset, nullptr)) return false;
    image_.assign(strip);
    setUp(stateCount, transparentColour);
    return true;
}

void FCLSIConditionPanel::createFromSurface(const FCVSurface& picture, int stateCount, int transparentColour) {
    image_.setSurface(picture);
    setUp(stateCount, transparentColour);
}

void FCLSIConditionPanel::createImage(int stateCount, int width, int height) {
    // The count is clamped before the width is worked out, so the blank strip has at least one
    // pixel for each column.
    const int count = std::max(stateCount, 1);
    image_.create(1, count * kLooks * std::max(width, 1), std::max(height, 1), nullptr);
    setUp(count, -2);
}

// Resets the click mode and the state without notifying anyone, so a caller that wants another
// click mode must set it after loading.
void FCLSIConditionPanel::setUp(int stateCount, int transparentColour) {
    transparentColour_ = transparentColour;
    stateCount_ = std::max(stateCount, 1);
    clickMode_ = kDefaultClickMode;
    state_ = 0;
    // The division drops any remainder: columns at the right end that do not fill a whole cell are
    // never reached.
    setSize(image_.width() / (stateCount_ * kLooks), image_.height());
}

void FCLSIConditionPanel::setMaskFromImage(int column, int key) {
    // A column outside the strip falls back to the first one, the first look of state 0.
    if (column < 0 || column >= stateCount_ * kLooks) column = 0;
    const int w = getRect().getWidth();
    const int h = getRect().getHeight();
    if (w <= 0 || h <= 0) return;
    FCVSurface mask(w, h, 0);
    // An active alpha plane takes precedence as the source of the mask, and the caller's key is
    // then ignored.
    if (image_.hasActiveAlpha()) {
        image_.alphaSurface()->blt(mask, 0, 0, column * w, 0, w, h, FCVSurface::kNoKey);
        setMask(mask, 0);
    } else {
        image_.blt(mask, 0, 0, column * w, 0, w, h, FCVSurface::kNoKey);
        setMask(mask, key);
    }
}

int FCLSIConditionPanel::next(bool redraw) {
    // The step is passed as a code that setState resolves against the current state. The return
    // value is the state afterwards, unchanged if the code was refused.
    setState(kNextState, redraw);
    return state_;
}

int FCLSIConditionPanel::previous(bool redraw) {
    setState(kPreviousState, redraw);
    return state_;
}

bool FCLSIConditionPanel::setState(int state, bool redraw) {
    const int resolved = resolveStateCode(state, state_, stateCount_);
    // A negative result means the request was refused: no state change, no notification and no
    // drawing.
    if (resolved < 0) return false;
    state_ = resolved;
    notify(FCLSINotify::kStateSet, state_);
    // Draws the normal or disabled look, not the focus look, and sends kShown after kStateSet.
    if (redraw && getLayer() != nullptr) onShow(getLayer(), isEnabled());
    // The state serves as the frame number, clamped to the frames billboard 2 has. Without a
    // viewport the target is drawn and invalidated, but its layer is neither moved nor shown.
    FCLSIBillboard::show(2, nullptr, 0, 0, state_);
    return true;
}

void FCLSIConditionPanel::drawLook(FCLayerSurface* layer, int look) {
    // Focus and unfocus come from the input wait without the layer's lock:
    // the owner's viewport lock keeps a composition from reading the
    // picture while the look goes down.
    FCLockPtr hold(layer->getOwnerLock());
    // A transparent look lets the previous one show through unless the area is erased first.
    if (transparentColour_ != -2) eraseArea(nullptr);
    const int w = getRect().getWidth();
    FCLSIPanel2::drawStrip(image_, layer->getSurface(), getRect().getLeft(), getRect().getTop(),
                           (look + kLooks * state_) * w, w, getRect().getHeight(), transparentColour_,
                           (getFlags() & kOwnAlphaBlend) != 0);
}

int FCLSIConditionPanel::onShow(FCLayerSurface* layer, bool enabled) {
    drawLook(layer, enabled ? kNormalLook : kDisabledLook);
    invalidateArea();
    notify(FCLSINotify::kShown, 0);
    return 1;
}

int FCLSIConditionPanel::onHide(FCLayerSurface* layer, bool) {
    // The viewport is passed, so a visible layer used by billboard 0 is hidden as well.
    FCLSIBillboard::hide(0, layer->getOwner());
    clearMessage();
    eraseArea(nullptr);
    invalidateArea();
    clearFocused();
    notify(FCLSINotify::kHidden, 0);
    return 1;
}

int FCLSIConditionPanel::onEnable(FCLayerSurface* layer, bool shown) {
    if (shown) {
        FCLSIBillboard::hide(0, layer->getOwner());
        clearMessage();
        onShow(layer, true);
    }
    // Frame 0 is the enabled look and frame 1 the disabled one. This is drawn even when the panel
    // itself is hidden.
    FCLSIBillboard::show(1, nullptr, 0, 0, 0);
    notify(FCLSINotify::kEnabled, 0);
    return 1;
}

int FCLSIConditionPanel::onDisable(FCLayerSurface* layer, bool shown) {
    if (shown) {
        FCLSIBillboard::hide(0, layer->getOwner());
        clearMessage();
        onShow(layer, false);
    }
    // Done whether or not the panel is shown, so a disabled panel does not stay marked as focused.
    clearFocused();
    FCLSIBillboard::show(1, nullptr, 0, 0, 1);
    notify(FCLSINotify::kDisabled, 0);
    return 1;
}

int FCLSIConditionPanel::onFocus(FCLayerSurface* layer) {
    play(kFocusSound);
    drawLook(layer, kFocusLook);
    invalidateArea();
    showMessage(false);
    // The item's screen position is the base for a billboard placed relative to it.
    FCLSIBillboard::show(0, layer->getOwner(), screenX(), screenY(), 0);
    setFocused();
    notify(FCLSINotify::kFocused, 0);
    return reportsFocus() ? 0 : 1;
}

void FCLSIConditionPanel::onUnfocus(FCLayerSurface* layer) {
    FCLSIBillboard::hide(0, layer->getOwner());
    clearMessage();
    play(kUnfocusSound);
    // Goes back to the normal look through onShow, so kShown reaches the listener before
    // kUnfocused.
    onShow(layer, true);
    clearFocused();
    notify(FCLSINotify::kUnfocused, 0);
}

int FCLSIConditionPanel::onClick(FCLayerSurface* layer, int, int) {
    if (!isClickInert()) play(kClickSound);
    FCLSIBillboard::hide(0, layer->getOwner());
    clearMessage();
    {
        // The press steps the state that readers take under the viewport
        // lock: the step and its look under it too.
        FCLockPtr hold(layer->getOwnerLock());
        switch (clickMode_ & kClickModeMask) {
            case kClickNext:
                // No redraw is asked of the step, since the focus look is drawn right below; with
                // one, the normal look would be drawn first and kShown sent.
                next(false);
                break;
            case kClickPrevious:
                previous(false);
                break;
            default:
                break;
        }
        drawLook(layer, kFocusLook);
        invalidateArea();
    }
    // The listener is called after the lock taken here is released, with the new state in place.
    // An inert click still steps the state and reports; it skips the sound and returns 0.
    notify(FCLSINotify::kClicked, 0);
    return isClickInert() ? 0 : 1;
}

void FCLSIConditionPanel::onAttach(FCLayerSurface*) {
    // Brings the state billboard in line with a state set before the panel had a layer.
    FCLSIBillboard::show(2, nullptr, 0, 0, state_);
    notify(FCLSINotify::kAttached, 0);
}

void FCLSIConditionPanel::onDetach(FCLayerSurface*) {
    notify(FCLSINotify::kDetached, 0);
    unbindMessage();
    // Drops the billboards with their pictures, so a panel attached again needs them set anew. The
    // listener has been told before this happens.
    clear(-1);
}
