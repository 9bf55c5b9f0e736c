/*
 * Keeps numbered sprite slots and, apart from them, an ordered list of the shown ones, which
 * drawing and updating walk. The list holds bare pointers and follows the slots only when
 * rebuildOrder is called, so call it after sprites are set, shown or hidden. Each drawing collects
 * the rectangles it touched in the dirty set, which the viewport and layer paths then use up for
 * repainting. Collisions go by the slots instead of the list.
 */
#include "animation/FCSpriteControl.h"

#include "animation/FCAnimationSprite.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "surface/UxLayerVSurface24.h"
#include "surface/UxLayerVSurface8.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCViewport24.h"

FCSpriteControl::FCSpriteControl() { FCAnimationSprite::addPatternUser(); }

FCSpriteControl::~FCSpriteControl() {
    // The list is emptied first because it points at sprites that releaseSlots may delete. The
    // pattern user is given up last, once the owned sprites are gone.
    order_.removeAll();
    releaseSlots();
    FCAnimationSprite::releasePatterns();
}

FCAnimationSprite* FCSpriteControl::getSprite(int index) const {
    if (index < 0 || index >= getSlotCount()) return nullptr;
    return slots_[static_cast<std::size_t>(index)];
}

void FCSpriteControl::create(int count, bool owns) {
    if (count <= 0) return;
    order_.removeAll();
    releaseSlots();
    slots_.assign(static_cast<std::size_t>(count), nullptr);
    owns_ = owns;
}

void FCSpriteControl::setSprite(int index, FCAnimationSprite* sprite) {
    if (index < 0 || index >= getSlotCount()) return;
    FCAnimationSprite*& slot = slots_[static_cast<std::size_t>(index)];
    // Setting the same sprite again must not delete it. A replaced one leaves the ordered list
    // before its deletion, so no later walk meets a dead pointer. Without ownership the old sprite
    // stays in the list until rebuildOrder, and must live that long.
    if (owns_ && slot != sprite) {
        order_.remove(slot, 1);
        delete slot;
    }
    slot = sprite;
}

void FCSpriteControl::removeSprite(int index) { setSprite(index, nullptr); }

void FCSpriteControl::releaseSlots() {
    if (owns_) {
        for (FCAnimationSprite* sprite : slots_) delete sprite;
    }
    slots_.clear();
}

void FCSpriteControl::rebuildOrder() {
    order_.removeAll();
    for (FCAnimationSprite* sprite : slots_) {
        if (sprite != nullptr && sprite->isShown()) order_.append(sprite, 0);
    }
}

template <class Target, class Draw>
void FCSpriteControl::drawAll(Target& target, bool holdLast, Draw draw) {
    dirty_.clear();
    FCXListIterator<FCAnimationSprite> walk(&order_);
    while (FCAnimationSprite* sprite = walk.next()) {
        sprite->prepare(this, holdLast);
        // The base is added both before and after drawing, so a sprite that moves in its drawing
        // step has its old and its new place repainted.
        dirty_.add(sprite->getBase());
        draw(*sprite, target);
        dirty_.add(sprite->getBase());
    }
}

void FCSpriteControl::drawAll8(FCVSurface& target, bool holdLast, bool redraw) {
    drawAll(target, holdLast, [redraw](FCAnimationSprite& sprite, FCVSurface& to) { sprite.draw(to, redraw); });
}

void FCSpriteControl::drawAll24(FCVSurface24& target, bool holdLast, bool redraw) {
    drawAll(target, holdLast,
            [redraw](FCAnimationSprite& sprite, FCVSurface24& to) { sprite.drawBlend(to, redraw); });
}

void FCSpriteControl::drawToSurface(const UxLayerSurface& target, bool holdLast, bool redraw) {
    if (target.getKind() == UxLayerSurface::k8Bit && target.surface8() != nullptr) {
        drawAll8(*target.surface8(), holdLast, redraw);
    } else if (target.getKind() == UxLayerSurface::k32Bit && target.surface24() != nullptr) {
        drawAll24(*target.surface24(), holdLast, redraw);
    }
}

void FCSpriteControl::drawToViewport24(FCViewport24* viewport, bool holdLast, bool redraw) {
    if (viewport == nullptr) return;
    drawAll24(viewport->getSurface(), holdLast, redraw);
    dirty_.beginIterate();
    while (const FCRect* rect = dirty_.next()) viewport->redraw(rect, false);
    dirty_.endIterate();
    dirty_.clear();
}

void FCSpriteControl::drawToLayer(FCLayerViewport* viewport, int layer, bool holdLast, bool redraw) {
    FCLayerSurface* surface = viewport != nullptr ? viewport->getLayer(layer) : nullptr;
    if (surface == nullptr) return;
    drawToSurface(surface->getSurface(), holdLast, redraw);
    dirty_.beginIterate();
    while (const FCRect* rect = dirty_.next()) {
        // The sprites moved in the picture; the viewport repaints where the
        // layer shows it.
        FCRect shown = *rect;
        // The conversion changes the rectangle, hence the copy; one the layer does not show on the
        // screen is skipped.
        if (surface->surfaceToScreen(shown)) viewport->invalidateRect(shown);
    }
    dirty_.endIterate();
    dirty_.clear();
    // Composing comes after the loop, so one pass covers every rectangle invalidated above.
    viewport->compose(true);
}

void FCSpriteControl::updateAll() {
    FCXListIterator<FCAnimationSprite> walk(&order_);
    while (FCAnimationSprite* sprite = walk.next()) sprite->onUpdate(this);
}

void FCSpriteControl::checkCollision(FCAnimationSprite* mover) {
    if (mover == nullptr) return;
    int index = 0;
    // index counts hits, not slots: a mover hitting the sprites in slots 2 and 5 passes 0 and then
    // 1. The callbacks run inside this walk, so they must not call create, which would invalidate
    // its iterators, nor delete the mover while the walk goes on.
    for (FCAnimationSprite* other : slots_) {
        if (other == nullptr || other == mover || !mover->hits(*other)) continue;
        if (mover->onCollide(false, other, index) == 0) return;
        if (other->onCollide(true, mover, index) == 0) return;
        ++index;
    }
}
