// FACEUP: a close-up staged in one command. The screen is frozen as a
// billboard, a face-up picture is put up on another layer (a colour, a
// grey level or a copy of a layer, blurred and mirrored as asked), the
// characters are replaced behind the freeze, and the frozen picture is
// dissolved so that the new scene shows in one transition.
#include <cstring>
#include <memory>

#include "adv/UxAdvSystem.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "foundation/FCNList.h"
#include "foundation/FCString.h"
#include "foundation/UxPairInt.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"
#include "message/PelorinPrintManager.h"
#include "surface/FCVSurface24.h"
#include "surface/UxImageInfo.h"
#include "surface/UxLayerSurface.h"
#include "system/CMD_DATA.h"
#include "system/CommandFields.h"
#include "system/LocalPosCorrector.h"
#include "system/PelorinSystem.h"
#include "system/SystemServices.h"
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
constexpr pf::ULONG kFaceUpTintPicture = 0x8000;
constexpr int kFaceUpBlurShift = 16;
constexpr pf::ULONG kFaceUpMirrorX = 0x40000;
constexpr pf::ULONG kFaceUpMirrorY = 0x80000;
constexpr pf::ULONG kFaceUpAlphaShow = 0x100000;
constexpr pf::ULONG kFaceUpAlphaVariant = 0x200000;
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
constexpr int kFaceUpPictureWork = 2;

// The freeze shows at once; its dissolve -1 keeps it.
constexpr int kFaceUpAtOnce = UxAdvSystem::kBillboardAtOnce;
constexpr int kFaceUpFreezeLevel = 255;
constexpr int kFaceUpNoColourKey = -2;
constexpr int kFaceUpKeep = -1;
// The picture's fade slot; grey levels up to 255, picture ids above.
constexpr int kFaceUpFadeSlot = 8;
constexpr int kFaceUpGreyLast = 255;
// The picture's alpha transition: its slot, and its flags (shown from
// clear, the mask tiled with bit 21, the layer's own alpha kept).
constexpr int kFaceUpWipeSlot = 1;
constexpr pf::ULONG kFaceUpWipe = 0x100;
constexpr pf::ULONG kFaceUpWipeTiled = 0x102;
constexpr pf::ULONG kFaceUpWipeKeepAlpha = 0x80;
// The blur sizes of bits 16 and 17.
constexpr int kFaceUpBlurSizes[] = {0, 5, 7, 9};
// The characters leave and enter at once.
constexpr int kFaceUpImmediate = 255;
constexpr int kFaceUpClearTime = 500;
constexpr int kFaceUpNoValue = -12345;

// EXITFACEUP: the field counts by variant (0, 1, 2, 3 and above); the
// character entries from field 10 (12 from variant 3), five fields wide to
// variant 1, seven from variant 2; five entries with variant 0, else six.
constexpr int kExitFields[] = {35, 40, 52, 54};
constexpr int kExitFirstEntry = 10;
constexpr int kExitFirstEntry3 = 12;
constexpr int kExitEntries0 = 5;

// EXITFACEUP's flag bits: the CG rectangle given, its missing sizes from
// the file; the colour cover; the draw characters leaving too; the message
// window cleared; the sound classes faded (music, environment sound, loop
// effect, environment voices); the CG's blur (bits 16 to 18); the
// characters off; the face-up billboard removed; the CG; the characters.
constexpr pf::ULONG kExitCgRect = 0x1;
constexpr pf::ULONG kExitCgHeaderSize = 0x2;
constexpr pf::ULONG kExitCover = 0x80;
constexpr pf::ULONG kExitWithDrawn = 0x100;
constexpr pf::ULONG kExitClearMessage = 0x200;
constexpr pf::ULONG kExitMusic = 0x400;
constexpr pf::ULONG kExitEnv = 0x800;
constexpr pf::ULONG kExitLoop = 0x1000;
constexpr pf::ULONG kExitEnvVoices = 0x2000;
constexpr pf::ULONG kExitSounds = kExitMusic | kExitEnv | kExitLoop | kExitEnvVoices;
constexpr int kExitBlurShift = 16;
constexpr pf::ULONG kExitBlurBits = 0x7;
constexpr pf::ULONG kExitClearCharacters = 0x800000;
constexpr pf::ULONG kExitRemoveFaceUp = 0x10000000;
constexpr pf::ULONG kExitCg = 0x20000000;
constexpr pf::ULONG kExitCharacters = 0x40000000;
// The CG's blur sizes by bits 16 to 18 (5 to 7: none).
constexpr int kExitBlurSizes[] = {1, 3, 5, 7, 9, 1, 1, 1};
// The CG drawn at once, keeping the clip with bit 1.
constexpr int kExitDrawAtOnce = 255;
constexpr int kExitDrawKeepClip = 0x10000;
// The message and control flags: bits 0 and 1 the window, 4 and 5 the
// controls (1 show, 2 hide).
constexpr int kExitShow = 1;
constexpr int kExitHide = 2;
constexpr int kExitControlShift = 4;
// The message window's clear slot; the controls' fade slot.
constexpr int kExitClearSlot = 5;
constexpr int kExitControlSlot = 1;
// The sounds fade this much longer than the cover or the dissolve.
constexpr int kExitSoundExtra = 200;
// The characters' leave flags with their draw characters.
constexpr int kExitLeaveWithDrawn = 256;
// The cover: faded in, or shown through the scheduler at once.
constexpr int kExitCoverFade = UxAdvSystem::kBillboardFadeIn;
constexpr int kExitCoverAtOnce = UxAdvSystem::kBillboardShowEffect;
constexpr int kExitCoverLevel = 16;
// The four environment voices.
constexpr int kExitEnvVoiceCount = 4;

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
    FaceUpArea from;
    if ((flags & kFaceUpPictureRect) != 0) {
        from.x = expressionAt(*this, f, 19, holder);
        from.y = expressionAt(*this, f, 20, holder);
        from.w = expressionAt(*this, f, 21, holder);
        from.h = expressionAt(*this, f, 22, holder);
    }
    FaceUpSource source;
    if (!faceUpSource(f, flags, holder, source)) return;
    // A transition through a mask reveals the layer at its level; only the
    // fade brings it up from 0.
    const bool fades = !frozen && showTime != 0 && (flags & kFaceUpAlphaShow) == 0;
    {
        FCLock hold(viewport->getViewportLock());
        viewport->createLayer(layer, w, h, 0, 0, w, h, x, y, w, h, 0, 0, kFaceUpNoColourKey, fades ? 0 : level, -1,
                              FCLayerViewport::kLayerFullColour);
        FCLayerSurface* picture = viewport->getLayer(layer);
        if (source.from < 0 && source.picture == nullptr) picture->fill(source.colour, nullptr, nullptr);
        if (source.picture != nullptr) faceUpDrawPicture(*source.picture, *picture, from, w, h);
    }
    if (source.from >= 0) {
        FCRect whole;
        view()->getLayerRect(whole, source.from);
        const int leftW = (from.w > 0 ? from.w : whole.getWidth() - from.x);
        const int leftH = (from.h > 0 ? from.h : whole.getHeight() - from.y);
        if (leftW >= 1 && leftH >= 1) view()->copyLayerArea(layer, 0, 0, source.from, from.x, from.y, w, h, false);
    }
    {
        FCLock hold(viewport->getViewportLock());
        FCLayerSurface* picture = viewport->getLayer(layer);
        UxLayerSurface& surface = picture->getSurface();
        const int blur = kFaceUpBlurSizes[(flags >> kFaceUpBlurShift) & kFaceUpTwoBits];
        if (blur > 0) blurSurface(blur, surface.surface24(), surface.alphaSurface());
        if ((flags & kFaceUpMirrorX) != 0) picture->flip(FCVSurface24::kFlipLeftRight);
        if ((flags & kFaceUpMirrorY) != 0) picture->flip(FCVSurface24::kFlipUpsideDown);
        if ((flags & kFaceUpTintPicture) != 0 && surface.surface24() != nullptr) {
            const pf::ULONG tint = f.toULong(23);
            surface.surface24()->tint(static_cast<int>((tint >> 16) & 0xFF), static_cast<int>((tint >> 8) & 0xFF),
                                      static_cast<int>(tint & 0xFF));
        }
    }
    if (frozen || showTime == 0) {
        view()->showLayer(layer, kFaceUpAtOnce, level);
    } else if ((flags & kFaceUpAlphaShow) != 0) {
        pf::ULONG wipe = (flags & kFaceUpAlphaVariant) != 0 ? kFaceUpWipeTiled : kFaceUpWipe;
        {
            FCLock hold(viewport->getViewportLock());
            if (viewport->getLayer(layer)->getSurface().hasActiveAlpha()) wipe |= kFaceUpWipeKeepAlpha;
            viewport->setLayerAlpha(layer, level);
        }
        asyncSubsystem().tmInitAlphaTransition(kFaceUpWipeSlot, layer, static_cast<pf::DWORD>(showTime),
                                               f.text(25).getText(), wipe);
        asyncSubsystem().tmExecAlphaTransition(kFaceUpWipeSlot, false);
    } else {
        view()->showLayer(layer, kFaceUpAtOnce, 0);
        asyncSubsystem().tmFadeEngine(kFaceUpFadeSlot, static_cast<pf::DWORD>(showTime), layer, level, -1, 0, -1, 0,
                                      -1, 0);
    }
}

bool PelorinSystem::faceUpSource(const CommandFields& f, pf::ULONG flags, LocalHolder& holder, FaceUpSource& out) {
    switch (static_cast<int>((flags >> kFaceUpPictureSourceShift) & kFaceUpTwoBits)) {
        case kFaceUpPictureValue: {
            // A grey level, an eight-character "0x" colour, or a picture id.
            const FCString& value = f.text(18);
            const char* t = value.getText();
            if (std::strlen(t) == 8 && (std::strncmp(t, "0x", 2) == 0 || std::strncmp(t, "0X", 2) == 0)) {
                out.colour = value.toULong() & 0xFFFFFF;
                return true;
            }
            const int n = value.toInt();
            if (n < 0) return false;
            if (n <= kFaceUpGreyLast) {
                const pf::ULONG g = static_cast<pf::ULONG>(n);
                out.colour = (g << 16) | (g << 8) | g;
                return true;
            }
            if (!isExistCgFile(n)) return false;
            out.loaded = std::make_unique<FCVSurface24>(false);
            if (!uty_createSurface(*out.loaded, n, dk(n, 0), 0)) return false;
            out.picture = out.loaded.get();
            return true;
        }
        case kFaceUpPictureLayer:
            out.from = expressionAt(*this, f, 18, holder);
            return isSlotInUse(out.from);
        case kFaceUpPictureWork:
            if (!isPrepareWork24()) return false;
            out.picture = &workSurface();
            return true;
        default: {
            const char* file = f.text(18).getText();
            if (!FCFileUty::exists(file)) return false;
            out.loaded = std::make_unique<FCVSurface24>(false);
            if (!uty_createSurface(*out.loaded, file, 0, 0)) return false;
            out.picture = out.loaded.get();
            return true;
        }
    }
}

void PelorinSystem::faceUpDrawPicture(FCVSurface24& source, FCLayerSurface& layer, const FaceUpArea& from, int w,
                                      int h) {
    FCVSurface24* target = layer.getSurface().surface24();
    if (target == nullptr || !source.hasBitmap()) return;
    // A width or height of -1 (or below 1) takes the rest of the source.
    const int sx = from.x;
    const int sy = from.y;
    const int sw = from.w > 0 ? from.w : source.getWidth() - sx;
    const int sh = from.h > 0 ? from.h : source.getHeight() - sy;
    if (sw < 1 || sh < 1) return;
    // The picture's own alpha plane comes along when it is switched on.
    const int alpha = source.isAlphaEnabled() ? FCVSurface24::kStretchAlpha : 0;
    if (sw == w && sh == h) {
        source.copyTo(*target, 0, 0, sx, sy, w, h);
        if (alpha != 0) source.stretchDraw(*target, 0, 0, w, h, sx, sy, w, h, alpha);
    } else {
        source.stretchDraw(*target, 0, 0, w, h, sx, sy, sw, sh, FCVSurface24::kStretchColor | alpha);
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

void PelorinSystem::cmdExitFaceUp(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                                  SelectItemManager* const) {
    const int v = record.variant();
    const CommandFields f(record.strings[0], kExitFields[v < 3 ? v : 3]);
    const pf::ULONG flags = f.toULong(0);
    const int layer = cmdLid2lid(expressionAt(*this, f, 1, holder));
    const bool instant = isInstant();
    int dissolve = f.toInt(3);
    if (instant && dissolve != kFaceUpKeep) dissolve = 0;
    const bool cover = (flags & kExitCover) != 0;

    // 2: the colour cover while the sounds fade, or the freeze.
    if (layer >= 0 && cover) {
        FCString parts[2];
        splitParam(f.text(2), parts, 2, ".", false);
        std::uint32_t colour = 0;
        rrggbb2colorref(parts[0], colour);
        const int time = instant ? 0 : parts[1].toInt();
        exitFaceUpFadeSounds(flags, instant ? 0 : time + kExitSoundExtra);
        if ((flags & kExitClearMessage) != 0) exitFaceUpClear(true, time);
        billboard(layer, static_cast<unsigned char>(0), colour, 0, 0, -1, -1, static_cast<pf::ULONG>(time),
                  time > 0 ? kExitCoverFade : kExitCoverAtOnce, kExitCoverLevel, kFaceUpNoColourKey,
                  kFaceUpBillboardBase, 0, nullptr);
        if ((flags & kExitClearMessage) != 0) exitFaceUpClear(false, 0);
        exitFaceUpStopSounds(flags);
    } else if (layer >= 0) {
        FCString snap = f.text(2);
        if (snap.isEmpty() || snap == "*") createSnapList(snap, layer);
        FCNList<UxPairInt> pairs;
        createSnapList(snap, pairs);
        billboard(layer, pairs, 0, 0, viewWidth(), viewHeight(), 0, kFaceUpAtOnce, kFaceUpFreezeLevel,
                  kFaceUpNoColourKey, kFaceUpBillboardBase, 0, -1, 0, 0, -1, -1);
    }
    // 3: the face-up billboard off at once.
    if ((flags & kExitRemoveFaceUp) != 0) {
        const int faceUp = cmdLid2lid(expressionAt(*this, f, 4, holder));
        if (faceUp >= 0) removeBillboardEx(faceUp, 0, 0, nullptr);
    }
    // 4: the CG as the background.
    if ((flags & kExitCg) != 0) exitFaceUpCg(f, flags, holder);
    // 5: every character off, the previous talker remembered.
    PelorinCharacterManager* characters = PelorinCharacterManager::of(this);
    const int talker = characters != nullptr ? characters->getPrevTalker() : -1;
    if ((flags & kExitClearCharacters) != 0) clearAll(kFaceUpImmediate, 0, (flags & kExitWithDrawn) != 0);
    // 6: the characters; the previous talker again when it came back.
    if ((flags & kExitCharacters) != 0) {
        const int leaveFlags =
            (flags & kExitWithDrawn) != 0 && (flags & kExitClearCharacters) == 0 ? kExitLeaveWithDrawn : 0;
        faceUpCharacters(f, v >= 3 ? kExitFirstEntry3 : kExitFirstEntry, v == 0 ? kExitEntries0 : kFaceUpEntries2,
                         v >= 2 ? kFaceUpEntryCorrected : kFaceUpEntry, leaveFlags, holder, corrector);
        if (characters != nullptr && talker >= 0 && characters->getPrevTalker() != talker) {
            PelorinAdvCharacter* c = characters->chara(talker);
            if (c != nullptr && c->isEnter()) characters->setPrevTalker(talker);
        }
    }
    // 7: the message window and the controls.
    if (v >= 3) exitFaceUpWindow(f.toULong(10), f.toInt(11), holder);
    // 8: the talk mark hidden until the end.
    const bool mark = characters != nullptr && characters->isValidTalkMark();
    if (mark) characters->ctrlTalkMark(false);
    // 9: the dissolve, the sounds fading along after a freeze.
    if (layer >= 0 && dissolve != kFaceUpKeep) {
        if (!cover) {
            exitFaceUpFadeSounds(flags, dissolve > 0 ? dissolve + kExitSoundExtra : 0);
            if ((flags & kExitClearMessage) != 0) exitFaceUpClear(true, dissolve);
        }
        removeBillboardEx(layer, kRemoveHideByScheduler, static_cast<pf::ULONG>(dissolve), nullptr);
        if (!cover) {
            if ((flags & kExitClearMessage) != 0) exitFaceUpClear(false, 0);
            exitFaceUpStopSounds(flags);
        }
    }
    if (mark) characters->execTalkMark(characters->getPrevTalker());
}

void PelorinSystem::exitFaceUpCg(const CommandFields& f, pf::ULONG flags, LocalHolder& holder) {
    int id = expressionAt(*this, f, 5, holder);
    cgchCorrectCg(id, holder);
    int x = 0, y = 0, w = -1, h = -1;
    if ((flags & kExitCgRect) != 0) {
        x = expressionAt(*this, f, 6, holder);
        y = expressionAt(*this, f, 7, holder);
        w = expressionAt(*this, f, 8, holder);
        h = expressionAt(*this, f, 9, holder);
    }
    if ((flags & kExitCgHeaderSize) != 0 && (w == -1 || h == -1)) {
        FCString path;
        createCgFilename(path, id);
        UxImageInfo info;
        if (info.probe(path.getText(), static_cast<pf::LONG>(dk(id, 0)))) {
            if (w == -1) w = info.getWidth();
            if (h == -1) h = info.getHeight();
        }
    }
    FCRect region;
    region.setXYWH(x, y, w, h);
    const int blur = kExitBlurSizes[(flags >> kExitBlurShift) & kExitBlurBits];
    draw(id, kExitDrawAtOnce, 0, 0, 0, 0, 0, w > 0 && h > 0 ? &region : nullptr, -1, -1,
         (flags & kExitCgHeaderSize) != 0 ? kExitDrawKeepClip : 0, 0, blur);
}

void PelorinSystem::exitFaceUpWindow(pf::ULONG shows, int frame, LocalHolder& holder) {
    const int window = static_cast<int>(shows & kFaceUpTwoBits);
    if (window == kExitShow) {
        if (frame >= 0) cmdSetMessageFrame2(frame, 0, -1, &holder, false);
        if (!isEnterMessage()) enterMessage(0, 0, kMessageFadeSlot);
    } else if (window == kExitHide) {
        leaveMessage(true, 0);
    }
    SystemServices::LocalCtrl* panel = localCtrl();
    if (panel == nullptr) return;
    const int controls = static_cast<int>((shows >> kExitControlShift) & kFaceUpTwoBits);
    if (controls == kExitShow) panel->enter(0, 0, kExitControlSlot);
    if (controls == kExitHide) panel->leave(0, 0, kExitControlSlot);
}

void PelorinSystem::exitFaceUpFadeSounds(pf::ULONG flags, int time) {
    if ((flags & kExitMusic) != 0) volumeMusic(0, 0, time, true);
    if ((flags & kExitEnv) != 0) volumeEnv(0, 0, time, true);
    if ((flags & kExitLoop) != 0) volumeLoopEffect(0, 0, time, true, kLoopWav);
    if ((flags & kExitEnvVoices) != 0) {
        for (int n = 0; n < kExitEnvVoiceCount; ++n) volumeEnvVoiceEx(n, false, 0, 0, time, true);
    }
}

void PelorinSystem::exitFaceUpStopSounds(pf::ULONG flags) {
    if ((flags & kExitSounds) == 0) return;
    if ((flags & kExitMusic) != 0) {
        waitMusicFade();
        stopMusic(0, -1);
    }
    if ((flags & kExitEnv) != 0) {
        waitEnvFade();
        stopEnv(0, -1, -1);
    }
    if ((flags & kExitLoop) != 0) {
        waitLoopEffectFade();
        stopLoopEffect(0, -1);
    }
    if ((flags & kExitEnvVoices) != 0) {
        for (int n = 0; n < kExitEnvVoiceCount; ++n) {
            waitEnvVoiceFadeEx(n);
            stopEnvVoiceEx(n, 0, -1);
        }
    }
}

void PelorinSystem::exitFaceUpClear(bool enter, int time) {
    PelorinPrintManager* printer = PelorinPrintManager::of(*this);
    if (printer == nullptr) return;
    if (enter)
        printer->enterClear(static_cast<pf::ULONG>(time), false, kExitClearSlot, false);
    else
        printer->leaveClear(kExitClearSlot, false);
}
