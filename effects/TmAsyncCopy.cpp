/*
 * Repeats a list of layer-to-layer copies on every frame, so that each target follows its source.
 * prepare records a copy and, when asked, hands over the colour table once; exec then draws the
 * copies in the order they were added, so a later copy can use what an earlier one has just drawn.
 * Nothing here moves the phase, and a negative one stops the drawing.
 */
#include "effects/TmAsyncCopy.h"

#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerViewport.h"

TmAsyncCopy::TmAsyncCopy(scobjLayerViewport* view, pf::DWORD flags, int target, int source, const FCRect* rect) {
    prepare(view, flags, target, source, rect);
}

void TmAsyncCopy::prepare(scobjLayerViewport* view, pf::DWORD flags, int target, int source, const FCRect* rect) {
    Data copy;
    copy.target = target;
    copy.source = source;
    copy.flags = flags;
    if (rect != nullptr) copy.rect = *rect;
    // Recorded before the palette step, so a missing view or layer costs only the colour table,
    // not the copy.
    copies_.push_back(copy);
    if ((flags & kTakePalette) == 0 || view == nullptr) return;
    UxLayerSurface* to = view->getLayerSurface(target);
    const UxLayerSurface* from = view->getLayerSurface(source);
    // Done once: later changes to the source's table are not followed by draw.
    if (to != nullptr && from != nullptr) to->setPaletteFromLayer(*from, 0, 256);
}

void TmAsyncCopy::getTargetLidList(FCNList<int>& list) const {
    for (const Data& copy : copies_) {
        if (copy.target >= 0) list.append(copy.target);
    }
}

void TmAsyncCopy::setMaxLayer() {
    setCmpValue(-1, true);
    for (const Data& copy : copies_) {
        setCmpValue(copy.source, false);
        setCmpValue(copy.target, false);
    }
}

void TmAsyncCopy::exec(scobjLayerViewport* view, pf::DWORD /*now*/) {
    if (getPhase() < 0 || view == nullptr) return;
    for (const Data& copy : copies_) draw(*view, copy);
}

void TmAsyncCopy::draw(scobjLayerViewport& view, const Data& copy) {
    UxLayerSurface* source = view.getLayerSurface(copy.source);
    UxLayerSurface* target = view.getLayerSurface(copy.target);
    // Both layers are looked up anew on each frame, so a copy pauses while one has no picture and
    // resumes when it is back.
    if (source == nullptr || target == nullptr) return;
    FCRect from = copy.rect;
    // Tested before normalize, which puts reversed edges in order: left 50 and right 10 is not
    // empty and becomes 10 to 50.
    if (from.getRight() == from.getLeft() || from.getBottom() == from.getTop()) {
        from = FCRect(0, 0, source->width(), source->height());
    }
    from.normalize();
    const int stretch = (copy.flags & kWithAlpha) != 0 ? FCVSurface::kStretchColor | FCVSurface::kStretchAlpha
                                                        : FCVSurface::kStretchColor;
    source->stretchTo(*target, 0, 0, target->width(), target->height(), from.getLeft(), from.getTop(),
                      from.getWidth(), from.getHeight(), stretch);
    // 1 upside down, 2 left to right, 3 both.
    const int mirror = static_cast<int>((copy.flags >> 6) & 3);
    // The flip works on the target, leaving the source as it is. The stretch above has just
    // rewritten the picture, so flips do not undo each other from frame to frame.
    if (mirror != 0) target->flip(mirror, 0, 0, 0, 0);
    if (FCLayerViewport* viewport = view.getViewport()) viewport->updateLayer(copy.target, 255);
}
