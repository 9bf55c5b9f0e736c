// The mask-blur command: the filter's sigma range and mask picture, the
// masked blur of a full-colour layer (or the view's background picture) at
// a level given or read from the mask, the old look held on a snap layer
// as a billboard and faded back, and the filter's pictures freed.
#include <cstdlib>

#include "adv/UxAdvSystem.h"
#include "commands/CommandBounds.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "foundation/FCNList.h"
#include "foundation/FCString.h"
#include "foundation/UxPairInt.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "system/CMD_DATA.h"
#include "system/CommandFields.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/UxMaskBlur.h"

namespace {

// The sub-commands: the sigma range, the mask, the blur, the release.
constexpr int kMaskBlurRange = 0;
constexpr int kMaskBlurMask = 1;
constexpr int kMaskBlurApply = 2;
constexpr int kMaskBlurRelease = 3;
// The blur's fields in the first form and in the later ones.
constexpr int kMaskBlurShortFields = 6;
constexpr int kMaskBlurLongFields = 8;
// System register 42, whose bit 8 makes the kernels sum to 256.
constexpr int kMaskBlurPrecisionRegister = 42;
constexpr int kMaskBlurPrecisionBit = 0x100;
// The blur's flag bit 0: a fresh copy of the target as the blur's base.
constexpr pf::ULONG kMaskBlurFreshBase = 0x1;
// A point y that leaves the level as given.
constexpr int kMaskBlurLevelGiven = -12345;
// The target that names the view's background picture.
constexpr int kMaskBlurBackground = -1;
// The snap billboard: the whole view at once, level 16 under everything,
// kept above the layers; removed by fading.
constexpr int kMaskBlurSnapKind = 255;
constexpr int kMaskBlurSnapLevel = 16;
constexpr int kMaskBlurSnapTransparent = -2;
constexpr int kMaskBlurSnapFlags = 0x30000000;
constexpr pf::ULONG kMaskBlurRemoveFade = 1;

// The full-colour picture the blur works on: the view's background
// picture, or a layer's in use when it is full colour; null otherwise.
FCVSurface24* maskBlurTarget(PelorinSystem& system, int layer) {
    if (system.view() == nullptr || system.view()->getViewport() == nullptr) return nullptr;
    if (layer == kMaskBlurBackground) return system.view()->getViewport()->getBasePicture();
    if (!scobjLayerViewport::isLayerIndex(layer)) return nullptr;
    UxLayerSurface* surface = system.view()->getLayerSurface(layer);
    return surface != nullptr ? surface->surface24() : nullptr;
}

// Sub-command 2: the blur of the target at the level given or read from
// the mask at a point, with an optional CG picture copied in first.
void maskBlurRun(PelorinSystem& system, const CMD_DATA& record) {
    const bool longForm = record.variant() >= 1;
    const CommandFields f(record.strings[0], longForm ? kMaskBlurLongFields : kMaskBlurShortFields);
    const int layer = system.cmdLid2lid(f.toInt(1));
    const int levelOrX = f.toInt(2);
    const int pointY = f.toInt(3);
    const int snap = system.cmdLid2lid(f.toInt(4));
    const int fadeBack = f.toInt(5);
    const pf::ULONG flags = longForm ? f.toULong(6) : 0;
    const int picture = longForm ? f.toInt(7) : -1;
    if (maskBlurTarget(system, layer) == nullptr) return;

    // The look before the change held on the snap layer.
    if (snap >= 0) {
        FCNList<UxPairInt> ranges;
        FCString list;
        PelorinSystem::createSnapList(list, snap);
        system.createSnapList(list, ranges);
        system.billboard(snap, ranges, 0, 0, -1, -1, 0, kMaskBlurSnapKind, kMaskBlurSnapLevel,
                         kMaskBlurSnapTransparent, kMaskBlurSnapFlags, 0, -1, 0, 0, -1, -1);
    }
    {
        // The picture changes while no frame draws it.
        FCLock hold(system.view()->getViewport()->getViewportLock());
        FCVSurface24* target = maskBlurTarget(system, layer);
        if (target == nullptr) return;
        const int width = target->getWidth();
        const int height = std::abs(target->getHeight());
        if (picture >= 0) {
            FCString file;
            system.createCgFilename(file, picture);
            FCVSurface24 loaded(false);
            loaded.load(file.getText(), 0, static_cast<pf::LONG>(system.dk(picture, 0)));
            const int h = std::abs(loaded.getHeight());
            loaded.copyTo(*target, 0, 0, 0, 0, loaded.getWidth() < width ? loaded.getWidth() : width,
                          h < height ? h : height);
        }
        UxMaskBlur& blur = system.maskBlur();
        blur.prepareBase(target, (flags & kMaskBlurFreshBase) != 0);
        if (blur.isReady(*target)) {
            const int level = pointY == kMaskBlurLevelGiven ? levelOrX : blur.maskValue(levelOrX, pointY);
            if (level >= 0 && level <= 255) blur.apply(*target, level);
        }
    }
    if (snap < 0) {
        system.asyncSubsystem().update(0, 0, system.viewWidth(), system.viewHeight());
    } else if (fadeBack >= 0) {
        const pf::DWORD time = system.effectTime(static_cast<pf::DWORD>(fadeBack));
        system.removeBillboardEx(snap, kMaskBlurRemoveFade, time, nullptr);
    }
}

}  // namespace

void PelorinSystem::cmdMaskBlur(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    switch (record.strings[0].toInt()) {
    case kMaskBlurRange: {
        const CommandFields f(record.strings[0], 3);
        const bool total256 = (sreg(kMaskBlurPrecisionRegister) & kMaskBlurPrecisionBit) != 0;
        maskBlur().setRange(f.text(1).getText(), f.text(2).getText(), total256 ? UxMaskBlur::kTotal256 : 0);
        break;
    }
    case kMaskBlurMask: {
        const CommandFields f(record.strings[0], 2);
        if (CommandBounds::isRelativeFile(f.text(1).getText())) maskBlur().loadMask(f.text(1).getText());
        break;
    }
    case kMaskBlurApply:
        maskBlurRun(*this, record);
        break;
    case kMaskBlurRelease:
        maskBlur().releaseSurfaces();
        break;
    default:
        break;
    }
}
