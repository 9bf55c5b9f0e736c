/*
 * Stores an overlay's picture, steps its motion and draws it. Taking a picture of one kind drops
 * the other, and drawing picks the area track's routine by the kind present. The motion step moves
 * that same track, so a draw shows the rectangles the last step left. Nothing here takes a lock,
 * so threads sharing an overlay must hold one around these calls.
 */
#include "viewport/FCOverlaySurface.h"

#include <cstdlib>

#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "foundation/FCRectSet.h"

FCOverlaySurface::FCOverlaySurface() { level_.init(16); }

FCOverlaySurface::~FCOverlaySurface() = default;

// The scaled cache and the motion state are not carried over: the copy has no motion running until
// armMotion is called on it.
std::unique_ptr<FCOverlaySurface> FCOverlaySurface::copy(int id, int order) const {
    auto out = std::make_unique<FCOverlaySurface>();
    if (picture24_ != nullptr) out->picture24_ = std::make_unique<FCVSurface24>(*picture24_);
    if (picture8_ != nullptr) out->picture8_ = std::make_unique<FCVSurface>(*picture8_);
    out->id_ = id;
    out->order_ = order;
    out->area_ = area_;
    out->level_ = level_;
    out->flags_ = flags_;
    return out;
}

void FCOverlaySurface::setPicture(std::unique_ptr<FCVSurface> picture) {
    picture24_.reset();
    picture8_ = std::move(picture);
    // The cache was scaled from the old picture and would otherwise outlive it. Below, only the
    // kind bits change: flags 0x81 become 0x80, still shown.
    cache_.reset();
    flags_ = (flags_ & ~kKindMask) | kKind8;
}

void FCOverlaySurface::setPicture(std::unique_ptr<FCVSurface24> picture) {
    picture8_.reset();
    picture24_ = std::move(picture);
    cache_.reset();
    flags_ = (flags_ & ~kKindMask) | kKind24;
}

int FCOverlaySurface::pictureWidth() const {
    if (picture24_ != nullptr) return picture24_->getWidth();
    return picture8_ != nullptr ? picture8_->getWidth() : 0;
}

int FCOverlaySurface::pictureHeight() const {
    if (picture24_ != nullptr) return std::abs(picture24_->getHeight());
    return picture8_ != nullptr ? std::abs(picture8_->getHeight()) : 0;
}

bool FCOverlaySurface::advanceMotion(pf::DWORD now, int x, int y, FCRect& changed) {
    if (motion_ == Motion::kNone) return false;
    if (motion_ == Motion::kArmed) {
        motionStart_ = now;
        motion_ = Motion::kRunning;
    }
    const FCRect source = area_.getSource();
    const FCRect destination = area_.getDestination();
    // Unsigned subtraction survives the tick counter's wrap: start 0xFFFFFFF0 and now 0x10 give
    // 0x20.
    const pf::DWORD t = now - motionStart_;
    area_.calc(t, -1);
    // Tested after calc, so the last step still places the area before the motion ends.
    if (area_.isDone(t)) motion_ = Motion::kNone;
    if (area_.getSource() == source && area_.getDestination() == destination) return false;
    FCRect touched = destination;
    touched.unite(area_.getDestination());
    touched.offset(x, y);
    changed.unite(touched);
    return true;
}

bool FCOverlaySurface::draw(FCVSurface24& dest, int x, int y, int level, const FCRect* clip, FCRectSet* dirty,
                            const FCVSurface* mask, const FCVSurface* proxy) {
    if (!hasPicture() || !isShown()) return false;
    const int used = (flags_ & kOwnLevel) != 0 || level < 0 ? level_.getCurrent() : level;
    // The layer's mask lies in its picture's coordinates, which an overlay
    // does not share; the proxy mask lies at the destination.
    (void)mask;
    const bool drawn = picture24_ != nullptr
                           ? area_.draw24(*picture24_, dest, clip, used, x, y, cache_, proxy, nullptr)
                           : area_.draw8(*picture8_, dest, clip, used, x, y, cache_, proxy, nullptr);
    if (dirty != nullptr) {
        if (drawn) area_.addDirty(*dirty, x, y);
        area_.clearTrail();
    }
    // The level used becomes the current one: after a draw at 8, a draw at −1 uses 8 again.
    level_.setCurrent(used);
    return true;
}
