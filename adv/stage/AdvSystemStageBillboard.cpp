// UxAdvSystem's billboards: free layers of the main viewport showing a
// picture, a plain colour or a copy of other layers, brought in by a fade,
// at once or through the scheduler's show effect; the delayed billboards
// that fade in, stay and fade out by themselves, the engine logo among them.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "adv/UxAdvSystem.h"
#include "adv/stage/AdvSystemStage.h"
#include "adv/stage/AdvSystemStaging.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/PixelMix.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/SurfaceBlur.h"

namespace {

// The fade slot the billboards fade in with.
constexpr int kBillboardFadeSlot = 8;
// The alpha-plane mode of a plane of values 0..255.
constexpr int kBillboardAlphaValues = 2;
// The reference alpha's blur sizes by bits 14 and 15 of the flags (0:
// none).
constexpr int kBillboardBlurShift = 14;
// The two bits, shifted down and masked with 0x3, give an index of 0 to 3, so the table needs
// exactly four entries. Flags of 0x8000 give index 2 and size 7; 0xC000 gives index 3 and size 9.
constexpr int kBillboardRefBlur[4] = {0, 5, 7, 9};
// The engine logo: its times, delay-fade slot and level.
constexpr pf::ULONG kLogoFadeIn = 300;
constexpr pf::ULONG kLogoHold = 4000;
constexpr pf::ULONG kLogoFadeOut = 800;
constexpr int kLogoLevel = 12;
// Valid slots are 0 to 2; delayBillboard refuses any other before it touches the scheduler or the
// layer.
constexpr int kDelayFadeSlots = 3;

// The layer options of the flags word as createLayer flags.
int billboardLayerFlags(int flags) {
    // Two options alone are translated here. The whole flags word still goes to
    // setSurfaceProperty, and copyLayersBillboard reads its blur bits directly.
    int layerFlags = 0;
    if ((flags & UxAdvSystem::kBillboardLayerOption) != 0) layerFlags |= FCLayerViewport::kLayerItemsOnly;
    if ((flags & UxAdvSystem::kBillboardFullColour) != 0) layerFlags |= FCLayerViewport::kLayerFullColour;
    return layerFlags;
}

// The part of a picture a billboard shows and the layer's size.
struct BillboardPlace {
    // In picture pixels and not cut to the picture's bounds.
    FCRect region;
    // A width or height of 0 means there is nothing to show; billboard then releases the layer
    // instead of making one.
    int width = 0;
    int height = 0;
    // Set only when both output sizes are given and differ from the region's; it selects
    // resampling over a plain copy.
    bool scaled = false;
};

// Chooses between three outcomes: the whole picture at its own size, a region at its own or a
// given size, or 0 × 0 for nothing.
BillboardPlace billboardPlace(int pictureW, int pictureH, int srcX, int srcY, int srcW, int srcH, int w, int h) {
    BillboardPlace place;
    const FCRect whole(0, 0, pictureW, pictureH);
    // Sizes of -1 at (0, 0) do not count as a region, and then w and h are not looked at. An 800 ×
    // 600 picture with w 400 and h 300 stays 800 × 600; giving srcW 800 and srcH 600 as well makes
    // it a region and scales it to 400 × 300.
    const bool hasRegion = srcX != 0 || srcY != 0 || srcW > 0 || srcH > 0;
    if (!hasRegion) {
        place.region = whole;
        place.width = pictureW;
        place.height = pictureH;
        return place;
    }
    // A size of -1 stands for the picture's full width or height, whatever srcX and srcY are.
    place.region.setXYWH(srcX, srcY, srcW == -1 ? pictureW : srcW, srcH == -1 ? pictureH : srcH);
    const bool outputSize = w > 0 && h > 0;
    // The intersection is made on a copy because only its yes or no matters: the region itself
    // keeps the size the caller asked for.
    FCRect visible = place.region;
    const bool meets = visible.intersect(whole);
    // Without an output size the region must overlap the picture and differ from it. In an 800 ×
    // 600 picture the region (100, 50) of 200 × 100 gives a 200 × 100 layer; a region equal to the
    // whole picture falls through to 0 × 0.
    if (outputSize || (place.region != whole && meets)) {
        place.width = w > 0 ? w : place.region.getWidth();
        place.height = h > 0 ? h : place.region.getHeight();
        // With just one of w and h above 0, that side replaces the region's but nothing is
        // resampled: a 200 × 100 region with w 400 is copied as 400 × 100 pixels from the region's
        // corner.
        place.scaled = outputSize && (w != place.region.getWidth() || h != place.region.getHeight());
    }
    // Otherwise the size is 0 × 0 and nothing is shown: callers ask for the
    // whole picture with sizes of -1.
    return place;
}

// The picture's alpha plane (in its mode) and then its pixels into the
// layer, the region copied at (0, 0) or scaled over the layer.
void billboardCopy(UxLayerSurface& picture, FCLayerSurface& layer, const BillboardPlace& place) {
    UxLayerSurface& target = layer.getSurface();
    if (target.getKind() == UxLayerSurface::kEmpty || place.width <= 0 || place.height <= 0) return;
    const FCRect to(0, 0, place.width, place.height);
    const FCRect& from = place.region;
    if (picture.hasActiveAlpha()) {
        // The layer's plane is created in the picture's own mode first, so the values can be
        // copied over unchanged; a full-colour layer has them converted afterwards.
        const int mode = picture.alphaMode();
        target.createAlpha(FCVSurface::kNoKey, mode == kBillboardAlphaValues, 0);
        FCVSurface* plane = target.alphaSurface();
        // Without a plane on the layer the alpha is skipped and the pixels below are still copied.
        if (plane != nullptr) {
            if (place.scaled)
                picture.alphaSurface()->resampleTo(*plane, from, 0);
            else
                picture.alphaSurface()->blt(*plane, 0, 0, from.getLeft(), from.getTop(), place.width, place.height,
                                            FCVSurface::kNoKey);
            // A full-colour plane holds values only.
            if (target.surface24() != nullptr && mode != kBillboardAlphaValues) plane->levelsToValues();
        }
    }
    if (FCVSurface24* full = picture.surface24()) {
        if (place.scaled)
            full->resampleToLayer(target, to, from, UxLayerSurface::kResampleColor);
        else
            full->copyToLayer(target, 0, 0, from.getLeft(), from.getTop(), place.width, place.height);
    } else if (FCVSurface* eight = picture.surface8()) {
        // The copied pixels are palette indexes, so an 8-bit layer needs the picture's 256 entries
        // to show the same colours.
        if (target.surface8() != nullptr) layer.setPaletteFrom(*eight, 0, 256);
        if (place.scaled)
            picture.stretchToLayer(target, to, from, FCVSurface::kStretchColor);
        else
            eight->bltOpaque(target, 0, 0, from.getLeft(), from.getTop(), place.width, place.height,
                             FCVSurface::kNoKey);
    }
}

}  // namespace

// ---- Shared steps ----

FCLayerSurface* AdvSystemStage::billboardLayer(int layer) const {
    // Gives a bare pointer into the viewport, so callers take the viewport lock first and use the
    // pointer only while they hold it.
    FCLayerViewport* viewport = context_.system.mainViewport();
    if (viewport == nullptr || !viewport->isLayerInUse(layer)) return nullptr;
    return viewport->getLayer(layer);
}

// Last step for a finished layer, called after the viewport lock is released. The layer's starting
// alpha matters here: the fade-in and transparent kinds rely on it having been made at level 0.
void AdvSystemStage::showBillboard(int layer, int kind, int level, pf::ULONG time) {
    FCLayerViewport* viewport = context_.system.mainViewport();
    if (viewport == nullptr) return;
    switch (kind) {
        case UxAdvSystem::kBillboardFadeIn:
            // Shown first at alpha 0, which is not visible, then raised to level by the fade
            // engine over time.
            context_.system.view()->showLayer(layer, FCLayerViewport::kNoTransition, -1);
            context_.scheduler.tmFadeEngine(kBillboardFadeSlot, time, layer, level, -1, 0, -1, 0, -1, 0);
            return;
        case UxAdvSystem::kBillboardTransparent:
            // The layer stays at the 0 it was made with; level and time are not used for this
            // kind.
            context_.system.view()->showLayer(layer, FCLayerViewport::kNoTransition, -1);
            return;
        default:
            break;
    }
    // Set before the layer is shown, since picture billboards are always made at level 0 and would
    // otherwise appear with no alpha.
    viewport->setLayerAlpha(layer, level);
    if (kind == UxAdvSystem::kBillboardAtOnce)
        context_.system.view()->showLayer(layer, FCLayerViewport::kNoTransition, -1);
    else
        context_.scheduler.showLayer(layer, -1, -1, -1, -1, -1);
}

// Makes an empty layer for the caller to fill. The caller must have checked the viewport and the
// layer index; false means no layer was made and the caller must stop. kind is a reference because
// the change made here has to reach the caller's showBillboard.
bool AdvSystemStage::createPlainBillboard(int layer, int x, int y, int w, int h, pf::ULONG time, int& kind, int level,
                                          int transparent, int flags) {
    FCLayerViewport* viewport = context_.system.mainViewport();
    // Only negative sizes take the client area; 0 is kept and leads to the release below.
    if (w < 0) w = viewport->getClientWidth();
    if (h < 0) h = viewport->getClientHeight();
    if (w == 0 || h == 0) {
        context_.system.view()->releaseLayer(layer, false);
        return false;
    }
    // Must come before startHidden is worked out: a fade-in with time 0 becomes the show effect,
    // so its layer starts at level and not at 0.
    if (kind == UxAdvSystem::kBillboardFadeIn && time == 0) kind = UxAdvSystem::kBillboardShowEffect;
    const bool startHidden = kind == UxAdvSystem::kBillboardFadeIn || kind == UxAdvSystem::kBillboardTransparent;
    context_.system.view()->createLayer(layer, w, h, 0, 0, w, h, x, y, w, h, 0, 0, transparent, startHidden ? 0 : level,
                                        layer, billboardLayerFlags(flags));
    return true;
}

// ---- Picture billboards ----

void AdvSystemStage::billboard(int layer, const char* file, int x, int y, pf::ULONG time, int kind, int level,
                               pf::ULONG key, int transparent, int flags, pf::ULONG tint, int srcX, int srcY, int srcW,
                               int srcH, int w, int h) {
    // The picture is loaded and measured first, because the layer's size comes from it; then the
    // layer is made, filled under the lock and shown.
    FCLayerViewport* viewport = context_.system.mainViewport();
    if (viewport == nullptr || file == nullptr || !scobjLayerViewport::isLayerIndex(layer)) return;
    int layerFlags = billboardLayerFlags(flags);
    // The centre value is a marker, not a position: it becomes a layer flag and the coordinate is
    // set to 0, so the marker never reaches createLayer as a coordinate. Each axis is handled on
    // its own.
    if (x == UxAdvSystem::kBillboardCentre) {
        layerFlags |= FCLayerViewport::kLayerCentreX;
        x = 0;
    }
    if (y == UxAdvSystem::kBillboardCentre) {
        layerFlags |= FCLayerViewport::kLayerCentreY;
        y = 0;
    }
    UxLayerSurface picture;
    uty_createSurface(picture, file, key, 0);
    const BillboardPlace place = billboardPlace(picture.width(), picture.height(), srcX, srcY, srcW, srcH, w, h);
    if (place.width <= 0 || place.height <= 0) {
        // Nothing to show: the layer goes as a new one would replace it,
        // and no picture of no pixels is made.
        context_.system.view()->releaseLayer(layer, false);
        return;
    }
    // Made at level 0 whatever the kind, so the layer is not seen before its pixels are in;
    // showBillboard raises it where the kind asks for it.
    context_.system.view()->createLayer(layer, place.width, place.height, 0, 0, place.width, place.height, x, y,
                                        place.width, place.height, 0, 0, transparent, 0, layer, layerFlags);
    {
        // Covers the lookup, the copy and the properties together; the block ends the lock before
        // showBillboard runs.
        FCLock hold(viewport->getViewportLock());
        FCLayerSurface* target = billboardLayer(layer);
        if (target == nullptr) return;
        billboardCopy(picture, *target, place);
        setSurfaceProperty(*target, flags, tint, -1);
    }
    showBillboard(layer, kind, level, time);
}

void AdvSystemStage::billboard(int layer, int id, int x, int y, pf::ULONG time, int kind, int level, int transparent,
                               int flags, pf::ULONG tint, int srcX, int srcY, int srcW, int srcH, int w, int h) {
    FCString file;
    context_.system.createCgFilename(file, id);
    // The picture number also supplies the colour key, through dk.
    billboard(layer, file.getText(), x, y, time, kind, level, context_.system.dk(id, 0), transparent, flags, tint, srcX,
              srcY, srcW, srcH, w, h);
    // Runs whatever became of the billboard: the picture is counted even when the call above
    // returned early.
    context_.system.resourceManager().experienceCg(id);
}

// ---- Colour billboards ----

void AdvSystemStage::billboard(int layer, unsigned char index, pf::ULONG colour, int x, int y, int w, int h,
                               pf::ULONG time, int kind, int level, int transparent, int flags, pf::ULONG tint,
                               const char* paletteFile) {
    FCLayerViewport* viewport = context_.system.mainViewport();
    if (viewport == nullptr || !scobjLayerViewport::isLayerIndex(layer)) return;
    // The palette file is read before the layer exists and outside the lock. A full-colour
    // billboard has no use for one, so it is not loaded.
    std::unique_ptr<FCVSurface> palette;
    if (paletteFile != nullptr && (flags & UxAdvSystem::kBillboardFullColour) == 0)
        palette = std::make_unique<FCVSurface>(paletteFile);
    if (!createPlainBillboard(layer, x, y, w, h, time, kind, level, transparent, flags)) return;
    {
        FCLock hold(viewport->getViewportLock());
        FCLayerSurface* target = billboardLayer(layer);
        if (target == nullptr) return;
        // The surface's real kind decides how it is filled, not the flags.
        if (target->getSurface().getKind() == UxLayerSurface::k8Bit) {
            // With a palette file the colour argument is unused and index picks one of the file's
            // entries. Without one, entry index is set from colour, low byte first: 0x00336699
            // passes 0x99, 0x66, 0x33.
            if (palette != nullptr)
                target->setPaletteFrom(*palette, 0, 256);
            else
                target->setPaletteColor(index, static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                                        static_cast<int>((colour >> 16) & 0xFF));
            target->fill(index, nullptr, nullptr);
        } else {
            // The full-colour surface takes red and blue in the opposite order to the colour
            // argument.
            target->fill(surface::swapRedBlue(colour), nullptr, nullptr);
        }
        setSurfaceProperty(*target, flags, tint, -1);
    }
    showBillboard(layer, kind, level, time);
}

// ---- Billboards of other layers ----

void AdvSystemStage::billboard(int layer, FCNList<UxPairInt>& ranges, int x, int y, int w, int h, pf::ULONG time,
                               int kind, int level, int transparent, int flags, pf::ULONG tint, int refLayer, int srcX,
                               int srcY, int srcW, int srcH) {
    std::vector<std::pair<int, int>> pairs;
    FCNListIterator<UxPairInt> walk(&ranges);
    while (const UxPairInt* pair = walk.next()) pairs.emplace_back(pair->getFirst(), pair->getSecond());
    // The lambda holds references to locals, which is sound because copyLayersBillboard calls it
    // before returning and does not keep it.
    copyLayersBillboard(
        layer, x, y, w, h, time, kind, level, transparent, flags, tint, refLayer,
        [&](FCLayerViewport& viewport) { viewport.renderLayersInto(layer, pairs, srcX, srcY, srcW, srcH); });
}

void AdvSystemStage::billboard(int layer, FCNList<int>& layers, int x, int y, int w, int h, pf::ULONG time, int kind,
                               int level, int transparent, int flags, pf::ULONG tint) {
    std::vector<int> indexes;
    FCNListIterator<int> walk(&layers);
    while (const int* i = walk.next()) indexes.push_back(*i);
    // The -1 names no reference layer, so this form leaves the alpha as rendered.
    copyLayersBillboard(layer, x, y, w, h, time, kind, level, transparent, flags, tint, -1,
                        [&](FCLayerViewport& viewport) { viewport.renderLayersInto(layer, indexes); });
}

void AdvSystemStage::copyLayersBillboard(int layer, int x, int y, int w, int h, pf::ULONG time, int kind, int level,
                                         int transparent, int flags, pf::ULONG tint, int refLayer,
                                         const std::function<void(FCLayerViewport&)>& render) {
    // Shared by both layer-copy forms, which differ only in render. The sources are drawn into the
    // layer first, then the properties are set, and the reference alpha goes on last, over
    // whatever alpha those steps left.
    FCLayerViewport* viewport = context_.system.mainViewport();
    if (viewport == nullptr || !scobjLayerViewport::isLayerIndex(layer)) return;
    if (!createPlainBillboard(layer, x, y, w, h, time, kind, level, transparent, flags)) return;
    {
        FCLock hold(viewport->getViewportLock());
        FCLayerSurface* target = billboardLayer(layer);
        if (target == nullptr) return;
        render(*viewport);
        setSurfaceProperty(*target, flags, tint, -1);
        // Only the transparent kind blurs the reference alpha; for other kinds the bits are
        // ignored and the plane is copied sharp.
        const int blur =
            kind == UxAdvSystem::kBillboardTransparent ? kBillboardRefBlur[(flags >> kBillboardBlurShift) & 0x3] : 0;
        copyReferenceAlpha(*target, refLayer, blur);
    }
    showBillboard(layer, kind, level, time);
}

void AdvSystemStage::copyReferenceAlpha(FCLayerSurface& target, int refLayer, int blur) {
    // Runs under the lock copyLayersBillboard holds, since it uses two layer pointers at once. An
    // index that is no layer, or a layer not in use, leaves the billboard's alpha as it is.
    if (!scobjLayerViewport::isLayerIndex(refLayer)) return;
    FCLayerSurface* reference = billboardLayer(refLayer);
    if (reference == nullptr) return;
    UxLayerSurface& from = reference->getSurface();
    UxLayerSurface& into = target.getSurface();
    // Both layers need an active plane: one to read from, one to write into.
    if (!from.hasActiveAlpha() || !into.hasActiveAlpha()) return;
    // The reference plane in the billboard plane's mode, blurred in a
    // work copy when asked.
    FCVSurface work(*from.alphaSurface());
    const bool fromValues = from.alphaMode() == kBillboardAlphaValues;
    const bool intoValues = into.alphaMode() == kBillboardAlphaValues;
    // Converted only when the modes differ, and before the blur, so the blur works on numbers of
    // the mode the billboard's plane uses.
    if (!fromValues && intoValues) work.levelsToValues();
    if (fromValues && !intoValues) work.valuesToLevels();
    if (blur > 0) blurSurface(blur, nullptr, &work);
    FCRect refRect;
    FCRect ownRect;
    // Both positions are needed because the planes start at their own layers' corners. A reference
    // layer at left 300 over a billboard at left 200 lands 100 pixels into the billboard's plane.
    reference->getRects(nullptr, &refRect);
    target.getRects(nullptr, &ownRect);
    work.blt(*into.alphaSurface(), refRect.getLeft() - ownRect.getLeft(), refRect.getTop() - ownRect.getTop(), 0, 0,
             work.getWidth(), work.getHeight(), FCVSurface::kNoKey);
    // The plane was written directly, so the surface must be told that its content changed.
    into.invalidate(nullptr);
}

// ---- Delayed billboards and the logo ----

void AdvSystemStage::delayBillboard(int layer, const char* file, int x, int y, pf::ULONG fadeIn, pf::ULONG hold,
                                    pf::ULONG fadeOut, int slot, int level, int flags, pf::ULONG tint, pf::ULONG key) {
    // Every check comes before the first change, so a refused call leaves the slot's running fade
    // and the layer as they were.
    if (layer < 0 || file == nullptr || !FCFileUty::exists(file)) return;
    FCLayerViewport* viewport = context_.system.mainViewport();
    if (viewport == nullptr || !scobjLayerViewport::isLayerIndex(layer) || slot < 0 || slot >= kDelayFadeSlots) return;
    // The slot's earlier fade is ended before the layer is loaded, as the slot is about to be set
    // up again for the new one.
    context_.scheduler.tmExitDelayFade(slot, false);
    // The layer takes the picture's depth.
    const int layerFlags =
        (billboardLayerFlags(flags) & FCLayerViewport::kLayerItemsOnly) | FCLayerViewport::kLayerProbeDepth;
    // The viewport loads the file itself, so the whole picture is shown at its own size, without
    // the region, scaling or centring of the other picture billboards.
    context_.system.view()->loadLayer(layer, file, x, y, FCLayerSurface::kNoTransparentColour, 0, layer, layerFlags,
                                      static_cast<int>(key), 0);
    {
        FCLock lock(viewport->getViewportLock());
        FCLayerSurface* target = billboardLayer(layer);
        // With no layer in use after the load, the slot is neither set up nor started.
        if (target == nullptr) return;
        setSurfaceProperty(*target, flags, tint, -1);
    }
    context_.system.view()->showLayer(layer, UxAdvSystem::kBillboardShowEffect, -1);
    // The slot must be set up before it is started. The hold time comes ahead of level and fade-in
    // here, unlike the order of this method's own parameters.
    context_.scheduler.tmInitDelayFade(slot, layer, hold, level, fadeIn, 0, fadeOut);
    context_.scheduler.tmExecDelayFade(slot, true);
}

void AdvSystemStage::delayBillboard(int layer, int id, int x, int y, pf::ULONG fadeIn, pf::ULONG hold,
                                    pf::ULONG fadeOut, int slot, int level, int flags, pf::ULONG tint) {
    // Checked here too, so that a negative layer returns before the picture is counted; the other
    // refusals happen inside the call below and the picture is still counted.
    if (layer < 0) return;
    FCString file;
    context_.system.createCgFilename(file, id);
    delayBillboard(layer, file.getText(), x, y, fadeIn, hold, fadeOut, slot, level, flags, tint,
                   context_.system.dk(id, 0));
    context_.system.resourceManager().experienceCg(id);
}

void AdvSystemStage::poweredByPelorin(int layer, const char* file, int x, int y) {
    // Shown at most once for each stage object: later calls return here, whatever layer or file
    // they name.
    if (logoShown_) return;
    delayBillboard(layer, file, x, y, kLogoFadeIn, kLogoHold, kLogoFadeOut, UxAdvSystem::kLogoDelaySlot, kLogoLevel, 0,
                   0, 0);
    // Set whether or not delayBillboard accepted the call, so a missing file also uses up the one
    // showing.
    logoShown_ = true;
}
