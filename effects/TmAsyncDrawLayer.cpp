// TmAsyncDraw on a layer: the layer's picture (or with kIntoAlphaPlane its
// alpha plane) takes an 8-bit picture by card turns or the incremental rule
// mask; everything else, and every 32-bit picture, is drawn at once.
#include "effects/FrameCountedLayer.h"
#include "effects/TmAsyncDraw.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// Colour keys of the card turns: the old picture opaque, the new one with
// index 0 transparent.
constexpr int kOpaqueKey = FCVSurface::kNoKey;
// The new picture's index 0 lets the cleared background show through, whereas the old picture
// hides it with every index.
constexpr int kTurnKey = 0;
// The background the turns clear to: palette index 0.
constexpr int kTurnBackground = 0;

// A turn mode: the whole angle, the last angle of the old picture and the
// offset of the new one.
struct TurnMode {
    // At this angle stepTurn stops turning and lets finalLayer draw the picture flat.
    int total;
    // Inclusive: at the threshold itself the old picture is still drawn, edge-on because its sine
    // is 0 there.
    int threshold;
    // Added to the running angle so that the new picture starts just past edge-on and grows
    // towards 90, its full size.
    int offset;
};
// Mode 1: the old picture turns three quarters, the new one the last; any
// other mode a quarter each.
constexpr TurnMode kFullTurn{360, 270, 90};
// With a = 120 the new picture is drawn at (120 + 270) % 360 = 30 degrees; in the full turn a =
// 300 gives (300 + 90) % 360 = 30 as well.
constexpr TurnMode kHalfTurn{180, 90, 270};
// The old picture starts at 90 degrees, where the sine table has its largest value, 65536, so the
// turn begins with the picture at full size.
constexpr int kOldOffset = 90;

}  // namespace

// The alpha surface that goes with the target. A plane target answers with its own alpha surface
// and only while that is enabled; null means there is no alpha to draw.
FCVSurface* TmAsyncDraw::LayerTarget::alpha() const {
    if (plane != nullptr) return plane->isAlphaEnabled() ? plane->getAlphaSurface() : nullptr;
    return surface != nullptr ? surface->alphaSurface() : nullptr;
}

// Looks the target up again at each tick, then sends the tick to a turn step, a rule step or the
// final draw. Both step methods end in finalLayer themselves, so every path that reaches the end
// also calls finish.
void TmAsyncDraw::execLayer(scobjLayerViewport* view, int g, pf::DWORD elapsed) {
    LayerTarget target;
    target.surface = view != nullptr ? view->getLayerSurface(job_.layer) : nullptr;
    if (target.surface != nullptr && (job_.flags & TmAsyncDrawData::kIntoAlphaPlane) != 0) {
        target.plane = target.surface->alphaSurface();
        // Without an alpha plane the surface is dropped too, so the check below ends the effect
        // instead of drawing into the layer's picture.
        if (target.plane == nullptr) target.surface = nullptr;
    }
    if (target.surface == nullptr) {
        finish();
        return;
    }
    // This also guards the code below: startLayer, stepTurn and stepRule use picture8 without a
    // null check.
    if (job_.picture8 == nullptr) {
        finalLayer(view, target, g);
        return;
    }
    // Must run before the choice below, because finalLayer and both step methods read the alphaToo
    // decided here.
    if (getPhase() == 1) startLayer(target);
    if (g == 60 || g == 61) {
        stepTurn(view, target, g, elapsed);
    } else if (g == 518 && job_.mask != nullptr) {
        stepRule(view, target, elapsed);
    } else {
        // Other codes, and 518 without a mask, draw the whole picture in this one tick.
        finalLayer(view, target, g);
    }
}

// Runs once, as it moves the phase from 1 to 2. It settles whether alpha takes part and copies the
// palette if asked.
void TmAsyncDraw::startLayer(const LayerTarget& target) {
    const FCVSurface& picture = *job_.picture8;
    bool sameKind = false;
    bool destinationHasAlpha = false;
    if (target.plane != nullptr) {
        destinationHasAlpha = target.plane->isAlphaEnabled();
        sameKind = target.plane->isAlphaReady() == picture.isAlphaReady();
    } else {
        destinationHasAlpha = target.surface->hasActiveAlpha();
        sameKind = target.surface->hasFullAlpha() == picture.isAlphaReady();
    }
    // All four must hold: the job asks for alpha, the picture has it enabled, the destination has
    // it, and both agree on isAlphaReady (for a layer, hasFullAlpha). Otherwise only the colours
    // are drawn.
    job_.alphaToo = (job_.flags & TmAsyncDrawData::kWithAlpha) != 0 && picture.isAlphaEnabled() &&
                    destinationHasAlpha && sameKind;
    if ((job_.flags & TmAsyncDrawData::kCopyPalette) != 0) copyPaletteTo(target);
    setPhase(2);
}

void TmAsyncDraw::copyPaletteTo(const LayerTarget& target) const {
    if (target.plane != nullptr) {
        target.plane->copyPalette(*job_.picture8);
    } else {
        target.surface->setPaletteFromSurface(*job_.picture8, 0, 256);
    }
}

// param carries two bytes: the low one is the curve for calcInt, the next one the mode. For
// example 0x0102 means curve 2 and mode 1, the full turn.
void TmAsyncDraw::stepTurn(scobjLayerViewport* view, const LayerTarget& target, int g, pf::DWORD elapsed) {
    const int curve = static_cast<int>(job_.param & 0xFF);
    const TurnMode mode = ((job_.param >> 8) & 0xFF) == 1 ? kFullTurn : kHalfTurn;
    const int a = FCAsyncEffect::calcInt(curve, mode.total, elapsed, job_.duration);
    if (a == mode.total) {
        finalLayer(view, target, g);
        return;
    }
    // Angles are whole degrees, so neighbouring ticks can give the same one; there is then nothing
    // new to draw.
    if (!changed(a)) return;
    const bool rows = g == 60;
    // A generic lambda, so that the compiler picks the engine overload for each pairing of
    // destination and source used below.
    auto turn = [rows](auto* destination, auto* source, int angle, int key) {
        if (rows) {
            rotateHEngine(destination, source, angle, kTurnBackground, key);
        } else {
            rotateVEngine(destination, source, angle, kTurnBackground, key);
        }
    };
    FCVSurface* alpha = job_.alphaToo ? target.alpha() : nullptr;
    if (a <= mode.threshold) {
        // The old picture has to come from the kept copy: every step clears the target first,
        // which wipes the layer's own content.
        UxLayerSurface* kept = job_.keptCopy.get();
        const int angle = (a + kOldOffset) % 360;
        if (target.plane != nullptr) {
            turn(target.plane, kept, angle, kOpaqueKey);
        } else {
            turn(target.surface, kept, angle, kOpaqueKey);
        }
        // Remembered in the job so that the first step of the new picture knows the palette still
        // has to change.
        job_.flags |= TmAsyncDrawData::kTurningOld;
        const FCVSurface* keptAlpha = kept != nullptr ? kept->alphaSurface() : nullptr;
        if (alpha != nullptr && keptAlpha != nullptr) turn(alpha, keptAlpha, angle, kOpaqueKey);
    } else {
        // True once, at the change from old to new: the palette is copied and the bit cleared, so
        // later steps leave the palette alone.
        if ((job_.flags & TmAsyncDrawData::kTurningOld) != 0) {
            copyPaletteTo(target);
            job_.flags &= ~TmAsyncDrawData::kTurningOld;
        }
        const int angle = (a + mode.offset) % 360;
        if (target.plane != nullptr) {
            turn(target.plane, job_.picture8, angle, kTurnKey);
        } else {
            turn(target.surface, job_.picture8, angle, kTurnKey);
        }
        const FCVSurface* pictureAlpha = job_.picture8->isAlphaEnabled() ? job_.picture8->getAlphaSurface() : nullptr;
        // The opaque key here differs from the picture's: a 0 in the alpha plane is a level that
        // must be copied, not a see-through index.
        if (alpha != nullptr && pictureAlpha != nullptr) turn(alpha, pictureAlpha, angle, kOpaqueKey);
    }
    invalidateLayer(view);
}

// Draws only the mask values between the last level and the new one, relying on earlier steps
// staying in the target. With param 256 and a duration of 1000, 250 ms gives level 64 and 500 ms
// gives 128, so the second step covers 64 to 128.
void TmAsyncDraw::stepRule(scobjLayerViewport* view, const LayerTarget& target, pf::DWORD elapsed) {
    // elapsed < duration here: g is 1 once the duration is over.
    const auto level = static_cast<pf::DWORD>(static_cast<std::uint64_t>(job_.param) * elapsed / job_.duration);
    // As elapsed is below duration, the quotient stays below param; this is met only when param is
    // 0, which is what setSource stores for kDefaultParam with this code.
    if (level >= job_.param) {
        finalLayer(view, target, 518);
        return;
    }
    const FCRect from(job_.sourceX, job_.sourceY, job_.sourceX + job_.sourceWidth, job_.sourceY + job_.sourceHeight);
    const FCRect to(job_.x, job_.y, job_.x + job_.width, job_.y + job_.height);
    const int high = static_cast<int>(level);
    const int low = job_.maskLevel;
    const FCVSurface& picture = *job_.picture8;
    if (target.plane != nullptr) {
        picture.maskRangeBlt(*target.plane, job_.mask, high, low, &from, &to);
    } else {
        picture.maskRangeBlt(*target.surface, job_.mask, high, low, &from, &to);
    }
    FCVSurface* alpha = job_.alphaToo ? target.alpha() : nullptr;
    // The same range and boxes as for the picture, so colours and alpha advance together.
    if (alpha != nullptr && picture.getAlphaSurface() != nullptr) {
        picture.getAlphaSurface()->maskRangeBlt(*alpha, job_.mask, high, low, &from, &to);
    }
    // The level stays below param (at most 256), so below 256 here.
    job_.maskLevel = static_cast<pf::BYTE>(level < 255 ? level : 255);
    invalidateLayer(view);
}

void TmAsyncDraw::finalLayer(scobjLayerViewport* view, const LayerTarget& target, int g) {
    const auto [w, h, dx, dy, sx, sy] = box();
    if (job_.picture8 != nullptr) {
        if (target.plane != nullptr) {
            job_.picture8->blt(*target.plane, dx, dy, sx, sy, w, h, kOpaqueKey);
        } else {
            job_.picture8->blt(*target.surface, dx, dy, sx, sy, w, h, kOpaqueKey);
        }
        FCVSurface* alpha = job_.alphaToo ? target.alpha() : nullptr;
        if (alpha != nullptr && job_.picture8->getAlphaSurface() != nullptr) {
            job_.picture8->getAlphaSurface()->blt(*alpha, dx, dy, sx, sy, w, h, kOpaqueKey);
        }
    } else if (job_.picture24 != nullptr && target.plane == nullptr) {
        // A 32-bit picture into an alpha plane draws nothing (chosen: the
        // plane keeps its content).
        job_.picture24->bltToLayer(*target.surface, dx, dy, sx, sy, w, h);
    }
    // kSilentCode draws without asking for a repaint, but the effect still finishes.
    if (g != kSilentCode) invalidateLayer(view);
    finish();
}

// area_ is relative to the layer, while the viewport wants its own coordinates: with the layer at
// 100, a left edge of 10 becomes 110.
void TmAsyncDraw::invalidateLayer(scobjLayerViewport* view) const {
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    if (viewport == nullptr) return;
    int left = 0;
    int top = 0;
    FrameCountedLayer::positionOf(view, job_.layer, left, top);
    // A copy, because offset changes the rectangle and later steps need area_ unshifted.
    FCRect dirty = area_;
    dirty.offset(left, top);
    viewport->invalidateRect(dirty);
}
