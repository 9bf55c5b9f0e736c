/*
 * Maps a rectangle of a picture onto a destination rectangle, animates both over time and draws
 * the result into a full-colour target. Destinations are kept relative to an origin, and the
 * conversions between source, destination and screen go through that local space. A frame runs
 * from calc or moveTo, which move the rectangles and remember where the area was, to a draw call,
 * and the dirty methods report old and new places until clearTrail forgets the old ones. The
 * rectangles recorded at the last draw decide whether a scaled work picture can be used again.
 */
#include "viewport/UxAreaData.h"

#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "foundation/FCRectSet.h"

namespace {

// Emptied rectangles mark a missing animation or trail, and this is the test that recognises them.
bool hasArea(const FCRect& rect) { return rect.getWidth() != 0 && rect.getHeight() != 0; }

// Each side of the rectangle at t between start and end.
FCRect interpolateRect(int type, const FCRect& start, const FCRect& end, std::uint32_t t, std::uint32_t duration) {
    // Each side is eased over its own distance, so size and position change together when start
    // and end differ in both.
    FCRect out(start.getLeft() + UxCalcData::curve(type, end.getLeft() - start.getLeft(), t, duration),
               start.getTop() + UxCalcData::curve(type, end.getTop() - start.getTop(), t, duration),
               start.getRight() + UxCalcData::curve(type, end.getRight() - start.getRight(), t, duration),
               start.getBottom() + UxCalcData::curve(type, end.getBottom() - start.getBottom(), t, duration));
    out.normalize();
    return out;
}

// A full-colour copy of the picture whose alpha plane is the alpha source:
// its bytes where it reaches, 0 elsewhere.
FCVSurface24 withAlphaSource(const FCVSurface24& picture, const FCVSurface& alphaSource) {
    // The new plane goes into a copy because the caller's picture is const and must keep its own
    // alpha.
    FCVSurface24 copy(picture.getWidth(), picture.getHeight());
    picture.copyTo(copy, 0, 0, 0, 0, picture.getWidth(), picture.getHeight());
    copy.createAlpha(0);
    alphaSource.blt(*copy.getAlphaSurface(), 0, 0, 0, 0, alphaSource.getWidth(), alphaSource.getHeight(),
                    FCVSurface::kNoKey);
    return copy;
}

}  // namespace

void UxAreaData::setRects(int originX, int originY, int srcX, int srcY, int w, int h, int dstX, int dstY, int dstW,
                          int dstH) {
    origin_ = FCPoint(originX, originY);
    source_.setXYWH(srcX, srcY, w, h);
    source_.normalize();
    // A destination width or height of 0 or less takes the source's, which gives an unscaled area.
    destination_.setXYWH(dstX, dstY, dstW <= 0 ? w : dstW, dstH <= 0 ? h : dstH);
    destination_.normalize();
    srcStart_.setEmpty();
    srcEnd_.setEmpty();
    dstStart_.setEmpty();
    dstEnd_.setEmpty();
    previousDestination_.setEmpty();
    // With no drawn rectangles on record, hasChanged answers true for a non-empty area, so an old
    // work picture is not reused.
    lastSource_.setEmpty();
    lastDestination_.setEmpty();
    duration_ = 0;
    type_ = 0;
    flags_ = 0;
}

// When only one end of an animation is given, the current rectangle serves as the other; when
// neither is given, the pair is emptied and that animation is off. Source rectangles are picture
// coordinates, so only the destination ones go through toLocal.
void UxAreaData::setAnimation(int duration, const FCRect* srcStart, const FCRect* srcEnd, const FCRect* dstStart,
                              const FCRect* dstEnd, bool local, int type) {
    auto localOf = [&](const FCRect& rect) {
        FCRect out;
        toLocal(rect, out, local);
        return out;
    };
    if (srcStart != nullptr || srcEnd != nullptr) {
        srcStart_ = srcStart != nullptr ? *srcStart : source_;
        srcEnd_ = srcEnd != nullptr ? *srcEnd : source_;
    } else {
        srcStart_.setEmpty();
        srcEnd_.setEmpty();
    }
    if (dstStart != nullptr || dstEnd != nullptr) {
        dstStart_ = dstStart != nullptr ? localOf(*dstStart) : destination_;
        dstEnd_ = dstEnd != nullptr ? localOf(*dstEnd) : destination_;
    } else {
        dstStart_.setEmpty();
        dstEnd_.setEmpty();
    }
    duration_ = duration;
    setType(type);
}

// A width or height of -1 takes the source's current size. The animation ends are not changed, so
// with a destination animation set the next calc replaces this rectangle.
void UxAreaData::setDestination(int x, int y, int w, int h, bool local) {
    if (w == -1) w = source_.getWidth();
    if (h == -1) h = source_.getHeight();
    FCRect rect;
    rect.setXYWH(x, y, w, h);
    rect.normalize();
    toLocal(rect, destination_, local);
}

void UxAreaData::moveTo(int x, int y) {
    const int dx = x - destination_.getLeft();
    const int dy = y - destination_.getTop();
    if (dx == 0 && dy == 0) return;
    // The old place is kept for the dirty methods, and the animation ends shift by the same
    // distance so that a running animation continues from the new position instead of jumping
    // back.
    movedFrom_ = destination_;
    destination_.offset(dx, dy);
    dstStart_.offset(dx, dy);
    dstEnd_.offset(dx, dy);
}

void UxAreaData::calc(std::uint32_t t, int type) {
    const int curveType = typeFor(type);
    const auto duration = static_cast<std::uint32_t>(duration_);
    if (hasSrcAnimation()) {
        // From the duration onwards the end rectangle is taken as it is, so the last frame is
        // exact and a duration of 0 goes straight to the end.
        source_ = t < duration ? interpolateRect(curveType, srcStart_, srcEnd_, t, duration) : srcEnd_;
    }
    if (hasDstAnimation()) {
        previousDestination_ = destination_;
        destination_ = t < duration ? interpolateRect(curveType, dstStart_, dstEnd_, t, duration) : dstEnd_;
    }
}

bool UxAreaData::hasSrcAnimation() const { return hasArea(srcStart_) && hasArea(srcEnd_); }

bool UxAreaData::hasDstAnimation() const { return hasArea(dstStart_) && hasArea(dstEnd_); }

bool UxAreaData::hasChanged() const { return source_ != lastSource_ || destination_ != lastDestination_; }

// The clip arrives in target coordinates and is shifted by the drawing position, so the part
// handed back is relative to it, like destination_. Callers add x and y again when they draw.
bool UxAreaData::localClip(const FCRect* clip, int x, int y, FCRect& out) const {
    if (clip != nullptr) {
        out = *clip;
        out.offset(-x, -y);
    } else {
        out = destination_;
    }
    return out.intersect(destination_);
}

void UxAreaData::recordDrawn() {
    lastSource_ = source_;
    lastDestination_ = destination_;
}

void UxAreaData::prepareScaled(const FCVSurface24& picture, std::unique_ptr<FCVSurface24>& work, FCPoint& at) {
    const int dw = destination_.getWidth();
    const int dh = destination_.getHeight();
    // The scaled source is placed in the work picture at its own scaled offset. With source left
    // 10 and width 20 on a destination at 100 of width 40, sl is 20, the work width 60 and at.x
    // 80, so work column 20 falls on destination column 100. The divisions need a non-empty
    // source, which drawPicture checks first.
    const int sl = source_.getLeft() * dw / source_.getWidth();
    const int st = dh * source_.getTop() / source_.getHeight();
    at = FCPoint(destination_.getLeft() - sl, destination_.getTop() - st);
    const int workW = sl + dw;
    const int workH = st + dh;
    // Only the rectangles and the work size are compared; the picture's pixels play no part in the
    // decision.
    if (work != nullptr && !hasChanged() && work->getWidth() == workW && work->getHeight() == workH) return;
    if (work == nullptr) {
        work = std::make_unique<FCVSurface24>(workW, workH);
    } else if (work->getWidth() != workW || work->getHeight() != workH) {
        work->create(workW, workH);
    }
    const FCRect into(sl, st, sl + dw, st + dh);
    // resample reads the picture's tables; the picture itself is not
    // changed.
    auto& source = const_cast<FCVSurface24&>(picture);
    source.resample(*work, into, source_);
    if (picture.isAlphaEnabled()) {
        work->createAlpha(0);
        source.resampleAlpha(*work, into, source_);
    } else {
        // A reused work picture may still hold the alpha plane of an earlier picture, which would
        // otherwise affect this one.
        work->deleteAlpha();
    }
}

bool UxAreaData::draw24(const FCVSurface24& picture, FCVSurface24& target, const FCRect* clip, int level, int x,
                        int y, std::unique_ptr<FCVSurface24>& work, const FCVSurface* mask,
                        const FCVSurface* alphaSource) {
    if (alphaSource == nullptr) return drawPicture(picture, target, clip, level, x, y, work, mask);
    // The temporary copy lives until drawPicture returns, so the reference passed to it stays
    // valid throughout.
    return drawPicture(withAlphaSource(picture, *alphaSource), target, clip, level, x, y, work, mask);
}

bool UxAreaData::drawPicture(const FCVSurface24& picture, FCVSurface24& target, const FCRect* clip, int level,
                             int x, int y, std::unique_ptr<FCVSurface24>& work, const FCVSurface* mask) {
    if (!hasArea(destination_) || !hasArea(source_)) return false;
    FCRect part;
    const bool sameSize = source_.isSameSize(destination_);
    if (!localClip(clip, x, y, part)) {
        // A scaled area is not recorded when it is clipped away: its work picture was not rebuilt,
        // and recording would make hasChanged report it as current at the next draw.
        if (sameSize) recordDrawn();
        return false;
    }
    const FCVSurface24* from = &picture;
    int sx;
    int sy;
    if (sameSize) {
        // The source position follows the clipped part: source left 5, destination left 30 and
        // part left 34 give 5 + 34 - 30 = 9.
        sx = source_.getLeft() + part.getLeft() - destination_.getLeft();
        sy = source_.getTop() + part.getTop() - destination_.getTop();
    } else {
        FCPoint at;
        prepareScaled(picture, work, at);
        from = work.get();
        sx = part.getLeft() - at.x;
        sy = part.getTop() - at.y;
    }
    if (mask != nullptr) {
        from->maskBlend(target, mask, x + part.getLeft(), y + part.getTop(), sx, sy, part.getWidth(),
                        part.getHeight(), level);
    } else {
        from->blend(target, x + part.getLeft(), y + part.getTop(), sx, sy, part.getWidth(), part.getHeight(),
                    level);
    }
    // This has to come after prepareScaled, which compares against the rectangles of the previous
    // draw.
    recordDrawn();
    return true;
}

bool UxAreaData::draw8(const FCVSurface& picture, FCVSurface24& target, const FCRect* clip, int level, int x, int y,
                       std::unique_ptr<FCVSurface24>& work, const FCVSurface* mask, const FCVSurface* alphaSource) {
    if (!hasArea(destination_) || !hasArea(source_)) return false;
    if (alphaSource != nullptr) {
        // An 8-bit picture with a separate alpha source is converted to full colour first, since
        // the plane is attached to a full-colour copy.
        return drawPicture(withAlphaSource(FCVSurface24(picture), *alphaSource), target, clip, level, x, y, work,
                           mask);
    }
    if (!source_.isSameSize(destination_)) {
        // Scaled through a full-colour copy of the picture.
        FCRect part;
        if (!localClip(clip, x, y, part)) return false;
        // The conversion to full colour is done only when the work picture has to be rebuilt.
        if (work == nullptr || hasChanged()) {
            const FCVSurface24 colour(picture);
            return drawPicture(colour, target, clip, level, x, y, work, mask);
        }
        // The placeholder's pixels are not needed, because prepareScaled returns early when
        // nothing changed. This relies on the caller passing the same work picture this area last
        // drew with.
        FCVSurface24 unused(false);
        return drawPicture(unused, target, clip, level, x, y, work, mask);
    }
    FCRect part;
    if (!localClip(clip, x, y, part)) {
        // An unscaled 8-bit draw uses no work picture, so the rectangles can be recorded even when
        // nothing is visible.
        recordDrawn();
        return false;
    }
    const int sx = source_.getLeft() + part.getLeft() - destination_.getLeft();
    const int sy = source_.getTop() + part.getTop() - destination_.getTop();
    constexpr int kOpaque = -2;
    if (mask != nullptr) {
        picture.maskBlend(target, mask, x + part.getLeft(), y + part.getTop(), sx, sy, part.getWidth(),
                          part.getHeight(), level, kOpaque);
    } else {
        picture.blend(target, x + part.getLeft(), y + part.getTop(), sx, sy, part.getWidth(), part.getHeight(),
                      level, kOpaque);
    }
    recordDrawn();
    return true;
}

// Adds up to three separate rectangles: the place before the last calc, the place before the last
// moveTo, and the current one, so that vacated ground is redrawn too.
void UxAreaData::addDirty(FCRectSet& set, int x, int y) const {
    for (const FCRect* rect : {&previousDestination_, &movedFrom_}) {
        if (!hasArea(*rect)) continue;
        FCRect moved = *rect;
        moved.offset(x, y);
        set.add(moved);
    }
    FCRect current = destination_;
    current.offset(x, y);
    set.add(current);
}

// Grows the caller's rectangle over the same three places, so the ground between them is covered
// as well.
void UxAreaData::uniteDirty(FCRect& rect, int x, int y) const {
    for (const FCRect* part : {&previousDestination_, &movedFrom_, &destination_}) {
        FCRect moved = *part;
        moved.offset(x, y);
        rect.unite(moved);
    }
}

// Belongs after the dirty areas have been collected; otherwise the old places are reported again
// next time. The last drawn rectangles stay, as work picture reuse depends on them.
void UxAreaData::clearTrail() {
    previousDestination_.setEmpty();
    movedFrom_.setEmpty();
}

bool UxAreaData::toLocal(const FCRect& in, FCRect& out, bool local) const {
    out = in;
    if (!local) out.offset(-origin_.x, -origin_.y);
    return true;
}

bool UxAreaData::toScreen(FCRect& rect, bool clip) const {
    // Clipping comes before the shift because destination_ is local; fromScreen shifts first for
    // the same reason.
    if (clip && !rect.intersect(destination_)) return false;
    rect.offset(origin_.x, origin_.y);
    return true;
}

bool UxAreaData::fromScreen(FCRect& rect, bool clip) const {
    rect.offset(-origin_.x, -origin_.y);
    return !clip || rect.intersect(destination_);
}

bool UxAreaData::mapBetween(FCRect& rect, bool clip, const FCRect& from, const FCRect& to) {
    if (clip) rect.intersect(from);
    if (rect.isEmpty()) return false;
    if (from.isSameSize(to)) {
        rect.offset(to.getLeft() - from.getLeft(), to.getTop() - from.getTop());
    } else {
        // Between different sizes the position is not scaled: a 2 × 2 part of a 10 × 10 area
        // mapped to a 20 × 20 one yields all 20 × 20, which covers whatever the part touches.
        rect = to;
    }
    return true;
}

bool UxAreaData::srcToDst(FCRect& rect, bool clip) const { return mapBetween(rect, clip, source_, destination_); }

bool UxAreaData::dstToSrc(FCRect& rect, bool clip) const { return mapBetween(rect, clip, destination_, source_); }

// The second step runs only if the first succeeds, so on false the rectangle may be left clipped
// or half converted.
bool UxAreaData::srcToScreen(FCRect& rect, bool clip) const { return srcToDst(rect, clip) && toScreen(rect, clip); }

bool UxAreaData::screenToSrc(FCRect& rect, bool clip) const { return fromScreen(rect, clip) && dstToSrc(rect, clip); }

// The x and y are where the picture's own corner lies in the target: a block at (3, 4) with x 10
// and y 20 lands at (13, 24).
bool UxAreaData::copyBlock(FCVSurface24& target, const FCVSurface24& picture, const FCRect& rect, int x, int y) {
    if (rect.isEmpty()) return false;
    const int dx = x + rect.getLeft();
    const int dy = y + rect.getTop();
    picture.copyTo(target, dx, dy, rect.getLeft(), rect.getTop(), rect.getWidth(), rect.getHeight());
    // Alpha is copied as a second step and only when both sides have a plane; otherwise the
    // target's alpha is not written here.
    if (picture.isAlphaEnabled() && target.isAlphaEnabled()) {
        picture.getAlphaSurface()->blt(*target.getAlphaSurface(), dx, dy, rect.getLeft(), rect.getTop(),
                                       rect.getWidth(), rect.getHeight(), FCVSurface::kNoKey);
    }
    return true;
}
