// FCLayerViewport: the dirty rectangles, the compose of the layers into the
// back surface with the covering layer and the view clip, and the rendering
// of layers into other surfaces.
#include <algorithm>
#include <vector>

#include "foundation/FCLock.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/LayerComposer.h"

namespace {

// Turns the collected dirty rectangles into pixels. A compose finds the topmost layer that hides
// all beneath it, draws the base picture (if nothing covers) and the layers from there on in
// priority order into the back surface, then redraws the window. With a view clip set, layers
// below an index limit go to a work surface that is scaled up first, and the remaining layers are
// drawn over it unscaled. The same helpers render layers into other surfaces for snapshots.
// Composing takes the viewport lock first, then the pixel lock, then the lock of the dirty set.
constexpr int kNoLimit = 256;

// The part of rect inside (0, 0, w, h); false when nothing is left.
bool insideSurface(FCRect& rect, int w, int h) { return rect.intersect(FCRect(0, 0, w, h)); }

}  // namespace

// Index -1 takes x and y as view coordinates, and a layer index takes them relative to that
// layer's place on the view: for a layer at (100, 50), the point (10, 5) becomes (110, 55). Other
// indexes are ignored. The area is only recorded here; it is drawn by a later compose.
void FCLayerViewport::invalidateArea(int index, int x, int y, int width, int height) {
    FCRect rect;
    if (index == -1) {
        rect.setXYWH(x, y, width, height);
    } else if (index >= 0 && index < kLayerCount) {
        FCRect screen;
        layers_[index].getRects(nullptr, &screen);
        rect.setXYWH(screen.getLeft() + x, screen.getTop() + y, width, height);
    } else {
        return;
    }
    rect.normalize();
    invalidateRect(rect);
}

// The lock spans both steps, so no other thread composes between them. compose takes the same lock
// again, which therefore has to be re-entrant.
void FCLayerViewport::invalidate(const FCRect& rect, bool present) {
    FCLock hold(viewportLock_);
    invalidateRect(rect);
    compose(present);
}

// Layers are drawn from the first node to the last, so the search runs backwards and stops at the
// topmost layer that covers. The result is -1 when none does. Without recompute the index of the
// last search is returned.
int FCLayerViewport::findCoveringLayer(bool recompute) {
    if (!recompute) return coveringLayer_;
    FCLock hold(viewportLock_);
    coveringLayer_ = -1;
    const FCRect client(0, 0, getClientWidth(), getClientHeight());
    for (auto* node = priorityList_.getLastNode(); node != nullptr; node = node->getPrev()) {
        FCLayerSurface* layer = node->getElement();
        if (isCovering(*layer, client)) {
            coveringLayer_ = layer->getIndex();
            break;
        }
        // The walk ends at the first node by comparison, so it doesn't depend on what getPrev
        // returns there.
        if (node == priorityList_.getFirstNode()) break;
    }
    return coveringLayer_;
}

// Drawing skips everything under a covering layer, so one condition that lets a lower pixel show
// through is enough to fail: partial level, a transparent colour, active alpha, or a surface that
// isn't opaque or has no bits.
bool FCLayerViewport::isCovering(FCLayerSurface& layer, const FCRect& client) {
    if (!layer.isVisible() || layer.getLevel() != FCLayerSurface::kOpaqueLevel) return false;
    if (layer.transparentColor(true) != FCLayerSurface::kNoTransparentColour) return false;
    UxLayerSurface& surface = layer.getSurface();
    if (surface.hasActiveAlpha() || !surface.isOpaque() || surface.bits() == nullptr) return false;
    // A layer drawn through a clipper never covers.
    if (layer.getProxyIndex() >= 0) return false;
    FCRect screen;
    layer.getRects(nullptr, &screen);
    // The layer may be larger than the view but not smaller: in an 800 x 600 view, one that ends
    // at row 599 doesn't cover.
    return screen.contains(client);
}

// The dirty part is clipped to the view, then read from the picture shifted by the base offset:
// with an offset of 40, view column 10 shows picture column 50.
void FCLayerViewport::drawBaseInto(FCVSurface24& target, const FCRect& dirty) {
    if (basePicture_ == nullptr || !showBase_) return;
    FCRect part = dirty;
    if (!insideSurface(part, getClientWidth(), getClientHeight())) return;
    basePicture_->copyTo(target, part.getLeft(), part.getTop(), part.getLeft() + baseOffset_.getLeft(),
                         part.getTop() + baseOffset_.getTop(), part.getWidth(), part.getHeight());
}

// Two filters work together: covering is a position in the priority list, while fromIndex
// (included) and belowIndex (excluded) compare layer indexes.
void FCLayerViewport::drawLayersInto(FCVSurface24& target, const FCRect& dirty, int covering, int fromIndex,
                                     int belowIndex) {
    // From the covering layer on in priority order: everything before it
    // lies under an opaque full-view picture.
    bool reached = covering < 0;
    FCXListIterator<FCLayerSurface> walk(&priorityList_);
    while (FCLayerSurface* layer = walk.next()) {
        if (!reached && layer->getIndex() != covering) continue;
        reached = true;
        // Tested after the covering check, so a covering layer outside the index range still
        // starts the drawing for the layers that follow it.
        if (layer->getIndex() < fromIndex || layer->getIndex() >= belowIndex) continue;
        layer->draw(target, dirty, 0);
    }
}

// Picks the route that composeDirty takes. The lock keeps the choice from changing in the middle
// of a compose.
void FCLayerViewport::setPlainComposition(bool plain) {
    FCLock hold(viewportLock_);
    plainComposition_ = plain;
}

// Has two routes for the same layers: the plain one draws them here in bands of rows, the other
// collects them in composeList_ and hands them to the composer in a single call.
void FCLayerViewport::composeDirty(FCVSurface24& target, const FCRect& dirty, int covering, int belowIndex) {
    if (plainComposition_) {
        // Every layer over one band of rows before the next.
        const int width = std::max(1, static_cast<int>(dirty.getWidth()));
        // The band is as many rows as fit kBandBytes at four bytes a pixel, so 3200 bytes a row
        // for a width of 800. At least one row is kept, or the loop below would not advance for
        // very wide areas.
        const int band = std::max(1, LayerComposer::kBandBytes / (width * 4));
        for (int top = dirty.getTop(); top < dirty.getBottom(); top += band) {
            // The last band is cut at the bottom of the area: 100 rows in bands of 40 give 0-40,
            // 40-80 and 80-100.
            const FCRect rows(dirty.getLeft(), top, dirty.getRight(), std::min<int>(top + band, dirty.getBottom()));
            if (covering < 0) drawBaseInto(target, rows);
            drawLayersInto(target, rows, covering, 0, belowIndex);
        }
        return;
    }
    // The layers drawLayersInto draws, in the same order.
    composeList_.clear();
    bool reached = covering < 0;
    FCXListIterator<FCLayerSurface> walk(&priorityList_);
    while (FCLayerSurface* layer = walk.next()) {
        if (!reached && layer->getIndex() != covering) continue;
        reached = true;
        if (layer->getIndex() < belowIndex) composeList_.push_back(layer);
    }
    LayerComposer::Base base;
    // These are the conditions under which the plain route shows the base: nothing covers it, it
    // exists and it is switched on.
    const bool withBase = covering < 0 && basePicture_ != nullptr && showBase_;
    if (withBase) base = {basePicture_.get(), static_cast<int>(baseOffset_.getLeft()),
                          static_cast<int>(baseOffset_.getTop())};
    composer_.compose(target, dirty, getClientWidth(), getClientHeight(), withBase ? &base : nullptr, composeList_);
}

// Draws the dirty set, presents it and empties it. While updateLockCount_ is negative it returns
// with the set untouched, so the rectangles wait for a later compose.
void FCLayerViewport::compose(bool present) {
    FCLock hold(viewportLock_);
    if (updateLockCount_ < 0 || dirtyRects_.getCount() == 0) return;
    // Searched once for the whole set; the result holds for all the rectangles because the
    // viewport lock stays held.
    const int covering = findCoveringLayer(true);
    const int w = getClientWidth();
    const int h = getClientHeight();
    bool whole = false;
    {
        // A paint shows the surface before or after all the dirty
        // rectangles, never between two of them.
        FCLock pixels(pixelLock_);
        // The presence of clipScaled_ is what marks an active view clip throughout this class.
        if (clipScaled_ == nullptr) {
            dirtyRects_.beginIterate();
            while (FCRect* dirty = dirtyRects_.next()) composeDirty(surface_, *dirty, covering, kNoLimit);
            dirtyRects_.endIterate();
        } else {
            composeClipped(covering);
        }
    }
    // The flag is worked out anew by each compose: it is set only when the proxy's client area is
    // smaller than the view in width or height, and then the whole window is redrawn instead of
    // single rectangles.
    displayOptions_ &= ~kWholeSurface;
    if (proxy_ != nullptr) {
        const pf::SIZE display = proxyClientSize();
        if (display.cx < w || display.cy < h) {
            displayOptions_ |= kWholeSurface;
            whole = true;
        }
    } else if (updateOverlay_[0] != nullptr) {
        // With a clip active, composeClipped may return before it updates the overlay, and
        // otherwise has done so already under the pixel lock, so only the unclipped case is
        // handled here.
        if (clipScaled_ == nullptr) {
            FCLock pixels(pixelLock_);
            updateUpdateOverlay();
        }
        if (getHwnd() != nullptr) redraw(nullptr, false);
        // The whole window was just redrawn, whatever the caller passed, so the rectangles must
        // not be presented a second time.
        present = false;
    }
    if (present && getHwnd() != nullptr) {
        if (whole) {
            redraw(nullptr, false);
        } else {
            // The rectangles are copied out first: the redraws paint, and a
            // paint takes the pixel lock, which compose takes before the
            // set's lock.
            presentedRects_.clear();
            dirtyRects_.beginIterate();
            while (FCRect* dirty = dirtyRects_.next()) presentedRects_.push_back(*dirty);
            dirtyRects_.endIterate();
            for (const FCRect& dirty : presentedRects_) redraw(&dirty, false);
        }
    }
    // Emptied last, because the presenting above still reads the set, including the rectangles
    // composeClipped added.
    dirtyRects_.clear();
}

// Works in two stages: layers below clipLayerLimit_ are drawn in view coordinates into clipWork_
// and scaled, then the result is copied to the back surface and the other layers are drawn on top
// at their normal size.
void FCLayerViewport::composeClipped(int covering) {
    const int w = getClientWidth();
    const int h = getClientHeight();
    FCXListIterator<FCLayerSurface> bound(&priorityList_);
    while (FCLayerSurface* layer = bound.next()) {
        if (layer->getSourceCopy() != nullptr) updateLayer(layer->getIndex(), 255);
    }
    FCRect clipped = dirtyRects_.getBounds(true);
    if (!clipped.intersect(viewClip_)) return;
    dirtyRects_.beginIterate();
    while (FCRect* dirty = dirtyRects_.next()) composeDirty(*clipWork_, *dirty, covering, clipLayerLimit_);
    dirtyRects_.endIterate();
    scaleClip();

    // The dirty rectangles of the view, mapped to where the zoom shows them.
    std::vector<FCRect> mapped;
    const int cw = viewClip_.getWidth();
    const int ch = viewClip_.getHeight();
    // Positions round down and sizes round up. With a view 800 wide and a clip from 200 with width
    // 400, a rectangle at 300 of width 50 maps to 800 * 100 / 400 = 200 with width 100. The
    // divisors aren't zero, because setViewClip drops the clip surfaces for an empty clip.
    auto map = [&](FCRect r) {
        if (!r.intersect(viewClip_)) return;
        FCRect out;
        out.setXYWH(w * (r.getLeft() - viewClip_.getLeft()) / cw, h * (r.getTop() - viewClip_.getTop()) / ch,
                    (r.getWidth() * w + cw - 1) / cw, (r.getHeight() * h + ch - 1) / ch);
        mapped.push_back(out);
    };
    // Up to four rectangles are mapped one by one; from five on, their common bounds are mapped as
    // one.
    if (dirtyRects_.getCount() < 5) {
        dirtyRects_.beginIterate();
        while (FCRect* dirty = dirtyRects_.next()) map(*dirty);
        dirtyRects_.endIterate();
    } else {
        map(dirtyRects_.getBounds(true));
    }
    // Added after the iteration has ended, so the set doesn't change while it is walked. The
    // unmapped rectangles stay in it, since the unscaled layers are dirty at those coordinates.
    for (const FCRect& r : mapped) dirtyRects_.add(r);
    if (updateOverlay_[0] != nullptr) updateUpdateOverlay();

    dirtyRects_.beginIterate();
    while (FCRect* dirty = dirtyRects_.next()) {
        // A copy is clipped for the blit, so the rectangle in the set keeps its size.
        FCRect part = *dirty;
        if (insideSurface(part, w, h)) {
            clipScaled_->copyTo(surface_, part.getLeft(), part.getTop(), part.getLeft(), part.getTop(),
                                part.getWidth(), part.getHeight());
        }
        // Must follow the copy of the scaled picture, which would otherwise overwrite these
        // layers.
        drawLayersInto(surface_, *dirty, covering, clipLayerLimit_, kNoLimit);
    }
    dirtyRects_.endIterate();
}

void FCLayerViewport::scaleClip() {
    switch (clipScaling_) {
    case 2:
        clipWork_->resampleInto(*clipScaled_, viewClip_);
        break;
    case 3:
        // Mode 3 lasts for one call: it stores 1 and scales as mode 1 does, so later composes find
        // mode 1.
        clipScaling_ = 1;
        [[fallthrough]];
    case 1:
        clipWork_->stretchFast(*clipScaled_, viewClip_);
        break;
    default:
        clipWork_->stretchDraw(*clipScaled_, 0, 0, clipScaled_->getWidth(), clipScaled_->getHeight(),
                               viewClip_.getLeft(), viewClip_.getTop(), viewClip_.getWidth(), viewClip_.getHeight(),
                               FCVSurface24::kStretchColor);
        break;
    }
}

// A negative width or height stands for that of the view, so (0, 0, -1, -1) returns to the whole
// view. The lock is released before the optional redraw, which takes it again itself.
void FCLayerViewport::setViewClip(int x, int y, int width, int height, int redrawNow) {
    {
        FCLock hold(viewportLock_);
        const int w = getClientWidth();
        const int h = getClientHeight();
        if (width < 0) width = w;
        if (height < 0) height = h;
        FCRect clip;
        clip.setXYWH(x, y, width, height);
        clip.normalize();
        // A clip without width or height shows the whole view.
        const bool whole = clip.getWidth() == 0 || clip.getHeight() == 0 || clip == FCRect(0, 0, w, h);
        if (!whole) {
            viewClip_ = clip;
            if (clipScaled_ == nullptr) {
                // Both surfaces have the size of the view, not of the clip, so they are kept when
                // only the clip rectangle changes.
                clipScaled_ = std::make_unique<FCVSurface24>(w, h);
                clipWork_ = std::make_unique<FCVSurface24>(w, h);
            }
        } else {
            viewClip_ = FCRect(0, 0, w, h);
            // Returning to the whole view also drops the layer limit, so a later clip starts
            // without one.
            clipLayerLimit_ = kNoClipLayerLimit;
            if (clipScaled_ != nullptr) {
                clipScaled_.reset();
                clipWork_.reset();
            }
        }
    }
    if (redrawNow != 0) invalidate(FCRect(0, 0, getClientWidth(), getClientHeight()), true);
}

// The result tells whether a clip is active. The rectangle is filled in either case, with the full
// view when there is none, and may be null.
bool FCLayerViewport::getViewClip(FCRect* rect) {
    FCLock hold(viewportLock_);
    if (clipScaled_ != nullptr) {
        if (rect != nullptr) *rect = viewClip_;
        return true;
    }
    if (rect != nullptr) *rect = FCRect(0, 0, getClientWidth(), getClientHeight());
    return false;
}

// Copies the part named by the whole baseOffset_ rectangle. It doesn't look at showBase_, so a
// caller that respects that setting has to test it first.
void FCLayerViewport::copyBaseShown(FCVSurface24& target) {
    if (basePicture_ == nullptr) return;
    basePicture_->copyTo(target, 0, 0, baseOffset_.getLeft(), baseOffset_.getTop(), baseOffset_.getWidth(),
                         baseOffset_.getHeight());
}

void FCLayerViewport::drawListInto(FCVSurface24& target, const std::vector<FCLayerSurface*>& list, int fromIndex,
                                   int belowIndex, int drawFlags) {
    const FCRect all(0, 0, target.getWidth(), target.getHeight());
    for (FCLayerSurface* layer : list) {
        if (layer->getIndex() < fromIndex || layer->getIndex() >= belowIndex) continue;
        layer->draw(target, all, drawFlags);
    }
}

// The order comes from the priority list, not from the argument: indexes {7, 2} give layer 2 first
// if it comes first in that list. An index given twice yields its layer once.
std::vector<FCLayerSurface*> FCLayerViewport::layersInPriority(const std::vector<int>& indexes) {
    std::vector<FCLayerSurface*> out;
    FCXListIterator<FCLayerSurface> walk(&priorityList_);
    while (FCLayerSurface* layer = walk.next()) {
        if (std::find(indexes.begin(), indexes.end(), layer->getIndex()) != indexes.end()) out.push_back(layer);
    }
    return out;
}

// A null list draws no layers, which leaves the base alone if the flags ask for it. With a clip
// active, clipWork_ serves as scratch space for the part that gets scaled to the target.
void FCLayerViewport::renderLayers(FCVSurface24& target, const std::vector<FCLayerSurface*>* list, int flags) {
    FCLock hold(viewportLock_);
    const std::vector<FCLayerSurface*> none;
    const std::vector<FCLayerSurface*>& layers = list != nullptr ? *list : none;
    const int drawFlags = (flags & kRenderMode3) != 0
                              ? FCLayerSurface::kDrawHiddenOnce | FCLayerSurface::kClearDrawOnce
                              : FCLayerSurface::kDrawHiddenOnce;
    const bool withBase = (flags & kRenderBase) != 0 && basePicture_ != nullptr && showBase_;
    if (clipScaled_ == nullptr) {
        if (withBase) copyBaseShown(target);
        drawListInto(target, layers, 0, kNoLimit, drawFlags);
        return;
    }
    if (withBase) {
        basePicture_->copyTo(*clipWork_, viewClip_.getLeft(), viewClip_.getTop(), viewClip_.getLeft(),
                             viewClip_.getTop(), viewClip_.getWidth(), viewClip_.getHeight());
    }
    drawListInto(*clipWork_, layers, 0, clipLayerLimit_, drawFlags);
    const FCRect whole(0, 0, target.getWidth(), target.getHeight());
    if ((flags & kRenderResample) != 0) {
        clipWork_->resampleInto(target, viewClip_);
    } else {
        clipWork_->stretchFast(target, viewClip_);
    }
    // Drawn after the scaling, so these layers keep their size and lie over the scaled picture.
    drawListInto(target, layers, clipLayerLimit_, kNoLimit, drawFlags);
}

// The two low flag bits choose what is drawn: 0 a single source, 1 the layers below index, 2 those
// above it, 3 nothing. Below and above compare layer indexes, not priority: mode 1 with index 5
// takes 0 to 4, and 5 as well when inclusive.
void FCLayerViewport::snapshot(FCVSurface24& target, int index, int flags) {
    FCLock hold(viewportLock_);
    const int baseFlag = (flags & kSnapshotBase) != 0 ? kRenderBase : 0;
    const bool inclusive = (flags & kSnapshotInclusive) != 0;
    std::vector<FCLayerSurface*> list;
    switch (flags & 3) {
    case 1:
    case 2: {
        FCXListIterator<FCLayerSurface> walk(&priorityList_);
        while (FCLayerSurface* layer = walk.next()) {
            const int i = layer->getIndex();
            const bool below = inclusive ? i <= index : i < index;
            const bool above = inclusive ? i >= index : i > index;
            if ((flags & 3) == 1 ? below : above) list.push_back(layer);
        }
        renderLayers(target, &list, baseFlag);
        break;
    }
    case 0:
        // -2 copies the back surface as last composed, without drawing any layer again.
        if (index == -2) {
            surface_.copyTo(target, 0, 0, 0, 0, surface_.getWidth(), surface_.getHeight());
        } else if (isLayerInUse(index)) {
            // A single layer is rendered without the base, even if the base flag is set.
            list.push_back(&layers_[index]);
            renderLayers(target, &list, 0);
        } else if (index == -1 && baseFlag != 0) {
            renderLayers(target, nullptr, kRenderBase);
        }
        break;
    default:
        break;
    }
}

// Ignores the view clip and showBase_: the base goes in first, then the listed layers at normal
// size. Indexes not in use are skipped.
void FCLayerViewport::renderLayerList(FCVSurface24& target, const int* indexes, int count) {
    FCLock hold(viewportLock_);
    copyBaseShown(target);
    std::vector<int> wanted;
    for (int i = 0; i < count; ++i) {
        if (isLayerInUse(indexes[i])) wanted.push_back(indexes[i]);
    }
    drawListInto(target, layersInPriority(wanted), 0, kNoLimit, 0);
}

void FCLayerViewport::renderLayersIntoBase(const int* indexes) {
    FCLock hold(viewportLock_);
    if (basePicture_ == nullptr || indexes == nullptr) return;
    std::vector<int> wanted;
    // The list has no count: the first index that isn't in use ends it, so it must finish with
    // one.
    for (const int* p = indexes; isLayerInUse(*p); ++p) wanted.push_back(*p);
    drawListInto(*basePicture_, layersInPriority(wanted), 0, kNoLimit, 0);
}

// -1 names the base picture, which may be null. Callers take null as nothing to render into.
FCVSurface24* FCLayerViewport::renderTarget(int targetIndex) {
    if (targetIndex == -1) return basePicture_.get();
    if (!isLayerInUse(targetIndex)) return nullptr;
    return layers_[targetIndex].getSurface().surface24();
}

void FCLayerViewport::renderIndexesInto(int targetIndex, const std::vector<int>& indexes, bool direct, int x, int y,
                                        int width, int height) {
    FCVSurface24* target = renderTarget(targetIndex);
    if (target == nullptr) return;
    std::vector<int> wanted;
    bool withBase = false;
    for (int i : indexes) {
        if (i == -1) withBase = true;
        // The target layer is left out of its own sources, so it isn't drawn into itself.
        if (i != targetIndex && isLayerInUse(i)) wanted.push_back(i);
    }
    const std::vector<FCLayerSurface*> list = layersInPriority(wanted);
    const int flags = withBase ? kRenderBase : 0;
    if (direct) {
        renderLayers(*target, &list, flags);
        return;
    }
    // An offset or a different size needs the complete view first, from which the wanted part is
    // then cut.
    FCVSurface24 work(getClientWidth(), getClientHeight());
    renderLayers(work, &list, flags);
    if (width <= 0) width = target->getWidth();
    if (height <= 0) height = target->getHeight();
    FCRect from;
    from.setXYWH(x, y, width, height);
    // Equal sizes are copied pixel for pixel; others are scaled, so a 400 x 200 part lands halved
    // in a 200 x 100 target.
    if (width == target->getWidth() && height == target->getHeight()) {
        work.copyTo(*target, 0, 0, x, y, width, height);
    } else {
        work.resampleInto(*target, from);
    }
}

void FCLayerViewport::renderLayersInto(int targetIndex, const std::vector<std::pair<int, int>>& ranges, int x,
                                       int y, int width, int height) {
    FCLock hold(viewportLock_);
    std::vector<int> indexes;
    for (auto [a, b] : ranges) {
        // Ranges include both ends and may be reversed: (5, 2) gives 2, 3, 4, 5, and (-4, 1) gives
        // -1, 0, 1, where -1 asks for the base. Overlapping ranges do no harm, as layersInPriority
        // lists a layer once.
        if (a > b) std::swap(a, b);
        for (int i = std::max(a, -1); i <= b && i < kLayerCount; ++i) indexes.push_back(i);
    }
    // An origin of (0, 0) renders straight into the target, and width and height are then not
    // used.
    renderIndexesInto(targetIndex, indexes, x == 0 && y == 0, x, y, width, height);
}

void FCLayerViewport::renderLayersInto(int targetIndex, const std::vector<int>& indexes) {
    FCLock hold(viewportLock_);
    renderIndexesInto(targetIndex, indexes, true, 0, 0, 0, 0);
}
