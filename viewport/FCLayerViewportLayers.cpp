// The layer operations of the layer viewport: creation from files and
// pictures, copies, showing and hiding, level, brightness, priority,
// position, moves, flips, tints, fills, the redraw of layer areas, the
// holding of updates, and what the viewport forwards to a layer (animation
// areas, scroll, picture output, hit map, select items, input counts).
#include <algorithm>

#include "foundation/FCLock.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "surface/UxGyuImage.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The kind of a layer made from a picture file: full colour with 0x80;
// with 0x100 the loader chooses by the file's depth; else 8 bits.
int fileLayerKind(int flags) {
    // Full colour is tested first, so it wins when both flags are set.
    if ((flags & FCLayerViewport::kLayerFullColour) != 0) return UxLayerSurface::k32Bit;
    if ((flags & FCLayerViewport::kLayerProbeDepth) != 0) return UxLayerSurface::kAutomatic;
    return UxLayerSurface::k8Bit;
}

// Both ends of a range belong to it. With no ranges every index is outside, so the outside
// variants of the input switches then reach all layers in use.
bool inLayerRanges(int index, int count, const FCLayerViewport::LayerRange* ranges) {
    if (ranges == nullptr) return false;
    for (int i = 0; i < count; ++i) {
        if (index >= ranges[i].from && index <= ranges[i].to) return true;
    }
    return false;
}

}  // namespace

// ---- Creation ----

void FCLayerViewport::createLayerFromFile(int index, int width, int height, int viewX, int viewY, const char* file,
                                          int x, int y, int shownWidth, int shownHeight, int sourceX, int sourceY,
                                          int transparentColour, int level, int priority, int flags) {
    if (index < 0 || index >= kLayerCount) return;
    FCLock hold(viewportLock_);
    // The slot's former layer goes before the new file is read, so its picture is not there to
    // fall back on.
    releaseLayer(index, false);
    FCLayerSurface& layer = layers_[index];
    layer.createFromFile(fileLayerKind(flags), width, height, viewX, viewY, file, transparentColour, level,
                         (flags & kLayerItemsOnly) != 0);
    // Centring has to wait until the layer is created, because it uses the view size the layer
    // then reports, not shownWidth. A client width of 640 and a view width of 200 give x = 220.
    if ((flags & kLayerCentreX) != 0) x = (getClientWidth() - layer.getViewWidth()) / 2;
    if ((flags & kLayerCentreY) != 0) y = (getClientHeight() - layer.getViewHeight()) / 2;
    // A negative priority stands for the layer's own index, so layers made without one are ranked
    // by slot number.
    layer.attach(this, index, priority < 0 ? index : priority, x, y, shownWidth, shownHeight, sourceX, sourceY);
    priorityList_.append(&layer, 0);
    // The slot is marked only after the layer is attached and listed. Several methods test for use
    // without taking the viewport lock and should not meet a half-made layer.
    layerInUse_.set(static_cast<pf::DWORD>(index));
    if ((flags & kLayerNoClipper) == 0) assignClipperByRange(index);
}

void FCLayerViewport::loadLayer(int index, const char* file, int transparentColour, int level, int priority,
                                int flags, int fileOffset, int surfaceFlags) {
    if (index < 0 || index >= kLayerCount) return;
    FCLock hold(viewportLock_);
    releaseLayer(index, false);
    FCLayerSurface& layer = layers_[index];
    layer.load(fileLayerKind(flags), file, transparentColour, level, (flags & kLayerItemsOnly) != 0, fileOffset,
               surfaceFlags);
    // No size is passed in here: the layer is shown at the whole view size it reports after
    // loading, from source point (0, 0).
    const int w = layer.getViewWidth();
    const int h = layer.getViewHeight();
    // A picture wider than the client area gets a negative x and loses the same amount on both
    // sides: 640 and 800 give -80.
    const int x = (flags & kLayerCentreX) != 0 ? (getClientWidth() - w) / 2 : 0;
    const int y = (flags & kLayerCentreY) != 0 ? (getClientHeight() - h) / 2 : 0;
    layer.attach(this, index, priority < 0 ? index : priority, x, y, w, h, 0, 0);
    priorityList_.append(&layer, 0);
    layerInUse_.set(static_cast<pf::DWORD>(index));
    if ((flags & kLayerNoClipper) == 0) assignClipperByRange(index);
}

void FCLayerViewport::createLayerFromSurface(int index, UxLayerSurface& picture, const FCRect& rect,
                                             int transparentColour, int level, int priority, int flags) {
    if (index < 0 || index >= kLayerCount) return;
    FCLock hold(viewportLock_);
    const int w = rect.getWidth();
    const int h = rect.getHeight();
    // The rectangle already fixes the position, so the centring flags are masked out; otherwise
    // they would override its left and top.
    createLayer(index, w, h, 0, 0, w, h, rect.getLeft(), rect.getTop(), w, h, 0, 0, transparentColour, level,
                priority, flags & ~(kLayerCentreX | kLayerCentreY));
    // createLayer reports nothing back, so the slot itself is asked whether there is now a layer
    // to copy into.
    if (!isLayerInUse(index)) return;
    FCLayerSurface& layer = layers_[index];
    UxLayerSurface& surface = layer.getSurface();
    if (surface.getKind() == picture.getKind()) {
        surface.assign(picture);
        // Set after the assign, so that the surface names this layer as its owner whatever the
        // assign brought with it.
        surface.setOwner(&layer);
    } else {
        // A full-colour layer takes an 8-bit picture converted; the other
        // way there is nothing to draw with.
        picture.blt(surface, 0, 0, 0, 0, w, h, -2);
    }
    // The colours are read from the layer's own surface, so this must follow the copying of the
    // picture. A surface with no 8-bit side gives null and needs no palette.
    if (UxLayerVSurface8* colours = surface.surface8()) layer.setPaletteFrom(*colours, 0, 256);
}

void FCLayerViewport::copyLayer(int index, int source, int level, int flags, int priority) {
    // A layer cannot be copied onto itself, since the target slot is made anew before the pixels
    // are read from the source.
    if (index < 0 || index >= kLayerCount || index == source) return;
    FCLock hold(viewportLock_);
    if (!isLayerInUse(source)) return;
    FCLayerSurface& from = layers_[source];
    FCRect shown, sourceRect;
    from.getRects(&sourceRect, &shown);
    const FCRect& placement = from.getPlacementRect();
    // Position and depth follow the source, not the caller: the centring flags and the full-colour
    // flag are dropped, and full colour is put back only for a 32-bit source.
    int kindFlags = flags & ~(kLayerCentreX | kLayerCentreY | kLayerFullColour);
    if (from.getSurface().getKind() == UxLayerSurface::k32Bit) kindFlags |= kLayerFullColour;
    // A level above kOpaqueLevel asks for the source's own level; any other value is used as
    // given. The source's placement, shown rectangle and source offset carry over, so the copy
    // starts out lying exactly on the original.
    createLayer(index, from.getViewWidth(), from.getViewHeight(), placement.getLeft(), placement.getTop(),
                placement.getWidth(), placement.getHeight(), shown.getLeft(), shown.getTop(), shown.getWidth(),
                shown.getHeight(), sourceRect.getLeft(), sourceRect.getTop(), from.transparentColor(true),
                level > FCLayerSurface::kOpaqueLevel ? from.getLevel() : level, priority, kindFlags);
    FCLayerSurface& layer = layers_[index];
    layer.getSurface().assign(from.getSurface());
    layer.getSurface().setOwner(&layer);
    if (UxLayerVSurface8* colours = layer.getSurface().surface8()) layer.setPaletteFrom(*colours, 0, 256);
}

// ---- Visibility and drawing state ----

void FCLayerViewport::showLayer(int index, int code, int level) {
    {
        // The inner block ends the lock before redrawLayer runs, so other threads can reach the
        // layers while the change is shown. Index -1 means the base picture: only its flag
        // changes, and nothing is redrawn here.
        FCLock hold(viewportLock_);
        if (index == -1) {
            showBase_ = true;
            return;
        }
        if (!isLayerInUse(index)) return;
        FCLayerSurface& layer = layers_[index];
        // The level counts only for a layer that is still hidden, and a negative one keeps the
        // present level. It is set before the layer becomes visible, so the layer does not appear
        // at its old level.
        if (!layer.isVisible() && level >= 0) setLayerAlpha(index, level);
        layer.setVisible(true);
    }
    if (code != kNoTransition) redrawLayer(index, code);
}

void FCLayerViewport::hideLayer(int index, int code) {
    {
        FCLock hold(viewportLock_);
        if (index == -1) {
            showBase_ = false;
            return;
        }
        // Hiding a layer that is already hidden ends here without a redraw, whereas showLayer
        // redraws even a layer that was already visible.
        if (!isLayerInUse(index) || !layers_[index].isVisible()) return;
        layers_[index].setVisible(false);
    }
    if (code != kNoTransition) redrawLayer(index, code);
}

void FCLayerViewport::setLayerBrightness(int index, int brightness, bool redraw) {
    FCLock hold(viewportLock_);
    if (!isLayerInUse(index)) return;
    layers_[index].setBrightness(brightness, redraw);
}

int FCLayerViewport::getLayerBrightness(int index) {
    FCLock hold(viewportLock_);
    return isLayerInUse(index) ? layers_[index].getBrightness() : -1;
}

void FCLayerViewport::setLayerPriority(int index, int priority) {
    FCLock hold(viewportLock_);
    if (!isLayerInUse(index)) return;
    FCLayerSurface& layer = layers_[index];
    // The layer leaves the list before its priority changes and returns afterwards, so the list
    // never holds an entry whose rank has changed in place.
    removeFromPriorityList(layer);
    layer.setPriority(priority);
    priorityList_.append(&layer, 0);
}

int FCLayerViewport::getLayerPriority(int index) {
    FCLock hold(viewportLock_);
    return isLayerInUse(index) ? layers_[index].getPriority() : -1;
}

void FCLayerViewport::swapLayerPriorities(int a, int b, int code) {
    FCRect overlap;
    {
        FCLock hold(viewportLock_);
        if (!isLayerInUse(a) || !isLayerInUse(b)) return;
        FCLayerSurface& first = layers_[a];
        FCLayerSurface& second = layers_[b];
        FCRect other;
        // Both rectangles take in the linked layers, and only their common part is shown again:
        // spans 0 to 100 and 60 to 200 leave 60 to 100.
        first.getRect(overlap, FCLayerSurface::kRectFull, FCLayerSurface::kAllLinks);
        second.getRect(other, FCLayerSurface::kRectFull, FCLayerSurface::kAllLinks);
        overlap.intersect(other);
        // Both layers are out of the list before either priority changes, so neither is put back
        // beside an entry with an outdated rank.
        removeFromPriorityList(first);
        removeFromPriorityList(second);
        const int priority = first.getPriority();
        first.setPriority(second.getPriority());
        second.setPriority(priority);
        priorityList_.append(&first, 0);
        priorityList_.append(&second, 0);
    }
    // Shown after the lock is released. Layers that do not overlap swap ranks without any drawing
    // here.
    if (!overlap.isEmpty()) showTransition(overlap, code);
}

void FCLayerViewport::setLayerPosition(int index, int x, int y, int width, int height, int sourceX, int sourceY) {
    FCLock hold(viewportLock_);
    if (!isLayerInUse(index)) return;
    // Unlike moveLayerBy, this invalidates nothing itself and reports no area, so a caller who
    // wants the change on screen asks for the redraw separately.
    layers_[index].setPlacement(x, y, width, height, sourceX, sourceY);
}

void FCLayerViewport::moveLayer(int index, int x, int y, FCRect* dirty) {
    FCLock hold(viewportLock_);
    if (!isLayerInUse(index)) return;
    FCRect screen;
    layers_[index].getRects(nullptr, &screen);
    // The target becomes a step from the present screen position: from x 30 to x 50 is a step of
    // 20. moveLayerBy takes the viewport lock again, so FCLock has to admit the thread that
    // already holds it.
    moveLayerBy(index, x - screen.getLeft(), y - screen.getTop(), dirty);
}

void FCLayerViewport::moveLayerBy(int index, int dx, int dy, FCRect* dirty) {
    FCLock hold(viewportLock_);
    if (!isLayerInUse(index)) return;
    FCLayerSurface& layer = layers_[index];
    FCRect area, moved;
    // The area is taken before and after the move and united, so the place the layer left is
    // redrawn as well. A span of 10 to 110 moved by 30 gives 10 to 140.
    layer.getRect(area, FCLayerSurface::kRectFull, FCLayerSurface::kAllLinks);
    layer.moveBy(dx, dy);
    layer.getRect(moved, FCLayerSurface::kRectFull, FCLayerSurface::kAllLinks);
    area.unite(moved);
    // With dirty given, nothing is invalidated and the caller takes over the redraw, for instance
    // to join several moves into one. The rectangle is overwritten, not added to.
    if (dirty != nullptr) {
        *dirty = area;
    } else {
        invalidate(area, true);
    }
}

void FCLayerViewport::flipLayer(int index, int flags, bool redraw) {
    FCLock hold(viewportLock_);
    if (!isLayerInUse(index)) return;
    layers_[index].flip(flags);
    if (redraw) redrawLayerArea(index, true);
}

void FCLayerViewport::tintLayer(int index, int red, int green, int blue, int start, int count, bool redraw) {
    FCLock hold(viewportLock_);
    if (!isLayerInUse(index)) return;
    layers_[index].tint(red, green, blue, start, count);
    if (redraw) redrawLayerArea(index, true);
}

void FCLayerViewport::clearLayer(int index, pf::DWORD colour, const FCRect* rect, bool redraw) {
    FCLock hold(viewportLock_);
    if (!isLayerInUse(index)) return;
    layers_[index].fill(colour, rect, nullptr);
    // The redraw covers the layer's full area with its links, even when the fill was limited to
    // rect.
    if (redraw) redrawLayerArea(index, true);
}

// ---- Dirty rectangles and redraw ----

void FCLayerViewport::redrawLayerArea(int index, bool present) {
    if (index == -1) {
        invalidate(FCRect(0, 0, getClientWidth(), getClientHeight()), present);
        return;
    }
    redrawLayerAreaOffset(index, FCPoint(0, 0), present);
}

// The offset shifts only the area to be redrawn; the layer stays where it is. Index -1 stands for
// the whole client area, and any other index outside the array is ignored.
void FCLayerViewport::redrawLayerAreaOffset(int index, const FCPoint& offset, bool present) {
    FCLock hold(viewportLock_);
    FCRect area;
    if (index == -1) {
        area = FCRect(0, 0, getClientWidth(), getClientHeight());
    } else if (index >= 0 && index < kLayerCount) {
        layers_[index].getRect(area, FCLayerSurface::kRectFull, FCLayerSurface::kAllLinks);
    } else {
        return;
    }
    area.offset(offset.x, offset.y);
    invalidate(area, present);
}

void FCLayerViewport::redrawRect(int x, int y, int width, int height, bool present) {
    FCRect area;
    area.setXYWH(x, y, width, height);
    // Puts the edges in order in case a width or height is negative: x 50 with width -20 covers 30
    // to 50.
    area.normalize();
    invalidate(area, present);
}

void FCLayerViewport::repaintLayerArea(int index) {
    FCLock hold(viewportLock_);
    // While updates are held the area is only recorded, without being presented. Otherwise it goes
    // to the window's own invalidation, which needs a window handle and an area that is not empty.
    if (updateLockCount_ < 0) {
        redrawLayerArea(index, false);
        return;
    }
    if (index < 0 || index >= kLayerCount || getHwnd() == nullptr) return;
    FCRect area;
    layers_[index].getRect(area, FCLayerSurface::kRectFull, FCLayerSurface::kAllLinks);
    if (!area.isEmpty()) FCVWin::invalidateArea(area.getLeft(), area.getTop(), area.getWidth(), area.getHeight(), false);
}

void FCLayerViewport::lockUpdate() {
    FCLock hold(viewportLock_);
    // The count runs downwards from 0, so holds can nest: after two calls it is -2, and it takes
    // two unlocks to let updates through.
    --updateLockCount_;
}

void FCLayerViewport::unlockUpdate(int code) {
    FCRect pending;
    {
        FCLock hold(viewportLock_);
        ++updateLockCount_;
        // Only the unlock that brings the count back to 0 shows anything, and kNoTransition ends
        // the hold silently. Calls must pair up: an extra unlock leaves 1, and the next lockUpdate
        // then only reaches 0, which does not count as held.
        if (updateLockCount_ != 0 || code == kNoTransition) return;
        // All that gathered during the hold is shown as one bounding rectangle. It is read under
        // the lock, and the transition runs after the lock is released.
        pending = dirtyRects_.getBounds(false);
    }
    showTransition(pending, code);
}

bool FCLayerViewport::isUpdateLocked() {
    FCLock hold(viewportLock_);
    return updateLockCount_ < 0;
}

// ---- What the viewport forwards to a layer ----

void FCLayerViewport::attachAnimation(int index, LayerAnimationArea* area, bool backupFirst) {
    FCLock hold(viewportLock_);
    if (!isLayerInUse(index) || area == nullptr) return;
    layers_[index].addAnimationArea(area, backupFirst);
    // Woken only after the area has been added, so that the render loop finds it on its next pass.
    renderLoop_.wake();
}

void FCLayerViewport::detachAnimation(int index, LayerAnimationArea* area) {
    FCLock hold(viewportLock_);
    if (!isLayerInUse(index) || area == nullptr) return;
    layers_[index].removeAnimationArea(area);
}

int FCLayerViewport::getAnimationCount(int index) {
    FCLock hold(viewportLock_);
    // Only the array bounds are checked, so a slot not in use is asked as well.
    if (index < 0 || index >= kLayerCount) return 0;
    return layers_[index].getAnimationAreaCount();
}

void FCLayerViewport::startLayerScroll(int index, int stepX, int stepY, int interval, int mode) {
    FCLock hold(viewportLock_);
    if (!isLayerInUse(index)) return;
    FCLayerSurface& layer = layers_[index];
    // A running scroll is stopped before its steps change, so it never goes on with new steps at
    // the old interval. The loop is woken once the new scroll is set up.
    layer.stopAutoScroll();
    layer.setScrollSteps(stepX, stepY, mode);
    layer.startAutoScroll(interval);
    renderLoop_.wake();
}

void FCLayerViewport::stopLayerScroll(int index) {
    FCLock hold(viewportLock_);
    if (!isLayerInUse(index)) return;
    layers_[index].stopAutoScroll();
}

bool FCLayerViewport::isLayerScrolling(int index) {
    FCLock hold(viewportLock_);
    return isLayerInUse(index) && layers_[index].isScrolling();
}

// Looks every 100 ms, so it may return that much after the scroll has stopped. The lock is held
// for each look but not during the sleep, and the end of the render thread also ends the wait, so
// a scroll left unfinished cannot block the caller for good.
void FCLayerViewport::waitLayerScroll(int index) {
    while (isRenderThreadRunning() && isLayerScrolling(index)) pf::Sleep(100);
}

bool FCLayerViewport::saveLayerPicture(const char* file, int index) {
    FCLock hold(viewportLock_);
    if (!isLayerInUse(index) || file == nullptr) return false;
    UxLayerSurface& surface = layers_[index].getSurface();
    // Full colour is tried first, then 8 bits; a surface with neither gives false. The alpha
    // surface goes along in both cases, and the lock is held until the save returns, so calls that
    // take it cannot change the layer meanwhile.
    if (UxLayerVSurface24* full = surface.surface24()) {
        return UxGyuImage::saveSurface(full, surface.alphaSurface(), file, 0, 0, nullptr);
    }
    if (UxLayerVSurface8* colours = surface.surface8()) {
        return UxGyuImage::saveSurface8(colours, surface.alphaSurface(), file, 0, 0, nullptr);
    }
    return false;
}

void FCLayerViewport::fillHitMap(int index, int item, bool itemsOnly) {
    FCLock hold(viewportLock_);
    if (!isLayerInUse(index)) return;
    layers_[index].clearHitMap(item, itemsOnly);
}

void FCLayerViewport::loadHitMap(int index, const char* file, bool itemsOnly) {
    FCLock hold(viewportLock_);
    if (!isLayerInUse(index)) return;
    layers_[index].loadHitMap(file, itemsOnly);
}

void FCLayerViewport::setHitMapRect(int index, int x, int y, int width, int height, int item) {
    FCLock hold(viewportLock_);
    if (!isLayerInUse(index)) return;
    layers_[index].fillHitRect(x, y, width, height, item);
}

// ---- Select items (under the viewport lock, then the layer's) ----

int FCLayerViewport::enableSelectItem(int index, int item) {
    FCLock hold(viewportLock_);
    // For a layer not in use the answer is 0, here and in the other item methods that return a
    // number, except setSelectItemValueGetState, which gives -1.
    return isLayerInUse(index) ? layers_[index].enableSelectItem(item) : 0;
}

int FCLayerViewport::disableSelectItem(int index, int item) {
    FCLock hold(viewportLock_);
    return isLayerInUse(index) ? layers_[index].disableSelectItem(item) : 0;
}

int FCLayerViewport::showSelectItem(int index, int item) {
    FCLock hold(viewportLock_);
    return isLayerInUse(index) ? layers_[index].showSelectItem(item) : 0;
}

int FCLayerViewport::hideSelectItem(int index, int item) {
    FCLock hold(viewportLock_);
    return isLayerInUse(index) ? layers_[index].hideSelectItem(item) : 0;
}

int FCLayerViewport::getSelectItemValue(int index, int item) {
    FCLock hold(viewportLock_);
    return isLayerInUse(index) ? layers_[index].getSelectItemValue(item) : 0;
}

int FCLayerViewport::getSelectItemState(int index, int item) {
    FCLock hold(viewportLock_);
    return isLayerInUse(index) ? layers_[index].getSelectItemState(item) : 0;
}

void FCLayerViewport::setSelectItemValue(int index, int item, int a, int b) {
    FCLock hold(viewportLock_);
    if (isLayerInUse(index)) layers_[index].setSelectItemValue(item, a, b);
}

int FCLayerViewport::setSelectItemValueGetState(int index, int item, int a, int b) {
    FCLock hold(viewportLock_);
    return isLayerInUse(index) ? layers_[index].setSelectItemValueGetState(item, a, b) : -1;
}

void FCLayerViewport::notifySelectItem(int index, int item, int a, int b) {
    FCLock hold(viewportLock_);
    if (isLayerInUse(index)) layers_[index].notifySelectItem(item, a, b);
}

int FCLayerViewport::exchangeSelectItem(int index, int item, void* data, int flag) {
    FCLock hold(viewportLock_);
    return isLayerInUse(index) ? layers_[index].exchangeSelectItem(item, data, flag) : 0;
}

// ---- Layer input over ranges ----

int FCLayerViewport::enableInputInRanges(int count, const LayerRange* ranges, bool reset) {
    // Unlike enableInputWhere, this passes over slots not in use. The result comes from the
    // highest index reached: with ranges 2 to 4 and 10 to 12 and layers 3 and 11 in use, it is the
    // one from layer 11. If no layer is reached it is 0.
    int last = 0;
    for (int i = 0; i < kLayerCount; ++i) {
        if (isLayerInUse(i) && inLayerRanges(i, count, ranges)) last = layers_[i].enableInput(reset);
    }
    return last;
}

int FCLayerViewport::enableInputOutsideRanges(int count, const LayerRange* ranges, bool reset) {
    int last = 0;
    for (int i = 0; i < kLayerCount; ++i) {
        // A layer is reached only if it lies in none of the ranges, so several ranges together
        // form one protected set.
        if (isLayerInUse(i) && !inLayerRanges(i, count, ranges)) last = layers_[i].enableInput(reset);
    }
    return last;
}

void FCLayerViewport::disableInputInRanges(int count, const LayerRange* ranges) {
    for (int i = 0; i < kLayerCount; ++i) {
        // A layer covered by two overlapping ranges is still disabled only once, because the loop
        // runs over layers and not over ranges.
        if (isLayerInUse(i) && inLayerRanges(i, count, ranges)) layers_[i].disableInput();
    }
}

void FCLayerViewport::disableInputOutsideRanges(int count, const LayerRange* ranges) {
    for (int i = 0; i < kLayerCount; ++i) {
        if (isLayerInUse(i) && !inLayerRanges(i, count, ranges)) layers_[i].disableInput();
    }
}

int FCLayerViewport::enableLayerInput(int index, bool reset) {
    // Here -1 marks a layer not in use, while the range methods give 0 when they reach none.
    return isLayerInUse(index) ? layers_[index].enableInput(reset) : -1;
}

int FCLayerViewport::disableLayerInput(int index) {
    return isLayerInUse(index) ? layers_[index].disableInput() : -1;
}
