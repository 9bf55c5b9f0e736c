// The draw commands: a picture onto the base layer with a transition (and
// its flashback and mask forms), a picture, a fill or another layer into a
// layer, the zoom draw, the scene fade-out, a layer's alpha, blend and hit
// settings, and the layers' mouse input.
#include <algorithm>
#include <memory>

#include "adv/UxAdvSystem.h"
#include "adv/UxSettleEffectsFlag.h"
#include "adv/state/LocalHolder.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "foundation/FCNList.h"
#include "foundation/UxPairInt.h"
#include "foundation/FCRect.h"
#include "host/scobjLayerViewport.h"
#include "platform/system/Debug.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "surface/UxLayerVSurface24.h"
#include "system/CMD_DATA.h"
#include "system/CommandFields.h"
#include "system/CopyParam.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// DRAW: a mode from here names a local register that holds the picture;
// the mode is then counted from 0x8010.
constexpr int kDrawRegisterModes = 0x8000;
// The register form can reach the negative modes as well, because the base is 0x10 above the
// threshold: 0x8010 becomes 0, 0x800E becomes -2 (flashback) and 0x800D becomes -3.
constexpr int kDrawRegisterModeBase = 0x8010;
// DRAW's modes of the flashbacks and the mask draw.
constexpr int kDrawFlashback2 = -3;
constexpr int kDrawFlashback = -2;
constexpr int kDrawMask = -1;
// The transition that shows at once, and the flashback kind of the same.
constexpr int kDrawAtOnce = 1;
// DRAW's flags: the rectangle of a width of 0 is the whole screen (unless
// the clip region is drawn).
constexpr int kDrawWholeScreenRegion = 0x10000;
constexpr int kDrawClipRegionFlag = 0x40000;

// DRAWLAYER's flags and source kinds.
constexpr pf::ULONG kDrawLayerTileMask = 0x1;
// These two bits lose to bit 7: when it is set, they are cleared before the flags are used.
constexpr pf::ULONG kDrawLayerBits12 = 0x6;
constexpr pf::ULONG kDrawLayerBit7 = 0x80;
// Source kinds are the values of bits 8 to 11 of the flags; a value of 0 there leaves the choice
// to the id.
constexpr int kDrawLayerPicture = 1;
constexpr int kDrawLayerFill = 2;
constexpr int kDrawLayerLayer = 3;
// The rule-mask transition, and the two that take the levels as alpha.
constexpr int kDrawLayerRuleMask = 518;
constexpr int kDrawLayerLevelKindA = 60;
constexpr int kDrawLayerLevelKindB = 61;
constexpr int kDrawLayerOpacity = 255;

// FADEOUTEVENT: the message-clear bit, kept only for the slots up to 143.
constexpr pf::ULONG kFadeOutMessageClear = 0x4000;
// Slot 143 still keeps the bit; slot 144 is the first to lose it.
constexpr int kFadeOutLastMessageSlot = 143;

// CTRLLAYER's flags, each switch with its pair that undoes it.
constexpr pf::ULONG kCtrlAdditive = 0x1;
constexpr pf::ULONG kCtrlPlainDrawing = 0x10000;
constexpr pf::ULONG kCtrlItemsOnly = 0x40;
constexpr pf::ULONG kCtrlPixelHits = 0x400000;
constexpr pf::ULONG kCtrlTagTexts = 0x80;
constexpr pf::ULONG kCtrlTagOff = 0x800000;
constexpr pf::ULONG kCtrlAlphaLevels = 0x2;
constexpr pf::ULONG kCtrlAlphaValues = 0x4;
constexpr pf::ULONG kCtrlBlend17 = 0x8;
constexpr pf::ULONG kCtrlBlend256 = 0x10;
constexpr pf::ULONG kCtrlSourceCopy = 0x20;
// This mask and kCtrlBlend0 cover two bits each, and either bit alone is enough, because the tests
// only ask for a nonzero result.
constexpr pf::ULONG kCtrlDeleteAlpha = 0x60000;
constexpr pf::ULONG kCtrlBlend0 = 0x180000;
constexpr pf::ULONG kCtrlRestoreSource = 0x200000;
// A mask x that aligns the mask to the layer its y names.
constexpr int kCtrlAlignMask = -12345;
// The alpha fills of the two alpha planes CTRLLAYER makes.
constexpr int kCtrlLevelsFill = 16;
constexpr int kCtrlValuesFill = 255;

// COPYLAYER: the source given by text, the composed screen asked for, and
// the most extra targets one command reads.
constexpr pf::ULONG kCopySourceByText = 0x40;
constexpr int kCopyComposedSource = -4;
constexpr int kCopyExtraLimit = 64;

// Leaves a trace for the debugger where cmdDraw swallows a picture failure, so the script goes on
// without the picture.
void drawTraceException() { pf::OutputDebugStringA("draw::exception\n"); }

// One DRAWLAYER source: a surface made here (owned) or a layer's.
struct DrawLayerSource {
    // Set only for pictures and fills; it keeps the surface alive until the command returns. For a
    // layer source it stays empty, and surface then points at something this struct must not free.
    std::unique_ptr<UxLayerSurface> owned;
    UxLayerSurface* surface = nullptr;
};

}  // namespace

// Tries the name as given first and the user-data folder second, so a file found under the plain
// name hides one of the same name in user data. out is written only on success; on false the
// caller's string is as it was.
bool PelorinSystem::findScriptPicture(const FCString& name, FCString& out) const {
    // The name check has to come before the lookups, so that a refused name never reaches the file
    // system.
    if (!isScriptFileNameSafe(name.getText())) return false;
    if (FCFileUty::exists(name.getText())) {
        out = name.getText();
        return true;
    }
    FCString inUserData;
    getFolder(kFolderUserData, inUserData, -1, -1);
    inUserData.append(name.getText());
    if (!FCFileUty::exists(inUserData.getText())) return false;
    out = inUserData.getText();
    return true;
}

// Turns the integer fields into what cmdDraw needs, in an order that matters: the register form is
// resolved before the mode is compared with anything, and the replay and instant rules come last
// because they overwrite values the earlier steps read.
PelorinSystem::DrawCommandArgs PelorinSystem::drawCommandArgs(const CMD_DATA& record, LocalHolder& holder) const {
    const auto& i = record.ints;
    DrawCommandArgs a;
    a.id = i[0];
    a.mode = i[1];
    int x = i[7];
    int y = i[8];
    int w = i[9];
    int h = i[10];
    const int flags = i[13];
    // A width of 0 or less becomes the whole view only with the whole-screen flag set and the clip
    // flag clear. This has to precede the region test below, which would otherwise see a width of
    // 0 and give no region.
    if (w <= 0 && (flags & kDrawClipRegionFlag) == 0 && (flags & kDrawWholeScreenRegion) != 0) {
        x = 0;
        y = 0;
        w = viewWidth();
        h = viewHeight();
    }
    // In this form the id field is a register number, and the register's value becomes the picture
    // id.
    if (a.mode >= kDrawRegisterModes) {
        a.mode -= kDrawRegisterModeBase;
        a.id = holder.getReg(a.id);
    }
    const int ints = record.intCount();
    // Records differ in length. With 16 fields or more both values are read; with 15 the one value
    // also serves as p15 for modes from 0 up, while the negative modes get 0; with fewer both keep
    // the defaults of DrawCommandArgs.
    if (ints >= 16) {
        a.p14 = i[14];
        a.p15 = i[15];
    } else if (ints == 15) {
        a.p14 = i[14];
        a.p15 = a.mode >= 0 ? i[14] : 0;
    }
    if (w != 0) {
        a.hasRegion = true;
        a.region = FCRect(x, y, x + w, y + h);
    }
    const bool replay = isValidLoadIndex();
    // A flashback takes its transition from p14, not from the mode, so during a replay it is p14
    // that is set to show at once.
    if ((a.mode == kDrawFlashback2 || a.mode == kDrawFlashback) && replay) a.p14 = kDrawAtOnce;
    // The three special modes are exempt because cmdDraw picks its branch by them; replacing one
    // with 1 would turn a flashback or mask draw into an ordinary draw.
    if (a.mode != kDrawFlashback2 && a.mode != kDrawFlashback && a.mode != kDrawMask && isInstant())
        a.mode = kDrawAtOnce;
    return a;
}

// Dispatches on the resolved mode: -3 and -2 go to the flashbacks, -1 to the mask draw, and
// everything else to draw, which receives the mode as its transition.
void PelorinSystem::cmdDraw(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector&, SelectItemManager* const) {
    DrawCommandArgs a = drawCommandArgs(record, holder);
    const auto& i = record.ints;
    // Points into the local a, so it is valid only while this method runs; null means that the
    // record gave no region.
    FCRect* region = a.hasRegion ? &a.region : nullptr;
    const auto time = static_cast<pf::ULONG>(i[3]);
    // Only the picture's own failures end here; a quit, a title or load
    // request and running out of memory travel on to the executor.
    try {
        switch (a.mode) {
        case kDrawFlashback2:
            flashback2(a.p14, a.id, i[13], i[2], region, i[11], time, static_cast<pf::ULONG>(i[12]),
                       static_cast<pf::ULONG>(a.p15));
            break;
        case kDrawFlashback:
            flashback(a.p14, a.id, i[13], i[2], region, i[11], time, static_cast<pf::ULONG>(i[12]));
            break;
        case kDrawMask:
            maskDraw(a.id, a.p14, i[2], isValidLoadIndex() ? 0 : time, static_cast<pf::ULONG>(i[4]), i[5], i[6],
                     i[11], i[12], i[13], region, static_cast<pf::ULONG>(a.p15));
            break;
        default:
            draw(a.id, a.mode, i[2], time, static_cast<pf::ULONG>(i[4]), i[5], i[6], region, i[11], i[12], i[13],
                 static_cast<pf::ULONG>(a.p15), 0);
            break;
        }
    } catch (const CannotOpenException&) {
        drawTraceException();
    } catch (const CannotReadException&) {
        drawTraceException();
    } catch (const CannotLoadException&) {
        drawTraceException();
    }
}

// For kinds 60 and 61 the result packs two 2-bit levels instead of an opacity: bits 12 and 13 go
// to the low byte, bits 14 and 15 to the next. Flags of 0x9000 give 1 and 2, hence 0x201, and the
// opacity is ignored.
pf::DWORD PelorinSystem::drawLayerAlpha(int kind, pf::ULONG flags, int opacity) {
    if (kind != kDrawLayerLevelKindA && kind != kDrawLayerLevelKindB) return static_cast<pf::DWORD>(opacity);
    const pf::DWORD first = (flags >> 12) & 0x3;
    const pf::DWORD second = (flags >> 14) & 0x3;
    return (second << 8) | first;
}

// Settles the source kind and the sizes first, then builds or borrows the source surface and the
// rule mask, and hands it all to the async subsystem. A kind outside 1 to 3, an empty fill or a
// layer without a surface leaves the source null, and the call is still made.
void PelorinSystem::cmdDrawLayer(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const auto& i = record.ints;
    const int id = i[0];
    const int kind = i[2];
    const int slot = cmdLid2lid(i[6]);
    pf::ULONG flags = static_cast<pf::ULONG>(i[5]);
    if ((flags & kDrawLayerBit7) != 0) flags &= ~kDrawLayerBits12;
    int sourceKind = static_cast<int>((flags >> 8) & 0xF);
    // Without an explicit kind, an id below 256 is a fill value and one from 256 up a picture
    // number: 255 fills, 256 loads a picture.
    if (sourceKind == 0) sourceKind = id < 256 ? kDrawLayerFill : kDrawLayerPicture;
    const int opacity = isVariantFrom(record, 1) ? i[17] : kDrawLayerOpacity;

    int targetW = i[9];
    int targetH = i[10];
    // A size of -1 means the target layer's own size. If the slot has no surface, the -1 stays.
    if (targetW == -1 || targetH == -1) {
        UxLayerSurface* target = view()->getLayerSurface(slot);
        if (targetW == -1) targetW = target != nullptr ? target->width() : targetW;
        if (targetH == -1) targetH = target != nullptr ? target->height() : targetH;
    }
    int sourceW = i[13];
    int sourceH = i[14];
    DrawLayerSource source;
    if (sourceKind == kDrawLayerPicture) {
        FCString file;
        createCgFilename(file, id);
        source.owned = std::make_unique<UxLayerSurface>();
        source.owned->load(0, file.getText(), 0, i[4], nullptr);
        source.surface = source.owned.get();
        if (sourceW == -1) sourceW = source.surface->width();
        if (sourceH == -1) sourceH = source.surface->height();
    } else if (sourceKind == kDrawLayerFill) {
        // A fill has no size of its own, so -1 takes the target's size, which must therefore be
        // settled before this point. If the result is still not positive, no surface is made.
        if (sourceW == -1) sourceW = targetW;
        if (sourceH == -1) sourceH = targetH;
        if (sourceW > 0 && sourceH > 0) {
            source.owned = std::make_unique<UxLayerSurface>();
            source.owned->create(1, sourceW, sourceH, nullptr);
            // Only the low byte of the id is used as the fill value.
            source.owned->fill(static_cast<pf::DWORD>(id & 0xFF), nullptr, nullptr);
            source.surface = source.owned.get();
        }
    } else if (sourceKind == kDrawLayerLayer) {
        source.surface = view()->getLayerSurface(cmdLid2lid(id));
        if (source.surface != nullptr) {
            if (sourceW == -1) sourceW = source.surface->width();
            if (sourceH == -1) sourceH = source.surface->height();
        }
    }

    std::unique_ptr<FCVSurface> mask;
    // A mask number alone is not enough: the mask is loaded only for the rule-mask transition, and
    // a negative number means none.
    if (i[1] >= 0 && kind == kDrawLayerRuleMask) {
        FCString name;
        createMaskFilename(name, i[1]);
        mask = std::make_unique<FCVSurface>(name.getText());
        // Tiling is needed as soon as one dimension falls short: a 640 by 100 mask for a 640 by
        // 480 target is repeated into a new surface of the target's size, which then replaces it.
        // A mask that is large enough is used as loaded.
        if ((flags & kDrawLayerTileMask) != 0 && (mask->getWidth() < targetW || mask->getHeight() < targetH)) {
            auto tiled = std::make_unique<FCVSurface>(targetW, targetH, 0);
            mask->tile(*tiled, nullptr, false);
            mask = std::move(tiled);
        }
    }
    const pf::DWORD time = isValidLoadIndex() ? 0 : static_cast<pf::DWORD>(i[3]);
    const pf::DWORD alpha = drawLayerAlpha(kind, flags, opacity);
    // The source kind in bits 8 to 11 and the levels in bits 12 to 15 have been used up above, so
    // they are masked out here.
    const pf::DWORD handedFlags = flags & (kDrawLayerTileMask | kDrawLayerBits12 | kDrawLayerBit7);
    asyncSubsystem().drawLayer(kind, time, alpha, slot, i[7], i[8], targetW, targetH, source.surface, i[11], i[12],
                               sourceW, sourceH, mask.get(), i[15], i[16], handedFlags);
}

// Reads the base fields 0 to 20 for every record, the effect fields 21 to 29 from variant 1 on and
// the two stage times from variant 2 on. Fields that a lower variant lacks keep the values p
// already had.
void PelorinSystem::drawZoomCommandParams(const CMD_DATA& record, DrawZoomParams& p) {
    constexpr int kDrawZoomFields = 32;
    const CommandFields f(record.strings[0], kDrawZoomFields);
    // The list gives position and size, while FCRect takes edges: 10, 20, 100, 50 becomes the
    // rectangle 10, 20, 110, 70.
    const auto rectOf = [&f](int k) {
        const int x = f.toInt(k);
        const int y = f.toInt(k + 1);
        return FCRect(x, y, x + f.toInt(k + 2), y + f.toInt(k + 3));
    };
    p.picture = f.toInt(0);
    p.time1 = f.toULong(1);
    p.rect1 = rectOf(2);
    p.blur1 = f.toInt(6);
    p.curve1 = f.toInt(7);
    p.planeLayer = cmdLid2lid(f.toInt(8));
    p.planeColour = f.toULong(9);
    p.time2 = f.toULong(10);
    p.rect2 = rectOf(11);
    p.rect3 = rectOf(15);
    p.blur2 = f.toInt(19);
    p.curve2 = f.toInt(20);
    if (isVariantFrom(record, 1)) {
        p.flags = f.toULong(21);
        p.effect1 = f.toInt(22);
        p.effect1Left = f.toInt(23);
        p.effect1Right = f.toInt(24);
        p.effect1End = f.toInt(25);
        p.effect2 = f.toInt(26);
        p.effect2Left = f.toInt(27);
        p.effect2Right = f.toInt(28);
        p.effect2End = f.toInt(29);
    }
    // A stage time the list does not reach counts as not given.
    const bool stages = isVariantFrom(record, 2);
    // The count of filled fields is checked because a field the list does not reach would read as
    // 0, which could not be told from a written time of 0; -1 marks it as not given.
    const int planeIn = stages && f.filled() > 30 ? f.toInt(30) : -1;
    const int planeOut = stages && f.filled() > 31 ? f.toInt(31) : -1;
    p.setTimes(planeIn, planeOut);
    // Must stay last, or the values read from the list would be written over what reset leaves.
    if (isInstant()) p.reset();
}

void PelorinSystem::cmdDrawZoom(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    DrawZoomParams params(this);
    drawZoomCommandParams(record, params);
    drawZoom(params);
}

// Clears the message-clear bit for slots above the limit and leaves the other bits alone: 0x4001
// stays as it is for slot 143 and becomes 0x0001 for slot 144.
pf::ULONG PelorinSystem::fadeOutEventFlags(pf::ULONG flags, int slot) {
    return slot > kFadeOutLastMessageSlot ? flags & ~kFadeOutMessageClear : flags;
}

// Variant 0 carries integers and one flags word, which is filtered by slot; later variants carry a
// text with two flags words that are passed on as given. In both forms a replay sets the two times
// to 0.
void PelorinSystem::cmdFadeOutEvent(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const bool replay = isValidLoadIndex();
    if (!isVariantFrom(record, 1)) {
        const auto& i = record.ints;
        const int slot = cmdLid2lid(i[4]);
        sceneFadeOut(replay ? 0 : static_cast<pf::ULONG>(i[0]), fadeOutEventFlags(static_cast<pf::ULONG>(i[1]), slot),
                     replay ? 0 : static_cast<pf::ULONG>(i[2]), static_cast<pf::ULONG>(i[3]), slot);
        return;
    }
    const CommandFields f(record.strings[0], 6);
    UxSettleEffectsFlag settle;
    settle.flagsWord() = f.toULong(0);
    settle.flags2Word() = f.toULong(1);
    sceneFadeOut(replay ? 0 : f.toULong(2), settle, replay ? 0 : f.toULong(3), f.toULong(4), cmdLid2lid(f.toInt(5)),
                 0);
}

// Works in three stages: the fields are parsed, the mask is loaded, and then the layer is changed
// under the viewport lock. Among the paired switches the setting ones run before the undoing ones,
// so if a script gives both, the undo stands: 0x10001 sets additive drawing and clears it again.
void PelorinSystem::cmdCtrlLayer(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    int layer = 0;
    pf::ULONG flags = 0;
    int link = -1;
    pf::ULONG linkValue = 0;
    FCString maskName;
    int maskX = 0;
    int maskY = 0;
    // The tag texts (variant 3 on); empty for none.
    FCString tags[2];
    if (!isVariantFrom(record, 2)) {
        layer = cmdLid2lid(record.ints[0]);
        flags = static_cast<pf::ULONG>(record.ints[1]);
    } else {
        const CommandFields f(record.strings[0], 9);
        layer = cmdLid2lid(f.toInt(0));
        flags = f.toULong(1);
        const int linkId = f.toInt(2);
        // The -1 for no link is kept out of the layer mapping, so that the test before slot->link
        // can rely on it.
        link = linkId == -1 ? -1 : cmdLid2lid(linkId);
        linkValue = f.toULong(3);
        if (!isNullName(f.text(4))) maskName = f.text(4).getText();
        maskX = f.toInt(5);
        maskY = f.toInt(6);
        if (isVariantFrom(record, 3) && (flags & kCtrlTagTexts) != 0) {
            for (int t = 0; t < 2; ++t)
                if (f.toInt(7 + t) != -1) tags[t] = f.text(7 + t);
        }
    }
    FCLayerViewport* viewport = view()->getViewport();
    if (viewport == nullptr) return;
    std::unique_ptr<FCVSurface> mask;
    FCString maskFile;
    // A name that cannot be found leaves the mask null; the rest of the command still runs.
    if (maskName.getLength() != 0 && findScriptPicture(maskName, maskFile)) {
        // The offset is the other layer's corner relative to this one: with this layer at left 100
        // and the other at 260, maskX becomes 160. maskY holds the other layer's number until its
        // rectangle is fetched, so it may be overwritten only after that.
        if (maskX == kCtrlAlignMask) {
            FCRect own;
            FCRect other;
            view()->getLayerRect(own, layer);
            view()->getLayerRect(other, cmdLid2lid(maskY));
            maskX = other.getLeft() - own.getLeft();
            maskY = other.getTop() - own.getTop();
        }
        // Loaded before the lock is taken, so the viewport is not held during file reading.
        mask = std::make_unique<FCVSurface>(maskFile.getText());
    }
    // Held until the method returns. The surface and slot are looked up under it, so that the
    // lookup and the changes form one step for other users of this lock.
    FCLock hold(viewport->getViewportLock());
    UxLayerSurface* surface = view()->getLayerSurface(layer);
    FCLayerSurface* slot = view()->getLayer(layer);
    if (surface == nullptr || slot == nullptr || surface->width() <= 0) return;
    const bool eightBit = surface->getKind() == 1;
    // Of these four switches only the first one set takes effect, in the order levels, values,
    // blend 17, blend 256. An active alpha plane is never refilled: at most its mode is switched,
    // and only on a surface of kind 1. The fill of 16 or 255 applies just to a plane created here.
    if ((flags & kCtrlAlphaLevels) != 0) {
        if (surface->hasActiveAlpha()) {
            if (surface->alphaMode() == 1 && eightBit) surface->setAlphaOff();
        } else {
            surface->createAlpha(-2, false, 0);
            surface->fillAlpha(kCtrlLevelsFill, nullptr);
        }
    } else if ((flags & kCtrlAlphaValues) != 0) {
        if (!surface->hasActiveAlpha()) {
            surface->createAlpha(-2, true, 0);
            surface->fillAlpha(kCtrlValuesFill, nullptr);
        } else if (surface->alphaMode() != 1 && eightBit) {
            surface->setAlphaOn();
        }
    } else if ((flags & kCtrlBlend17) != 0) {
        surface->setNibbleTranslucency();
    } else if ((flags & kCtrlBlend256) != 0) {
        surface->setIndexOpacity();
    }
    if ((flags & kCtrlAdditive) != 0 && eightBit) surface->setAdditive();
    if ((flags & kCtrlSourceCopy) != 0) slot->createSourceCopy();
    if ((flags & kCtrlItemsOnly) != 0) slot->setItemsOnly(true);
    if ((flags & kCtrlTagTexts) != 0)
        slot->setTagged(true, tags[0].isEmpty() ? nullptr : tags[0].getText(),
                        tags[1].isEmpty() ? nullptr : tags[1].getText());
    // Deleting the alpha plane takes precedence; the blend reset is tried only if neither delete
    // bit is set.
    if ((flags & kCtrlDeleteAlpha) != 0) {
        if (surface->hasActiveAlpha()) surface->deleteAlpha();
    } else if ((flags & kCtrlBlend0) != 0) {
        surface->setNormalDrawMode();
    }
    if ((flags & kCtrlPlainDrawing) != 0 && eightBit) surface->clearAdditive();
    if ((flags & kCtrlRestoreSource) != 0) slot->restoreFromSource();
    if ((flags & kCtrlPixelHits) != 0) slot->setItemsOnly(false);
    if ((flags & kCtrlTagOff) != 0) slot->setTagged(false, nullptr, nullptr);
    // Comes after the planes have been created or deleted, so the mask is applied to the alpha
    // state this command leaves behind.
    if (mask != nullptr) surface->multiplyAlpha(*mask, maskX, maskY, 0);
    if (link >= 0 && viewport->isLayerInUse(layer)) slot->link(link, linkValue);
    surface->invalidate(nullptr);
}

// Switches mouse input for a span of layers: -1 leaves that end open, equal ends mean one layer,
// and anything else is a range. The invert field applies the switch to the layers outside the span
// instead.
void PelorinSystem::cmdInputLayerControl(CMD_DATA& record, LocalHolder&, LocalPosCorrector&,
                                         SelectItemManager* const) {
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    if (viewport == nullptr) return;
    int from = cmdLid2lid(record.ints[0]);
    const int to = cmdLid2lid(record.ints[1]);
    const bool enable = record.ints[2] != 0;
    const bool invert = record.ints[3] != 0;
    // With both ends open the span starts at slot 0, and the open upper end is then handled by the
    // branch for to == -1.
    if (from == -1 && to == -1) from = 0;
    FCLayerViewport& v = *viewport;
    // The inverted call starts one slot higher so that the two forms do not overlap: for to = 5 it
    // is Below(5) or Above(6).
    if (from == -1) {
        if (!invert)
            enable ? (void)v.enableInputBelow(to, false) : v.disableInputBelow(to);
        else
            enable ? (void)v.enableInputAbove(to + 1, false) : v.disableInputAbove(to + 1);
    } else if (to == -1) {
        // The mirror case: for from = 5 it is Above(5), or Below(4) when inverted.
        if (!invert)
            enable ? (void)v.enableInputAbove(from, false) : v.disableInputAbove(from);
        else
            enable ? (void)v.enableInputBelow(from - 1, false) : v.disableInputBelow(from - 1);
    } else if (from == to) {
        // Only the plain form asks whether the layer is in use, and does nothing if it is not; the
        // inverted form acts on the other layers and skips that test.
        if (invert)
            enable ? (void)v.enableInputExcept(from, false) : v.disableInputExcept(from);
        else if (v.isLayerInUse(from))
            enable ? (void)v.enableLayerInput(from, false) : (void)v.disableLayerInput(from);
    } else {
        if (!invert)
            enable ? (void)v.enableInputRange(from, to, false) : v.disableInputRange(from, to);
        else
            enable ? (void)v.enableInputOutside(from, to, false) : (void)v.disableInputOutside(from, to);
    }
}

// Reads the text twice, since its first field says how many extra targets follow and so how many
// fields to split. It then checks the condition, prepares the source (a layer, the composed screen
// or a picture file) and passes everything to copyLayer in one CopyParam.
void PelorinSystem::cmdCopyLayer(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector&, SelectItemManager* const) {
    const FCString& text = record.strings[0];
    int extras = 0;
    {
        const CommandFields head(text, 1);
        // The clamp bounds the field count derived from script text: -3 reads as 0 and 1000 as 64.
        extras = std::clamp(head.toInt(0), 0, kCopyExtraLimit);
    }
    const int variant = std::min(record.variant(), 2);
    // Variant 0 has count, flags, source and nine values, which makes 12. Variant 1 adds the
    // condition, and variant 2 also a separate source text, so with 2 extras variant 2 has 16
    // fields.
    const CommandFields f(text, extras + 12 + variant);
    const pf::ULONG flags = f.toULong(1);
    const bool byText = (flags & kCopySourceByText) != 0;
    int source = 0;
    FCString sourceText;
    // Variant 2 has a number and a text side by side; the older forms have one field that the flag
    // makes either a text or a number.
    if (variant >= 2) {
        source = f.toInt(2);
        if (byText) sourceText = f.text(3).getText();
    } else if (byText) {
        sourceText = f.text(2).getText();
        source = CopyParam::kHeldSource;
    } else {
        source = f.toInt(2);
    }
    const int first = variant >= 2 ? 4 : 3;
    // The condition follows the nine values. It is tested before any surface is created or file
    // loaded, so a false one ends the command without effect.
    if (variant >= 1 && !liteCheckCondition(f.text(first + 9), holder)) return;
    // The first four are the source's x, y, width and height; the last five go to setTarget in
    // order.
    int p[9];
    for (int k = 0; k < 9; ++k) p[k] = f.toInt(first + k);

    CopyParam param;
    // Sizes of 0 or less stand for the view's: in a 1280 by 720 view, a target size of 0 by 0
    // becomes 1280 by 720. The screen is composed from the snap list in the source text into a
    // 32-bit surface that param holds, which is why the source number then changes to the held
    // one.
    if (source == kCopyComposedSource) {
        if (p[3] <= 0) p[3] = viewHeight();
        if (p[7] <= 0) p[7] = viewWidth();
        if (p[8] <= 0) p[8] = viewHeight();
        if (viewWidth() > 0 && viewHeight() > 0 &&
            param.createSource(UxLayerSurface::k32Bit, viewWidth(), viewHeight())) {
            source = CopyParam::kHeldSource;
            if (p[2] <= 0) p[2] = viewWidth();
            FCNList<UxPairInt> pairs;
            createSnapList(sourceText, pairs);
            composeSnapList(*param.getSourceSurface()->surface24(), pairs);
        }
    } else if (byText) {
        // A picture named by the script is read below the game and
        // user-data folders; any other name gives no source.
        FCString file;
        if (findScriptPicture(sourceText, file) && param.loadSource(file.getText())) source = CopyParam::kHeldSource;
    }
    param.srcId = source;
    param.srcX = p[0];
    param.srcY = p[1];
    param.srcWidth = p[2];
    param.srcHeight = p[3];
    param.setTarget(p[4], p[5], p[6], p[7], p[8]);
    // Skips the nine values and, from variant 1 on, the condition: 3 + 9 = 12 for variant 0, 3 +
    // 10 = 13 for variant 1 and 4 + 10 = 14 for variant 2.
    const int firstExtra = first + (variant >= 1 ? 10 : 9);
    for (int k = 0; k < extras; ++k) {
        // Each extra target is a single field of the outer list, split again at semicolons into
        // five numbers.
        const CommandFields e(f.text(firstExtra + k), 5, ";");
        param.extraTargets.push_back({CopyParam::kUnset, e.toInt(0), e.toInt(1), e.toInt(2), e.toInt(3), e.toInt(4)});
    }
    param.flags = flags;
    copyLayer(param);
}
