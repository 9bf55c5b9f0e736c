/*
 * Copies a scaled area, or the palette, of one viewport's picture into another's, with both
 * pictures locked.
 */
#include "host/FCViewportMagnifyContainer.h"

#include "foundation/FCLock.h"
#include "host/FCViewport.h"

void FCViewportMagnifyContainer::redraw(FCViewport& source) const {
    if (target == nullptr) return;
    {
        FCLockPair hold(&source.pictureLock(), &target->pictureLock());
        source.getPicture().bltScaled(target->getPicture(), 0, 0, sourceX, sourceY, sourceWidth, sourceHeight,
                                      scaleX, scaleY);
    }
    // The locks are released before this, because painting the target takes its picture lock
    // again.
    target->redraw(nullptr, false);
}

void FCViewportMagnifyContainer::copyPalette(FCViewport& source) const {
    if (target == nullptr) return;
    FCLockPair hold(&source.pictureLock(), &target->pictureLock());
    target->getPicture().copyPalette(source.getPicture());
}
