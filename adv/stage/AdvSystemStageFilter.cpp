// UxAdvSystem: the surface and layer filters of UxFilterParams lists, and
// the alpha halving of translucent pictures.
#include <algorithm>

#include "adv/UxAdvSystem.h"
#include "adv/stage/AdvSystemStage.h"
#include "adv/stage/AdvSystemStaging.h"
#include "foundation/FCLock.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/SurfaceBlur.h"

namespace {

// These three split a 0x00RRGGBB value: 0x00FAE3D9 gives 250, 227 and 217. Masking after the shift
// also drops the sign bits of a negative colour.
int filterRed(std::int32_t colour) { return (colour >> 16) & 0xFF; }
int filterGreen(std::int32_t colour) { return (colour >> 8) & 0xFF; }
int filterBlue(std::int32_t colour) { return colour & 0xFF; }

// What p1 to p4 mean depends on the kind: a packed colour for the tint, a size for the blur, an
// area for the flips. An unknown kind leaves the surface as it is.
void filterApply24(FCVSurface24& s, const UxFilterParams& f) {
    switch (f.kind) {
        case UxFilterParams::kInvert:
            s.invert();
            break;
        case UxFilterParams::kFlipLeftRight:
            s.flip(FCVSurface24::kFlipLeftRight, f.p1, f.p2, f.p3, f.p4);
            break;
        case UxFilterParams::kFlipUpsideDown:
            s.flip(FCVSurface24::kFlipUpsideDown, f.p1, f.p2, f.p3, f.p4);
            break;
        case UxFilterParams::kTint:
            s.tint(filterRed(f.p1), filterGreen(f.p1), filterBlue(f.p1));
            break;
        case UxFilterParams::kBoxBlur:
            // A size that isBlurSize refuses skips the filter, and the rest of the list still
            // runs.
            if (UxFilterParams::isBlurSize(f.p1)) {
                FCVSurface24 work(false);
                boxBlur24(s, work, f.p1, true);
            }
            break;
        case UxFilterParams::kMosaic:
            // Source and target are the same surface, so the mosaic is made in place.
            s.mosaic(s, f.p1, f.p2);
            break;
        case UxFilterParams::kBitOp:
            s.bitOp(f.p1, static_cast<pf::DWORD>(f.p2));
            break;
        default:
            break;
    }
}

// The box blur only where the caller allows it (the list forms).
void filterApply8(FCVSurface& s, const UxFilterParams& f, bool blur) {
    switch (f.kind) {
        case UxFilterParams::kInvert:
            s.invert(false);
            break;
        case UxFilterParams::kFlipLeftRight:
            s.flip(FCVSurface::kFlipLeftRight, f.p1, f.p2, f.p3, f.p4);
            break;
        case UxFilterParams::kFlipUpsideDown:
            s.flip(FCVSurface::kFlipUpsideDown, f.p1, f.p2, f.p3, f.p4);
            break;
        case UxFilterParams::kTint:
            s.tint(filterRed(f.p1), filterGreen(f.p1), filterBlue(f.p1), 0, 256);
            break;
        case UxFilterParams::kBoxBlur:
            // layerFilter passes blur as false, so a box blur on an 8-bit layer does nothing
            // there, while the list forms pass true.
            if (blur && UxFilterParams::isBlurSize(f.p1)) {
                FCVSurface work(FCVSurface::NoBitmap{});
                boxBlur8(s, work, f.p1, true);
            }
            break;
        case UxFilterParams::kBitOp:
            s.paletteLogic(f.p1, static_cast<pf::DWORD>(f.p2));
            break;
        default:
            break;  // mosaic has no 8-bit form
    }
}

bool filterListEmpty(const FCXList<UxFilterParams>& list) {
    // The iterator wants a list that is not const, hence the cast; the walk only reads.
    FCXListIterator<UxFilterParams> walk(const_cast<FCXList<UxFilterParams>*>(&list));
    return walk.next() == nullptr;
}

template <class Surface>
bool filterIsWhole(const Surface& s, int x, int y, int w, int h) {
    // A width or height below 1 means the whole surface, whatever x and y are. On 800 × 600, both
    // (0, 0, 800, 600) and (10, 10, 0, 0) count as whole.
    return w < 1 || h < 1 || (x == 0 && y == 0 && w == s.getWidth() && h == s.getHeight());
}

// The area cut to the surface; false when nothing of it is left.
bool filterClipArea(int width, int height, int& x, int& y, int& w, int& h) {
    // The size becomes edges, is cut, and becomes a size again: x = -10 with w = 50 ends as x = 0
    // with w = 40. The arguments are changed only when true is returned.
    FCRect area(x, y, x + w, y + h);
    if (!area.intersect(0, 0, width, height) || area.isEmpty()) return false;
    x = area.getLeft();
    y = area.getTop();
    w = area.getWidth();
    h = area.getHeight();
    return true;
}

// The area of an 8-bit plane through a w × h temporary plane.
void filterArea8(const FCXList<UxFilterParams>& list, FCVSurface& plane, int x, int y, int w, int h) {
    // The filters know no general area, so the area is copied out, filtered as a whole surface and
    // copied back to the same place. The callers have already cut x, y, w and h to the surface.
    FCVSurface part(w, h, 0);
    plane.bltOpaque(part, 0, 0, x, y, w, h, FCVSurface::kNoKey);
    UxAdvSystem::surfaceFilter(list, &part);
    part.bltOpaque(plane, x, y, 0, 0, w, h, FCVSurface::kNoKey);
}

void filterShiftPlane(FCVSurface& plane, const FCRect* rect, int shift) {
    // Samples have 8 bits, so shifts of 0 to 7 are taken: 0 changes nothing, and 7 turns 255 into
    // 1. Other values leave the plane untouched.
    if (shift < 0 || shift > 7) return;
    FCRect area(0, 0, plane.getWidth(), plane.getHeight());
    // A null rect means the whole plane; one that lies outside it ends the work here.
    if (rect != nullptr && !area.intersect(*rect)) return;
    if (area.isEmpty()) return;
    const int w = area.getWidth();
    for (int row = area.getTop(); row < area.getBottom(); ++row) {
        // Rows lie bottom-up: pixelAddress counts rows from the top.
        auto* p = static_cast<pf::BYTE*>(plane.pixelAddress(area.getLeft(), row));
        for (int i = 0; i < w; ++i) p[i] = static_cast<pf::BYTE>(p[i] >> shift);
    }
}

}  // namespace

// ---- List forms ----

void AdvSystemStage::surfaceFilter(const FCXList<UxFilterParams>& list, FCVSurface24* s) {
    if (s == nullptr || !s->hasBitmap()) return;
    // The filters run in list order, each on the result of the one before, so reordering a list
    // can change the picture.
    FCXListIterator<UxFilterParams> walk(const_cast<FCXList<UxFilterParams>*>(&list));
    while (const UxFilterParams* f = walk.next()) filterApply24(*s, *f);
}

void AdvSystemStage::surfaceFilter(const FCXList<UxFilterParams>& list, FCVSurface* s) {
    if (s == nullptr || s->getBits() == nullptr) return;
    FCXListIterator<UxFilterParams> walk(const_cast<FCXList<UxFilterParams>*>(&list));
    while (const UxFilterParams* f = walk.next()) filterApply8(*s, *f, true);
}

void AdvSystemStage::surfaceFilter(const FCXList<UxFilterParams>& list, FCVSurface24* s, unsigned long flags) {
    if (s == nullptr) return;
    // The two flags are independent: colour, alpha, both or neither can be filtered.
    if ((flags & UxAdvSystem::kFilterSurface) != 0) surfaceFilter(list, s);
    // The alpha plane is an 8-bit surface, so this call goes to the 8-bit list form, where a
    // mosaic has no effect.
    if ((flags & UxAdvSystem::kFilterAlpha) != 0 && s->isAlphaEnabled()) surfaceFilter(list, s->getAlphaSurface());
}

void AdvSystemStage::surfaceFilter(const FCXList<UxFilterParams>& list, FCVSurface* s, unsigned long flags) {
    if (s == nullptr) return;
    if ((flags & UxAdvSystem::kFilterSurface) != 0) surfaceFilter(list, s);
    if ((flags & UxAdvSystem::kFilterAlpha) != 0 && s->isAlphaEnabled()) surfaceFilter(list, s->getAlphaSurface());
}

void AdvSystemStage::surfaceFilter(const FCXList<UxFilterParams>& list, UxLayerSurface* s, unsigned long flags) {
    if (s == nullptr) return;
    // The cast to the base type settles which overload is called. A surface of any other kind is
    // left alone.
    if (s->getKind() == UxLayerSurface::k8Bit) surfaceFilter(list, static_cast<FCVSurface*>(s->surface8()), flags);
    if (s->getKind() == UxLayerSurface::k32Bit) surfaceFilter(list, static_cast<FCVSurface24*>(s->surface24()), flags);
}

// ---- Area forms ----

void AdvSystemStage::surfaceFilter(const FCXList<UxFilterParams>& list, FCVSurface24* s, unsigned long flags, int x,
                                   int y, int w, int h) {
    // An empty list leaves here, before temporary surfaces are made for nothing.
    if (s == nullptr || !s->hasBitmap() || filterListEmpty(list)) return;
    // This test has to come before the clipping: a size below 1 means everything here, but would
    // be cut to an empty area there. It also filters in place, without a copy.
    if (filterIsWhole(*s, x, y, w, h)) return surfaceFilter(list, s, flags);
    if (!filterClipArea(s->getWidth(), s->getHeight(), x, y, w, h)) return;
    // Alpha is handled before the colour flag is tested, since that test returns and would
    // otherwise skip an alpha-only request.
    if ((flags & UxAdvSystem::kFilterAlpha) != 0 && s->isAlphaEnabled())
        filterArea8(list, *s->getAlphaSurface(), x, y, w, h);
    if ((flags & UxAdvSystem::kFilterSurface) == 0) return;
    FCVSurface24 part(w, h);
    s->copyTo(part, 0, 0, x, y, w, h);
    // Only the colour flag is passed on, because the alpha area has been filtered above.
    surfaceFilter(list, &part, UxAdvSystem::kFilterSurface);
    part.copyTo(*s, x, y, 0, 0, w, h);
}

void AdvSystemStage::surfaceFilter(const FCXList<UxFilterParams>& list, FCVSurface* s, unsigned long flags, int x,
                                   int y, int w, int h) {
    if (s == nullptr || s->getBits() == nullptr || filterListEmpty(list)) return;
    if (filterIsWhole(*s, x, y, w, h)) return surfaceFilter(list, s, flags);
    if (!filterClipArea(s->getWidth(), s->getHeight(), x, y, w, h)) return;
    if ((flags & UxAdvSystem::kFilterAlpha) != 0 && s->isAlphaEnabled())
        filterArea8(list, *s->getAlphaSurface(), x, y, w, h);
    // Colour and alpha are both 8-bit planes here, so the same helper serves them in turn.
    if ((flags & UxAdvSystem::kFilterSurface) != 0) filterArea8(list, *s, x, y, w, h);
}

void AdvSystemStage::surfaceFilter(const FCXList<UxFilterParams>& list, UxLayerSurface* s, unsigned long flags, int x,
                                   int y, int w, int h) {
    if (s == nullptr) return;
    if (s->getKind() == UxLayerSurface::k8Bit)
        surfaceFilter(list, static_cast<FCVSurface*>(s->surface8()), flags, x, y, w, h);
    if (s->getKind() == UxLayerSurface::k32Bit)
        surfaceFilter(list, static_cast<FCVSurface24*>(s->surface24()), flags, x, y, w, h);
}

// ---- Layers ----

void AdvSystemStage::layerFilter(UxFilterParams* params, FCRect* area) {
    // With null params the caller's area is not touched, unlike the other early returns, which
    // leave it empty.
    if (params == nullptr) return;
    // Cleared up front, so a missing viewport or an unused layer reports an empty area.
    if (area != nullptr) area->set(0, 0, 0, 0);
    FCLayerViewport* viewport = context_.system.mainViewport();
    if (viewport == nullptr) return;
    // Held to the end of the method, so the layer's slot and picture are used under the same lock
    // as the in-use check.
    FCLock hold(viewport->getViewportLock());
    const int layer = params->layer;
    // Layers are 0 to 223. Outside that range kScreen picks the viewport's own surface, and every
    // other number picks the work surface.
    if (layer < 0 || layer > 223) {
        if (layer == UxFilterParams::kScreen) {
            // The window's thread may be painting the back surface.
            FCLock pixels(viewport->getPixelLock());
            filterApply24(viewport->getSurface(), *params);
        } else {
            filterApply24(workSurface_, *params);
        }
        // Both surfaces report the full client size, although only the first belongs to the
        // viewport.
        if (area != nullptr) area->set(0, 0, viewport->getClientWidth(), viewport->getClientHeight());
        return;
    }
    if (!viewport->isLayerInUse(layer)) return;
    FCLayerSurface* slot = viewport->getLayer(layer);
    UxLayerSurface& picture = slot->getSurface();
    if (picture.getKind() == UxLayerSurface::k32Bit) filterApply24(*picture.surface24(), *params);
    // Box blur is refused here; the other 8-bit filters work as in the list forms.
    if (picture.getKind() == UxLayerSurface::k8Bit) filterApply8(*picture.surface8(), *params, false);
    // Reported for every layer in use, even when its picture is of neither kind and nothing was
    // filtered.
    if (area != nullptr) slot->getRect(*area, FCLayerSurface::kRectScreen, FCLayerSurface::kAllLinks);
}

// ---- Alpha ----

void AdvSystemStage::halfAlpha(FCVSurface& s, FCRect* rect, int shift) const {
    // Without an enabled alpha plane there is nothing to halve, and the colours are never changed.
    if (s.isAlphaEnabled()) filterShiftPlane(*s.getAlphaSurface(), rect, shift);
}

void AdvSystemStage::halfAlpha(UxLayerSurface& s, FCRect* rect, int shift) const {
    if (!s.hasActiveAlpha()) return;
    // The plane is tested as well as the active flag, so a surface without one is passed over.
    if (FCVSurface* plane = s.alphaSurface()) filterShiftPlane(*plane, rect, shift);
}

void AdvSystemStage::halfAlpha(int layer) {
    FCLayerViewport* viewport = context_.system.mainViewport();
    if (viewport == nullptr) return;
    FCLock hold(viewport->getViewportLock());
    // A shift of 1 over the whole plane halves each value, rounding down: 255 becomes 127.
    if (viewport->isLayerInUse(layer)) halfAlpha(viewport->getLayer(layer)->getSurface(), nullptr, 1);
}
