// UxAdvSystem's fades, colour covers, blinks and moves: whole layers of the
// main viewport handed to the scheduler's fade, blink and move slots. The
// slot numbers are shared with the other operations that end them.
#include "adv/UxAdvSystem.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The fade slots: level fades, the colour covers, the fade left running.
constexpr int kFadeLevelSlot = 0;
constexpr int kFadeCoverSlot = 1;
constexpr int kFadeRunningSlot = 4;
// The blink and move slots.
constexpr int kFadeBlinkSlot = 0;
constexpr int kFadeMoveSlot = 0;

// One fade of the slot: (layer, level) pairs, the unused ones -1.
void fadePairs(UxAsyncSubsystem& scheduler, int slot, pf::ULONG time, int layer1, int level1, int layer2 = -1,
               int level2 = 0) {
    // The call takes four pairs. With layer2 left at -1 a single layer fades; the last two pairs
    // stay unused.
    scheduler.tmFadeEngine(slot, time, layer1, level1, layer2, level2, -1, 0, -1, 0);
}

// The one-layer move of the move slot.
void fadeMoveLayer(UxAsyncSubsystem& scheduler, pf::ULONG time, int layer, int x, int y, int curve, bool async) {
    // Only the first set names a layer; the spare ones carry -1, as the spare fade pairs do.
    const UxAsyncSubsystem::MoveSet sets[UxAsyncSubsystem::kMoveSetCount] = {
        {layer, x, y, curve}, {-1, 0, 0, 0}, {-1, 0, 0, 0}, {-1, 0, 0, 0}};
    scheduler.tmMoveEngine(kFadeMoveSlot, time, sets, async);
}

}  // namespace

void UxAdvSystem::fade(int layer, int level, pf::ULONG time) {
    fadePairs(scheduler_, kFadeLevelSlot, time, layer, level);
}

void UxAdvSystem::xfade(pf::ULONG time, int layerIn, int layerOut, int level) {
    // Both layers go in one call and so share slot and duration: layerIn goes to level while
    // layerOut goes to 0.
    fadePairs(scheduler_, kFadeLevelSlot, time, layerIn, level, layerOut, 0);
}

void UxAdvSystem::createCoverLayer(int layer, int level) {
    FCLayerViewport* viewport = mainViewport();
    if (viewport == nullptr) return;
    viewport->createLayer(layer, width_, height_, 0, 0, width_, height_, 0, 0, width_, height_, 0, 0,
                          FCLayerSurface::kNoTransparentColour, level, layer, 0);
}

void UxAdvSystem::fadeOut(pf::ULONG time, pf::ULONG colour, int layer, int level) {
    FCLayerViewport* viewport = mainViewport();
    if (viewport == nullptr) return;
    // A negative layer asks for the shared fade layer. The index check comes after this, so it
    // covers both sources.
    if (layer < 0) layer = layers_.fadeLayer();
    if (!scobjLayerViewport::isLayerIndex(layer)) return;
    // Created at level 0, so the cover starts invisible and the fade below brings it up to level.
    createCoverLayer(layer, 0);
    {
        FCLock hold(viewport->getViewportLock());
        // createCoverLayer reports no result, so this is where a layer that could not be made is
        // noticed.
        if (!viewport->isLayerInUse(layer)) return;
        FCLayerSurface* surface = viewport->getLayer(layer);
        // The colour is packed as 0xRRGGBB: 0xFF8000 gives 255, 128 and 0. It becomes palette
        // entry 0, which the fill then uses for the whole surface.
        surface->setPaletteColor(0, static_cast<int>((colour >> 16) & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                                 static_cast<int>(colour & 0xFF));
        surface->fill(0, nullptr, nullptr);
    }
    if (isFadeSkip() || time == 0) {
        // No fade will run on this path, so the final level is set directly; otherwise the layer
        // would be shown at level 0.
        viewport->setLayerAlpha(layer, level);
        scheduler_.showLayer(layer, -1, -1, -1, -1, -1);
        return;
    }
    view_->showLayer(layer, FCLayerViewport::kNoTransition, 0);
    fadePairs(scheduler_, kFadeCoverSlot, time, layer, level);
}

bool UxAdvSystem::fadeIn(pf::ULONG time, int layer) {
    // Taken before layer is replaced. It decides whether the layer is released below, and the
    // result tells the caller that a layer it named is still there to deal with.
    const bool named = layer >= 0;
    if (!named) layer = layers_.fadeLayer();
    if (!view_) return named;
    if (isFadeSkip() || time == 0) {
        scheduler_.hideLayer(layer, -1, -1, -1, -1, -1);
    } else {
        // The fade to 0 comes before the hide; hiding first would leave nothing to see fading.
        fadePairs(scheduler_, kFadeCoverSlot, time, layer, 0);
        view_->hideLayer(layer, FCLayerViewport::kNoTransition);
    }
    if (!named) view_->releaseLayer(layer, false);
    return named;
}

// Slot 4 keeps this fade apart from the level and cover fades on slots 0 and 1; leaveFade ends it
// through the same slot.
void UxAdvSystem::enterFade(pf::ULONG time, int layer, int level) {
    scheduler_.tmPrepareFade(kFadeRunningSlot, time, layer, level, 0);
    scheduler_.tmExecFade(kFadeRunningSlot, true);
}

void UxAdvSystem::leaveFade() { scheduler_.tmExitFade(kFadeRunningSlot, true, false); }

void UxAdvSystem::exitPbP(int layer) {
    // The delay fade is ended before its layer is released, so it can't go on working on a
    // released layer.
    scheduler_.tmExitDelayFade(kLogoDelaySlot, false);
    if (view_) view_->releaseLayer(layer, true);
}

void UxAdvSystem::enterBlink(int layer, pf::ULONG a, pf::ULONG b, int c, pf::ULONG d, int e, pf::ULONG f) {
    scheduler_.tmInitBlink(kFadeBlinkSlot);
    // The order changes here: the signed c and e go first, then the unsigned a, b, d and f. The
    // integer types convert silently, so a mix-up would still compile.
    scheduler_.tmPrepareBlink(kFadeBlinkSlot, layer, c, e, a, b, d, f, 0);
    scheduler_.tmExecBlink(kFadeBlinkSlot);
}

void UxAdvSystem::leaveBlink(bool destroyLayers) { scheduler_.tmExitBlink(kFadeBlinkSlot, destroyLayers); }

void UxAdvSystem::enterMove(pf::ULONG time, int layer, int x, int y, int curve) {
    fadeMoveLayer(scheduler_, time, layer, x, y, curve, true);
}

void UxAdvSystem::leaveMove(int layer, bool wait, pf::ULONG time, int x, int y, int curve) {
    scheduler_.tmExitMove(kFadeMoveSlot, wait, false);
    // A closing move runs only when the caller did not wait for the old one. A time of -1, which
    // becomes the largest pf::ULONG, means no closing move; 0 still makes one.
    if (!wait && time != static_cast<pf::ULONG>(-1)) fadeMoveLayer(scheduler_, time, layer, x, y, curve, false);
}
