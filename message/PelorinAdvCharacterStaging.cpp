// PelorinAdvCharacter: entering with a body change, a face change or a
// move and the transition that goes with it, leaving with its exits,
// moving, and still copies drawn into layers.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "adv/UxAdvSystem.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCOverlayLayers.h"

namespace {

using Chara = PelorinAdvCharacter;

// Show and hide redraw the layer's area without a transition.
constexpr int kStagingRedraw = 0;
// Extended codes: bit 5 of v puts the layer just below the screen.
constexpr int kStagingBelowScreen = 0x200000;
// Added to a classic position it keeps the column, as columns repeat every 20: 3 becomes 23.
constexpr int kStagingClassicBelow = 20;
// The mask removal's modes.
constexpr pf::ULONG kStagingMaskMode = 1;
constexpr pf::ULONG kStagingMaskMode17 = 17;
// The cross fade's backdrop: an overlay below the new layer, under a
// negative id apart from the overlay ids that layers get elsewhere (the
// message window's 0, the text shadow's 255).
constexpr int kStagingBackdropOverlay = -9;
constexpr int kStagingBackdropOrder = -1;

// The layer picture's opacity, from the picture's (sx, sy) on, into the
// backdrop's alpha plane at the part; nothing for an opaque picture.
void stagingBackdropAlpha(const UxLayerSurface& drawn, FCVSurface24& backdrop, const FCRect& part, int sx, int sy) {
    const FCVSurface* opacity = drawn.alphaSurface();
    if (opacity == nullptr) return;
    // The plane must exist before either copy below. An 8-bit picture writes its opacity through
    // its own copyAlphaTo; other pictures have their opacity plane copied straight into the
    // backdrop's.
    backdrop.createAlpha(0);
    if (const FCVSurface* picture = drawn.surface8()) {
        picture->copyAlphaTo(backdrop, part.getLeft(), part.getTop(), sx, sy, part.getWidth(), part.getHeight());
    } else if (backdrop.getAlphaSurface() != nullptr) {
        opacity->blt(*backdrop.getAlphaSurface(), part.getLeft(), part.getTop(), sx, sy, part.getWidth(),
                     part.getHeight());
    }
}

}  // namespace

// False without a viewport too, so callers that go on after a true result may use viewport_ and
// the layer's surface without testing them again.
bool PelorinAdvCharacter::layerInUse(int layer) const {
    return viewport_ != nullptr && scobjLayerViewport::isLayerIndex(layer) &&
           viewport_->getLayerSurface(layer) != nullptr;
}

// The body id is tested before bodies_ is indexed, so an invalid id, such as that of a character
// with no body yet, simply gives false.
bool PelorinAdvCharacter::isDeltaBody(int body) const {
    return isValidBodyId(body) && (bodies_[body].parts[Body::kPicture].flags & Parts::kAutoSequence) != 0;
}

// ---- Entering ----

void PelorinAdvCharacter::enter(int body, int face, int pos, int effect, int slot, int /*ignored*/, int colourMode,
                                int colour, int correctX, int correctY, int time) {
    // Nothing is drawn here. The request goes to the manager, and enterEngine does the work once
    // it has been given an old and a new layer.
    if (!isValidFaceId(body, face) || manager_ == nullptr) return;
    manager_->enter(id(), body, face, pos, effect, slot, colourMode, colour, correctX, correctY, time);
}

// Compares the wanted body, face and position with the present ones and does the largest change
// needed: a body change includes the face, and a move comes last. Returns true when the old layer
// was kept, which means newLayer was not used for the picture.
bool PelorinAdvCharacter::enterEngine(int oldLayer, int newLayer, int body, int face, int pos, int effect,
                                      int colourMode, int colour, int time) {
    if (system_ == nullptr || scheduler_ == nullptr || viewport_ == nullptr) return false;
    const bool skip = system_->isDoSkip();
    // A negative time asks for the default from the system's register; a skip overrides both with
    // 0 further down.
    if (time < 0) time = system_->sreg(UxAdvSystem::kRegEnterCharacterTime);
    // Under these effects, or while skipping, the move to the new position takes no time either,
    // so picture and place change together.
    const bool quick = skip || effect == kEffectSwitch || effect == kEffectHideAtOnce || effect == kEffectImmediate;
    const int moveTime = quick ? 0 : kEnterMoveTime;
    if (skip) time = 0;
    int change = checkUpdate(body, face, pos);
    bool reused = false;
    if (isChangeBody(change)) {
        // change is passed by reference: enterBody clears the position bit when it creates a layer
        // already standing at pos, and the move below is then left out.
        reused = enterBody(oldLayer, newLayer, body, face, pos, effect, colourMode, colour, time, moveTime, change);
    } else if (isChangeFace(change)) {
        changeFace(body, face);
    }
    if (isChangePos(change)) move(pos, moveTime, 0);
    return reused;
}

bool PelorinAdvCharacter::enterBody(int oldLayer, int newLayer, int body, int face, int pos, int effect,
                                    int colourMode, int colour, int time, int moveTime, int& change) {
    // The old layer is unhooked before its animation is stopped or replaced.
    if (oldLayer >= 0) scheduler_->unhookLayer(oldLayer);
    const bool deltaNew = isDeltaBody(body);
    bool reused = false;
    int layer = newLayer;
    // The old layer is kept only when both bodies carry an automatic sequence and belong to the
    // same group and block. Just the face animation stops then, and the body goes on with its
    // state kept.
    if (oldLayer >= 0 && isDeltaBody(bid_) && deltaNew && isSameGroup(change) && !isChangeBlock(change)) {
        stopAnimation(kAnimateFace);
        clearBodySeqBackup(-1);
        prepareBody(body, face, newLayer, kKeepAnimation);
        reused = true;
        layer = oldLayer;
        // From here on there is no old layer to remove. If the number stayed, runEnterEffect would
        // hide and release the very layer that is now in use.
        oldLayer = -1;
    } else {
        stopAnimation(kAnimateAll);
        clearBodySeqBackup(-1);
        prepareBody(body, face, newLayer, 0);
    }
    // A sequence body on a fresh layer starts before the transition, so it already moves while it
    // appears. Other bodies start once the transition is over.
    const bool restartEarly = !reused && deltaNew;
    // Compared with lid_ before lid_ is updated below; after that the two would be equal.
    const bool layerIsNew = layer != lid_;
    if (layerIsNew) {
        createCharacterLayer(layer, pos);
        change &= ~kChangePos;
    }
    FCRect drawn;
    // The picture is drawn first because the filters, the half alpha and the tint below all work
    // on the finished pixels.
    drawFace(face, layer, drawn, true, false);
    applyFilters(layer);
    if (isCondition(kTranslucent)) system_->halfAlpha(layer);
    if (!reused) execAnimation();
    effect = chooseEffect(effect, pos, layerIsNew, oldLayer, change, true);
    const int alpha = applyColour(layer, colourMode, colour);
    // lid_ has to be set before the effect runs: a slide ends in move, which works on the
    // character's own layer through lid_.
    lid_ = layer;
    if (restartEarly) startAnimation(kAnimateAll);
    runEnterEffect(effect, layer, oldLayer, alpha, time, moveTime, pos);
    if (!restartEarly) startAnimation(kAnimateAll);
    return reused;
}

void PelorinAdvCharacter::changeFace(int body, int face) {
    // The face animation stops before its data is replaced and starts again after the new face is
    // drawn. The body's animation is not touched, and the layer stays the same.
    stopAnimation(kAnimateFace);
    prepareFace(body, face);
    FCRect drawn;
    drawFace(face, lid_, drawn, false, true);
    FCRect area;
    if (viewport_->getLayerRect(area, lid_)) viewport_->invalidate(area, false);
    startAnimation(kAnimateFace);
}

// A layer of the body's size, placed by the position code (standing on
// the window's bottom for a code that names no place) with the character's
// correction, hidden at level 0; an alpha plane when the body has a mask.
void PelorinAdvCharacter::createCharacterLayer(int layer, int pos) {
    int w = 0;
    int h = 0;
    scheduler_->tmGetSizeAnimationSurface(animation_, kSlotBody, w, h);
    int x = 0;
    // The default top puts the feet on the bottom edge: a window of 600 and a body of 500 give y =
    // 100, and a correction of -10 then makes it 90. getRealPos replaces the values its code
    // names.
    int y = windowHeight() - h;
    getRealPos(pos, x, y, FCRect(0, 0, w, h), layer);
    x += correctX_;
    y += correctY_;
    viewport_->createLayer(layer, w, h, 0, 0, w, h, x, y, w, h, 0, 0, -2, 0, -1, 0);
    const int mask = scheduler_->tmGetMaskModeAnimation(animation_, kSlotBody);
    if (mask == 1 || mask == 2) {
        if (UxLayerSurface* surface = viewport_->getLayerSurface(layer)) {
            // The plane is added under the viewport's lock because the layer already exists and
            // could be drawn at the same moment.
            FCLock hold(viewport_->getViewport()->getViewportLock());
            surface->createAlpha(-2, mask == 2, 0);
        }
    }
    // Recorded here without a move, which is why enterBody can drop the position change.
    position_ = pos;
}

// The speaking and added talkers keep their colours under the talk
// filter (mode 6); the others take both filters (mode 2).
void PelorinAdvCharacter::applyFilters(int layer) {
    // Without a valid colour filter the picture keeps the colours it was drawn with.
    if (manager_ == nullptr || !manager_->isValidColorFilterEx()) return;
    UxLayerSurface* surface = viewport_->getLayerSurface(layer);
    if (surface == nullptr) return;
    constexpr int kTalkerMode = PelorinCharacterManager::kFilterSave | PelorinCharacterManager::kFilterNoTalk;
    constexpr int kOthersMode = PelorinCharacterManager::kFilterSave;
    FCLock hold(viewport_->getViewport()->getViewportLock());
    manager_->setColorFilter(surface, manager_->isPrevTalkerEx(id(), 0) ? kTalkerMode : kOthersMode);
}

// Turns the requested effect into one that fits the situation. The three effects of the first test
// pass unchanged, and a place outside the view needs no transition unless a correction could bring
// the character into it.
int PelorinAdvCharacter::chooseEffect(int effect, int pos, bool layerIsNew, int oldLayer, int change,
                                      bool sameGroupSwitch) const {
    if (effect == kEffectHideAtOnce || effect == kEffectImmediate || effect == kEffectShowAtZero) return effect;
    if (!isVisiblePosition(pos) && correctX_ == 0 && correctY_ == 0) return kEffectImmediate;
    if (isSlideEffect(effect)) {
        // A slide needs somewhere to come from. It becomes a cross fade when the character already
        // stands at pos on its layer, when an old layer is replaced at a visible place, or when a
        // slide from below would end out of view.
        const bool stays = (!layerIsNew && pos == position_ && position_ >= 0) ||
                           (oldLayer >= 0 && isVisiblePosition(position_)) ||
                           (effect == kEffectSlideBelow && !isVisiblePosition(pos));
        if (!stays) return effect;
        effect = kEffectCrossFade;
    }
    // Pictures of one group and block are switched without a fade. A slide that was kept has
    // returned above and does not get here. draw passes false, so copies skip this rule.
    if (sameGroupSwitch && isSameGroup(change) && !isChangeBlock(change)) effect = kEffectSwitch;
    return effect;
}

// Mode 1 tints the picture with the colour (0x00RRGGBB); mode 2 gives the
// alpha; full alpha otherwise.
int PelorinAdvCharacter::applyColour(int layer, int colourMode, int colour) {
    // The tint changes the pixels and the layer is still shown at full level. The colour
    // 0x00FF8000, for example, gives red 255, green 128 and blue 0.
    if (colourMode == 1) {
        if (UxLayerSurface* surface = viewport_->getLayerSurface(layer)) {
            FCLock hold(viewport_->getViewport()->getViewportLock());
            surface->tint((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF, 0, 256);
        }
    }
    // In mode 2 colour is no colour but the level itself, and it becomes the level that the
    // effects show the layer at or fade it to.
    return colourMode == 2 ? colour : kOpaque;
}

void PelorinAdvCharacter::hideAndRelease(int layer) {
    // runEnterEffect passes the old layer even when it is -1, so this test has to come before the
    // viewport is used.
    if (!layerInUse(layer)) return;
    viewport_->hideLayer(layer, kStagingRedraw);
    viewport_->releaseLayer(layer, true);
}

// Brings the new layer on and the old one off. Apart from kEffectImmediate, the cases meet at the
// end, where the old layer is released and the new layer's area is redrawn; the old layer must
// therefore not be needed any more once its case is done.
void PelorinAdvCharacter::runEnterEffect(int effect, int layer, int oldLayer, int alpha, int time, int moveTime,
                                         int pos) {
    FCLayerViewport* view = viewport_->getViewport();
    switch (effect) {
        case kEffectSwitch: {
            // One lock spans both calls, so no drawing under that lock can fall between them and
            // show both pictures.
            FCLock hold(view->getViewportLock());
            viewport_->showLayer(layer, kStagingRedraw, alpha);
            if (oldLayer >= 0) viewport_->hideLayer(oldLayer, kStagingRedraw);
            break;
        }
        case kEffectCrossFade: crossFadeIn(layer, oldLayer, alpha, time); break;
        case kEffectSlideLeft:
        case kEffectSlideBelow:
        case kEffectSlideRight: slideIn(effect, layer, oldLayer, alpha, pos, moveTime); break;
        case kEffectHideAtOnce:
        case kEffectShowAtZero:
            if (oldLayer >= 0) viewport_->hideLayer(oldLayer, kStagingRedraw);
            // Level 0 makes the layer ready but invisible; alpha is not used for these two
            // effects.
            viewport_->showLayer(layer, kStagingRedraw, 0);
            break;
        case kEffectImmediate:
            if (oldLayer >= 0) viewport_->hideLayer(oldLayer, kStagingRedraw);
            viewport_->showLayer(layer, kStagingRedraw, alpha);
            hideAndRelease(oldLayer);
            // This case releases the old layer itself and returns, leaving out the extra redraw at
            // the end.
            return;
        default: break;
    }
    hideAndRelease(oldLayer);
    FCRect area;
    if (viewport_->getLayerRect(area, layer)) viewport_->invalidate(area, false);
}

// The new layer fades in over the old one in fade slot 2. A pair whose new
// layer draws below the old one exchanges priorities (under the
// scheduler's lock) for the fade. Two opaque layers: the new layer fades
// in over a backdrop of the old picture, and the old one fades to 1 only
// and drops to 0 at the end, so that the background never shows through.
void PelorinAdvCharacter::crossFadeIn(int layer, int oldLayer, int alpha, int time) {
    FCLayerViewport* view = viewport_->getViewport();
    bool exchanged = false;
    int ownPriority = 0;
    // Only layers with adjacent numbers are exchanged, such as 4 and 5. Layers further apart keep
    // their order even when the new one lies below.
    if (oldLayer >= 0 && std::abs(layer - oldLayer) < 2 &&
        view->getLayerPriority(layer) < view->getLayerPriority(oldLayer)) {
        FCLock hold(scheduler_->lockObject());
        ownPriority = view->getLayerPriority(layer);
        view->setLayerPriority(layer, view->getLayerPriority(oldLayer));
        view->setLayerPriority(oldLayer, ownPriority);
        exchanged = true;
    }
    // The fade has to start from an invisible layer, so it is shown at level 0 first.
    viewport_->showLayer(layer, kStagingRedraw, 0);
    FCLayerSurface* old = oldLayer >= 0 ? viewport_->getLayer(oldLayer) : nullptr;
    // Both the target level and the old layer's present level have to be full. With a translucent
    // one on either side, the two layers simply fade against each other.
    const bool bothOpaque = old != nullptr && alpha == kOpaque && old->getLevel() == kOpaque;
    // A fade of no time jumps to its end: no backdrop is seen.
    const bool backdrop = bothOpaque && time > 0;
    if (backdrop) composeFadeBackdrop(layer);
    // If the fade throws, the backdrop is removed before the error goes on; otherwise the overlay
    // would stay attached to the new layer.
    try {
        // Both layers share one fade slot: tmInitFade sets it up with the new layer, tmPrepareFade
        // adds the old one, and tmExecFade runs them together.
        scheduler_->tmInitFade(kFadeSlot, static_cast<pf::DWORD>(time), layer, alpha, 0);
        if (oldLayer >= 0)
            scheduler_->tmPrepareFade(kFadeSlot, static_cast<pf::DWORD>(time), oldLayer, bothOpaque ? 1 : 0, 0);
        scheduler_->tmExecFade(kFadeSlot, false);
    } catch (...) {
        if (backdrop) dropFadeBackdrop(layer);
        throw;
    }
    if (bothOpaque) {
        // The old layer's last step to 0 and the removal of the backdrop share one lock, so no
        // frame shows one without the other.
        FCLock hold(view->getViewportLock());
        view->setLayerAlpha(oldLayer, 0);
        if (backdrop) dropFadeBackdrop(layer);
    }
    if (exchanged) {
        FCLock hold(scheduler_->lockObject());
        // Just the new layer gets its priority back. The old one keeps the exchanged value, as
        // runEnterEffect releases it right afterwards.
        view->setLayerPriority(layer, ownPriority);
    }
}

// What shows below the layer (the base picture and every layer drawn
// before it, the old character among them), cut to the layer's screen
// rectangle, becomes an overlay under the layer's picture that keeps its
// own full level: at level l the layer shows its picture at l over the old
// picture at 16 - l. The backdrop takes the picture's opacity, so that
// where the new picture is transparent the old layer fades out by itself.
void PelorinAdvCharacter::composeFadeBackdrop(int layer) {
    FCLayerViewport* view = viewport_->getViewport();
    // Held to the end, since the list of layers collected below must still be valid when
    // renderLayers draws them.
    FCLock hold(view->getViewportLock());
    if (!view->isLayerInUse(layer)) return;
    FCLayerSurface* target = view->getLayer(layer);
    std::vector<FCLayerSurface*> below;
    FCXListIterator<FCLayerSurface> walk(&view->getPriorityList());
    // The priority list is walked up to the target, so the vector holds the layers under it in
    // drawing order, and the target itself is not drawn into its own backdrop.
    for (FCLayerSurface* l = walk.next(); l != nullptr && l != target; l = walk.next()) below.push_back(l);
    FCRect screen;
    viewport_->getLayerRect(screen, layer);
    const int width = view->getClientWidth();
    const int height = view->getClientHeight();
    FCRect part = screen;
    // A layer wholly outside the client area needs no backdrop; the fade then runs without one.
    if (!part.intersect(FCRect(0, 0, width, height))) return;
    FCOverlayLayers& overlays = target->getOverlays();
    // The overlay's picture is as large as the client area, but only part of it is shown. Its
    // offset is counted from the layer's corner: for a layer at x = -100 the part begins at 0 and
    // the offset is 0 - (-100) = 100.
    overlays.createBlankOverlay(kStagingBackdropOverlay, kStagingBackdropOrder, FCOverlayLayers::kFullColour, 0, 0,
                                width, height, part.getLeft(), part.getTop(), part.getWidth(), part.getHeight(),
                                part.getLeft() - screen.getLeft(), part.getTop() - screen.getTop(), 0, 0);
    FCVSurface24* picture = overlays.overlayPicture24(kStagingBackdropOverlay);
    if (picture == nullptr) return;
    view->renderLayers(*picture, &below, FCLayerViewport::kRenderBase);
    FCRect from = part;
    // The opacity must be read from the same spot of the layer's picture that the part covers, so
    // the screen rectangle is turned into view coordinates and the layer's placement is taken off.
    target->screenToView(from);
    stagingBackdropAlpha(target->getSurface(), *picture, part, from.getLeft() - target->getPlacementRect().getLeft(),
                         from.getTop() - target->getPlacementRect().getTop());
    overlays.setFixedLevel(kStagingBackdropOverlay, true);
    // Shown last, after the picture, its opacity and the fixed level are in place, so an
    // unfinished backdrop is not displayed.
    overlays.setOverlayState(kStagingBackdropOverlay, FCOverlayLayers::kStateShow, 1, target, 0, 0, 0);
}

void PelorinAdvCharacter::dropFadeBackdrop(int layer) {
    FCLayerViewport* view = viewport_->getViewport();
    // crossFadeIn calls this while it already holds the same lock, so the lock has to let one
    // thread enter it twice.
    FCLock hold(view->getViewportLock());
    // The layer may be gone by now or may never have had an overlay made, as composeFadeBackdrop
    // can return early.
    if (!view->isLayerInUse(layer)) return;
    view->getLayer(layer)->getOverlays().removeOverlay(kStagingBackdropOverlay, true);
}

// Placed at once at the start (the current place with an old layer, else
// outside left, right or below), shown, then moved to pos.
void PelorinAdvCharacter::slideIn(int effect, int layer, int oldLayer, int alpha, int pos, int moveTime) {
    int start = position_;
    if (oldLayer < 0) {
        if (effect == kEffectSlideLeft) start = -1;
        if (effect == kEffectSlideRight) start = -2;
        // The start lies straight below the target: classic position 3 starts at 23, and an
        // extended code gets its below-screen bit set.
        if (effect == kEffectSlideBelow) start = isOldVerPos(pos) ? pos + kStagingClassicBelow : (pos | kStagingBelowScreen);
    }
    FCRect area;
    viewport_->getLayerRect(area, layer);
    int x = area.getLeft();
    int y = area.getTop();
    getRealPos(start, x, y, area, layer);
    // The layer is moved to its start before it is shown, so it does not flash up at its final
    // place.
    viewport_->moveLayer(layer, x + correctX_, y + correctY_, nullptr);
    // position_ holds the start only until move below records pos.
    position_ = start;
    viewport_->showLayer(layer, kStagingRedraw, alpha);
    move(pos, moveTime, 0);
}

// ---- Leaving ----

void PelorinAdvCharacter::leave(int effect, int flags, int moveTime, int time, int accel, const char* mask) {
    if (!isEnter()) return;
    // A stamp first draws the layer into the base picture, so the image stays behind when the
    // layer goes. It then leaves at once, and the caller's other settings are replaced because
    // they no longer apply.
    if (effect == kEffectStamp) {
        if (viewport_ != nullptr && viewport_->getViewport() != nullptr) {
            // The -1 ends the list of layers.
            const int layers[] = {lid_, -1};
            viewport_->getViewport()->renderLayersIntoBase(layers);
        }
        effect = kEffectImmediate;
        flags = 0;
        moveTime = -1;
        time = -1;
        accel = 0;
        mask = nullptr;
    }
    if (manager_ != nullptr) manager_->leave(id(), effect, flags, moveTime, time, accel, mask);
    // The corrections are cleared after the manager has handled the leaving, and also when there
    // is no manager, so the next entrance starts without them.
    enterCorrect(0, 0);
    clearAttentionCorrect();
}

// Returns the ids of the copies drawn for this character, or nothing when the caller did not ask
// for them to leave too. The ids are collected into a vector of their own, so clearing copies
// later does not disturb the walk.
std::vector<int> PelorinAdvCharacter::drawnCopies(int flags) const {
    std::vector<int> copies;
    if ((flags & kLeaveWithCopies) == 0 || system_ == nullptr) return copies;
    FCNList<int> ids;
    system_->getDrawCharacterId(ids, id());
    FCNListConstIterator<int> walk(&ids);
    while (const int* i = walk.next()) copies.push_back(*i);
    return copies;
}

void PelorinAdvCharacter::clearCopies(const std::vector<int>& copies, int effect) const {
    for (const int i : copies) system_->clearDrawCharacter(i, effect, 0, 0, 0, 0, nullptr);
}

// Takes the character off the layer with the chosen effect, then frees its animation, layer and
// body data. Drawn copies go in the same transition and are cleared when it is over. Does nothing
// for a character that has not entered.
void PelorinAdvCharacter::leaveEngine(int layer, int effect, int flags, int moveTime, int time, int accel,
                                      const char* mask) {
    if (!isEnter() || system_ == nullptr || scheduler_ == nullptr || viewport_ == nullptr) return;
    scheduler_->unhookLayer(layer);
    if (time < 0) time = system_->sreg(UxAdvSystem::kRegLeaveCharacterTime);
    if (system_->isDoSkip()) {
        // Skipping turns the effect into a plain switch without time, so the default case below
        // clears the copies and no transition runs.
        time = 0;
        moveTime = 0;
        effect = kEffectSwitch;
    } else {
        // A missing move time takes over the leaving time, which has its default filled in by now.
        if (moveTime < 0) moveTime = time;
        // A mask removal without a mask name falls back to a cross fade.
        if (effect == kEffectMask && mask == nullptr) effect = kEffectCrossFade;
    }
    const std::vector<int> copies = drawnCopies(flags);
    std::vector<int> copyLayers;
    // The layer numbers are read now, while the copies still exist; clearCopies at the end of each
    // case removes them.
    for (const int i : copies) copyLayers.push_back(system_->getDrawCharacterParams(i)->getCurrentLid());
    switch (effect) {
        case kEffectCrossFade:
            scheduler_->tmInitFade(kFadeSlot, static_cast<pf::DWORD>(time), layer, 0, 0);
            for (const int l : copyLayers) scheduler_->tmPrepareFade(kFadeSlot, static_cast<pf::DWORD>(time), l, 0, 0);
            scheduler_->tmExecFade(kFadeSlot, false);
            // The copies have reached level 0 by now, so they are cleared at once and no second
            // transition is seen.
            clearCopies(copies, kEffectImmediate);
            break;
        case kEffectSlideLeft:
        case kEffectSlideBelow:
        case kEffectSlideRight:
        case kEffectSlideAbove:
            slideOut(effect, layer, (flags & kLeaveFading) != 0, (flags & kLeaveShort) != 0 ? kShortSlide : -1,
                     moveTime, time, accel, copyLayers);
            clearCopies(copies, kEffectImmediate);
            break;
        case kEffectMask:
            // The mask case ends the animation before the removal, so the picture stands still
            // while it disappears.
            stopAnimation(kAnimateAll);
            exitAnimation();
            if (!copyLayers.empty()) {
                // The first copy sets up the fade slot and the others join it. Calling tmInitFade
                // for each would set the shared slot up anew.
                scheduler_->tmInitFade(kFadeSlot, static_cast<pf::DWORD>(moveTime), copyLayers[0], 0, 0);
                for (std::size_t i = 1; i < copyLayers.size(); ++i)
                    scheduler_->tmPrepareFade(kFadeSlot, static_cast<pf::DWORD>(moveTime), copyLayers[i], 0, 0);
                scheduler_->tmExecFade(kFadeSlot, true);
            }
            system_->removeBillboardEx(layer, (flags & kLeaveMaskMode17) != 0 ? kStagingMaskMode17 : kStagingMaskMode,
                                       static_cast<pf::ULONG>(moveTime), mask);
            // The copies' fade was started before the mask removal and is closed after it, under
            // the same condition, so the slot is not exited without having been set up.
            if (!copyLayers.empty()) scheduler_->tmExitFade(kFadeSlot, true, false);
            clearCopies(copies, kEffectImmediate);
            break;
        case kEffectImmediate: clearCopies(copies, kEffectImmediate); break;
        default: clearCopies(copies, kEffectSwitch); break;
    }
    // The mask case has ended its animation above, and its layer was handed to removeBillboardEx.
    // Otherwise the layer is hidden first, and the animation is ended before the layer it draws
    // into is released.
    if (effect != kEffectMask) {
        viewport_->hideLayer(layer, kStagingRedraw);
        stopAnimation(kAnimateAll);
        exitAnimation();
        viewport_->releaseLayer(layer, true);
    }
    releaseBody();
    correctX_ = 0;
    correctY_ = 0;
    clearBodySeqBackup(-1);
}

// Off the screen (or by distance pixels) with the move time, fading out in
// fade slot 2 when asked; drawn copies fade where they stand.
void PelorinAdvCharacter::slideOut(int effect, int layer, bool fading, int distance, int moveTime, int time,
                                   int accel, const std::vector<int>& copies) {
    FCRect area;
    if (!viewport_->getLayerRect(area, layer)) return;
    int x = area.getLeft();
    int y = area.getTop();
    // A negative distance means fully out of view. A layer 300 wide at x = 50 goes left to -300;
    // with a distance of 100 it stops at -50.
    const bool outside = distance < 0;
    switch (effect) {
        case kEffectSlideLeft: x = outside ? -area.getWidth() : x - distance; break;
        case kEffectSlideBelow: y = outside ? windowHeight() : y + distance; break;
        case kEffectSlideRight: x = outside ? windowWidth() : x + distance; break;
        default: y = outside ? -windowHeight() : y - distance; break;
    }
    bool fades = false;
    // The first layer sets up the fade slot and later ones join it. fades also remembers whether
    // there is a fade to run and to close.
    const auto addFade = [&](int l, int ms) {
        if (fades) {
            scheduler_->tmPrepareFade(kFadeSlot, static_cast<pf::DWORD>(ms), l, 0, 0);
        } else {
            scheduler_->tmInitFade(kFadeSlot, static_cast<pf::DWORD>(ms), l, 0, 0);
            fades = true;
        }
    };
    if (fading) addFade(layer, time);
    // Copies fade even when the character itself does not; they then take the move time, so that
    // they vanish as the slide ends.
    for (const int l : copies) addFade(l, fading ? time : moveTime);
    // The fade is started before the move and closed after it, so the two run together.
    if (fades) scheduler_->tmExecFade(kFadeSlot, true);
    moveAbsEx(layer, x, y, moveTime, accel);
    if (fades) scheduler_->tmExitFade(kFadeSlot, true, false);
}

// ---- Moving ----

void PelorinAdvCharacter::move(int pos, int time, int accel) {
    int x = 0;
    int y = 0;
    if (!moveVirtual(pos, x, y)) return;
    moveAbs(x, y, time, accel, -1);
}

// Works out where pos lies and records it for the character and the manager, but moves nothing.
// The caller has to do the move, or the recorded place and the picture differ.
bool PelorinAdvCharacter::moveVirtual(int pos, int& x, int& y) {
    FCRect area;
    if (!layerRect(area)) return false;
    // The present place is the starting value, so a code that names no place leaves the layer
    // where it is, apart from the correction.
    x = area.getLeft();
    y = area.getTop();
    getRealPos(pos, x, y, area, lid_);
    x += correctX_;
    y += correctY_;
    position_ = pos;
    if (manager_ != nullptr) manager_->setCharactersInfo(id(), -1, -1, pos, -1, kNoValue);
    return true;
}

// A negative layer stands for the character's own, which requires that it has entered. An explicit
// layer number works without that.
void PelorinAdvCharacter::moveAbs(int x, int y, int time, int accel, int layer) {
    if (layer < 0) {
        if (!isEnter()) return;
        layer = lid_;
    }
    moveAbsEx(layer, x, y, time, accel);
}

void PelorinAdvCharacter::moveRel(int dx, int dy, int time, int accel) {
    if (isEnter()) moveRelEx(lid_, dx, dy, time, accel);
}

void PelorinAdvCharacter::moveAbsEx(int layer, int x, int y, int time, int accel) {
    if (scheduler_ == nullptr || !layerInUse(layer)) return;
    // The scheduler takes a fixed number of moves at once; entries with layer -1 are empty. A
    // negative time becomes 0, since the cast to an unsigned type would turn it into a huge one.
    const UxAsyncSubsystem::MoveSet sets[UxAsyncSubsystem::kMoveSetCount] = {
        {layer, x, y, accel}, {-1, 0, 0, 0}, {-1, 0, 0, 0}, {-1, 0, 0, 0}};
    scheduler_->tmMoveEngine(kMoveSlot, static_cast<pf::DWORD>(time < 0 ? 0 : time), sets, false);
}

void PelorinAdvCharacter::moveRelEx(int layer, int dx, int dy, int time, int accel) {
    FCRect area;
    if (!layerInUse(layer) || !viewport_->getLayerRect(area, layer)) return;
    // The offset counts from where the layer stands now, so repeated calls add up, and position_
    // is not changed.
    moveAbsEx(layer, area.getLeft() + dx, area.getTop() + dy, time, accel);
}

// ---- Still copies ----

bool PelorinAdvCharacter::placeCopyLayer(int layer, int body, int pos, int x, int y, int w, int h, int kind,
                                         bool& layerIsNew) {
    const int flags = kind == 2 ? FCLayerViewport::kLayerFullColour : 0;
    layerIsNew = !layerInUse(layer);
    if (!layerIsNew) {
        FCRect area;
        viewport_->getLayerRect(area, layer);
        UxLayerSurface* surface = viewport_->getLayerSurface(layer);
        // A layer of the same size and kind is used again where it stands; pos, x and y count only
        // for a new layer.
        if (area.getWidth() == w && area.getHeight() == h && surface->getKind() == kind) return true;
        // A replacement keeps the centre line, the top and the level of the old layer. Going from
        // left 100 and width 300 to a width of 200 gives 100 + 150 - 100 = 150.
        const int left = area.getLeft() + area.getWidth() / 2 - w / 2;
        const int top = area.getTop();
        const int level = viewport_->getLayer(layer)->getLevel();
        viewport_->releaseLayer(layer, false);
        viewport_->createLayer(layer, w, h, 0, 0, w, h, left, top, w, h, 0, 0, -2, level, -1, flags);
        return layerInUse(layer);
    }
    int px = x;
    int py = y;
    // An explicit place is taken as given, without the character's correction. A position code
    // starts from the bottom edge, as for an entering character.
    if (pos != kExplicitPlace) {
        px = 0;
        py = windowHeight() - h;
        getRealPosForDraw(body, pos, px, py, FCRect(0, 0, w, h), layer, false);
        px += correctX_;
        py += correctY_;
    }
    viewport_->createLayer(layer, w, h, 0, 0, w, h, px, py, w, h, 0, 0, -2, 0, -1, flags);
    return layerInUse(layer);
}

// The body picture with its alpha plane, its colour table and, for a body
// of two faces or more, the face's cell of the face strip at the face's
// place; then the colour filter as for a talker.
bool PelorinAdvCharacter::composeCopy(int layer, int body, int face, const FileNames& names) {
    UxLayerSurface picture;
    if (!system_->uty_createSurface(picture, names.body.getText(), 0, 0) || picture.getKind() == 0) return false;
    const Body& b = bodies_[body];
    UxLayerSurface strip;
    // The strip is loaded only after the cheaper tests have passed. If it cannot be loaded, the
    // copy is still made, just without the separate face.
    const bool withFace = b.faceCount >= 2 && b.isValidFace(face) && !names.faceStrip.isEmpty() &&
                          system_->uty_createSurface(strip, names.faceStrip.getText(), 0, 0) && strip.getKind() != 0;
    // Both files are loaded before the lock is taken, so drawing does not have to wait for them.
    FCLock hold(viewport_->getViewport()->getViewportLock());
    UxLayerSurface* target = viewport_->getLayerSurface(layer);
    if (target == nullptr) return false;
    picture.blt(*target, 0, 0, 0, 0, picture.width(), picture.height(), -2);
    if (const FCVSurface* alpha = picture.alphaSurface()) {
        // The layer's plane is created in the picture's own alpha mode and then filled, as a new
        // plane does not yet hold the picture's opacity.
        target->createAlpha(-2, picture.alphaMode() == 2, 0);
        if (FCVSurface* plane = target->alphaSurface()) alpha->blt(*plane, 0, 0, 0, 0, picture.width(), picture.height());
    }
    // Colour tables matter only when both surfaces are 8-bit; the indices just copied would
    // otherwise be shown with the layer's old colours.
    if (picture.surface8() != nullptr && target->surface8() != nullptr)
        target->setPaletteFromSurface(*picture.surface8(), 0, 256);
    if (withFace) {
        // The faces lie side by side in equal cells: a strip 400 wide with 4 faces has cells of
        // 100, and face 2 starts at 200.
        const int cell = strip.width() / b.faceCount;
        strip.blt(*target, b.faceX, b.faceY, face * cell, 0, cell, strip.height(), 0);
    }
    if (manager_ != nullptr)
        manager_->setColorFilter(target, PelorinCharacterManager::kFilterSave | PelorinCharacterManager::kFilterNoTalk);
    target->invalidate(nullptr);
    return true;
}

// Draws a still picture of the body into any layer without touching the character's own layer or
// recorded position. Returns quietly when the file, the layer or the picture is not to be had.
void PelorinAdvCharacter::draw(int layer, int oldLayer, int body, int face, int pos, int effect, int colourMode,
                               int colour, int time, int x, int y) {
    if (system_ == nullptr || viewport_ == nullptr || scheduler_ == nullptr || !scobjLayerViewport::isLayerIndex(layer))
        return;
    if (system_->isDoSkip()) {
        time = 0;
    } else if (time < 0) {
        time = system_->sreg(UxAdvSystem::kRegEnterCharacterTime);
    }
    FileNames names;
    buildFileNames(body, face, names);
    // The empty name is tested first, so bodies_ is indexed only once a body file name has been
    // found. Bodies with a sequence are refused, as a copy is not animated.
    if (names.body.isEmpty() || bodies_[body].parts[Body::kPicture].hasSequence()) return;
    // Loaded just to learn the size and the kind, which the layer must have before composeCopy
    // draws into it.
    UxLayerSurface probe;
    if (!system_->uty_createSurface(probe, names.body.getText(), 0, 0) || probe.getKind() == 0) return;
    bool layerIsNew = false;
    if (!placeCopyLayer(layer, body, pos, x, y, probe.width(), probe.height(), probe.getKind(), layerIsNew)) return;
    if (!composeCopy(layer, body, face, names)) return;
    if (pos == kExplicitPlace) {
        FCRect area;
        viewport_->getLayerRect(area, layer);
        const FCRect screen(0, 0, system_->viewWidth(), system_->viewHeight());
        // A copy placed wholly outside the view needs no transition, but the two effects that keep
        // the layer at level 0 still hold.
        if (!area.intersects(screen) && effect != kEffectHideAtOnce && effect != kEffectShowAtZero)
            effect = kEffectImmediate;
    } else {
        effect = chooseEffect(effect, pos, layerIsNew, oldLayer, 0, false);
    }
    const int alpha = applyColour(layer, colourMode, colour);
    // A slide would move the character's own layer through lid_ and change position_, so a copy is
    // switched in instead.
    if (isSlideEffect(effect)) effect = kEffectSwitch;
    runEnterEffect(effect, layer, oldLayer, alpha, time, 0, pos);
}

bool PelorinAdvCharacter::drawDirect(int layer, int body, int face, int x, int y, const FCRect* rect) {
    // The position code here is only a passing one; the layer is moved to x and y below. draw
    // reports no result, so the test after it looks at the layer.
    draw(layer, -1, body, face, -2, kEffectImmediate, 0, 0, 0, 0, 0);
    if (!layerInUse(layer)) return false;
    if (rect != nullptr) {
        // With a rectangle, only that part of the picture is shown, in its own size and without
        // scaling up.
        viewport_->getViewport()->setLayerPosition(layer, x, y, rect->getWidth(), rect->getHeight(), rect->getLeft(),
                                                   rect->getTop());
    }
    viewport_->moveLayer(layer, x, y, nullptr);
    return true;
}

void PelorinAdvCharacter::clear(int layer, int effect, pf::ULONG flags, int time, int accel, int distance,
                                const char* mask) {
    if (system_ == nullptr || scheduler_ == nullptr || !layerInUse(layer)) return;
    // Copies use a fixed default time here, not the register that leaveEngine reads.
    if (time < 0) time = kClearTime;
    if (system_->isDoSkip()) {
        time = 0;
        effect = kEffectSwitch;
    }
    if (effect == kEffectMask && mask == nullptr) effect = kEffectCrossFade;
    // A slide over a distance of 0 would not move at all, so the copy fades instead. A negative
    // distance slides it fully out of view.
    if (isSlideEffect(effect) && distance == 0) effect = kEffectCrossFade;
    switch (effect) {
        case kEffectCrossFade:
            scheduler_->tmInitFade(kFadeSlot, static_cast<pf::DWORD>(time), layer, 0, 0);
            scheduler_->tmExecFade(kFadeSlot, false);
            break;
        case kEffectImmediate: break;
        case kEffectSlideLeft:
        case kEffectSlideBelow:
        case kEffectSlideRight:
        case kEffectSlideAbove:
            slideOut(effect, layer, (flags & kLeaveFading) != 0, distance, time, time, accel, {});
            break;
        case kEffectMask:
            system_->removeBillboardEx(layer, (flags & kLeaveMaskMode17) != 0 ? kStagingMaskMode17 : kStagingMaskMode,
                                       static_cast<pf::ULONG>(time), mask);
            // As in leaveEngine, the mask removal takes care of the layer, so the release below is
            // left out.
            return;
        default: break;
    }
    hideAndRelease(layer);
}
