// The select items of a layer: the 256 item slots, the hit map that says
// which item lies under a pixel, the hit test, the input-disable count and
// the forwarding of pointer events to the items.
#include <algorithm>
#include <memory>
#include <new>

#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// Manages the selectable items of a layer and finds which one lies under a point. A hit map with
// one byte per surface pixel holds item numbers, 0 for none; the fill and paint methods write it,
// and hitTest() reads it and packs layer and item into one number. setSelectItem() makes the map
// if needed, and removeAllSelectItems() drops it with the items. Locked methods call one another,
// so the locks must allow the same thread to enter again. Pointer events go to the items without
// the layer lock.
constexpr const char* kCmCreateCaption = "FCLayerSurface - cmCreate()";

}  // namespace

// ---- The layer lock ----

FCCriticalSection* FCLayerSurface::getOwnerLock() const {
    return owner_ != nullptr ? &owner_->getViewportLock() : nullptr;
}

// Takes the viewport's lock as well as the layer's own. Members are initialised in the order the
// class declares them, not the order written here; that declaration fixes the locking order, and
// changing it could deadlock against code that takes the two the other way round.
FCLayerSurface::LayerLock::LayerLock(FCLayerSurface& layer) : viewport_(layer.getOwnerLock()), layer_(layer.layerLock_) {}

// ---- Hit map ----

void FCLayerSurface::cmCreate() {
    LayerLock hold(*this);
    // An existing map keeps its contents and size. It has the size the surface had when it was
    // made, so hitTest() checks the map's bounds apart from the surface's.
    if (hitMap_ != nullptr) return;
    try {
        hitMap_ = std::make_unique<FCVSurface>(surface_.width(), surface_.height(), 0);
    } catch (const NotEnoughMemoryException&) {
        hitMap_.reset();
        // Both kinds of allocation failure leave as one exception type that names this operation.
        throw NotEnoughMemoryException(kCmCreateCaption);
    } catch (const std::bad_alloc&) {
        hitMap_.reset();
        throw NotEnoughMemoryException(kCmCreateCaption);
    }
}

void FCLayerSurface::clearHitMap(int value, bool itemsOnly) {
    LayerLock hold(*this);
    cmCreate();
    hitMap_->fill(value);
    itemsOnly_ = itemsOnly ? 1 : 0;
}

void FCLayerSurface::loadHitMap(const char* fileName, bool itemsOnly) {
    LayerLock hold(*this);
    // Makes the map if needed and zeroes it, so pixels the picture does not cover belong to no
    // item.
    clearHitMap(0, false);
    FCVSurface picture(FCVSurface::NoBitmap{});
    picture.load(fileName, nullptr, nullptr, 0);
    picture.blt(*hitMap_, 0, 0, 0, 0, hitMap_->getWidth(), hitMap_->getHeight(), FCVSurface::kNoKey);
    itemsOnly_ = itemsOnly ? 1 : 0;
}

// Does nothing until a map exists. The number is cut to its low byte, since a map pixel holds no
// more: 0x105 would be stored as 5.
void FCLayerSurface::fillHitRect(int x, int y, int w, int h, int item) {
    LayerLock hold(*this);
    if (hitMap_ == nullptr) return;
    FCRect area;
    area.setXYWH(x, y, w, h);
    area.normalize();
    hitMap_->fill(item & 0xFF, &area);
}

// The mask's own pixel values become the item numbers, and its zero pixels leave the map as it is.
// The area is limited by the rectangle, the mask and the map together, so neither row is read or
// written out of bounds.
void FCLayerSurface::paintHitMask(const FCRect& rect, const FCVSurface& mask) {
    LayerLock hold(*this);
    if (hitMap_ == nullptr || !mask.hasBitmap()) return;
    const int left = std::max(0, rect.getLeft());
    const int top = std::max(0, rect.getTop());
    const int right = std::min({rect.getRight(), rect.getLeft() + mask.getWidth(), hitMap_->getWidth()});
    const int bottom = std::min({rect.getBottom(), rect.getTop() + mask.getHeight(), hitMap_->getHeight()});
    if (right <= left) return;
    for (int y = top; y < bottom; ++y) {
        // Where the rectangle starts left of the map, the mask is entered further in: a left edge
        // of -5 starts at mask column 5.
        const pf::BYTE* from = mask.pixelAddress(left - rect.getLeft(), y - rect.getTop());
        pf::BYTE* to = hitMap_->pixelAddress(left, y);
        for (int x = 0; x < right - left; ++x) {
            if (from[x] != 0) to[x] = from[x];
        }
    }
}

// Erases only pixels that still hold this item's number, so another item painted over it keeps its
// area. A null mask means the whole rectangle, while a mask without a bitmap means that nothing is
// done.
void FCLayerSurface::clearHitItem(int item, const FCRect& rect, const FCVSurface* mask) {
    LayerLock hold(*this);
    if (hitMap_ == nullptr || (mask != nullptr && !mask->hasBitmap())) return;
    FCRect area = rect;
    area.normalize();
    const int left = std::max(0, area.getLeft());
    const int top = std::max(0, area.getTop());
    int right = std::min(area.getRight(), hitMap_->getWidth());
    int bottom = std::min(area.getBottom(), hitMap_->getHeight());
    if (mask != nullptr) {
        right = std::min(right, area.getLeft() + mask->getWidth());
        bottom = std::min(bottom, area.getTop() + mask->getHeight());
    }
    if (right <= left) return;
    const auto own = static_cast<pf::BYTE>(item & 0xFF);
    for (int y = top; y < bottom; ++y) {
        pf::BYTE* to = hitMap_->pixelAddress(left, y);
        const pf::BYTE* under = mask != nullptr ? mask->pixelAddress(left - area.getLeft(), y - area.getTop()) : nullptr;
        for (int x = 0; x < right - left; ++x) {
            if (to[x] == own && (under == nullptr || under[x] != 0)) to[x] = 0;
        }
    }
}

// ---- Item slots ----

FCLayerSelectItem* FCLayerSurface::getSelectItem(int index) const {
    // Null for an index out of range as well as for an empty slot, so the callers' null test is
    // their range check too. It takes no lock itself.
    return index >= 0 && index < kItemSlots ? selectItems_[index] : nullptr;
}

void FCLayerSurface::setSelectItem(int index, FCLayerSelectItem* item, int x, int y, int flags) {
    if (item == nullptr || index < 0 || index >= kItemSlots) return;
    LayerLock hold(*this);
    // An item belongs to one layer at a time; it must be removed from its old slot before it can
    // be set again.
    if (item->getLayer() != nullptr) return;
    // clearHitMap() overwrites itemsOnly_, so the present setting is passed back in.
    if (hitMap_ == nullptr) clearHitMap(0, itemsOnly_ != 0);
    // The slot's former item is hidden and detached before its pointer is overwritten; afterwards
    // nothing here could reach it.
    removeSelectItem(index);
    selectItems_[index] = item;
    item->attach(index, this, x, y, flags);
}

// Hides the item while it is still attached, then detaches it and empties the slot. The item is
// not deleted here.
void FCLayerSurface::removeSelectItem(int index) {
    LayerLock hold(*this);
    FCLayerSelectItem* item = getSelectItem(index);
    if (item == nullptr) return;
    item->hide();
    item->detach();
    selectItems_[index] = nullptr;
    if (owner_ != nullptr) owner_->unregisterSelectItem(index_, index);
}

void FCLayerSurface::removeAllSelectItems() {
    LayerLock hold(*this);
    // setSelectItem() makes the map before it fills a slot, so without a map there are no items to
    // remove. The map goes last, after each item has been hidden.
    if (hitMap_ == nullptr) return;
    for (int i = 0; i < kItemSlots; ++i) removeSelectItem(i);
    hitMap_.reset();
}

// An empty slot gives 0 here and in the similar methods below, which a caller cannot tell from an
// item that answers 0 itself.
int FCLayerSurface::enableSelectItem(int index) {
    LayerLock hold(*this);
    FCLayerSelectItem* item = getSelectItem(index);
    return item != nullptr ? item->enable() : 0;
}

int FCLayerSurface::disableSelectItem(int index) {
    LayerLock hold(*this);
    FCLayerSelectItem* item = getSelectItem(index);
    return item != nullptr ? item->disable() : 0;
}

int FCLayerSurface::showSelectItem(int index) {
    LayerLock hold(*this);
    FCLayerSelectItem* item = getSelectItem(index);
    return item != nullptr ? item->show() : 0;
}

int FCLayerSurface::hideSelectItem(int index) {
    LayerLock hold(*this);
    FCLayerSelectItem* item = getSelectItem(index);
    return item != nullptr ? item->hide() : 0;
}

bool FCLayerSurface::isSelectItemEnabled(int index) {
    LayerLock hold(*this);
    FCLayerSelectItem* item = getSelectItem(index);
    return item != nullptr && item->isEnabled();
}

bool FCLayerSurface::isSelectItemShown(int index) {
    LayerLock hold(*this);
    FCLayerSelectItem* item = getSelectItem(index);
    return item != nullptr && item->isShown();
}

int FCLayerSurface::getSelectItemValue(int index) {
    LayerLock hold(*this);
    FCLayerSelectItem* item = getSelectItem(index);
    return item != nullptr ? item->getValue() : 0;
}

int FCLayerSurface::getSelectItemState(int index) {
    LayerLock hold(*this);
    FCLayerSelectItem* item = getSelectItem(index);
    return item != nullptr ? item->getState() : 0;
}

void FCLayerSurface::setSelectItemValue(int index, int a, int b) {
    LayerLock hold(*this);
    if (FCLayerSelectItem* item = getSelectItem(index)) item->setState(a, b != 0);
}

int FCLayerSurface::setSelectItemValueGetState(int index, int a, int b) {
    LayerLock hold(*this);
    FCLayerSelectItem* item = getSelectItem(index);
    // Here an empty slot gives -1, unlike getSelectItemState(), which gives 0.
    if (item == nullptr) return -1;
    item->setState(a, b != 0);
    return item->getState();
}

void FCLayerSurface::notifySelectItem(int index, int a, int b) {
    LayerLock hold(*this);
    if (FCLayerSelectItem* item = getSelectItem(index)) item->onNotice(a, b);
}

int FCLayerSurface::exchangeSelectItem(int index, void* data, int flag) {
    LayerLock hold(*this);
    FCLayerSelectItem* item = getSelectItem(index);
    return item != nullptr ? item->exchange(data, flag) : 0;
}

// ---- Pointer forwarding (no layer lock) ----

namespace {

// Makes a disabled item look like an empty slot to the pointer methods. pressSelectItem() does not
// use it, because it answers the two cases differently.
FCLayerSelectItem* enabledItem(FCLayerSelectItem* item) { return item != nullptr && item->isEnabled() ? item : nullptr; }

}  // namespace

int FCLayerSurface::enterSelectItem(int index) {
    FCLayerSelectItem* item = enabledItem(getSelectItem(index));
    return item != nullptr ? item->onFocus(this) : 0;
}

void FCLayerSurface::leaveSelectItem(int index) {
    if (FCLayerSelectItem* item = enabledItem(getSelectItem(index))) item->onUnfocus(this);
}

int FCLayerSurface::pressSelectItem(int index, int x, int y) {
    FCLayerSelectItem* item = getSelectItem(index);
    // An empty slot answers 1 and a disabled item 0; otherwise the item's own answer is returned.
    if (item == nullptr) return 1;
    if (!item->isEnabled()) return 0;
    // Turns the viewport point into a view point: with the screen rectangle at 100 and the source
    // at 40, x 130 becomes 70.
    return item->onClick(this, x + source_.getLeft() - screen_.getLeft(), y + source_.getTop() - screen_.getTop());
}

int FCLayerSurface::dragSelectItem(int index, int x, int y) {
    FCLayerSelectItem* item = enabledItem(getSelectItem(index));
    if (item == nullptr) return 0;
    return item->onMove(this, x + source_.getLeft() - screen_.getLeft(), y + source_.getTop() - screen_.getTop());
}

int FCLayerSurface::releaseSelectItem(int index) {
    FCLayerSelectItem* item = enabledItem(getSelectItem(index));
    if (item == nullptr || item->onRelease(this) == 0) return 0;
    // The bit above the item number keeps a release on slot 0 apart from the 0 for no release;
    // item 5 gives 0x10005.
    return index + 0x10000;
}

void FCLayerSurface::captureSelectItem(int item) {
    // Packs layer and item as hitTest() does: layer 3, item 5 is 0x305.
    if (owner_ != nullptr) owner_->captureItem(index_ << 8 | (item & 0xFF));
}

// ---- Input disable ----

int FCLayerSurface::disableInput() {
    LayerLock hold(*this);
    // Disables nest: after two calls, two plain enableInput() calls are needed before hitTest()
    // answers again.
    return ++inputDisableCount_;
}

int FCLayerSurface::enableInput(bool reset) {
    LayerLock hold(*this);
    // A reset drops all pending disables at once. A plain enable stops at 0, so a surplus call
    // does not cancel a later disable.
    if (reset) {
        inputDisableCount_ = 0;
    } else if (inputDisableCount_ > 0) {
        --inputDisableCount_;
    }
    return inputDisableCount_;
}

int FCLayerSurface::getInputDisableCount() {
    LayerLock hold(*this);
    return inputDisableCount_;
}

void FCLayerSurface::setInputDisableCount(int count) {
    LayerLock hold(*this);
    inputDisableCount_ = count;
}

// ---- Item position ----

bool FCLayerSurface::getSelectItemPoint(int index, FCPoint& point) {
    LayerLock hold(*this);
    FCLayerSelectItem* item = getSelectItem(index);
    if (item == nullptr) return false;
    const int x = item->getRect().getLeft() + item->getCenterX();
    const int y = item->getRect().getTop() + item->getCenterY();
    // The item counts as reachable only if a square of 2 by 2 pixels at its centre point is wholly
    // visible.
    FCRect square;
    square.setXYWH(x, y, 2, 2);
    if (!isWhollyVisible(square)) return false;
    // The reverse of the conversion in hitTest(): with the placement at 10, the screen at 100 and
    // the source at 40, surface x 30 becomes 100.
    point = FCPoint(x + placement_.getLeft() + screen_.getLeft() - source_.getLeft(),
                    y + placement_.getTop() + screen_.getTop() - source_.getTop());
    return true;
}

// Tries the present position, then a vertical scroll, then a horizontal one as well, and stops at
// the first that shows the item's centre. If none does, the old position is put back. A layer with
// a source copy is refused.
bool FCLayerSurface::scrollToItem(int index, FCPoint& point) {
    LayerLock hold(*this);
    FCLayerSelectItem* item = getSelectItem(index);
    if (sourceCopy_ != nullptr || item == nullptr) return false;
    if (getSelectItemPoint(index, point)) return true;
    if ((flags_ & kScrollToItem) == 0) return false;
    const FCRect itemRect = item->getRect();
    FCRect shown = itemRect;
    shown.offset(placement_.getLeft() + screen_.getLeft() - source_.getLeft(),
                 placement_.getTop() + screen_.getTop() - source_.getTop());
    // Copies, because each setPlacement() below changes the layer's position and the last one
    // needs the original.
    const FCRect savedScreen = screen_;
    const int savedX = source_.getLeft();
    const int savedY = source_.getTop();
    const int width = screen_.getWidth();
    const int height = screen_.getHeight();
    // Vertically first: the item's bottom on the layer's bottom edge when
    // it lies below, else its top on the top edge.
    const int top = shown.getTop() > screen_.getTop() ? placement_.getTop() + itemRect.getBottom() - height
                                                      : placement_.getTop() + itemRect.getTop();
    setPlacement(savedScreen.getLeft(), savedScreen.getTop(), width, height, savedX, top);
    if (getSelectItemPoint(index, point)) return true;
    // Keeps the vertical position just tried and puts the item's left edge on the layer's left
    // edge.
    setPlacement(savedScreen.getLeft(), savedScreen.getTop(), width, height,
                 placement_.getLeft() + itemRect.getLeft(), top);
    if (getSelectItemPoint(index, point)) return true;
    setPlacement(savedScreen.getLeft(), savedScreen.getTop(), width, height, savedX, savedY);
    return false;
}

// scrollToItem() only moves the layer; the redraw is asked for here, and also when the item was
// visible from the start.
bool FCLayerSurface::makeSelectItemVisible(int index, FCPoint& point) {
    if (!scrollToItem(index, point)) return false;
    if (owner_ != nullptr) owner_->redrawLayerArea(index_, true);
    return true;
}

// ---- Hit test ----

bool FCLayerSurface::isScaled() const {
    if (sourceCopy_ == nullptr) return false;
    const bool copyDiffers =
        sourceCopy_->width() != screen_.getWidth() || sourceCopy_->height() != screen_.getHeight();
    // An empty source rectangle gives no size to compare, so it does not count as scaling.
    const bool sourceDiffers = !source_.isEmpty() && (source_.getWidth() != sourceCopy_->width() ||
                                                      source_.getHeight() != sourceCopy_->height());
    return copyDiffers || sourceDiffers;
}

// A pixel is transparent if its alpha is 0 or if it has the key colour; either is enough. The
// caller must keep the point inside the surface.
bool FCLayerSurface::isTransparentAt(int x, int y) const {
    if (surface_.hasActiveAlpha()) {
        const FCVSurface* alpha = surface_.alphaSurface();
        if (alpha != nullptr && alpha->getPixel(x, y) == 0) return true;
    }
    const int key = transparentColor(false);
    return key != kNoTransparentColour && surface_.getPixel(x, y) == static_cast<pf::DWORD>(key);
}

// Returns 0 for a miss, else the layer's index shifted up by 8 with the item number in the low
// byte, which stays 0 when only the picture was hit.
int FCLayerSurface::hitTest(int x, int y) {
    LayerLock hold(*this);
    if (inputDisableCount_ != 0 || visible_ == 0) return 0;
    // A layer at level 0 shows no picture, so it takes hits only when its flag asks for it.
    if (level_ == 0 && (flags_ & kHitAtLevelZero) == 0) return 0;
    if (!screen_.containsPoint(x, y) || surface_.bits() == nullptr) return 0;
    const int own = index_ << 8;
    if (isScaled()) {
        // The picture is the scaled copy at the screen rectangle's size;
        // items are not reported.
        const int sx = x - screen_.getLeft();
        const int sy = y - screen_.getTop();
        if (sx >= surface_.width() || sy >= surface_.height()) return 0;
        return !isTransparentAt(sx, sy) && itemsOnly_ == 0 ? own : 0;
    }
    // From the viewport to the surface: x 130 with the source at 40, the screen at 100 and the
    // placement at 10 is surface column 60.
    const int sx = x + source_.getLeft() - screen_.getLeft() - placement_.getLeft();
    const int sy = y + source_.getTop() - screen_.getTop() - placement_.getTop();
    if (sx < 0 || sy < 0 || sx >= surface_.width() || sy >= surface_.height()) return 0;
    const bool mapped = hitMap_ != nullptr && sx < hitMap_->getWidth() && sy < hitMap_->getHeight();
    const int item = mapped ? hitMap_->getPixel(sx, sy) : 0;
    // An item can be hit through a transparent pixel, so its area need not follow the picture's
    // shape; without an item the point falls through the layer.
    if (isTransparentAt(sx, sy)) return item != 0 ? own | item : 0;
    // With itemsOnly_ set, the picture between the items does not count as a hit.
    if (mapped) return itemsOnly_ != 0 && item == 0 ? 0 : own | item;
    return itemsOnly_ != 0 ? 0 : own;
}
