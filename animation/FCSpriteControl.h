// FCSpriteControl: a set of sprite slots drawn together. The shown sprites
// are drawn in the order of their order value (rebuildOrder) into an 8-bit
// or full-colour surface, a full-colour viewport or a layer; the rectangles
// they covered are collected in the dirty set; a moving sprite is checked
// against the others for collisions.
//
// The control counts as a user of the sprite pattern table while it lives.
// It takes no lock of its own: its slots and ordered list belong to the
// thread that drives it, and the dirty set has its own lock. Drawing holds
// the pattern lock sprite by sprite.
#pragma once

#include <vector>

#include "foundation/FCRectSet.h"
#include "foundation/FCXList.h"

class FCAnimationSprite;
class FCLayerViewport;
class FCViewport24;
class FCVSurface;
class FCVSurface24;
class UxLayerSurface;

class FCSpriteControl {
public:
    FCSpriteControl();
    // Releases the slots (deleting their sprites when owning), then one
    // pattern user less.
    virtual ~FCSpriteControl();

    FCSpriteControl(const FCSpriteControl&) = delete;
    FCSpriteControl& operator=(const FCSpriteControl&) = delete;

    // The slot's sprite; null for an empty slot or an invalid index.
    virtual FCAnimationSprite* getSprite(int index) const;

    // count <= 0 does nothing; else the old slots are released (their
    // sprites deleted when the control owned them) and count empty slots
    // made, owned when owns is set.
    void create(int count, bool owns);
    // Invalid indices do nothing. An owning control deletes a sprite that
    // another one replaces.
    void setSprite(int index, FCAnimationSprite* sprite);
    // Empties the slot, deleting its sprite when owning.
    void removeSprite(int index);
    int getSlotCount() const { return static_cast<int>(slots_.size()); }

    // Empties the ordered list and inserts every shown sprite of the slots.
    void rebuildOrder();
    // The dirty set is cleared; then for every ordered sprite: prepare,
    // its base into the dirty set, one drawing step, its base again.
    void drawAll8(FCVSurface& target, bool holdLast, bool redraw);
    void drawAll24(FCVSurface24& target, bool holdLast, bool redraw);
    // drawAll8 into an 8-bit holder, drawAll24 into a full-colour one,
    // nothing into an empty one.
    void drawToSurface(const UxLayerSurface& target, bool holdLast, bool redraw);
    // drawAll24 into the viewport's picture, then every dirty rectangle
    // redrawn in its window (without erasing); the set is cleared.
    void drawToViewport24(FCViewport24* viewport, bool holdLast, bool redraw);
    // Draws into the layer's picture, hands the dirty rectangles, taken to
    // the screen where the layer shows them, to the viewport, clears the set
    // and composes the viewport with presenting.
    // The caller holds the viewport's lock.
    void drawToLayer(FCLayerViewport* viewport, int layer, bool holdLast, bool redraw);
    // onUpdate of every ordered sprite.
    void updateAll();
    // Walks the slots in order: for every other sprite the mover hits,
    // the mover's onCollide (false, other, index) and, only when that
    // answered non-zero, the other's onCollide (true, mover, index); index
    // counts the collisions. The walk stops at the first answer 0.
    void checkCollision(FCAnimationSprite* mover);

    FCRectSet& getDirty() { return dirty_; }
    const FCXSortableList<FCAnimationSprite>& getOrder() const { return order_; }

private:
    // Deletes the slots' sprites when owning and empties the slots.
    void releaseSlots();
    template <class Target, class Draw>
    void drawAll(Target& target, bool holdLast, Draw draw);

    std::vector<FCAnimationSprite*> slots_;
    FCXSortableList<FCAnimationSprite> order_;
    FCRectSet dirty_;
    bool owns_ = false;
};
