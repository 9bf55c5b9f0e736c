#include "host/FCViewportMagnifyContainer.h"

#include "host/FCViewport.h"

void FCViewportMagnifyContainer::redraw(const FCVSurface& source) const {
    if (target == nullptr) return;
    source.bltScaled(target->getPicture(), 0, 0, sourceX, sourceY, sourceWidth, sourceHeight, scaleX, scaleY);
    target->redraw(nullptr, false);
}

void FCViewportMagnifyContainer::copyPalette(const FCVSurface& source) const {
    if (target != nullptr) target->getPicture().copyPalette(source);
}
