// FACEUP: a close-up staged in one command. The screen is frozen as a
// billboard, a face-up picture is put up on another layer (a colour, a
// grey level or a copy of a layer, blurred and mirrored as asked), the
// characters are replaced behind the freeze, and the frozen picture is
// dissolved so that the new scene shows in one transition.
#include <cstring>

#include "adv/UxAdvSystem.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "foundation/FCNList.h"
#include "foundation/FCString.h"
#include "foundation/UxPairInt.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "system/CMD_DATA.h"
#include "system/CommandFields.h"
#include "system/LocalPosCorrector.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/SurfaceBlur.h"

namespace {

// The field counts by variant, the first character entry, the entries'
// widths and counts.
constexpr int kFaceUpFields1 = 51;
constexpr int kFaceUpFields2 = 56;
constexpr int kFaceUpFields3 = 68;
constexpr int kFaceUpFirstEntry = 26;
constexpr int kFaceUpEntry = 5;
constexpr int kFaceUpEntryCorrected = 7;
constexpr int kFaceUpEntries1 = 5;
constexpr int kFaceUpEntries2 = 6;

// Flag bits: the billboard's tint, source (bits 1 and 2) and rectangle;
// the billboard flags taken over; the picture's source (bits 12 and 13),
// rectangle, tint, blur (bits 16 and 17), mirrors, alpha transition; the
// characters off; the three parts.
constexpr pf::ULONG kFaceUpTintBillboard = 0x1;
constexpr int kFaceUpBillboardSourceShift = 1;
constexpr pf::ULONG kFaceUpBillboardRect = 0x8;
constexpr pf::ULONG kFaceUpAlphaBlurBits = 0x30;
constexpr int kFaceUpAlphaBlurShift = 10;
constexpr pf::ULONG kFaceUpSurfaceFlags = 0x40;
constexpr pf::ULONG kFaceUpSurfaceVariant = 0x80;
constexpr pf::ULONG kFaceUpOption1 = 0x100;
constexpr pf::ULONG kFaceUpOption2 = 0x200;
constexpr int kFaceUpPictureSourceShift = 12;
constexpr pf::ULONG kFaceUpPictureRect = 0x4000;
constexpr int kFaceUpBlurShift = 16;
constexpr pf::ULONG kFaceUpMirrorX = 0x40000;
constexpr pf::ULONG kFaceUpMirrorY = 0x80000;
constexpr pf::ULONG kFaceUpClearCharacters = 0x800000;
constexpr pf::ULONG kFaceUpFreeze = 0x10000000;
constexpr pf::ULONG kFaceUpPicture = 0x20000000;
constexpr pf::ULONG kFaceUpCharacters = 0x40000000;
constexpr pf::ULONG kFaceUpTwoBits = 0x3;

// What the billboard flags become: the layer options, the surface
// properties of bit 6 (by bit 7), and the two options.
constexpr int kFaceUpBillboardBase = UxAdvSystem::kBillboardLayerOption | UxAdvSystem::kBillboardFullColour;
constexpr int kFaceUpPropertyA = 0x82;
constexpr int kFaceUpPropertyB = 0x202;
constexpr int kFaceUpOptionFlag1 = 0x2000000;
constexpr int kFaceUpOptionFlag2 = 0x4000000;

// The freeze's sources, the picture's.
constexpr int kFaceUpSnapList = 0;
constexpr int kFaceUpCg = 1;
constexpr int kFaceUpFile = 2;
constexpr int kFaceUpColour = 3;
constexpr int kFaceUpPictureValue = 0;
constexpr int kFaceUpPictureLayer = 1;

// The freeze shows at once; its dissolve -1 keeps it.
constexpr int kFaceUpAtOnce = UxAdvSystem::kBillboardAtOnce;
constexpr int kFaceUpFreezeLevel = 255;
constexpr int kFaceUpNoColourKey = -2;
constexpr int kFaceUpKeep = -1;
// The picture's fade slot; grey levels up to 255, picture ids above.
constexpr int kFaceUpFadeSlot = 8;
constexpr int kFaceUpGreyLast = 255;
// The blur sizes of bits 16 and 17.
constexpr int kFaceUpBlurSizes[] = {0, 5, 7, 9};
// The characters leave and enter at once.
constexpr int kFaceUpImmediate = 255;
constexpr int kFaceUpClearTime = 500;
constexpr int kFaceUpNoValue = -12345;

// 0xRRGGBB as 0xBBGGRR.
pf::ULONG toBgr(pf::ULONG c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

int expressionAt(PelorinSystem& system, const CommandFields& f, int index, LocalHolder& holder) {
    FCString text = f.text(index);
    return system.calcExpression(text, holder);
}

}  // namespace

void PelorinSystem::cmdFaceUp(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                              SelectItemManager* const) {
    const int v = record.variant();
    const CommandFields f(record.strings[0], v <= 1 ? kFaceUpFields1 : (v == 2 ? kFaceUpFields2 : kFaceUpFields3));
    const pf::ULONG flags = f.toULong(0);
    const int layer = cmdLid2lid(expressionAt(*this, f, 1, holder));
    const bool frozen = (flags & kFaceUpFreeze) != 0 && layer >= 0;
    if (frozen) faceUpFreeze(f, flags, layer, holder);
    if ((flags & kFaceUpPicture) != 0) faceUpPicture(f, flags, frozen, holder);
    if ((flags & kFaceUpClearCharacters) != 0) clearAll(kFaceUpImmediate, kFaceUpClearTime, false);
    if ((flags & kFaceUpCharacters) != 0) {
        faceUpCharacters(f, kFaceUpFirstEntry, v <= 1 ? kFaceUpEntries1 : kFaceUpEntries2,
                         v >= 3 ? kFaceUpEntryCorrected : kFaceUpEntry, 0, holder, corrector);
    }
    const int dissolve = f.toInt(10);
    if (frozen && dissolve != kFaceUpKeep)
        removeBillboardEx(layer, kRemoveHideByScheduler, isInstant() ? 0 : static_cast<pf::ULONG>(dissolve), nullptr);
    if (isInstant()) asyncSubsystem().update(0, 0, viewWidth(), viewHeight());
}

void PelorinSystem::faceUpFreeze(const CommandFields& f, pf::ULONG flags, int layer, LocalHolder& holder) {
    const int x = expressionAt(*this, f, 2, holder);
    const int y = expressionAt(*this, f, 3, holder);
    int sx = 0, sy = 0, sw = -1, sh = -1;
    if ((flags & kFaceUpBillboardRect) != 0) {
        sx = expressionAt(*this, f, 5, holder);
        sy = expressionAt(*this, f, 6, holder);
        sw = expressionAt(*this, f, 7, holder);
        sh = expressionAt(*this, f, 8, holder);
    }
    const pf::ULONG tint = (flags & kFaceUpTintBillboard) != 0 ? f.toULong(9) : 0;
    int boardFlags = kFaceUpBillboardBase | static_cast<int>((flags & kFaceUpAlphaBlurBits) << kFaceUpAlphaBlurShift);
    if ((flags & kFaceUpSurfaceFlags) != 0)
        boardFlags |= (flags & kFaceUpSurfaceVariant) != 0 ? kFaceUpPropertyA : kFaceUpPropertyB;
    if ((flags & kFaceUpOption1) != 0) boardFlags |= kFaceUpOptionFlag1;
    if ((flags & kFaceUpOption2) != 0) boardFlags |= kFaceUpOptionFlag2;
    const FCString& source = f.text(4);
    switch (static_cast<int>((flags >> kFaceUpBillboardSourceShift) & kFaceUpTwoBits)) {
        case kFaceUpSnapList: {
            FCString snap = source;
            if (snap.isEmpty() || snap == "*") createSnapList(snap, layer);
            FCNList<UxPairInt> pairs;
            createSnapList(snap, pairs);
            billboard(layer, pairs, x, y, viewWidth(), viewHeight(), 0, kFaceUpAtOnce, kFaceUpFreezeLevel,
                      kFaceUpNoColourKey, boardFlags, tint, -1, sx, sy, sw, sh);
            break;
        }
        case kFaceUpCg: {
            int id = expressionAt(*this, f, 4, holder);
            cgchCorrectCg(id, holder);
            billboard(layer, id, x, y, 0, kFaceUpAtOnce, kFaceUpFreezeLevel, kFaceUpNoColourKey, boardFlags, tint,
                      sx, sy, sw, sh, 0, 0);
            break;
        }
        case kFaceUpFile:
            billboard(layer, source.getText(), x, y, 0, kFaceUpAtOnce, kFaceUpFreezeLevel, 0, kFaceUpNoColourKey,
                      boardFlags, tint, sx, sy, sw, sh, 0, 0);
            break;
        default: {
            const pf::ULONG colour = static_cast<pf::ULONG>(expressionAt(*this, f, 4, holder));
            billboard(layer, static_cast<unsigned char>(0), toBgr(colour), x, y, -1, -1, 0, kFaceUpAtOnce,
                      kFaceUpFreezeLevel, kFaceUpNoColourKey, boardFlags, tint, nullptr);
            break;
        }
    }
}

void PelorinSystem::faceUpPicture(const CommandFields& f, pf::ULONG flags, bool frozen, LocalHolder& holder) {
    const int layer = cmdLid2lid(expressionAt(*this, f, 12, holder));
    FCLayerViewport* viewport = mainView();
    if (layer < 0 || layer >= FCLayerViewport::kLayerCount || viewport == nullptr) return;
    const int x = expressionAt(*this, f, 13, holder);
    const int y = expressionAt(*this, f, 14, holder);
    int w = expressionAt(*this, f, 15, holder);
    int h = expressionAt(*this, f, 16, holder);
    if (w < 1) w = viewWidth();
    if (h < 1) h = viewHeight();
    const int level = expressionAt(*this, f, 17, holder);
    const int showTime = isInstant() ? 0 : expressionAt(*this, f, 24, holder);
    int sx = 0, sy = 0, sw = -1, sh = -1;
    if ((flags & kFaceUpPictureRect) != 0) {
        sx = expressionAt(*this, f, 19, holder);
        sy = expressionAt(*this, f, 20, holder);
        sw = expressionAt(*this, f, 21, holder);
        sh = expressionAt(*this, f, 22, holder);
    }
    const int source = static_cast<int>((flags >> kFaceUpPictureSourceShift) & kFaceUpTwoBits);
    // The value source: a grey level or an eight-character "0x" colour;
    // the layer source: a layer in use. The picture and file sources are
    // still to come and leave the layer as it is.
    pf::ULONG colour = 0;
    int from = -1;
    if (source == kFaceUpPictureValue) {
        const FCString& value = f.text(18);
        const char* t = value.getText();
        if (std::strlen(t) == 8 && (std::strncmp(t, "0x", 2) == 0 || std::strncmp(t, "0X", 2) == 0)) {
            colour = value.toULong() & 0xFFFFFF;
        } else {
            const int grey = value.toInt();
            if (grey < 0 || grey > kFaceUpGreyLast) return;
            const pf::ULONG g = static_cast<pf::ULONG>(grey);
            colour = (g << 16) | (g << 8) | g;
        }
    } else if (source == kFaceUpPictureLayer) {
        from = expressionAt(*this, f, 18, holder);
        if (!isSlotInUse(from)) return;
    } else {
        return;
    }
    const int startLevel = frozen || showTime == 0 ? level : 0;
    {
        FCLock hold(viewport->getViewportLock());
        viewport->createLayer(layer, w, h, 0, 0, w, h, x, y, w, h, 0, 0, kFaceUpNoColourKey, startLevel, -1,
                              FCLayerViewport::kLayerFullColour);
        FCLayerSurface* picture = viewport->getLayer(layer);
        if (from < 0) picture->fill(colour, nullptr, nullptr);
    }
    if (from >= 0) {
        FCRect whole;
        view()->getLayerRect(whole, from);
        const int leftW = (sw > 0 ? sw : whole.getWidth() - sx);
        const int leftH = (sh > 0 ? sh : whole.getHeight() - sy);
        if (leftW >= 1 && leftH >= 1) view()->copyLayerArea(layer, 0, 0, from, sx, sy, w, h, false);
    }
    {
        FCLock hold(viewport->getViewportLock());
        FCLayerSurface* picture = viewport->getLayer(layer);
        const int blur = kFaceUpBlurSizes[(flags >> kFaceUpBlurShift) & kFaceUpTwoBits];
        if (blur > 0) blurSurface(blur, picture->getSurface().surface24(), picture->getSurface().surface8());
        if ((flags & kFaceUpMirrorX) != 0) picture->flip(FCVSurface24::kFlipLeftRight);
        if ((flags & kFaceUpMirrorY) != 0) picture->flip(FCVSurface24::kFlipUpsideDown);
    }
    if (frozen || showTime == 0) {
        view()->showLayer(layer, kFaceUpAtOnce, level);
    } else {
        view()->showLayer(layer, kFaceUpAtOnce, 0);
        asyncSubsystem().tmFadeEngine(kFaceUpFadeSlot, static_cast<pf::DWORD>(showTime), layer, level, -1, 0, -1, 0,
                                      -1, 0);
    }
}

void PelorinSystem::faceUpCharacters(const CommandFields& f, int first, int count, int width, int leaveFlags,
                                     LocalHolder& holder, LocalPosCorrector& corrector) {
    PelorinCharacterManager* characters = PelorinCharacterManager::of(this);
    if (characters == nullptr) return;
    for (int k = 0; k < count; ++k) {
        const int at = first + k * width;
        if (at >= f.filled()) break;
        int id = f.toInt(at);
        int body = f.toInt(at + 1);
        cgchCorrectChara(id, body, holder);
        PelorinAdvCharacter* c = characters->chara(id);
        if (c == nullptr) continue;
        if (body == -1) {
            c->leave(kFaceUpImmediate, leaveFlags, -1, -1, 0, nullptr);
            continue;
        }
        int cx = width == kFaceUpEntryCorrected ? f.toInt(at + 5) : kFaceUpNoValue;
        int cy = width == kFaceUpEntryCorrected ? f.toInt(at + 6) : kFaceUpNoValue;
        if (!c->isEnter()) correctEnteringCharacter(corrector, id, body, cx, cy);
        c->enter(body, f.toInt(at + 2), f.toInt(at + 3), kFaceUpImmediate, f.toInt(at + 4), 0, -1, kFaceUpNoValue,
                 cx, cy, -1);
    }
}
