#include "animation/FCAnimationSprite.h"

#include <new>

#include "animation/FCAnimationSequence.h"
#include "animation/FCAnimationSpritePatternSurface.h"
#include "animation/FCSpriteControl.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCCriticalSection.h"
#include "foundation/FCLock.h"
#include "foundation/FCRectSet.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"

FCAnimationSprite::FCAnimationSprite() { addPatternUser(); }

FCAnimationSprite::~FCAnimationSprite() {
    release();
    releasePatterns();
}

int FCAnimationSprite::kind() const { return 0; }

int FCAnimationSprite::prepare(FCSpriteControl* /*control*/, bool holdLast) {
    computeNextRect(0, 0, holdLast);
    return 1;
}

// One drawing step:
//  1. last = the pending code, or the frame shown last when that is
//     negative;
//  2. the sequence steps, keeping its last frame when redrawn or moving;
//  3. a command is drawn as last on a redraw and draws nothing otherwise;
//  4. the end and an empty step draw nothing: a plain step of an ended
//     sequence leaves the picture alone, while a redraw or a move (which
//     step keeping the last frame) shows the last frame again;
//  5. the frame is drawn at next's top-left, and base becomes next.
int FCAnimationSprite::stepFrame(bool redraw) {
    int last = current_->getPending();
    if (last < 0) last = current_->getLastFrame();
    int code = current_->step(redraw || next_ != base_);
    if (code == FCAnimationSequence::kCommand) {
        if (!redraw || last == FCAnimationSequence::kCommand) return -1;
        code = last;
    }
    return code >= 0 ? code : -1;
}

void FCAnimationSprite::draw(FCVSurface& target, bool redraw) {
    if (!isShown()) return;
    FCLock hold(patternLock());
    if (pattern_ == nullptr || current_ == nullptr) return;
    const int frame = stepFrame(redraw);
    if (frame < 0) return;
    pattern_->bltFrame(target, next_.getLeft(), next_.getTop(), frame);
    base_ = next_;
}

void FCAnimationSprite::drawBlend(FCVSurface24& target, bool redraw) {
    if (!isShown()) return;
    FCLock hold(patternLock());
    if (pattern_ == nullptr || current_ == nullptr) return;
    const int frame = stepFrame(redraw);
    if (frame < 0) return;
    pattern_->blendFrame(target, next_.getLeft(), next_.getTop(), frame, level_);
    base_ = next_;
}

void FCAnimationSprite::onUpdate(FCSpriteControl* /*control*/) {}

bool FCAnimationSprite::hits(const FCAnimationSprite& other) const {
    return isShown() && other.isShown() && next_.intersects(other.base_);
}

int FCAnimationSprite::onCollide(bool isOther, FCAnimationSprite* other, int index) {
    if (!isOther && index == 0 && isShown() && other != nullptr && other->isShown()) {
        next_.moveTo(base_.getLeft(), base_.getTop());
    }
    return 1;
}

void FCAnimationSprite::create(int count) {
    release();
    try {
        for (int i = 0; i < count; ++i) sequences_.push_back(std::make_unique<FCAnimationSequence>());
    } catch (const std::bad_alloc&) {
        sequences_.clear();
        throw NotEnoughMemoryException("FCAnimationSprite - create");
    }
    selectSequence(0, true);
}

void FCAnimationSprite::setSequence(int index, const char* text, int stopAtEnd) {
    if (index < 0 || index >= getSequenceCount()) return;
    sequences_[static_cast<std::size_t>(index)]->setSequence(text, stopAtEnd);
}

void FCAnimationSprite::selectSequence(int index, bool rewind) {
    if (index < 0 || index >= getSequenceCount()) return;
    current_ = sequences_[static_cast<std::size_t>(index)].get();
    currentIndex_ = index;
    if (rewind) current_->rewind();
}

void FCAnimationSprite::setPattern(int index) {
    if (index < 0 || index >= kPatternCount) return;
    FCLock hold(patternLock());
    pattern_ = getPatternSurface(index);
}

void FCAnimationSprite::setPosition(int x, int y, bool alsoNext) {
    FCLock hold(patternLock());
    base_.moveTo(x, y);
    if (alsoNext) next_ = base_;
}

void FCAnimationSprite::show(bool force) {
    if (force) {
        hideCount_ = 0;
    } else if (hideCount_ < 0) {
        ++hideCount_;
    }
}

void FCAnimationSprite::hide() { --hideCount_; }

void FCAnimationSprite::showDirty(FCRectSet& dirty, bool force) {
    const bool wasHidden = !isShown();
    show(force);
    if (wasHidden) dirty.add(base_);
}

void FCAnimationSprite::hideDirty(FCRectSet& dirty) {
    const bool wasShown = isShown();
    hide();
    if (wasShown) dirty.add(base_);
}

int FCAnimationSprite::computeNextRect(int dx, int dy, bool holdLast) {
    if (!isShown()) return 0;
    FCLock hold(patternLock());
    if (pattern_ == nullptr || current_ == nullptr) return 0;
    int frame = current_->getPending();
    if (frame < 0 && holdLast) frame = current_->getLastFrame();
    if (frame < 0) return 0;
    const FCAnimationSpritePatternInformation* info = pattern_->getFrame(frame);
    if (info == nullptr) return 0;
    // The sequence's position after its coming frame step acts as the
    // displacement of one step, since base becomes next once drawn.
    const int x = base_.getLeft() + current_->getX() + current_->getDx() + dx;
    const int y = base_.getTop() + current_->getY() + current_->getDy() + dy;
    next_.set(x, y, x + info->getWidth(), y + info->getHeight());
    next_.normalize();
    return 1;
}

void FCAnimationSprite::moveCheck(FCSpriteControl* control, int dx, int dy, bool holdLast) {
    FCLock hold(patternLock());
    if (computeNextRect(dx, dy, holdLast) != 0 && next_ != base_ && control != nullptr) {
        control->checkCollision(this);
    }
}

namespace {

// The next rectangle moved to (x, y), the old base into dirty, the drawing
// step, the new base into dirty; nothing while hidden.
template <class Step>
void moveAndStep(FCAnimationSprite& sprite, int x, int y, FCRectSet& dirty, Step step) {
    if (!sprite.isShown()) return;
    FCLock hold(FCAnimationSprite::patternLock());
    FCRect next = sprite.getNext();
    next.moveTo(x, y);
    sprite.setNext(next);
    dirty.add(sprite.getBase());
    step();
    dirty.add(sprite.getBase());
}

}  // namespace

void FCAnimationSprite::moveAndDraw(FCVSurface& target, int x, int y, FCRectSet& dirty, bool redraw) {
    moveAndStep(*this, x, y, dirty, [&] { draw(target, redraw); });
}

void FCAnimationSprite::moveAndDrawBlend(FCVSurface24& target, int x, int y, FCRectSet& dirty, bool redraw) {
    moveAndStep(*this, x, y, dirty, [&] { drawBlend(target, redraw); });
}

void FCAnimationSprite::placeAndDraw(FCVSurface& target, int x, int y, bool redraw) {
    if (!isShown()) return;
    FCLock hold(patternLock());
    base_.moveTo(x, y);
    draw(target, redraw);
}

void FCAnimationSprite::placeAndDrawBlend(FCVSurface24& target, int x, int y, bool redraw) {
    if (!isShown()) return;
    FCLock hold(patternLock());
    base_.moveTo(x, y);
    drawBlend(target, redraw);
}

void FCAnimationSprite::release() {
    FCLock hold(patternLock());
    sequences_.clear();
    current_ = nullptr;
    currentIndex_ = -1;
    pattern_ = nullptr;
    hideCount_ = 0;
    order_ = -1;
}
