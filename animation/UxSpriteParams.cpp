/*
 * Turns one queued description into a shown child sprite: surface first, then number, position and
 * sequence, and shown last.
 */
#include "animation/UxSpriteParams.h"

#include "animation/UxSprite.h"

int UxSpriteParams::applyTo(UxSprite& parent) const {
    if (childIndex < 0) return childIndex;
    UxSprite* child = parent.newChild(childIndex);
    if (child == nullptr) return 0;
    child->loadSurface(surfaceId, file.getText(), loadA, loadB, flags & kFrameSurfaceFlag);
    if ((flags & kDrawNumber) != 0) child->setNumber(number, 10, 0, 0);
    child->setPosition(x, y);
    child->setSequence(0, sequence.getText(), (flags & kLoop) != 0);
    child->selectSequence(0);
    if ((flags & kDeleteAtEnd) != 0) child->setFlags(UxSprite::kDeleteAtEnd);
    child->setShown(true);
    // Flags 0x60 give 3: kDeleteAtEnd is bit 5, so it is also the result's lowest bit.
    return flags >> kResultShift;
}
