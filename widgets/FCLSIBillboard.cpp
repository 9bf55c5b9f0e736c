/*
 * Keeps the billboard records of a select item and draws them into surfaces that belong to others.
 * setImage fills the picture and frame half of a record, setPosition the target and layer half;
 * show and hide do nothing until both a picture and a target are there. The pixels are changed
 * under the viewport's lock, while moving, showing or hiding the target's layer happens after the
 * lock is released. Without a usable layer the changed rectangle is invalidated instead.
 */
#include "widgets/FCLSIBillboard.h"

#include <algorithm>

#include "foundation/FCLock.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

bool billboardIndex(int index) { return index >= 0 && index < FCLSIBillboard::kBillboards; }

// The viewport's lock, or null without a viewport.
FCCriticalSection* billboardLock(FCLayerViewport* viewport) {
    return viewport != nullptr ? &viewport->getViewportLock() : nullptr;
}

}  // namespace

FCLSIBillboard::FCLSIBillboard() = default;

FCLSIBillboard::~FCLSIBillboard() { clear(-1); }

void FCLSIBillboard::clear(int index) {
    if (index == -1) {
        // Each call takes the single-index path below, so -1 is handled before the range check
        // that would reject it.
        for (int i = 0; i < kBillboards; ++i) clear(i);
        return;
    }
    if (!billboardIndex(index)) return;
    // Assigning a fresh record deletes the owned picture, while the target is merely forgotten.
    // The position, layer and flags return to their defaults too.
    billboards_[index] = Record();
}

void FCLSIBillboard::setImage(int index, const char* fileName, int frameWidth, int frameHeight, int frameCount,
                              const int* frames, bool blend) {
    if (!billboardIndex(index)) return;
    // Clearing comes before the load, so a failed load leaves the billboard empty rather than with
    // its old picture. It also wipes the target and position, which is why setPosition has to
    // follow setImage.
    clear(index);
    Record& record = billboards_[index];
    auto picture = std::make_unique<UxLayerSurface>();
    if (fileName == nullptr || !picture->load(0, fileName, 0, 0, nullptr)) return;
    record.owned = std::move(picture);
    // The drawing code uses the plain pointer; it stays valid as long as owned keeps the surface.
    record.picture = record.owned.get();
    record.flags = kOwnsPicture | (blend ? kBlend : 0);
    record.frameCount = std::max(frameCount, 1);
    record.frameWidth = frameWidth != 0 ? frameWidth : record.picture->width();
    record.frameHeight = frameHeight != 0 ? frameHeight : record.picture->height();
    record.frames.assign(static_cast<std::size_t>(record.frameCount), FCPoint(0, 0));
    // Tests the caller's count, not the stored one, which was raised to at least 1. With a count
    // of 0 the record has one frame at (0, 0) and the array is not read; with 3, entries 0 to 5
    // are read as three corners.
    if (frames != nullptr && frameCount > 0) {
        for (int i = 0; i < record.frameCount; ++i) record.frames[i] = FCPoint(frames[2 * i], frames[2 * i + 1]);
    }
}

void FCLSIBillboard::setPosition(int index, UxLayerSurface* target, int x, int y, int layer, int layerX,
                                 int layerY, bool relative) {
    if (!billboardIndex(index)) return;
    Record& record = billboards_[index];
    record.target = target;
    record.x = x;
    record.y = y;
    record.layer = layer;
    // The layer is left where it is when both coordinates are unset. One set coordinate is enough
    // to ask for a move; in an absolute position the other stays kUnset, and show replaces it with
    // the layer's current edge.
    if (layerX == kUnset && layerY == kUnset) {
        record.flags &= ~(kMoveLayer | kRelative);
        record.layerX = record.layerY = kUnset;
    } else {
        record.flags |= kMoveLayer;
        record.layerX = layerX;
        record.layerY = layerY;
        if (relative) {
            record.flags |= kRelative;
        } else {
            record.flags &= ~kRelative;
        }
    }
    // An offset is added to the item's position, so the marker value must not survive here. An
    // offset of (kUnset, 10) becomes (0, 10), and an item at (200, 50) puts the layer at (200,
    // 60); left alone, x would come out as -12145.
    if ((record.flags & (kMoveLayer | kRelative)) == (kMoveLayer | kRelative)) {
        if (record.layerX == kUnset) record.layerX = 0;
        if (record.layerY == kUnset) record.layerY = 0;
    }
}

void FCLSIBillboard::set(int index, UxLayerSurface* target, int x, int y, bool relative, const char* fileName,
                         int frameWidth, int frameHeight, int frameCount, const int* frames, bool blend, int layer,
                         int layerX, int layerY) {
    setImage(index, fileName, frameWidth, frameHeight, frameCount, frames, blend);
    setPosition(index, target, x, y, layer, layerX, layerY, relative);
}

// Chooses the copy by the target's depth, by which sides have an active alpha plane and by kBlend.
// Blending leaves the target's alpha plane as it is; the unblended copies carry the picture's
// plane over when both sides have one. The caller has checked picture and target for null and
// holds the viewport lock if there is a viewport.
void FCLSIBillboard::drawFrame(const Record& record, int frameX, int frameY) {
    UxLayerSurface& picture = *record.picture;
    UxLayerSurface& target = *record.target;
    const int w = record.frameWidth;
    const int h = record.frameHeight;
    const bool pictureAlpha = picture.hasActiveAlpha();
    if (UxLayerVSurface8* target8 = target.surface8()) {
        // With a plane missing on either side there is nothing to carry over, and the pixels are
        // copied without a key, even when kBlend is set.
        if (!pictureAlpha || !target.hasActiveAlpha()) {
            picture.blt(target, record.x, record.y, frameX, frameY, w, h, FCVSurface::kNoKey);
        } else if ((record.flags & kBlend) != 0 && picture.surface8() != nullptr) {
            // Pixels where the picture's plane is 0 keep what the target had.
            alphaBlit(*picture.surface8(), *target8, record.x, record.y, frameX, frameY, w, h);
        } else {
            picture.blt(target, record.x, record.y, frameX, frameY, w, h, FCVSurface::kNoKey);
            picture.alphaSurface()->blt(*target.alphaSurface(), record.x, record.y, frameX, frameY, w, h);
        }
        return;
    }
    UxLayerVSurface24* target24 = target.surface24();
    // A target that is neither 8-bit nor 24-bit is left untouched.
    if (target24 == nullptr) return;
    if (pictureAlpha && (record.flags & kBlend) != 0) {
        // Through the picture's alpha at full level.
        picture.blt(*static_cast<FCVSurface24*>(target24), record.x, record.y, frameX, frameY, w, h,
                    FCVSurface::kNoKey);
        return;
    }
    // The unblended copy to a 24-bit target: an 8-bit picture and a 24-bit one each have their own
    // call.
    if (UxLayerVSurface8* picture8 = picture.surface8()) {
        picture8->bltOpaque(*static_cast<FCVSurface24*>(target24), record.x, record.y, frameX, frameY, w, h);
    } else if (UxLayerVSurface24* picture24 = picture.surface24()) {
        picture24->copyTo(*target24, record.x, record.y, frameX, frameY, w, h);
    }
    if (pictureAlpha && target.hasActiveAlpha()) {
        picture.alphaSurface()->blt(*target.alphaSurface(), record.x, record.y, frameX, frameY, w, h);
    }
}

void FCLSIBillboard::alphaBlit(const FCVSurface& picture, FCVSurface& target, int dx, int dy, int sx, int sy, int w,
                               int h) {
    const FCVSurface* alpha = picture.getAlphaSurface();
    // A block without width or height is refused before a mask of that size is made.
    if (alpha == nullptr || !picture.isAlphaEnabled() || w <= 0 || h <= 0) return;
    // The plane's block as the mask, which the masked copy reads from its
    // own corner.
    FCVSurface mask(w, h, 0);
    alpha->blt(mask, 0, 0, sx, sy, w, h, FCVSurface::kNoKey);
    picture.maskedBlt(target, mask, dx, dy, sx, sy, w, h);
}

int FCLSIBillboard::show(int index, FCLayerViewport* viewport, int itemX, int itemY, int frame) {
    if (!billboardIndex(index)) return 0;
    Record& record = billboards_[index];
    if (record.picture == nullptr || record.target == nullptr) return 0;
    // setImage stores at least one frame with every picture, so the clamp has a valid range. With
    // two frames, a request for frame 5 shows frame 1.
    const FCPoint corner = record.frames[std::clamp(frame, 0, record.frameCount - 1)];
    {
        // A focus shows the billboard from the input wait, without the
        // layer's lock: the viewport lock keeps a composition from reading
        // the target while the frame goes down. The layer moves and shows
        // after it, as those take the lock themselves and redraw outside it.
        FCLockPtr hold(billboardLock(viewport));
        drawFrame(record, corner.x, corner.y);
    }

    // The default layer of -2 fails the range test, so an unset layer is not looked up in the
    // viewport. The in-use test comes before getLayer for the same reason.
    if ((record.flags & kMoveLayer) != 0 && viewport != nullptr && record.layer >= 0 &&
        viewport->isLayerInUse(record.layer)) {
        FCLayerSurface* layer = viewport->getLayer(record.layer);
        FCRect screen;
        layer->getRects(nullptr, &screen);
        int x = record.layerX;
        int y = record.layerY;
        if ((record.flags & kRelative) != 0) {
            x += itemX;
            y += itemY;
        } else {
            // A coordinate left unset in an absolute position takes the layer's present screen
            // edge, so the move changes the other axis alone.
            if (x == kUnset) x = screen.getLeft();
            if (y == kUnset) y = screen.getTop();
        }
        viewport->moveLayer(record.layer, x, y, nullptr);
        // A layer already visible needs no second show.
        if (!layer->isVisible()) viewport->showLayer(record.layer, 1, -1);
    } else {
        // The target's layer is not handled here, so its owner learns of the new pixels through
        // this rectangle, in the target's own coordinates.
        const FCRect drawn(record.x, record.y, record.x + record.frameWidth, record.y + record.frameHeight);
        record.target->invalidate(&drawn);
    }
    return 1;
}

void FCLSIBillboard::hide(int index, FCLayerViewport* viewport) {
    if (!billboardIndex(index)) return;
    Record& record = billboards_[index];
    if (record.picture == nullptr || record.target == nullptr) return;
    // The block is the one show draws into, computed from the record as it is now. Hide before
    // changing the position or frame size, or the old pixels stay in the target.
    const FCRect frame(record.x, record.y, record.x + record.frameWidth, record.y + record.frameHeight);
    {
        // Under the viewport lock, as a show.
        FCLockPtr hold(billboardLock(viewport));
        record.target->fill(0, &frame, nullptr);
        record.target->fillAlpha(0, &frame);
    }
    // Unlike show, this does not look at kMoveLayer: a visible target layer is hidden even if
    // showing the billboard would not have moved it.
    if (viewport != nullptr && record.layer >= 0 && record.layer < FCLayerViewport::kLayerCount && viewport->isLayerInUse(record.layer) &&
        viewport->getLayer(record.layer)->isVisible()) {
        viewport->hideLayer(record.layer, 1);
    } else {
        record.target->invalidate(&frame);
    }
}
