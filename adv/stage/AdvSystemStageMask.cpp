// UxAdvSystem's masks: a layer covering the screen with a delta animation
// or a wiping gradient, and the base picture changed through a mask
// transition (maskDraw, which shares draw's steps).
#include <algorithm>
#include <cstring>

#include "adv/UxAdvSystem.h"
#include "adv/stage/AdvSystemStage.h"
#include "adv/stage/AdvSystemStaging.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The delta slot of the mask animation, the fade slot that takes masks
// away and the move slot of the wipes.
constexpr int kMaskDeltaSlot = 0;
constexpr int kMaskFadeSlot = 8;
constexpr int kMaskMoveSlot = 0;
constexpr int kMaskShowCode = 1;
// The animation plays at the frame wait its file holds (a wait of 0 would
// end it before its first page).
constexpr pf::DWORD kMaskFileWait = 0xFFFFFFFF;
// The animation's mask modes: an alpha plane as a mask, or with levels.
constexpr int kMaskModePlane = 1;
constexpr int kMaskModeLevels = 2;
// The wipes: gradient pictures, where they start, stop and leave to. The
// places are those of the 800 × 600 screen the gradients are drawn for.
constexpr char kMaskWipeTB[] = "res\\g\\gn\\ef\\TB01.gyu";
constexpr char kMaskWipeLR[] = "res\\g\\gn\\ef\\LR01.gyu";
struct MaskWipe {
    const char* file;
    int startX, startY;
    int coverX, coverY;
    int leaveX, leaveY;
};
constexpr MaskWipe kMaskWipeDown{kMaskWipeTB, 0, 600, 0, -300, 0, -1200};
constexpr MaskWipe kMaskWipeAcross{kMaskWipeLR, -1600, 0, -400, 0, 1600, 0};
// The gradient's colour entry.
constexpr int kMaskWipeColourEntry = 1;

void maskMoveLayer(UxAsyncSubsystem& scheduler, pf::ULONG time, int layer, int x, int y) {
    const UxAsyncSubsystem::MoveSet sets[UxAsyncSubsystem::kMoveSetCount] = {
        {layer, x, y, 0}, {-1, 0, 0, 0}, {-1, 0, 0, 0}, {-1, 0, 0, 0}};
    scheduler.tmMoveEngine(kMaskMoveSlot, time, sets, false);
}

// The mask's rows repeated over the target from its top-left corner.
void maskTile(const FCVSurface& mask, FCVSurface& target) {
    const int mw = mask.getWidth();
    const int mh = mask.getHeight();
    for (int y = 0; y < target.getHeight(); ++y) {
        const pf::BYTE* row = mask.pixelAddress(0, y % mh);
        pf::BYTE* out = target.pixelAddress(0, y);
        for (int x = 0; x < target.getWidth(); x += mw)
            std::memcpy(out + x, row, static_cast<std::size_t>(std::min(mw, target.getWidth() - x)));
    }
}

}  // namespace

// ---- Delta and fade masks ----

void AdvSystemStage::enterMask(int id, int layer) {
    if (layer < 0) layer = layers_.maskLayer();
    if (!context_.system.view() || !scobjLayerViewport::isLayerIndex(layer)) return;
    createCoverLayer(layer, FCLayerSurface::kOpaqueLevel);
    FCString file;
    context_.system.createDltFilename(file, id);
    context_.scheduler.tmInitDelta(kMaskDeltaSlot, layer, file.getText(), id, kMaskFileWait, 0, 0, 0, nullptr, 0);
    const int mode = context_.scheduler.tmGetMaskModeDelta(kMaskDeltaSlot);
    if (mode == kMaskModePlane || mode == kMaskModeLevels)
        context_.system.view()->createLayerAlpha(layer, FCLayerSurface::kNoTransparentColour,
                                                 mode == kMaskModeLevels ? 1 : 0);
    context_.system.view()->showLayer(layer, kMaskShowCode, -1);
    context_.scheduler.tmExecDelta(kMaskDeltaSlot, false, -1);
}

void AdvSystemStage::leaveMask(int layer, pf::ULONG time) {
    if (!context_.system.view()) return;
    if (context_.system.isFadeSkip() || time == 0)
        context_.scheduler.hideLayer(layer, -1, -1, -1, -1, -1);
    else
        context_.scheduler.tmFadeEngine(kMaskFadeSlot, time, layer, 0, -1, 0, -1, 0, -1, 0);
    context_.system.view()->releaseLayer(layer, false);
}

// ---- Wipes ----

namespace {

void maskEnterWipe(UxAdvSystem& system, scobjLayerViewport* view, const MaskWipe& wipe, int layer, pf::ULONG colour,
                   pf::ULONG time) {
    if (system.isFadeSkip() || time == 0) {
        system.fadeOut(0, colour, layer, FCLayerSurface::kOpaqueLevel);
        return;
    }
    if (view == nullptr || !scobjLayerViewport::isLayerIndex(layer)) return;
    view->loadLayer(layer, wipe.file, wipe.startX, wipe.startY, FCLayerSurface::kNoTransparentColour,
                    FCLayerSurface::kOpaqueLevel, layer, 0, 0, 0);
    // The colour is read as 0x00RRGGBB, as the instant path's fadeOut
    // reads it.
    FCLayerViewport* viewport = view->getViewport();
    {
        FCLock hold(viewport->getViewportLock());
        if (!viewport->isLayerInUse(layer)) return;
        viewport->getLayer(layer)->setPaletteColor(kMaskWipeColourEntry, static_cast<int>((colour >> 16) & 0xFF),
                                                   static_cast<int>((colour >> 8) & 0xFF),
                                                   static_cast<int>(colour & 0xFF));
    }
    view->showLayer(layer, FCLayerViewport::kNoTransition, -1);
    maskMoveLayer(system.asyncSubsystem(), time, layer, wipe.coverX, wipe.coverY);
}

void maskLeaveWipe(UxAdvSystem& system, scobjLayerViewport* view, const MaskWipe& wipe, int layer, pf::ULONG time) {
    if (view == nullptr) return;
    if (system.isFadeSkip() || time == 0)
        system.asyncSubsystem().hideLayer(layer, -1, -1, -1, -1, -1);
    else
        maskMoveLayer(system.asyncSubsystem(), time, layer, wipe.leaveX, wipe.leaveY);
    view->releaseLayer(layer, false);
}

}  // namespace

void AdvSystemStage::enterMaskTB(int layer, pf::ULONG colour, pf::ULONG time) {
    maskEnterWipe(context_.system, context_.system.view(), kMaskWipeDown, layer, colour, time);
}

void AdvSystemStage::enterMaskLR(int layer, pf::ULONG colour, pf::ULONG time) {
    maskEnterWipe(context_.system, context_.system.view(), kMaskWipeAcross, layer, colour, time);
}

void AdvSystemStage::leaveMaskTB(int layer, pf::ULONG time) {
    maskLeaveWipe(context_.system, context_.system.view(), kMaskWipeDown, layer, time);
}

void AdvSystemStage::leaveMaskLR(int layer, pf::ULONG time) {
    maskLeaveWipe(context_.system, context_.system.view(), kMaskWipeAcross, layer, time);
}

// ---- maskDraw ----

void AdvSystemStage::maskDraw(int id, int maskId, int param, pf::ULONG time, pf::ULONG key, int x, int y, int maskX,
                              int maskY, int flags, const FCRect* region, pf::ULONG soundFlags) {
    // Colours are drawn whole.
    if (id < UxAdvSystem::kCurrentScreen) region = nullptr;
    FCVSurface24 picture;
    const FCRect recorded = prepareDraw(picture, id, time, key, region, -1, -1, flags, soundFlags, 0);
    FCString maskFile;
    context_.system.createMaskFilename(maskFile, maskId);
    FCVSurface mask(maskFile.getText());
    FCVSurface fitted;
    int offsetX = 0;
    int offsetY = 0;
    const bool useFitted = fitMaskToView(mask, fitted, flags, maskX, maskY, offsetX, offsetY);
    context_.scheduler.maskDraw(time, &picture, x, y, useFitted ? &fitted : &mask, offsetX, offsetY,
                                static_cast<pf::DWORD>(param));
    if (id != UxAdvSystem::kCurrentScreen) recordCg(id, recorded, x, y, -1, -1, key, flags);
    finishDraw(id, soundFlags);
}

bool AdvSystemStage::fitMaskToView(FCVSurface& mask, FCVSurface& target, int flags, int maskX, int maskY, int& offsetX,
                                   int& offsetY) const {
    const int mw = mask.getWidth();
    const int mh = mask.getHeight();
    if (mw == context_.system.viewWidth() && mh == context_.system.viewHeight()) {
        offsetX = maskX;
        offsetY = maskY;
        return false;
    }
    if (mw >= 2 * context_.system.viewWidth() && mh >= 2 * context_.system.viewHeight()) {
        offsetX = context_.system.viewWidth() - maskX;
        offsetY = context_.system.viewHeight() - maskY;
        return false;
    }
    target.create(context_.system.viewWidth(), context_.system.viewHeight(), 0);
    offsetX = 0;
    offsetY = 0;
    if (mw <= 0 || mh <= 0) return true;
    // A smaller mask is tiled, a larger one cut at the view's size.
    if ((flags & UxAdvSystem::kMaskDrawTile) != 0)
        maskTile(mask, target);
    else
        mask.resampleTo(target, FCVSurface::kResampleCopyPalette);
    return true;
}
