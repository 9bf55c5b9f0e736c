// The position editor's aids on the screen: the attention frame around the
// target, the tool panel's buttons, the information panel, clipper 7 over
// the characters' layers and the zoom snap view.
#include "adv/stage/DrawCharacterParams.h"
#include "devtools/EdInfoText.h"
#include "devtools/EdStage.h"
#include "devtools/EdTarget.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"
#include "widgets/FCLSIPanel2.h"

namespace {

// The attention frame: white, 2 pixels wide, its outline from (1, 1); shown
// at level 16; an old frame fades out over 400 ms when a new one fades in.
constexpr pf::COLORREF kEdFrameColour = 0xFFFFFF;
constexpr int kEdFrameWidth = 2;
constexpr int kEdFrameLevel = 16;
constexpr pf::ULONG kEdFrameFadeOut = 400;
// The code a held update is released with.
constexpr int kEdRedrawCode = 1;
// The information panel's line heights: text, after the message, before
// the characters.
constexpr int kEdInfoLine = 18;
constexpr int kEdInfoMessageBreak = 22;
constexpr int kEdInfoCharaBreak = 4;
// Clipper 7's flags for createClipper: assignment mode of all layers.
constexpr pf::ULONG kEdClipperFlags = 17;
// The zoom snap view's step draw and the layers it composes.
constexpr int kEdZoomSnapCurve = 0;
constexpr unsigned kEdZoomSnapCompose = 9;

// Null while there is no view; a caller that gets a viewport may therefore use view() as well.
FCLayerViewport* edView(PelorinSystem& system) {
    return system.view() != nullptr ? system.view()->getViewport() : nullptr;
}

// The rectangle of the target's picture: the screen for the picture, the
// layer of a character or a drawn character; empty without one.
FCRect targetRect(PelorinSystem& system, const EdTarget& target) {
    // Stays empty when the slot or character is missing or not entered, which callers take as
    // nothing to frame. A drawn target carries a character number too, and is tested first so that
    // its slot's layer is measured.
    FCRect rect;
    if (target.isCgTarget()) {
        rect.set(0, 0, ed_stage::screenWidth(system), ed_stage::screenHeight(system));
    } else if (target.isDrawTarget()) {
        if (DrawCharacterParams* slot = system.isValidDcpId(target.drawIndex)
                                            ? system.getDrawCharacterParams(target.drawIndex)
                                            : nullptr)
            ed_stage::layerRect(system, slot->getCurrentLid(), rect);
    } else if (target.isCharaTarget()) {
        PelorinCharacterManager* manager = ed_stage::characters(system);
        PelorinAdvCharacter* character = manager != nullptr ? manager->chara(target.charaId) : nullptr;
        if (character != nullptr && character->isEnter()) ed_stage::layerRect(system, character->layer(), rect);
    }
    return rect;
}

// A white outline at (1, 1) to the layer's right and bottom edges.
void drawFrame(FCVSurface24& picture) {
    const int w = picture.getWidth();
    const int h = picture.getHeight();
    picture.fill(0);
    // Right and bottom edges are exclusive: in a picture of 100 by 50 the top side covers rows 1
    // and 2 and the bottom side rows 48 and 49. Row 0 and column 0 keep the 0 of the first fill.
    const FCRect sides[] = {
        FCRect(1, 1, w, 1 + kEdFrameWidth), FCRect(1, h - kEdFrameWidth, w, h),
        FCRect(1, 1, 1 + kEdFrameWidth, h), FCRect(w - kEdFrameWidth, 1, w, h)};
    for (const FCRect& side : sides) picture.fill(kEdFrameColour, &side);
}

// A button enabled or disabled unless it is so already: the panel given,
// or the tool panel's item of that number.
void setButton(PelorinSystem& system, FCLSIPanel2* panel, int item, bool enabled) {
    FCLayerViewport* viewport = edView(system);
    if (viewport == nullptr) return;
    FCLock hold(viewport->getViewportLock());
    // A panel that has a layer is switched through its own index, and item is then ignored.
    // Without one, the number is looked up on the tool panel's layer, if that is in use.
    if (panel != nullptr && panel->getLayer() != nullptr) {
        // Returning when the state is already right spares the switch call.
        if (panel->isEnabled() == enabled) return;
        if (enabled)
            panel->getLayer()->enableSelectItem(panel->getIndex());
        else
            panel->getLayer()->disableSelectItem(panel->getIndex());
        return;
    }
    FCLayerSurface* layer = viewport->getLayer(PelorinSystem::kEdPanelLayer);
    if (layer == nullptr || !viewport->isLayerInUse(PelorinSystem::kEdPanelLayer)) return;
    if (layer->isSelectItemEnabled(item) == enabled) return;
    if (enabled)
        viewport->enableSelectItem(PelorinSystem::kEdPanelLayer, item);
    else
        viewport->disableSelectItem(PelorinSystem::kEdPanelLayer, item);
}

// panels is an array of at least count entries, or null to reach the buttons by consecutive
// numbers from first.
void setButtons(PelorinSystem& system, FCLSIPanel2* panels, int first, int count, bool enabled) {
    for (int i = 0; i < count; ++i) setButton(system, panels != nullptr ? &panels[i] : nullptr, first + i, enabled);
}

void printLine(FCPrintArea& area, const char* text, int pitch) {
    // The pitch is set at each print because text and breaks use different heights on the same
    // area.
    area.setLinePitch(pitch);
    area.print(text, nullptr, nullptr, nullptr, 0);
}

}  // namespace

// A time of 0 shows the frame at once under an update lock; another time fades it in. The result
// tells whether a new frame was made, so it is false when the frame already fits.
bool PelorinSystem::action352_attention(int layer, const EdTarget& target, unsigned long time) {
    FCLayerViewport* viewport = edView(*this);
    if (layer < 0 || layer >= FCLayerViewport::kLayerCount || viewport == nullptr) return false;
    FCRect old;
    const bool oldShown = ed_stage::layerRect(*this, layer, old);
    if (time == 0) view()->lockUpdate();
    FCRect rect = targetRect(*this, target);
    // A target exactly where the layer already lies is treated as empty: the layer is not made
    // again and stays as it is.
    if (rect == old) rect.setEmpty();
    const bool shown = !rect.isEmpty();
    if (shown) {
        // The old frame's fade has to be requested before createLayer takes over the same layer
        // number.
        if (time != 0 && oldShown) asyncSubsystem().tmFade(kEdFrameFadeOut, layer, 0);
        const int w = rect.getWidth();
        const int h = rect.getHeight();
        FCLock hold(viewport->getViewportLock());
        // Made at level 0 when it is to fade in, so that it does not flash up before the fade at
        // the end raises it to 16.
        viewport->createLayer(layer, w, h, 0, 0, w, h, rect.getLeft(), rect.getTop(), w, h, 0, 0, 0,
                              time == 0 ? kEdFrameLevel : 0, -1, FCLayerViewport::kLayerFullColour);
        if (FCVSurface24* picture = viewport->getLayer(layer)->getSurface().surface24()) drawFrame(*picture);
        viewport->showLayer(layer, FCLayerViewport::kNoTransition, time == 0 ? kEdFrameLevel : 0);
    }
    if (time == 0) {
        // Matches the lock above on the same condition, so it is released even when no frame was
        // made.
        view()->unlockUpdate(kEdRedrawCode);
    } else if (shown) {
        asyncSubsystem().tmFade(static_cast<pf::DWORD>(time), layer, kEdFrameLevel);
    }
    return shown;
}

void PelorinSystem::action352_check(const EdTarget& target, FCLSIPanel2* cgButtons, FCLSIPanel2* charaButtons) {
    setButtons(*this, cgButtons, kEdCgButtonFirst, kEdCgButtons, target.isCgTarget());
    // Goes by the character number, not by isCharaTarget, so the buttons also work for a drawn
    // character.
    setButtons(*this, charaButtons, kEdCharaButtonFirst, kEdCharaButtons, target.charaId >= 0);
}

// Frames the new target at once, then sets the buttons to suit it. The position text and the
// information panel are not refreshed here.
void PelorinSystem::action352_changeTarget(const EdTarget& target, int layer, FCLSIPanel2* cgButtons,
                                           FCLSIPanel2* charaButtons) {
    action352_attention(layer, target, 0);
    action352_check(target, cgButtons, charaButtons);
}

void PelorinSystem::action352_initTarget(EdTarget& target, int pictureId, FCLSIPanel2* cgButtons,
                                         FCLSIPanel2* charaButtons) {
    target.cgId = pictureId;
    // With no character number left, entering the character that was last selected is not mistaken
    // for an unchanged target.
    target.charaId = -1;
    target.drawIndex = -1;
    action352_attention(kEdAttentionLayer, target, 0);
    action352_check(target, cgButtons, charaButtons);
    action352_updateNotify(target, pictureId);
}

// Sends the position text to the frame window first, then rewrites the information panel without a
// message.
void PelorinSystem::action352_updateNotify(const EdTarget& target, int pictureId) {
    sendEdPos(pictureId);
    action352_info(target, pictureId, nullptr, -1);
}

// Rewrites the whole panel: the message if there is one, the picture's block, then a line for each
// entered character, with the target's told apart. Does nothing without the print area.
void PelorinSystem::action352_info(const EdTarget& target, int pictureId, const char* message, int colour) {
    FCPrintArea* area = scenarioPtr()->getPrintArea(kEdInfoArea);
    if (area == nullptr) return;
    area->clear(FCPrintArea::kClearRefresh);
    if (message != nullptr) {
        if (colour >= 0) area->setColorIndex(colour);
        printLine(*area, message, kEdInfoLine);
        // Index 0 is restored so that the message's colour does not carry over to the text below;
        // a negative colour prints the message in the present one.
        area->setColorIndex(0);
        printLine(*area, "\n", kEdInfoMessageBreak);
    }
    FCString text;
    ed_info::appendCgBlock(text, isPrepareWork24(), pictureId, getClipRect(), ed_stage::screenWidth(*this));
    printLine(*area, text.getText(), kEdInfoLine);
    printLine(*area, "\n", kEdInfoCharaBreak);
    PelorinCharacterManager* manager = ed_stage::characters(*this);
    if (manager == nullptr) return;
    int i = 0;
    // i carries the iterator's place between the two calls and must not be changed in the loop.
    for (PelorinAdvCharacter* c = manager->initEnterIte(i); c != nullptr; c = manager->nextEnterIte(i)) {
        FCString line("\n");
        ed_info::appendCharacter(line, c->id() == target.charaId, c->name().getText(), c->id(), c->getBid(),
                                 c->getFid());
        printLine(*area, line.getText(), kEdInfoLine);
    }
}

// Does nothing when the clipper exists, so another fill value takes effect after
// action352_destroyClipper.
void PelorinSystem::action352_createClipper(unsigned char fill) {
    FCLayerViewport* viewport = edView(*this);
    if (viewport == nullptr || action352_isValidClipper()) return;
    createClipper(kEdClipper, kEdClipperFlags, kEdClipperFirst, kEdClipperLast, nullptr);
    FCLock hold(viewport->getViewportLock());
    // The mask is filled before the layers are assigned to it, so they are not redrawn through an
    // unfilled mask.
    if (FCVSurface* mask = viewport->getProxySurface(kEdClipper)) mask->fill(fill, nullptr);
    viewport->assignClipper(kEdClipper, FCLayerViewport::kAssignAll);
    viewport->redrawLayerArea(-1, true);
}

void PelorinSystem::action352_destroyClipper() {
    if (action352_isValidClipper()) destroyClipper(kEdClipper, false, true);
}

// The proxy surface itself is the sign that the clipper exists; no separate flag has to be kept in
// step.
bool PelorinSystem::action352_isValidClipper() {
    FCLayerViewport* viewport = edView(*this);
    if (viewport == nullptr) return false;
    FCLock hold(viewport->getViewportLock());
    return viewport->getProxySurface(kEdClipper) != nullptr;
}

// Returns true when the snap view was opened. Without kEdZoomShow it redraws with the present
// values, recentred on the guides if asked; opening it needs the guides shown. Each way out sends
// the position text.
bool PelorinSystem::action352_zoomSnap(unsigned long flags) {
    EdZoomSnap& z = editor_.zoomSnap;
    const bool guides = ed_stage::guidesShown(*this);
    // Captures by reference, so a cross that guideCross has just moved is what gets drawn.
    const auto redraw = [&] {
        zoomSnap(kEdZoomSnapLayer, z.crossX, z.crossY, z.zoom, z.base, kEdZoomSnapCurve, kEdZoomSnapLayer,
                 kEdZoomSnapCompose, z.steps, z.mode);
    };
    if ((flags & kEdZoomShow) == 0) {
        if ((flags & kEdZoomRecentre) != 0 && guides) ed_stage::guideCross(*this, z.crossX, z.crossY);
        redraw();
        sendEdPos(0);
        return false;
    }
    if (!guides) {
        sendEdPos(0);
        return false;
    }
    ed_stage::guideCross(*this, z.crossX, z.crossY);
    const int w = ed_stage::screenWidth(*this);
    const int h = ed_stage::screenHeight(*this);
    if (FCLayerViewport* viewport = edView(*this)) {
        FCLock hold(viewport->getViewportLock());
        // The layer has to exist before redraw, which draws the zoomed picture into it.
        viewport->createLayer(kEdZoomSnapLayer, w, h, 0, 0, w, h, 0, 0, w, h, 0, 0, -2, kEdFrameLevel, -1,
                              FCLayerViewport::kLayerFullColour);
        viewport->showLayer(kEdZoomSnapLayer, FCLayerViewport::kNoTransition, kEdFrameLevel);
    }
    // Set before sendEdPos, because the position text writes a plain 0 for the snap section while
    // the view counts as off.
    setEdZoomSnap(true);
    redraw();
    sendEdPos(0);
    return true;
}

// Releases the snap layer if the view is on and puts its values back to their defaults. setEdPos
// calls this before applying a text, so a text without a snap section leaves the defaults.
void PelorinSystem::action352_initEdEffect() {
    if (isEdZoomSnap()) {
        if (FCLayerViewport* viewport = edView(*this)) {
            FCLock hold(viewport->getViewportLock());
            if (viewport->isLayerInUse(kEdZoomSnapLayer)) viewport->releaseLayer(kEdZoomSnapLayer, true);
        }
    }
    editor_.zoomSnap = EdZoomSnap();
}
