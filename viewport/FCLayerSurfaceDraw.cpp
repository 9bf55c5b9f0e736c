// FCLayerSurface: the automatic scroll, the animation areas and the drawing
// of a layer into the viewport's back surface.
#include <algorithm>

#include "platform/kernel/MessageQueue.h"
#include "platform/windows/WindowMessages.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerSurfaceAnimation.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/LayerAnimationArea.h"
#include "viewport/SurfaceBlur.h"

namespace {

// A coordinate taken into 0 .. size − 1 by remainder.
int wrapInto(int value, int size) {
    // The C++ remainder takes the sign of the value: -30 % 100 is -30, which becomes 70. The size
    // must not be 0; draw() checks both view sizes before it takes the wrapping path.
    const int r = value % size;
    return r < 0 ? r + size : r;
}

}  // namespace

void FCLayerSurface::setScrollSteps(int stepX, int stepY, int mode) {
    scrollStepX_ = stepX;
    scrollStepY_ = stepY;
    scrollMode_ = mode;
}

// A start while the scroll runs is ignored, so the jump-back origin and the counter stay as they
// were. The steps and the mode come from setScrollSteps(); stopAutoScroll() and a scroll that ends
// at an edge clear them, so they have to be set again before the next start.
void FCLayerSurface::startAutoScroll(int interval) {
    if (scrollActive_ != 0) return;
    scrollStartX_ = source_.getLeft();
    scrollStartY_ = source_.getTop();
    scrollInterval_ = interval;
    scrollCounter_ = 0;
    scrollActive_ = 1;
}

void FCLayerSurface::stopAutoScroll() {
    if (scrollActive_ == 0) return;
    scrollActive_ = 0;
    scrollStepX_ = 0;
    scrollStepY_ = 0;
    scrollMode_ = 0;
    scrollInterval_ = 0;
    scrollCounter_ = 0;
}

bool FCLayerSurface::isWrapScrolling() const {
    return scrollActive_ != 0 && (scrollMode_ & (kScrollWrapX | kScrollWrapY)) != 0;
}

// Returns true only when the axis has left 0 .. maximum and neither bounces nor wraps, which makes
// tick() end the scroll. Bounce wins if both are set. With maximum 200 and step 8, a position of
// 204 becomes 200 and the step -8.
bool FCLayerSurface::stepAxis(int& position, int& step, int maximum, int size, bool bounce, bool wrap) {
    if (bounce) {
        if (position < 0) {
            position = 0;
            step = -step;
        } else if (position > maximum) {
            position = maximum;
            step = -step;
        }
        return false;
    }
    if (wrap) {
        // Wrapping goes by the whole view size, not by maximum: in a view 640 wide, 644 becomes 4.
        // A position equal to the size is left alone, and wrapInto() later takes it to 0.
        if (position < 0) {
            position += size;
        } else if (position > size) {
            position -= size;
        }
        return false;
    }
    return position < 0 || position > maximum;
}

void FCLayerSurface::tick(FCLayerViewport& viewport) {
    if (scrollActive_ == 0) return;
    ++scrollCounter_;
    // The layer moves on every scrollInterval_-th call; an interval of 0 or 1 moves it on each
    // one.
    if (scrollCounter_ < scrollInterval_) return;
    scrollCounter_ = 0;
    int x = source_.getLeft() + scrollStepX_;
    int y = source_.getTop() + scrollStepY_;
    // The largest offset at which the screen rectangle still lies inside the view: a view of 640
    // shown through 440 pixels scrolls from 0 to 200.
    const int maxX = viewWidth_ - screen_.getWidth();
    const int maxY = viewHeight_ - screen_.getHeight();
    if ((scrollMode_ & kScrollJumpBack) != 0) {
        if (x < 0 || x > maxX || y < 0 || y > maxY) {
            // Leaving the range on either axis takes both back to where startAutoScroll() found
            // them, so a diagonal scroll restarts as a whole.
            x = scrollStartX_;
            y = scrollStartY_;
        }
        viewport.invalidateRect(screen_);
    } else {
        // The step goes in by reference, so a bounce reverses the stored step for the following
        // ticks as well.
        const bool outX = stepAxis(x, scrollStepX_, maxX, viewWidth_, (scrollMode_ & kScrollBounceX) != 0,
                                   (scrollMode_ & kScrollWrapX) != 0);
        const bool outY = stepAxis(y, scrollStepY_, maxY, viewHeight_, (scrollMode_ & kScrollBounceY) != 0,
                                   (scrollMode_ & kScrollWrapY) != 0);
        // Both axes are stepped before this test, and one that runs out is enough to end the whole
        // scroll.
        if (!outX && !outY) {
            viewport.invalidateRect(screen_);
        } else {
            // Back by the steps as they stand: an axis that did not bounce
            // returns to where it was.
            x -= scrollStepX_;
            y -= scrollStepY_;
            scrollActive_ = 0;
            scrollStepX_ = 0;
            scrollStepY_ = 0;
            scrollMode_ = 0;
        }
    }
    source_.moveTo(x, y);
}

void FCLayerSurface::addAnimationArea(LayerAnimationArea* area, bool backupFirst) {
    if (area == nullptr) return;
    area->setTarget(&surface_);
    if (backupFirst) area->backup();
    animationAreas_.append(area, 0);
    // Lets update() return at once for layers without areas; removeAnimationArea() clears it with
    // the last one.
    hasAnimationAreas_ = 1;
}

void FCLayerSurface::removeAnimationArea(LayerAnimationArea* area) {
    animationAreas_.remove(area, 1);
    if (animationAreas_.getCount() == 0) hasAnimationAreas_ = 0;
}

// Steps each area and invalidates what it changed. Areas that have ended are gathered in a second
// list and removed after the walk, so the list does not change under its iterator.
void FCLayerSurface::update(FCLayerViewport& viewport) {
    if (hasAnimationAreas_ == 0) return;
    FCXList<LayerAnimationArea> ended;
    FCXListIterator<LayerAnimationArea> walk(&animationAreas_);
    while (LayerAnimationArea* area = walk.next()) {
        FCRect changed;
        if (area->step(changed) == 0) {
            if (viewport.getHwnd() != nullptr) {
                // Tells the window that an area has ended. A real button message carries key flags
                // in wParam, so -2 sets this one apart, and lParam names the layer. It is posted,
                // not sent, so the window handles it after this walk instead of in the middle of
                // it.
                pf::PostMessageA(viewport.getHwnd(), pf::WM_LBUTTONDOWN, static_cast<pf::WPARAM>(-2),
                                 static_cast<pf::LPARAM>(index_));
            }
            ended.append(area, 0);
            continue;
        }
        // The area reports its change in surface coordinates, while the viewport invalidates in
        // screen coordinates.
        if (!changed.isEmpty() && surfaceToScreen(changed)) viewport.invalidateRect(changed);
    }
    FCXListIterator<LayerAnimationArea> gone(&ended);
    while (LayerAnimationArea* area = gone.next()) removeAnimationArea(area);
}

// The source rectangle is returned alone, without links. Otherwise the parts asked for are
// gathered in rect, which is not cleared here: without kRectScreen the result starts from what the
// caller passed in.
void FCLayerSurface::getRect(FCRect& rect, int flags, unsigned linkMask) {
    if ((flags & kRectSource) != 0) {
        rect = source_;
        return;
    }
    if ((flags & kRectScreen) != 0) rect = screen_;
    if ((flags & kRectOverlays) != 0 && !overlays_.isEmpty()) {
        overlays_.uniteOverlayRects(rect, screen_.getLeft(), screen_.getTop());
    }
    if ((flags & kRectAnimations) != 0 && !animations_.empty()) uniteAnimationRects(rect);
    // The linked layers whose link bits meet the mask, each with its own
    // links; the cycles the links refuse keep this walk finite.
    if (links_.empty() || owner_ == nullptr) return;
    FCRect linked;
    for (FCLayerSurface* layer : followers(linkMask)) {
        FCRect part;
        layer->getRect(part, flags, linkMask);
        linked.unite(part);
    }
    if (!linked.isEmpty()) rect.unite(linked);
}

// A layer at level 0 still counts as drawable when it has overlays or a mask, since a mask can
// show the picture at full opacity whatever the level. A hidden layer passes only if the caller
// asks for it and the layer's one-time flag is set.
bool FCLayerSurface::isDrawable(int drawFlags) const {
    const bool shown = visible_ != 0 || ((drawFlags & kDrawHiddenOnce) != 0 && (flags_ & kDrawOnceHidden) != 0);
    return shown && (level_ > 0 || !overlays_.isEmpty() || mask_ != nullptr);
}

// Null means that the layer is drawn without a proxy mask; the drawing methods branch on that.
FCVSurface* FCLayerSurface::proxySurface() const {
    if (owner_ == nullptr || proxyIndex_ < 0) return nullptr;
    return owner_->getProxySurface(proxyIndex_);
}

bool FCLayerSurface::draw(FCVSurface24& dest, const FCRect& dirty, int drawFlags) {
    bool drawn = false;
    // area stays the clip for overlays and animations, while part is narrowed to the picture.
    // Overlays may therefore be drawn where the picture has no pixels.
    FCRect area(0, 0, owner_ != nullptr ? owner_->getClientWidth() : dest.getWidth(),
                owner_ != nullptr ? owner_->getClientHeight() : dest.getHeight());
    if (area.intersect(dirty) && isDrawable(drawFlags)) {
        FCRect part = area;
        if (isWrapScrolling() && viewWidth_ > 0 && viewHeight_ > 0) {
            drawn = drawWrapped(dest, part);
        } else {
            FCRect full;
            getRect(full, kRectFull, kAllLinks);
            if (part.intersect(full)) {
                int sx = 0;
                int sy = 0;
                const bool hasPart = pictureWithin(part, sx, sy);
                drawn = drawPart(dest, area, hasPart, part, sx, sy, level_, transparentColour_);
            }
        }
    }
    // The one-time permission is used up even if nothing was drawn, for instance because the dirty
    // rectangle missed the layer.
    if ((drawFlags & kClearDrawOnce) != 0) flags_ &= ~kDrawOnceHidden;
    return drawn;
}

// Hands out the picture only when drawing the layer comes down to blending one surface. A mask,
// overlay, animation, source copy, proxy or wrapping scroll needs the full draw(), so each of them
// gives null. The draw flags are 0, so a hidden layer never qualifies.
const FCVSurface24* FCLayerSurface::runPicture() const {
    if (!isDrawable(0) || mask_ != nullptr || !overlays_.isEmpty() || !animations_.empty()) return nullptr;
    if (sourceCopy_ != nullptr || proxySurface() != nullptr || isWrapScrolling()) return nullptr;
    const FCVSurface24* picture = (blurCopy_ != nullptr ? *blurCopy_ : surface_).surface24();
    return picture != nullptr && picture->hasBitmap() ? picture : nullptr;
}

// Finds the same part as the unwrapped branch of draw(), but draws nothing. part is written even
// when the result is false, so it means something only on true.
bool FCLayerSurface::picturePart(const FCRect& area, FCRect& part, int& sx, int& sy) {
    FCRect full;
    getRect(full, kRectFull, kAllLinks);
    part = area;
    return part.intersect(full) && pictureWithin(part, sx, sy);
}

// Cuts part to the picture and gives the picture pixel at its top left. With a source copy the
// picture starts at the screen rectangle's corner; otherwise it lies at placement_ in the view, so
// the cut is made in view coordinates.
bool FCLayerSurface::pictureWithin(FCRect& part, int& sx, int& sy) {
    if (sourceCopy_ != nullptr) {
        syncSource();
        if (!part.intersect(screen_)) return false;
        sx = part.getLeft() - screen_.getLeft();
        sy = part.getTop() - screen_.getTop();
        return true;
    }
    screenToView(part);
    const bool hasPart = part.intersect(placement_);
    if (hasPart) {
        sx = part.getLeft() - placement_.getLeft();
        sy = part.getTop() - placement_.getTop();
    }
    // Needed on both outcomes, since part was changed in place and the caller goes on in screen
    // coordinates.
    viewToScreen(part);
    return hasPart;
}

bool FCLayerSurface::drawWrapped(FCVSurface24& dest, FCRect part) {
    if (!part.intersect(screen_)) return false;
    // Kept before screenToView() moves part, because the tiles are placed on the screen from here.
    const int screenX = part.getLeft();
    const int screenY = part.getTop();
    screenToView(part);
    const int ox = wrapInto(part.getLeft(), viewWidth_);
    const int oy = wrapInto(part.getTop(), viewHeight_);
    const int w = part.getWidth();
    const int h = part.getHeight();
    // The part cut at the view's right and bottom edges: the first tile at
    // the wrapped origin, the pieces beyond the edges from view 0.
    const int firstW = std::min(w, viewWidth_ - ox);
    const int firstH = std::min(h, viewHeight_ - oy);
    struct Tile {
        int viewX, viewY, w, h, atX, atY;
    };
    const Tile tiles[4] = {
        {ox, oy, firstW, firstH, screenX, screenY},
        {0, oy, std::min(w - firstW, viewWidth_), firstH, screenX + firstW, screenY},
        {ox, 0, firstW, std::min(h - firstH, viewHeight_), screenX, screenY + firstH},
        {0, 0, std::min(w - firstW, viewWidth_), std::min(h - firstH, viewHeight_), screenX + firstW,
         screenY + firstH},
    };
    bool drawn = false;
    for (const Tile& tile : tiles) {
        // A part that crosses no edge leaves a remainder of 0, so only the first tile is drawn.
        if (tile.w <= 0 || tile.h <= 0) continue;
        FCRect piece(tile.viewX, tile.viewY, tile.viewX + tile.w, tile.viewY + tile.h);
        if (!piece.intersect(placement_)) continue;
        // The cut by placement_ may have moved the piece's corner; the screen position moves by
        // the same distance.
        const int x = tile.atX + piece.getLeft() - tile.viewX;
        const int y = tile.atY + piece.getTop() - tile.viewY;
        if (drawPiece(dest, x, y, piece.getLeft() - placement_.getLeft(), piece.getTop() - placement_.getTop(),
                      piece.getWidth(), piece.getHeight(), level_, transparentColour_)) {
            drawn = true;
        }
    }
    return drawn;
}

void FCLayerSurface::blendPicture(UxLayerSurface& src, FCVSurface24& dest, int dx, int dy, int sx, int sy, int w,
                                  int h, int level, int colour) {
    FCVSurface* proxy = proxySurface();
    if (mask_ != nullptr) {
        // The mask switches between the picture's full opacity and its
        // opacity at the level; the proxy mask lies at the destination.
        src.switchBlend(dest, *mask_, proxy, dx, dy, sx, sy, w, h, level);
    } else if (proxy != nullptr) {
        src.maskBlend(dest, proxy, dx, dy, sx, sy, w, h, level, colour);
    } else {
        src.blend(dest, dx, dy, sx, sy, w, h, level, colour);
    }
}

// Draws from back to front: the overlays below, the picture, the overlays above, then the
// animations. The overlays are drawn even when the picture has no part in the area. Animations do
// not count towards the result.
bool FCLayerSurface::drawPart(FCVSurface24& dest, const FCRect& area, bool hasPart, const FCRect& part, int sx,
                              int sy, int level, int colour) {
    UxLayerSurface& src = blurCopy_ != nullptr ? *blurCopy_ : surface_;
    FCVSurface* proxy = proxySurface();
    bool drawn = false;
    if (overlays_.hasBelow() &&
        overlays_.drawBelow(dest, screen_.getLeft(), screen_.getTop(), level, &area, nullptr, mask_.get(), proxy)) {
        drawn = true;
    }
    if (hasPart) {
        blendPicture(src, dest, part.getLeft(), part.getTop(), sx, sy, part.getWidth(), part.getHeight(), level,
                     colour);
        drawn = true;
        if (proxy == nullptr) recordLastRects();
    }
    if (overlays_.hasAbove() &&
        overlays_.drawAbove(dest, screen_.getLeft(), screen_.getTop(), level, &area, nullptr, mask_.get(), proxy)) {
        drawn = true;
    }
    if (!animations_.empty()) drawAnimations(dest, area, -1);
    return drawn;
}

bool FCLayerSurface::drawPiece(FCVSurface24& dest, int x, int y, int sx, int sy, int w, int h, int level,
                               int colour) {
    // With a mask, level 0 still has something to show, so only an unmasked piece is given up
    // here.
    if (mask_ == nullptr && level <= 0) return false;
    UxLayerSurface& src = blurCopy_ != nullptr ? *blurCopy_ : surface_;
    FCVSurface* proxy = proxySurface();
    // Clips the overlays to this tile; without it drawWrapped() would blend them again over the
    // neighbouring tiles.
    const FCRect tile(x, y, x + w, y + h);
    bool drawn = overlays_.hasBelow() && overlays_.drawBelow(dest, screen_.getLeft(), screen_.getTop(), level,
                                                              &tile, nullptr, mask_.get(), proxy);
    blendPicture(src, dest, x, y, sx, sy, w, h, level, colour);
    drawn = true;
    if (overlays_.hasAbove()) {
        overlays_.drawAbove(dest, screen_.getLeft(), screen_.getTop(), level, &tile, nullptr, mask_.get(), proxy);
    }
    return drawn;
}

// Orders by top, left, bottom, then right. Two rectangles rank as equal only if all four edges
// match, so an ordered container keeps different rectangles apart.
bool FCLayerSurface::RectLess::operator()(const FCRect& a, const FCRect& b) const {
    if (a.getTop() != b.getTop()) return a.getTop() < b.getTop();
    if (a.getLeft() != b.getLeft()) return a.getLeft() < b.getLeft();
    if (a.getBottom() != b.getBottom()) return a.getBottom() < b.getBottom();
    return a.getRight() < b.getRight();
}

void FCLayerSurface::snapshotToOverlay(int id, int order, int count, int flags) {
    if (owner_ == nullptr) return;
    const int w = owner_->getClientWidth();
    const int h = owner_->getClientHeight();
    // The overlay has to exist first, because the snapshot is drawn straight into its picture.
    overlays_.createBlankOverlay(id, order, FCOverlayLayers::kFullColour, screen_.getLeft(), screen_.getTop(), w, h,
                                 0, 0, w, h, 0, 0, w, h);
    if (FCVSurface24* picture = overlays_.overlayPicture24(id)) owner_->snapshot(*picture, count, flags);
}

// Builds blurCopy_, which the drawing methods use in place of surface_ while it exists. It is a
// copy taken now: later changes to surface_ do not show until this is called again.
void FCLayerSurface::setBlur(int flags, int radius) {
    if (radius <= 0) {
        removeBlur();
        return;
    }
    if (surface_.bits() == nullptr) return;
    if (blurCopy_ == nullptr) blurCopy_ = std::make_unique<UxLayerSurface>();
    FCVSurface24* base = owner_ != nullptr ? owner_->getBasePicture() : nullptr;
    // Puts the part of the base picture behind the layer into the copy first and the layer's
    // pixels on top, so that the blur mixes the two.
    if ((flags & kBlurOverBase) != 0 && base != nullptr) {
        const int w = screen_.getWidth();
        const int h = screen_.getHeight();
        blurCopy_->create(UxLayerSurface::k32Bit, w, h, nullptr);
        FCVSurface24* copy = blurCopy_->surface24();
        if (copy == nullptr) return;
        base->copyTo(*copy, 0, 0, screen_.getLeft(), screen_.getTop(), w, h);
        surface_.blt(*copy, 0, 0, 0, 0, w, h, kNoTransparentColour);
        if (surface_.hasActiveAlpha()) {
            copy->createAlpha(0);
            if (FCVSurface* alpha = surface_.alphaSurface()) alpha->blt(*copy->getAlphaSurface(), 0, 0, 0, 0, w, h, -2);
        }
    } else {
        blurCopy_->assignAs24(surface_);
    }
    // Without kBlurRun the copy is made and used unblurred, yet the radius and flags are still
    // recorded.
    if ((flags & kBlurRun) != 0) {
        if (FCVSurface24* copy = blurCopy_->surface24()) {
            blurSurface(radius, copy, copy->getAlphaSurface());
        }
    }
    blurRadius_ = radius;
    blurFlags_ = flags;
}

void FCLayerSurface::removeBlur() {
    blurCopy_.reset();
    // -1 marks that no blur is set, as distinct from a blur set with flags of 0.
    blurFlags_ = -1;
    blurRadius_ = 0;
}
