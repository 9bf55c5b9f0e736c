/*
 * Keeps a collection of picture overlays, looked up by id and drawn in two passes, drawBelow and
 * drawAbove, according to the sign of their order. The list all_ holds the overlays themselves,
 * while below_ and above_ are derived from it by rebuild, so a change of membership or order
 * reaches the drawing passes through a rebuild. The create functions make the picture first and
 * hand it to install, which swaps it in under lock_. Methods that hold lock_ call others that take
 * it again, so the lock must let its owning thread re-enter.
 */
#include "viewport/FCOverlayLayers.h"

#include <cstdlib>
#include <new>
#include <vector>

#include "foundation/FCLock.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"

namespace {

using OverlayPtr = std::unique_ptr<FCOverlaySurface>;

// An overlay holding a picture of the creation flags' kind made by make8 or
// make24; null when it cannot be made.
template <class Make8, class Make24>
OverlayPtr overlayOf(int flags, Make8 make8, Make24 make24) {
    // Just the maker for the chosen depth runs. A picture without a bitmap counts as a failure,
    // which is how a failed load is noticed, and so does running out of memory; both come back as
    // null for install to deal with. Other exceptions pass through to the caller.
    try {
        auto overlay = std::make_unique<FCOverlaySurface>();
        if ((flags & FCOverlayLayers::kFullColour) != 0) {
            auto picture = make24();
            if (picture == nullptr || !picture->hasBitmap()) return nullptr;
            overlay->setPicture(std::move(picture));
        } else {
            auto picture = make8();
            if (picture == nullptr || !picture->hasBitmap()) return nullptr;
            overlay->setPicture(std::move(picture));
        }
        return overlay;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The 8-bit picture of the same size as a full-colour one.
std::unique_ptr<FCVSurface> eightBitOf(const FCVSurface24& surface) {
    // The height may carry a sign, so the new picture and the copied range both use its absolute
    // value: a height of -480 gives 480 rows. The cast below lifts const for the copyTo8 call.
    auto picture = std::make_unique<FCVSurface>(surface.getWidth(), std::abs(surface.getHeight()), 0);
    const_cast<FCVSurface24&>(surface).copyTo8(*picture, 0, 0, 0, 0, surface.getWidth(),
                                               std::abs(surface.getHeight()));
    return picture;
}

}  // namespace

FCOverlayLayers::~FCOverlayLayers() { clear(); }

// The caller must already hold the lock of this collection, since the walk takes none itself. The
// first match wins; install and copyOverlay keep ids unique by removing the old holder before they
// append.
FCOverlaySurface* FCOverlayLayers::findLocked(int id) const {
    // The id -1 stands for no overlay: the create functions refuse it, and a lookup of it finds
    // nothing.
    if (id == -1) return nullptr;
    FCXListIterator<FCOverlaySurface> walk(const_cast<FCXSortableList<FCOverlaySurface>*>(&all_));
    while (FCOverlaySurface* overlay = walk.next()) {
        if (overlay->getId() == id) return overlay;
    }
    return nullptr;
}

FCOverlaySurface* FCOverlayLayers::findOverlay(int id) {
    FCLock hold(lock_);
    return findLocked(id);
}

bool FCOverlayLayers::removeOverlay(int id, bool rebuildLists) {
    FCLock hold(lock_);
    FCOverlaySurface* overlay = findLocked(id);
    if (overlay == nullptr) return false;
    // The derived lists let go first, so neither is left pointing at an overlay that all_ has
    // given up.
    below_.remove(overlay, 0);
    above_.remove(overlay, 0);
    // A changed order leaves an overlay out of sort, so the node is found
    // by walking, not by the sorted search.
    auto* node = all_.getFirstNode();
    for (int i = 0; i < all_.getCount(); ++i, node = node->getNext()) {
        if (node->getElement() == overlay) {
            // Leaving the loop at once matters: its step would otherwise read the next link from a
            // node that has just been unlinked.
            all_.unlink(node, 1);
            break;
        }
    }
    // Callers that go on to change all_ pass false and rebuild once at the end, which saves
    // filling the lists twice.
    if (rebuildLists) rebuild();
    return true;
}

void FCOverlayLayers::clear() {
    FCLock hold(lock_);
    // The derived lists are emptied before all_, so they do not point at overlays it has already
    // dropped.
    below_.removeAll();
    above_.removeAll();
    all_.removeAll();
}

void FCOverlayLayers::rebuild() {
    FCLock hold(lock_);
    below_.removeAll();
    above_.removeAll();
    FCXListIterator<FCOverlaySurface> walk(&all_);
    while (FCOverlaySurface* overlay = walk.next()) {
        // Order 0 goes into neither list: such an overlay stays stored and can be found by id, but
        // neither drawing pass reaches it. Orders -2, 0 and 5 thus end up below, nowhere and
        // above.
        if (overlay->getOrder() > 0) above_.append(overlay, 0);
        if (overlay->getOrder() < 0) below_.append(overlay, 0);
    }
}

void FCOverlayLayers::install(int id, int order, int flags, int offsetX, int offsetY, OverlayPtr overlay, int sx,
                              int sy, int sw, int sh, int dx, int dy, int dw, int dh) {
    FCLock hold(lock_);
    // The old holder of the id goes even when the new picture could not be made, so after a failed
    // create the id finds nothing. Removal and replacement happen under one hold of the lock, so
    // other threads taking it do not see the state in between.
    const bool removed = removeOverlay(id, false);
    const bool made = overlay != nullptr;
    if (made) {
        // A negative source size stands for the picture's full size: with sw at -1 and a picture
        // 320 wide, sw becomes 320. The destination sizes are passed on as given.
        if (sw < 0) sw = overlay->pictureWidth();
        if (sh < 0) sh = overlay->pictureHeight();
        overlay->setId(id);
        overlay->setOrder(order);
        // Bits outside kKindMask start cleared. The creation flags have done their work by now, in
        // the choice and making of the picture, and are not stored.
        overlay->setFlags(overlay->getFlags() & FCOverlaySurface::kKindMask);
        overlay->getLevel().init(16);
        overlay->getArea().setRects(offsetX, offsetY, sx, sy, sw, sh, dx, dy, dw, dh);
        // From here all_ holds the overlay and the local pointer is null, which is why made was
        // noted beforehand.
        all_.append(overlay.release(), 1);
    }
    (void)flags;
    if (made || removed) rebuild();
}

void FCOverlayLayers::createOverlay(int id, int order, int flags, int offsetX, int offsetY, const char* fileName,
                                    int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh) {
    // Arguments refused here return before install, so an overlay already stored under the id
    // stays as it was.
    if (id == -1 || fileName == nullptr || *fileName == '\0') return;
    // The file is loaded before install takes lock_, so threads waiting for the collection are not
    // held up by the reading. The result of load is not looked at in the makers; overlayOf judges
    // by the bitmap instead.
    OverlayPtr overlay = overlayOf(
        flags,
        [&] {
            auto picture = std::make_unique<FCVSurface>();
            picture->load(fileName, nullptr, nullptr, 0);
            return picture;
        },
        [&] {
            auto picture = std::make_unique<FCVSurface24>(false);
            picture->load(fileName, 0, 0);
            return picture;
        });
    install(id, order, flags, offsetX, offsetY, std::move(overlay), sx, sy, sw, sh, dx, dy, dw, dh);
}

void FCOverlayLayers::createBlankOverlay(int id, int order, int flags, int offsetX, int offsetY, int width,
                                         int height, int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh) {
    // As in createOverlay, a refused call leaves an existing overlay alone, whereas a picture that
    // fails to be made further down still costs the id its old overlay.
    if (id == -1 || width <= 0 || height <= 0) return;
    OverlayPtr overlay = overlayOf(
        flags,
        [&] {
            auto picture = std::make_unique<FCVSurface>(width, height, 0);
            if ((flags & kClearAlpha) != 0) picture->createAlpha(-2, true, 0);
            return picture;
        },
        [&] {
            auto picture = std::make_unique<FCVSurface24>(width, height);
            if ((flags & kClearAlpha) != 0) picture->createAlpha(0);
            return picture;
        });
    install(id, order, flags, offsetX, offsetY, std::move(overlay), sx, sy, sw, sh, dx, dy, dw, dh);
}

void FCOverlayLayers::createOverlayFromSurface(int id, int order, int flags, int offsetX, int offsetY,
                                               const FCVSurface& surface, int sx, int sy, int sw, int sh, int dx,
                                               int dy, int dw, int dh) {
    if (id == -1) return;
    // The depth of the overlay follows the flags, not the source: an 8-bit surface becomes a
    // full-colour picture when kFullColour is set.
    OverlayPtr overlay = overlayOf(
        flags, [&] { return std::make_unique<FCVSurface>(surface); },
        [&] { return std::make_unique<FCVSurface24>(surface); });
    install(id, order, flags, offsetX, offsetY, std::move(overlay), sx, sy, sw, sh, dx, dy, dw, dh);
}

void FCOverlayLayers::createOverlayFromSurface24(int id, int order, int flags, int offsetX, int offsetY,
                                                 const FCVSurface24& surface, int sx, int sy, int sw, int sh, int dx,
                                                 int dy, int dw, int dh) {
    if (id == -1) return;
    // The reverse case of createOverlayFromSurface: without kFullColour the full-colour source is
    // brought down to 8 bits by eightBitOf.
    OverlayPtr overlay = overlayOf(
        flags, [&] { return eightBitOf(surface); }, [&] { return std::make_unique<FCVSurface24>(surface); });
    install(id, order, flags, offsetX, offsetY, std::move(overlay), sx, sy, sw, sh, dx, dy, dw, dh);
}

void FCOverlayLayers::createOverlayFromLayerSurface(int id, int order, int flags, int offsetX, int offsetY,
                                                    const UxLayerSurface& surface, int sx, int sy, int sw, int sh,
                                                    int dx, int dy, int dw, int dh) {
    // This picks the source only, with the 8-bit surface tried first; the depth of the overlay
    // still follows the flags. When the layer has neither surface nothing is done, and an overlay
    // already under the id stays.
    if (surface.surface8() != nullptr) {
        createOverlayFromSurface(id, order, flags, offsetX, offsetY, *surface.surface8(), sx, sy, sw, sh, dx, dy, dw,
                                 dh);
    } else if (surface.surface24() != nullptr) {
        createOverlayFromSurface24(id, order, flags, offsetX, offsetY, *surface.surface24(), sx, sy, sw, sh, dx, dy,
                                   dw, dh);
    }
}

void FCOverlayLayers::copyOverlay(int id, int order, FCOverlayLayers& source, int sourceId, int x, int y) {
    OverlayPtr copied;
    {
        // The source's lock alone while the copy is taken: a copy between
        // two collections never holds both locks.
        FCLock hold(source.lock_);
        FCOverlaySurface* original = source.findLocked(sourceId);
        if (original == nullptr) return;
        try {
            // The copy is a separate object, so once it is taken the original may change or go
            // without harm to the steps after this block.
            copied = original->copy(id, order);
        } catch (const std::bad_alloc&) {
            return;
        }
    }
    if (id == -1) return;
    const FCRect& at = copied->getArea().getDestination();
    // Each axis is settled on its own: kKeep for x with 40 for y keeps the copied left edge and
    // moves the top to 40.
    copied->getArea().moveTo(x == kKeep ? at.getLeft() : x, y == kKeep ? at.getTop() : y);
    FCLock hold(lock_);
    // Removal comes after the copy was taken, so an overlay can be copied onto its own id within
    // one collection.
    removeOverlay(id, false);
    all_.append(copied.release(), 1);
    rebuild();
}

void FCOverlayLayers::setOverlayState(int id, int flags, int value, FCLayerSurface* layer, int x, int y,
                                      int order) {
    FCLock hold(lock_);
    FCOverlaySurface* overlay = findLocked(id);
    if (overlay == nullptr) return;
    if ((flags & kStateMove) != 0) overlay->getArea().moveTo(x, y);
    // The palette, draw mode and alpha flag steps apply to 8-bit pictures only; for a full-colour
    // overlay those flag bits are ignored without notice.
    if (FCVSurface* picture = overlay->picture8()) {
        if ((flags & kStatePalette) != 0 && layer != nullptr && layer->getSurface().surface8() != nullptr) {
            picture->copyPalette(*layer->getSurface().surface8());
        }
        // Both bits set the same draw mode, so when both are given kStateIndexOpacity wins. A
        // value of 0 puts the mode back to 0 in either case.
        if ((flags & kStateIndexOpacity) != 0) {
            picture->setDrawMode(value != 0 ? 256 : 0);
        } else if ((flags & kStateNibble) != 0) {
            picture->setDrawMode(value != 0 ? 17 : 0);
        }
        if ((flags & kStateAlphaFlag) != 0) {
            // Replaces bit 0 and keeps the others: alpha flags of 6 become 7 with a nonzero value,
            // and 7 goes back to 6 with 0.
            picture->setAlphaFlags((picture->getAlphaFlags() & ~1u) | (value != 0 ? 1u : 0u));
        }
    }
    if ((flags & kStateShow) != 0) {
        overlay->setFlags(value != 0 ? overlay->getFlags() | FCOverlaySurface::kShown
                                     : overlay->getFlags() & ~FCOverlaySurface::kShown);
    }
    // Here 0 means leave the order alone, so this method cannot give an overlay the order 0.
    if (order != 0) {
        overlay->setOrder(order);
        // With kStateKeepLists the new order is stored but below_ and above_ stay as they were
        // until the next rebuild. That suits a run of several changes, where the last call can
        // leave the flag out and rebuild for all of them.
        if ((flags & kStateKeepLists) == 0) rebuild();
    }
}

void FCOverlayLayers::setFixedLevel(int id, bool on) {
    FCLock hold(lock_);
    FCOverlaySurface* overlay = findLocked(id);
    if (overlay == nullptr) return;
    overlay->setFlags(on ? overlay->getFlags() | FCOverlaySurface::kOwnLevel
                         : overlay->getFlags() & ~FCOverlaySurface::kOwnLevel);
}

void FCOverlayLayers::reloadOverlay(int id, const char* fileName) {
    FCLock hold(lock_);
    FCOverlaySurface* overlay = findLocked(id);
    if (overlay == nullptr || fileName == nullptr) return;
    // The new image is copied into the existing picture, whose depth decides how the file is
    // loaded. The overlay keeps its picture object, id, order, flags and rectangles, so no rebuild
    // is needed.
    if (FCVSurface24* picture = overlay->picture24()) {
        FCVSurface24 loaded(false);
        loaded.load(fileName, 0, 0);
        loaded.copyTo(*picture, 0, 0, 0, 0, loaded.getWidth(), std::abs(loaded.getHeight()));
    } else if (FCVSurface* picture = overlay->picture8()) {
        FCVSurface loaded;
        loaded.load(fileName, nullptr, nullptr, 0);
        loaded.bltOpaque(*picture, 0, 0, 0, 0, loaded.getWidth(), std::abs(loaded.getHeight()));
    }
}

void FCOverlayLayers::drawIntoOverlay(int id, UxLayerSurface& src, int dx, int dy, int sx, int sy, int w, int h) {
    FCLock hold(lock_);
    FCOverlaySurface* overlay = findLocked(id);
    if (overlay == nullptr) return;
    constexpr int kOpaque = -2;
    // The overlay's own depth picks the target, whatever the source holds. An overlay with no
    // picture of either kind is left untouched.
    if (FCVSurface24* picture = overlay->picture24()) {
        src.blt(*picture, dx, dy, sx, sy, w, h, kOpaque);
    } else if (FCVSurface* picture = overlay->picture8()) {
        src.blt(*picture, dx, dy, sx, sy, w, h, kOpaque);
    }
}

void FCOverlayLayers::drawSurfaceIntoOverlay(int id, const FCVSurface& src, int dx, int dy, int sx, int sy, int w,
                                             int h) {
    FCLock hold(lock_);
    FCOverlaySurface* overlay = findLocked(id);
    if (overlay == nullptr) return;
    constexpr int kOpaque = -2;
    if (FCVSurface24* picture = overlay->picture24()) {
        src.blt(*picture, dx, dy, sx, sy, w, h, kOpaque);
    } else if (FCVSurface* picture = overlay->picture8()) {
        src.blt(*picture, dx, dy, sx, sy, w, h, kOpaque);
    }
}

FCVSurface* FCOverlayLayers::overlayPicture(int id) {
    FCLock hold(lock_);
    FCOverlaySurface* overlay = findLocked(id);
    return overlay != nullptr ? overlay->picture8() : nullptr;
}

FCVSurface24* FCOverlayLayers::overlayPicture24(int id) {
    FCLock hold(lock_);
    FCOverlaySurface* overlay = findLocked(id);
    return overlay != nullptr ? overlay->picture24() : nullptr;
}

int FCOverlayLayers::overlayWidth(int id) {
    FCLock hold(lock_);
    FCOverlaySurface* overlay = findLocked(id);
    return overlay != nullptr ? overlay->pictureWidth() : 0;
}

int FCOverlayLayers::overlayHeight(int id) {
    FCLock hold(lock_);
    FCOverlaySurface* overlay = findLocked(id);
    return overlay != nullptr ? overlay->pictureHeight() : 0;
}

bool FCOverlayLayers::getOverlayRects(int id, FCRect* source, FCRect* destination) {
    FCLock hold(lock_);
    FCOverlaySurface* overlay = findLocked(id);
    if (overlay == nullptr) return false;
    // Either pointer may be null when the caller wants just one rectangle. For an unknown id
    // neither is written, so the caller must check the result before using them.
    if (source != nullptr) *source = overlay->getArea().getSource();
    if (destination != nullptr) *destination = overlay->getArea().getDestination();
    return true;
}

void FCOverlayLayers::uniteOverlayRects(FCRect& rect, int x, int y) {
    FCLock hold(lock_);
    FCXListIterator<FCOverlaySurface> walk(&all_);
    while (FCOverlaySurface* overlay = walk.next()) {
        // The rectangle is handed on without being reset, so the caller decides what it starts
        // from. The walk goes over all_, so a shown overlay of order 0 counts here even though the
        // drawing passes skip it.
        if (overlay->isShown() && overlay->hasPicture()) overlay->getArea().uniteDirty(rect, x, y);
    }
}

void FCOverlayLayers::setOverlayMotion(int id, int duration, const FCRect* sourceFrom, const FCRect* sourceTo,
                                       const FCRect* destinationFrom, const FCRect* destinationTo, int local,
                                       int curve) {
    FCLock hold(lock_);
    FCOverlaySurface* overlay = findLocked(id);
    if (overlay == nullptr) return;
    // The new rectangles and duration go in before the motion is armed, and under the same lock
    // that advanceMotions takes, so a motion is not advanced with half of its settings replaced.
    overlay->getArea().setAnimation(duration, sourceFrom, sourceTo, destinationFrom, destinationTo, local != 0,
                                    curve);
    overlay->armMotion();
}

void FCOverlayLayers::setOverlayTime(int id, std::uint32_t t) {
    FCLock hold(lock_);
    FCOverlaySurface* overlay = findLocked(id);
    if (overlay != nullptr) overlay->getArea().calc(t, -1);
}

void FCOverlayLayers::stopOverlayMotion(int id) {
    FCLock hold(lock_);
    FCOverlaySurface* overlay = findLocked(id);
    if (overlay != nullptr) overlay->stopMotion();
}

bool FCOverlayLayers::advanceMotions(std::uint32_t now, int x, int y, FCRect& changed) {
    FCLock hold(lock_);
    bool any = false;
    FCXListIterator<FCOverlaySurface> walk(&all_);
    while (FCOverlaySurface* overlay = walk.next()) {
        if (!overlay->isMotionRunning()) continue;
        FCRect touched;
        if (!overlay->advanceMotion(now, x, y, touched)) continue;
        any = true;
        // A hidden overlay, or one without a picture, still moves on and makes the result true,
        // but adds nothing to the changed area. The result can therefore be true while changed is
        // just as the caller passed it in.
        if (overlay->isShown() && overlay->hasPicture()) changed.unite(touched);
    }
    return any;
}

void FCOverlayLayers::setOverlayAreaFlag(int id, bool on) {
    FCLock hold(lock_);
    FCOverlaySurface* overlay = findLocked(id);
    if (overlay == nullptr) return;
    UxAreaData& area = overlay->getArea();
    // Touches bit 0 only: area flags of 4 become 5 when on, and 5 goes back to 4 when off.
    area.setFlags(on ? area.getFlags() | 1 : area.getFlags() & ~1);
}

// Takes no lock itself; drawBelow and drawAbove hold lock_ around it, so the list cannot be
// rebuilt during the walk. The loop does not stop at the first overlay that draws, as the result
// only tells whether at least one did.
bool FCOverlayLayers::drawList(FCXList<FCOverlaySurface>& list, FCVSurface24& dest, int x, int y, int level,
                               const FCRect* clip, FCRectSet* dirty, const FCVSurface* mask,
                               const FCVSurface* proxy) {
    bool drawn = false;
    FCXListIterator<FCOverlaySurface> walk(&list);
    while (FCOverlaySurface* overlay = walk.next()) {
        if (overlay->draw(dest, x, y, level, clip, dirty, mask, proxy)) drawn = true;
    }
    return drawn;
}

bool FCOverlayLayers::drawBelow(FCVSurface24& dest, int x, int y, int level, const FCRect* clip, FCRectSet* dirty,
                                const FCVSurface* mask, const FCVSurface* proxy) {
    // Taken inside the viewport lock, never the other way round.
    FCLock hold(lock_);
    return drawList(below_, dest, x, y, level, clip, dirty, mask, proxy);
}

bool FCOverlayLayers::drawAbove(FCVSurface24& dest, int x, int y, int level, const FCRect* clip, FCRectSet* dirty,
                                const FCVSurface* mask, const FCVSurface* proxy) {
    FCLock hold(lock_);
    return drawList(above_, dest, x, y, level, clip, dirty, mask, proxy);
}

std::vector<int> FCOverlayLayers::idsOf(int which) const {
    FCLock hold(const_cast<FCCriticalSection&>(lock_));
    std::vector<int> ids;
    // A negative value picks below_, a positive one above_, and 0 the whole collection, including
    // overlays of order 0. The casts bring the three lists to one pointer type.
    auto* list = which < 0 ? static_cast<const FCXList<FCOverlaySurface>*>(&below_)
                 : which > 0 ? &above_
                             : static_cast<const FCXList<FCOverlaySurface>*>(&all_);
    FCXListIterator<FCOverlaySurface> walk(const_cast<FCXList<FCOverlaySurface>*>(list));
    while (FCOverlaySurface* overlay = walk.next()) ids.push_back(overlay->getId());
    // The ids are a snapshot in list order. Once the lock is released an overlay may be removed,
    // so a later lookup by one of them can come back empty.
    return ids;
}
