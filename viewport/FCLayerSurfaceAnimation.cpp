// FCLayerSurface: the timed animations a layer plays over itself, each
// under an id, and the holder that keeps each of them.
#include "viewport/FCLayerSurfaceAnimation.h"

#include <new>

#include "viewport/FCLayerViewport.h"
#include "viewport/ViewportServices.h"
#include "foundation/FCRectSet.h"

namespace {

// Bits of addAnimation's flags: the kind in bits 20–23 (2 a delta
// animation, any other a sprite), the two flips, and what a sprite's load
// is given of them.
constexpr std::uint32_t kAnimationKindShift = 20;
constexpr std::uint32_t kAnimationKindMask = 0xF;
constexpr std::uint32_t kDeltaAnimationKind = 2;
constexpr std::uint32_t kAnimationLeftRight = 0x1000000;
constexpr std::uint32_t kAnimationUpsideDown = 0x2000000;
// Clears bits 20 to 23 and 28 to 30, so the kind never reaches the sprite's load, while the two
// flip bits (24 and 25) still do: 0x01300005 becomes 0x01000005.
constexpr std::uint32_t kSpriteLoadFlags = 0x8F0FFFFF;

}  // namespace

// ---- The holder ----

FCLayerSurface::AnimationHolder::AnimationHolder(std::unique_ptr<DeltaDecodeSurface> delta)
    : flags_(kDelta), delta_(std::move(delta)) {}

// The holder answers for the sprite from here on. delta_ stays null, and that null is what sends
// every later operation to the sprite; flags_ stays 0.
FCLayerSurface::AnimationHolder::AnimationHolder(LayerSprite* sprite, LayerSpriteManager* manager)
    : sprite_(sprite), manager_(manager) {}

// A sprite belongs to its manager, so it is released rather than deleted; a delta animation is
// freed by delta_ itself.
FCLayerSurface::AnimationHolder::~AnimationHolder() {
    if (sprite_ != nullptr && manager_ != nullptr) manager_->release(sprite_);
}

bool FCLayerSurface::AnimationHolder::advance(pf::DWORD now) {
    if (delta_ != nullptr) return delta_->advance(now);
    return sprite_ != nullptr && sprite_->advance(now);
}

bool FCLayerSurface::AnimationHolder::hasEnded() const {
    // A delta animation has no frame both before its first step and after its last, so
    // hasStarted() is what tells the two apart. Without it, a fresh animation would count as ended
    // and be erased before it played.
    if (delta_ != nullptr) return delta_->hasStarted() && !delta_->hasFrame();
    return sprite_ == nullptr || sprite_->hasEnded();
}

bool FCLayerSurface::AnimationHolder::isWaitingToStart() const {
    return delta_ != nullptr && !delta_->hasStarted();
}

bool FCLayerSurface::AnimationHolder::getFrameRect(FCRect& rect, int sx, int sy) const {
    if (delta_ != nullptr) return delta_->getFrameRect(rect, sx, sy);
    return sprite_ != nullptr && sprite_->getFrameRect(rect, sx, sy);
}

void FCLayerSurface::AnimationHolder::uniteRect(FCRect& rect, int sx, int sy) const {
    if (delta_ != nullptr) {
        // Takes the full frame area even while nothing is decoded, unlike getFrameRect, which
        // fails until there is a frame.
        FCRect whole;
        delta_->getRect(whole, sx, sy);
        rect.unite(whole);
    } else if (sprite_ != nullptr) {
        sprite_->uniteRect(rect, sx, sy);
    }
}

void FCLayerSurface::AnimationHolder::invalidate(FCRectSet& dirty, int sx, int sy) const {
    if (delta_ != nullptr) {
        FCRect whole;
        delta_->getRect(whole, sx, sy);
        dirty.add(whole);
    } else if (sprite_ != nullptr) {
        sprite_->invalidate(dirty, sx, sy);
    }
}

void FCLayerSurface::AnimationHolder::draw(const FCRect& clip, FCVSurface24& dest, int sx, int sy, int level) {
    if (delta_ != nullptr) {
        delta_->draw(clip, dest, sx, sy, level);
    } else if (sprite_ != nullptr) {
        sprite_->draw(clip, dest, sx, sy, level);
    }
}

void FCLayerSurface::AnimationHolder::setLevel(int level) {
    if (delta_ != nullptr) {
        delta_->setLevel(level);
    } else if (sprite_ != nullptr) {
        sprite_->setLevel(level);
    }
}

void FCLayerSurface::AnimationHolder::show(bool on) {
    if (delta_ != nullptr) {
        delta_->setFlag(DeltaDecodeSurface::kShown, on);
    } else if (sprite_ != nullptr) {
        sprite_->setShown(on);
    }
}

// ---- The layer's animations ----

bool FCLayerSurface::addAnimation(int id, int x, int y, int level, std::uint32_t flags, const char* fileName, int e,
                                  int f, const char* g, int h, int wait, bool show) {
    // The old animation under this id goes first, so a failure further down leaves the id empty
    // instead of bringing the old one back.
    removeAnimation(id);
    std::unique_ptr<AnimationHolder> holder;
    // With flags 0x01200000, the shift and mask give 2, so a delta animation is made, and bit 24
    // flips it left to right.
    if (((flags >> kAnimationKindShift) & kAnimationKindMask) == kDeltaAnimationKind) {
        std::unique_ptr<DeltaDecodeSurface> delta(new (std::nothrow) DeltaDecodeSurface);
        if (delta == nullptr || !delta->load(fileName, x, y, level, wait)) return false;
        delta->setFlag(DeltaDecodeSurface::kLeftRight, (flags & kAnimationLeftRight) != 0);
        delta->setFlag(DeltaDecodeSurface::kUpsideDown, (flags & kAnimationUpsideDown) != 0);
        delta->setFlag(DeltaDecodeSurface::kShown, show);
        holder.reset(new (std::nothrow) AnimationHolder(std::move(delta)));
        if (holder == nullptr) return false;
    } else {
        LayerSpriteManager* manager = ViewportServices::spriteManager();
        LayerSprite* sprite = manager != nullptr ? manager->acquire() : nullptr;
        if (sprite == nullptr) return false;
        holder.reset(new (std::nothrow) AnimationHolder(sprite, manager));
        if (holder == nullptr) {
            // No holder exists yet to give the sprite back, so it is released by hand; from the
            // next step on, an early return leaves that to the holder's destructor.
            manager->release(sprite);
            return false;
        }
        // A sprite that cannot be played goes back with its holder.
        if (sprite->load(flags & kSpriteLoadFlags, fileName, e, f) != 0) return false;
        if ((flags & (kAnimationLeftRight | kAnimationUpsideDown)) != 0) {
            sprite->setFlip(((flags & kAnimationLeftRight) != 0 ? LayerSprite::kFlipLeftRight : 0) +
                            ((flags & kAnimationUpsideDown) != 0 ? LayerSprite::kFlipUpsideDown : 0));
        }
        sprite->setPosition(x, y);
        // A null g falls back to the manager's default name. Entry 0 is filled before it is
        // selected.
        sprite->setEntry(0, g != nullptr ? g : manager->defaultName(), h);
        sprite->selectEntry(0);
        sprite->setInterval(wait);
        if (show) sprite->setShown(true);
    }
    // Reached only when everything has loaded, so the map never keeps a half-made animation. The
    // map owns the holder from here.
    animations_[id] = std::move(holder);
    return true;
}

// Returns how many animations remain, not whether one was removed: an unknown id among three gives
// 3. The area it covered is not reported for redrawing.
int FCLayerSurface::removeAnimation(int id) {
    animations_.erase(id);
    return static_cast<int>(animations_.size());
}

// The pointer stays owned by the map and dies when the id is removed or added again.
FCLayerSurface::AnimationHolder* FCLayerSurface::findAnimation(int id) const {
    const auto found = animations_.find(id);
    return found != animations_.end() ? found->second.get() : nullptr;
}

void FCLayerSurface::clearAnimations() { animations_.clear(); }

void FCLayerSurface::setAnimationParams(int id, int a, int b, int c) {
    AnimationHolder* holder = findAnimation(id);
    // Only sprites take these parameters; for a delta animation or an unknown id the call does
    // nothing.
    if (holder != nullptr && holder->getSprite() != nullptr) holder->getSprite()->setParams(a, b, c);
}

void FCLayerSurface::setAnimationLevel(int id, int level) {
    if (AnimationHolder* holder = findAnimation(id)) holder->setLevel(level);
}

void FCLayerSurface::showAnimation(int id, bool on) {
    if (AnimationHolder* holder = findAnimation(id)) holder->show(on);
}

// False means either an unknown id or no step made. An animation that ends here stays in the map,
// since only stepAnimations erases ended ones.
bool FCLayerSurface::advanceAnimation(int id, pf::DWORD now) {
    AnimationHolder* holder = findAnimation(id);
    return holder != nullptr && holder->advance(now);
}

bool FCLayerSurface::tickOverlays(pf::DWORD now, RectOrder& changed) {
    // The overlay lock, not the emptiness test, guards the list.
    FCRect touched;
    const bool any = overlays_.advanceMotions(now, screen_.getLeft(), screen_.getTop(), touched);
    // An empty rectangle is kept out of changed, but the result still passes on what
    // advanceMotions reported.
    if (touched.getWidth() > 0 && touched.getHeight() > 0) changed.insert(touched);
    return any;
}

bool FCLayerSurface::stepAnimations(pf::DWORD now, RectOrder& changed) {
    if (animations_.empty()) return false;
    const int sx = screen_.getLeft();
    const int sy = screen_.getTop();
    bool any = false;
    for (auto it = animations_.begin(); it != animations_.end();) {
        AnimationHolder& animation = *it->second;
        FCRect before;
        // Taken before the step, because advancing may move, resize or end the frame and the old
        // area must still be redrawn.
        const bool hadFrame = animation.getFrameRect(before, sx, sy);
        // A delta animation gets its first frame from its first step.
        if (!hadFrame && !animation.isWaitingToStart() && !animation.hasEnded()) {
            // Only a sprite can get here: a delta animation without a frame is either waiting or
            // ended. An ended animation without a frame goes on, so that it is erased below.
            ++it;
            continue;
        }
        const bool stepped = animation.advance(now);
        if (animation.hasEnded()) {
            // Its last frame is composed away with it.
            if (hadFrame) {
                changed.insert(before);
                any = true;
            }
            // erase returns the next element, so the loop must not increment as well.
            it = animations_.erase(it);
            continue;
        }
        if (stepped) {
            FCRect after;
            if (animation.getFrameRect(after, sx, sy)) changed.insert(after);
            // The old area is added only when it differs: a frame moving from left 10 to left 20
            // reports both places, one that stays put reports its place once. A first frame has no
            // old area.
            if (hadFrame && before != after) changed.insert(before);
            any = true;
        }
        ++it;
    }
    return any;
}

bool FCLayerSurface::animationRect(int id, FCRect* rect) {
    const int sx = screen_.getLeft();
    const int sy = screen_.getTop();
    // An id of -1 means all animations and uses their whole areas, so a delta animation still
    // waiting to start counts here, though asking for it by its own id returns false.
    if (id == -1) {
        if (animations_.empty()) return false;
        FCRect all;
        uniteAnimationRects(all);
        if (all.isEmpty()) return false;
        if (rect != nullptr) {
            *rect = all;
        } else if (owner_ != nullptr) {
            owner_->invalidateRect(all);
        }
        return true;
    }
    const AnimationHolder* holder = findAnimation(id);
    if (holder == nullptr) return false;
    if (rect != nullptr) return holder->getFrameRect(*rect, sx, sy);
    FCRect frame;
    if (!holder->getFrameRect(frame, sx, sy)) return false;
    // With a null rect the frame is invalidated through the owner; without an owner the result is
    // still true.
    if (owner_ != nullptr) owner_->invalidateRect(frame);
    return true;
}

void FCLayerSurface::drawAnimations(FCVSurface24& dest, const FCRect& clip, int level) {
    // Positions are kept relative to the layer, so its screen corner is added at each draw: x 5 in
    // a layer at left 100 lands at 105.
    for (auto& [id, animation] : animations_) animation->draw(clip, dest, screen_.getLeft(), screen_.getTop(), level);
}

void FCLayerSurface::uniteAnimationRects(FCRect& rect) const {
    for (const auto& [id, animation] : animations_) animation->uniteRect(rect, screen_.getLeft(), screen_.getTop());
}

void FCLayerSurface::invalidateAnimations(FCRectSet& dirty) const {
    for (const auto& [id, animation] : animations_) animation->invalidate(dirty, screen_.getLeft(), screen_.getTop());
}
