// UxAdvSystem's fades, colour covers, blinks and moves: whole layers of the
// main viewport handed to the scheduler's fade, blink and move slots. The
// slot numbers are shared with the other operations that end them.
#include "adv/UxAdvSystem.h"
#include "adv/stage/AdvSystemStage.h"
#include "adv/stage/AdvSystemStaging.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The fade slots: level fades, the colour covers, the fade left running.
constexpr int kFadeLevelSlot = 0;
// fadeOut and fadeIn both use this slot, apart from the level fades of fade and xfade in slot 0.
constexpr int kFadeCoverSlot = 1;
// enterFade starts the fade under this number and leaveFade ends it by the same number, so the two
// must stay in step.
constexpr int kFadeRunningSlot = 4;
// The blink and move slots.
constexpr int kFadeBlinkSlot = 0;
constexpr int kFadeMoveSlot = 0;

// One fade of the slot: (layer, level) pairs, the unused ones -1.
void fadePairs(UxAsyncSubsystem& scheduler, int slot, pf::ULONG time, int layer1, int level1, int layer2 = -1,
               int level2 = 0) {
    // The engine takes four pairs. The last two are passed as unused, so at most two layers fade
    // in one call.
    scheduler.tmFadeEngine(slot, time, layer1, level1, layer2, level2, -1, 0, -1, 0);
}

// The one-layer move of the move slot.
void fadeMoveLayer(UxAsyncSubsystem& scheduler, pf::ULONG time, int layer, int x, int y, int curve, bool async) {
    const UxAsyncSubsystem::MoveSet sets[UxAsyncSubsystem::kMoveSetCount] = {
        {layer, x, y, curve}, {-1, 0, 0, 0}, {-1, 0, 0, 0}, {-1, 0, 0, 0}};
    scheduler.tmMoveEngine(kFadeMoveSlot, time, sets, async);
}

}  // namespace

void AdvSystemStage::fade(int layer, int level, pf::ULONG time) {
    fadePairs(context_.scheduler, kFadeLevelSlot, time, layer, level);
}

// Both layers go into one call, so layerIn rises to level while layerOut falls to 0 over the same
// time.
void AdvSystemStage::xfade(pf::ULONG time, int layerIn, int layerOut, int level) {
    fadePairs(context_.scheduler, kFadeLevelSlot, time, layerIn, level, layerOut, 0);
}

// The layer covers the view from its top-left corner. The caller picks the starting level: fadeOut
// passes 0, enterMask the opaque level. Nothing is returned, so a caller that needs the layer has
// to check that it is in use.
void AdvSystemStage::createCoverLayer(int layer, int level) {
    FCLayerViewport* viewport = context_.system.mainViewport();
    if (viewport == nullptr) return;
    viewport->createLayer(layer, context_.system.viewWidth(), context_.system.viewHeight(), 0, 0,
                          context_.system.viewWidth(), context_.system.viewHeight(), 0, 0, context_.system.viewWidth(),
                          context_.system.viewHeight(), 0, 0, FCLayerSurface::kNoTransparentColour, level, layer, 0);
}

// The colour is read as 0x00RRGGBB: 0x00FF8000 gives red 255, green 128, blue 0. A negative layer
// stands for the default fade layer, and the index is checked after that replacement.
void AdvSystemStage::fadeOut(pf::ULONG time, pf::ULONG colour, int layer, int level) {
    FCLayerViewport* viewport = context_.system.mainViewport();
    if (viewport == nullptr) return;
    if (layer < 0) layer = layers_.fadeLayer();
    if (!scobjLayerViewport::isLayerIndex(layer)) return;
    createCoverLayer(layer, 0);
    {
        // The lock spans the in-use check and the last use of the surface pointer, and is given up
        // before the scheduler is called.
        FCLock hold(viewport->getViewportLock());
        if (!viewport->isLayerInUse(layer)) return;
        FCLayerSurface* surface = viewport->getLayer(layer);
        // The fill below writes palette index 0, so this entry alone decides the colour of the
        // whole cover.
        surface->setPaletteColor(0, static_cast<int>((colour >> 16) & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                                 static_cast<int>(colour & 0xFF));
        surface->fill(0, nullptr, nullptr);
    }
    // The instant path must set the level itself, because the layer was created at level 0 and no
    // fade will raise it.
    if (context_.system.isFadeSkip() || time == 0) {
        viewport->setLayerAlpha(layer, level);
        context_.scheduler.showLayer(layer, -1, -1, -1, -1, -1);
        return;
    }
    context_.system.view()->showLayer(layer, FCLayerViewport::kNoTransition, 0);
    fadePairs(context_.scheduler, kFadeCoverSlot, time, layer, level);
}

// Returns whether the caller named the layer. A named layer is only hidden and stays the caller's
// to release; the default one, chosen by a negative index, is released here.
bool AdvSystemStage::fadeIn(pf::ULONG time, int layer) {
    const bool named = layer >= 0;
    if (!named) layer = layers_.fadeLayer();
    if (!context_.system.view()) return named;
    if (context_.system.isFadeSkip() || time == 0) {
        context_.scheduler.hideLayer(layer, -1, -1, -1, -1, -1);
    } else {
        // The fade down to 0 is asked for before the layer is hidden; hidden first, it would have
        // nothing left to show fading.
        fadePairs(context_.scheduler, kFadeCoverSlot, time, layer, 0);
        context_.system.view()->hideLayer(layer, FCLayerViewport::kNoTransition);
    }
    if (!named) context_.system.view()->releaseLayer(layer, false);
    return named;
}

void AdvSystemStage::enterFade(pf::ULONG time, int layer, int level) {
    context_.scheduler.tmPrepareFade(kFadeRunningSlot, time, layer, level, 0);
    context_.scheduler.tmExecFade(kFadeRunningSlot, true);
}

void AdvSystemStage::leaveFade() { context_.scheduler.tmExitFade(kFadeRunningSlot, true, false); }

void AdvSystemStage::exitPbP(int layer) {
    // The delay fade is ended before its layer is released, and it is ended even when there is no
    // view.
    context_.scheduler.tmExitDelayFade(UxAdvSystem::kLogoDelaySlot, false);
    if (context_.system.view()) context_.system.view()->releaseLayer(layer, true);
}

void AdvSystemStage::enterBlink(int layer, pf::ULONG a, pf::ULONG b, int c, pf::ULONG d, int e, pf::ULONG f) {
    context_.scheduler.tmInitBlink(kFadeBlinkSlot);
    // The scheduler takes c and e ahead of a, b, d and f, unlike this method's own order. All are
    // integers, so a mix-up would compile without an error.
    context_.scheduler.tmPrepareBlink(kFadeBlinkSlot, layer, c, e, a, b, d, f, 0);
    context_.scheduler.tmExecBlink(kFadeBlinkSlot);
}

void AdvSystemStage::leaveBlink(bool destroyLayers) { context_.scheduler.tmExitBlink(kFadeBlinkSlot, destroyLayers); }

void AdvSystemStage::enterMove(pf::ULONG time, int layer, int x, int y, int curve) {
    fadeMoveLayer(context_.scheduler, time, layer, x, y, curve, true);
}

void AdvSystemStage::leaveMove(int layer, bool wait, pf::ULONG time, int x, int y, int curve) {
    // The running move is ended first, because the new move below takes the same slot.
    context_.scheduler.tmExitMove(kFadeMoveSlot, wait, false);
    // A time of -1 means no closing move, and a call with wait set never starts one.
    if (!wait && time != static_cast<pf::ULONG>(-1)) fadeMoveLayer(context_.scheduler, time, layer, x, y, curve, false);
}
