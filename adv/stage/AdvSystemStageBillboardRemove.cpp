// UxAdvSystem's billboard removal: a layer taken away at once, by a fade,
// through an alpha transition picture, by a delta animation or by a move
// off the screen, and then released.
#include <cstdint>

#include "adv/UxAdvSystem.h"
#include "adv/stage/AdvSystemStage.h"
#include "adv/stage/AdvSystemStaging.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The fade, alpha-transition, delta and move slots of the removal.
constexpr int kRemoveFadeSlot = 8;
constexpr int kRemoveTransitionSlot = 1;
constexpr int kRemoveDeltaSlot = 2;
constexpr int kRemoveMoveSlot = 2;
// The effect code the layer is hidden with after a timed removal.
constexpr int kRemoveHideCode = 1;
// The alpha transition's flags: hide; tile the mask; mirror it left to
// right, upside down; invert it; keep the layer's own alpha.
constexpr pf::ULONG kWipeHide = 0x1;
constexpr pf::ULONG kWipeTile = 0x2;
constexpr pf::ULONG kWipeMirrorLR = 0x4;
constexpr pf::ULONG kWipeMirrorTB = 0x8;
constexpr pf::ULONG kWipeInvert = 0x10;
constexpr pf::ULONG kWipeKeepAlpha = 0x80;
// The 8-bit surface option set for a layer whose plane holds levels 0..16.
constexpr int kWipeLevelsOption = 1;
constexpr int kWipeAlphaValues = 2;
// The delta animation's own frame wait.
constexpr pf::ULONG kRemoveFileWait = 0xFFFFFFFF;
constexpr pf::ULONG kRemoveReleaseOnly = 0xFFFFFFFF;
constexpr int kRemoveDirections = 8;

}  // namespace

void AdvSystemStage::removeBillboard(int layer, pf::ULONG time, bool hideThroughScheduler, const char* file) {
    removeBillboardEx(layer, hideThroughScheduler ? UxAdvSystem::kRemoveHideByScheduler : 0, time, file);
}

void AdvSystemStage::removeBillboardEx(int layer, pf::ULONG flags, pf::ULONG time, const char* file) {
    if (!context_.system.view() || billboardLayer(layer) == nullptr) return;
    if (time == kRemoveReleaseOnly) {
        context_.system.view()->releaseLayer(layer, false);
        return;
    }
    if (time == 0) {
        if ((flags & UxAdvSystem::kRemoveHideByScheduler) != 0)
            context_.scheduler.hideLayer(layer, -1, -1, -1, -1, -1);
        else
            context_.system.view()->hideLayer(layer, FCLayerViewport::kNoTransition);
        context_.system.view()->releaseLayer(layer, false);
        return;
    }
    if (file == nullptr)
        context_.scheduler.tmFadeEngine(kRemoveFadeSlot, time, layer, 0, -1, 0, -1, 0, -1, 0);
    else if ((flags & UxAdvSystem::kRemoveAnimation) != 0)
        playOutBillboard(layer, file, kRemoveFileWait);
    else
        wipeOutBillboard(layer, time, file, flags, false);
    context_.system.view()->hideLayer(layer, kRemoveHideCode);
    context_.system.view()->releaseLayer(layer, false);
}

void AdvSystemStage::removeBillboardEx(const RB_PARAMS_& params) {
    const int layer = params.layer;
    if (!context_.system.view()) return;
    // A set of layers is released at once, whatever the mode; the record's
    // own layer is not one of them.
    if (params.layers != nullptr) {
        for (const std::int32_t l : *params.layers)
            if (billboardLayer(l) != nullptr) context_.system.view()->releaseLayer(l, false);
        return;
    }
    if (billboardLayer(layer) == nullptr) return;
    int mode = params.mode;
    pf::ULONG time = params.time;
    if (static_cast<std::int32_t>(time) <= 0) {
        time = 0;
        if (mode >= UxAdvSystem::kRemoveTransition) mode = UxAdvSystem::kRemoveFade;
    }
    switch (mode) {
        case UxAdvSystem::kRemoveRelease:
            break;
        case UxAdvSystem::kRemoveFade:
            if (time > 0) {
                context_.scheduler.tmFadeEngine(kRemoveFadeSlot, time, layer, 0, -1, 0, -1, 0, -1, 0);
                context_.system.view()->hideLayer(layer, kRemoveHideCode);
            } else if ((params.flags & UxAdvSystem::kRemoveHideByScheduler) != 0) {
                context_.scheduler.hideLayer(layer, -1, -1, -1, -1, -1);
            } else {
                context_.system.view()->hideLayer(layer, FCLayerViewport::kNoTransition);
            }
            break;
        case UxAdvSystem::kRemoveTransition:
            wipeOutBillboard(layer, time, params.file.getText(), params.flags, true);
            break;
        case UxAdvSystem::kRemoveDelta:
            playOutBillboard(layer, params.file.getText(), time);
            break;
        case UxAdvSystem::kRemoveMove:
            moveOutBillboard(layer, time, params.curve, params.direction);
            break;
        // Another mode leaves the layer as it is.
        default:
            return;
    }
    context_.system.view()->releaseLayer(layer, mode == UxAdvSystem::kRemoveTransition);
}

void AdvSystemStage::wipeOutBillboard(int layer, pf::ULONG time, const char* file, pf::ULONG flags, bool record) {
    pf::ULONG wipe = (flags & UxAdvSystem::kRemoveTile) != 0 ? kWipeHide | kWipeTile : kWipeHide;
    {
        FCLock hold(context_.system.mainViewport()->getViewportLock());
        FCLayerSurface* target = billboardLayer(layer);
        if (target == nullptr) return;
        UxLayerSurface& s = target->getSurface();
        if (s.hasActiveAlpha()) {
            wipe |= kWipeKeepAlpha;
            if (s.getKind() == UxLayerSurface::k8Bit && s.alphaMode() != kWipeAlphaValues)
                s.setOption(kWipeLevelsOption, true);
        } else {
            // An opaque plane of values: the transition reads a plane of
            // levels as levels, and 255 is no level.
            s.createAlpha(FCVSurface::kNoKey, true, 255);
        }
    }
    if ((flags & UxAdvSystem::kRemoveMirrorLR) != 0) wipe |= kWipeMirrorLR;
    if ((flags & UxAdvSystem::kRemoveMirrorTB) != 0) wipe |= kWipeMirrorTB;
    if (record && (flags & UxAdvSystem::kRemoveAnimation) != 0) wipe |= kWipeInvert;
    context_.scheduler.tmInitAlphaTransition(kRemoveTransitionSlot, layer, time, file, wipe);
    context_.scheduler.tmExecAlphaTransition(kRemoveTransitionSlot, false);
}

void AdvSystemStage::playOutBillboard(int layer, const char* file, pf::ULONG wait) {
    context_.scheduler.tmInitDelta(kRemoveDeltaSlot, layer, file, 0, wait, 0, 0, 0, nullptr, 0);
    context_.scheduler.tmExecDelta(kRemoveDeltaSlot, false, -1);
}

void AdvSystemStage::moveOutBillboard(int layer, pf::ULONG time, int curve, int direction) {
    if (direction < 0 || direction >= kRemoveDirections) return;
    FCRect rect;
    context_.system.view()->getLayerRect(rect, layer);
    const int w = rect.getWidth();
    const int h = rect.getHeight();
    // Row by row from the top left: the column is left, stay, right; the
    // row above, stay, below (the middle place is not one of them).
    const int columns[3] = {-w, rect.getLeft(), context_.system.viewWidth()};
    const int rows[3] = {-h, rect.getTop(), context_.system.viewHeight()};
    const int place = direction < 4 ? direction : direction + 1;
    const UxAsyncSubsystem::MoveSet sets[UxAsyncSubsystem::kMoveSetCount] = {
        {layer, columns[place % 3], rows[place / 3], curve}, {-1, 0, 0, 0}, {-1, 0, 0, 0}, {-1, 0, 0, 0}};
    context_.scheduler.tmMoveEngine(kRemoveMoveSlot, time, sets, false);
}
