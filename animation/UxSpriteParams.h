// UxSpriteParams: the description of a child sprite, queued in its parent
// and applied when the parent's last child ends (UxSprite::popParams).
#pragma once

#include "foundation/FCString.h"

class UxSprite;

class UxSpriteParams {
public:
    // Bits of flags.
    static constexpr int kFrameSurfaceFlag = 0x1;  // passed to the child's loadSurface
    static constexpr int kDrawNumber = 0x2;        // the child draws number as digits
    static constexpr int kLoop = 0x10;             // the child's sequence loops
    static constexpr int kDeleteAtEnd = 0x20;      // the child deletes itself when it ends
    static constexpr int kResultShift = 5;         // bits from here up are applyTo's result

    // With a child index of 0 or more: the parent's new child at that
    // index loads the surface, gets the number (with kDrawNumber), the
    // position, sequence 0 with the text (selected), the delete-at-end flag
    // (with kDeleteAtEnd), and is shown; the result is the flags shifted
    // right by kResultShift, 0 when no child could be made. A negative
    // child index is returned unchanged.
    int applyTo(UxSprite& parent) const;

    int childIndex = -1;
    int x = 0;
    int y = 0;
    int surfaceId = -1;
    FCString file;
    int loadA = 0;
    int loadB = 0;
    FCString sequence;
    int number = 0;
    int flags = 0;
};
