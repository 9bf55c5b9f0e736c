/*
 * Rewrites a layer's alpha plane tick by tick from a mask shifted by a value that follows the
 * clock. The constructor fits the mask, prepares the plane and may keep a copy of it. The first
 * exec only notes the start time, or goes straight to the end state when there is nothing to
 * animate; later ones apply the shift until the duration is over. The phase runs from 0 to 1 to
 * -1, and renderLast is called on both ways out.
 */
#include "effects/TmAsyncAlphaTransition.h"

#include <cstdint>

#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "surface/UxLayerVSurface8.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The shift's span: c runs from −kAlphaShiftHalf to kAlphaShiftHalf − 1.
constexpr int kAlphaShiftHalf = 256;
// Every layer linked to the transition's layer is redrawn with it.
constexpr unsigned kAlphaAllLinks = 255;
// The display effect the update lock is released with.
constexpr int kAlphaUnlockEffect = 1;

// An 8-bit picture's plane of levels 0..16 made a plane of values 0..255
// (the levels converted, so that the layer looks as before).
void switchToValues(UxLayerSurface& layer) {
    UxLayerVSurface8* eight = layer.surface8();
    if (eight == nullptr || !eight->isAlphaLevels()) return;
    eight->getAlphaSurface()->levelsToValues();
    // The flag must change together with the plane, or the new values would still be read as
    // levels.
    eight->setAlphaFlags(eight->getAlphaFlags() | FCVSurface::kAlphaValues);
}

FCCriticalSection& alphaLockOf(scobjLayerViewport& view) { return view.getViewport()->getViewportLock(); }

}  // namespace

TmAsyncAlphaTransition::TmAsyncAlphaTransition(scobjLayerViewport* view, int lid, pf::DWORD duration,
                                               const char* maskFile, pf::DWORD flags)
    : view_(view), lid_(lid), duration_(duration), flags_(flags) {
    UxLayerSurface* layer = layerOf(view);
    // A negative layer, or (with a viewport) one that is not in use, gives
    // an inert effect: nothing is read or changed.
    if (lid < 0 || (view != nullptr && view->getViewport() != nullptr && layer == nullptr)) {
        // A negative lid keeps layerOf at null from here on, so exec ends at its first run without
        // drawing.
        lid_ = kInertLid;
        duration_ = 0;
        flags_ = 0;
        return;
    }
    loadMask(maskFile, layer);
    if (layer != nullptr) {
        // Hiding wins when both flags are set; a plain show leaves the plane as it is.
        if (isHideMode()) {
            prepareHide(*view, *layer);
        } else if (isInitShow()) {
            prepareInitShow(*view, *layer);
        }
    }
    applyMaskFlags();
    // The flag stays only when a copy was really taken; a plain show takes none, so it is dropped
    // there.
    if (keptAlpha_ == nullptr) flags_ &= ~kKeepAlpha;
}

TmAsyncAlphaTransition::~TmAsyncAlphaTransition() = default;

UxLayerSurface* TmAsyncAlphaTransition::layerOf(scobjLayerViewport* view) const {
    if (view == nullptr || lid_ < 0) return nullptr;
    return view->getLayerSurface(lid_);
}

void TmAsyncAlphaTransition::loadMask(const char* maskFile, const UxLayerSurface* layer) {
    if (maskFile == nullptr || !FCFileUty::exists(maskFile)) return;
    auto loaded = std::make_unique<FCVSurface>(maskFile);
    if (!loaded->hasBitmap()) return;
    // With no layer to measure, the mask stays at its own size.
    if (layer == nullptr || (loaded->getWidth() == layer->width() && loaded->getHeight() == layer->height())) {
        mask_ = std::move(loaded);
        return;
    }
    if (layer->width() <= 0 || layer->height() <= 0) return;
    mask_ = std::make_unique<FCVSurface>(layer->width(), layer->height(), 0);
    if (isTile()) {
        loaded->tile(*mask_, nullptr, false);
    } else {
        loaded->resampleTo(*mask_, 0);
    }
}

void TmAsyncAlphaTransition::keepAlpha(const UxLayerSurface& layer) {
    if (isKeepAlpha() && layer.alphaSurface() != nullptr) {
        keptAlpha_ = std::make_unique<FCVSurface>(*layer.alphaSurface());
    }
}

void TmAsyncAlphaTransition::prepareHide(scobjLayerViewport& view, UxLayerSurface& layer) {
    FCLock hold(alphaLockOf(view));
    if (!layer.hasActiveAlpha()) {
        layer.createAlpha(FCVSurface::kNoKey, true, 255);
        // A plane made here is fully opaque and holds nothing worth multiplying back in.
        flags_ &= ~kKeepAlpha;
        return;
    }
    switchToValues(layer);
    keepAlpha(layer);
}

void TmAsyncAlphaTransition::prepareInitShow(scobjLayerViewport& view, UxLayerSurface& layer) {
    {
        // The lock covers the plane changes only and is released before showLayer.
        FCLock hold(alphaLockOf(view));
        if (layer.hasActiveAlpha()) {
            switchToValues(layer);
            // Copied before the fill, which would otherwise leave only zeros to keep.
            keepAlpha(layer);
            layer.fillAlpha(0, nullptr);
        } else {
            layer.createAlpha(FCVSurface::kNoKey, true, 0);
            flags_ &= ~kKeepAlpha;
        }
    }
    // Shown without a display effect, and still fully transparent.
    view.showLayer(lid_, 255, -1);
}

void TmAsyncAlphaTransition::applyMaskFlags() {
    if (mask_ == nullptr) return;
    if (isChangeLR()) mask_->flip(FCVSurface::kFlipLeftRight, 0, 0, 0, 0);
    if (isChangeTB()) mask_->flip(FCVSurface::kFlipUpsideDown, 0, 0, 0, 0);
    if (isChangeBW()) mask_->invert(true);
}

void TmAsyncAlphaTransition::setMaxLayer() {
    setCmpValue(-1, true);
    setCmpValue(lid_, false);
}

void TmAsyncAlphaTransition::renderLast(scobjLayerViewport* view, bool lockUpdate) {
    UxLayerSurface* layer = layerOf(view);
    // A plane of levels 0..16 is never written with values.
    if (layer == nullptr || !layer->hasFullAlpha()) return;
    // A layer was found, which means view is not null and can be used unchecked.
    FCLayerViewport* viewport = view->getViewport();
    if (lockUpdate) viewport->lockUpdate();
    if (isHideMode()) {
        layer->fillAlpha(0, nullptr);
    } else if (keptAlpha_ != nullptr) {
        keptAlpha_->blt(*layer->alphaSurface(), 0, 0, 0, 0, keptAlpha_->getWidth(), keptAlpha_->getHeight());
    } else {
        layer->fillAlpha(255, nullptr);
    }
    viewport->updateLayer(lid_, kAlphaAllLinks);
    if (lockUpdate) viewport->unlockUpdate(kAlphaUnlockEffect);
}

void TmAsyncAlphaTransition::exec(scobjLayerViewport* view, pf::DWORD now) {
    if (getPhase() < 0) return;
    UxLayerSurface* layer = layerOf(view);
    if (getPhase() == 0) {
        start_ = now;
        last_ = 0;
        const bool canRun = layer != nullptr && layer->hasFullAlpha() && mask_ != nullptr;
        if (duration_ == 0 || !canRun) {
            renderLast(view, false);
            setPhase(-1);
            end();
            return;
        }
        setPhase(1);
        return;
    }
    // Unsigned subtraction stays right when the clock wraps between the start and now.
    const pf::DWORD t = now - start_;
    if (t >= duration_ || layer == nullptr) {
        renderLast(view, false);
        setPhase(-1);
        end();
        return;
    }
    // t is scaled to 0..511 and moved down by 256: for a duration of 1000, t = 0 gives -256, t =
    // 500 gives 0 and t = 999 gives 255. Hiding then negates it, from 256 down to -255. The
    // product needs 64 bits, as t * 512 no longer fits 32 bits from t = 8388608.
    int c = static_cast<int>(static_cast<std::uint64_t>(t) * (2 * kAlphaShiftHalf) / duration_) - kAlphaShiftHalf;
    if (isHideMode()) c = -c;
    // A long duration gives the same shift on many ticks: at 2048 it changes every 4 units, and
    // the ticks between skip the rewrite.
    if (c == last_) return;
    mask_->alphaFromValues(*layer, keptAlpha_.get(), c, 0, 0, 0, 0, 0, 0);
    view->getViewport()->updateLayer(lid_, kAlphaAllLinks);
    last_ = c;
}
