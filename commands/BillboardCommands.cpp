// The billboard commands: a still picture on a layer of the main view (a
// picture, a plain colour, an image file, a copy of a layer or a capture of
// several), with an optional text label or as a delayed picture that fades
// in, stays and goes by itself (BILLBOARD), and its removal with a chosen
// transition (REMOVEBILLBOARD). The pictures themselves are the adventure
// system's billboards; the handlers read the records and choose the calls.
#include <cstring>
#include <set>
#include <string>

#include "adv/UxAdvSystem.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "foundation/FCNList.h"
#include "foundation/FCString.h"
#include "foundation/FontProperty.h"
#include "foundation/UxPairInt.h"
#include "host/scobjLayerViewport.h"
#include "surface/UxLayerSurface.h"
#include "system/CMD_DATA.h"
#include "system/CommandFields.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"
#include "viewport/LayerPrintArea.h"

namespace {

// Picture kinds: a picture by id, a plain colour, an image file, a copy or
// capture of layers, the delayed picture and file.
constexpr int kBillboardPicture = 0;
constexpr int kBillboardColour = 1;
constexpr int kBillboardFile = 2;
constexpr int kBillboardLayers = 3;
constexpr int kBillboardDelayedPicture = 10;
constexpr int kBillboardDelayedFile = 12;

// The flags the handler reads itself: the layer size from the record, do
// nothing over a layer in use, the copy's flags; bits 11 and 16 to 23 are
// the handler's and go before the word is handed on.
constexpr pf::ULONG kBillboardLayerSize = 0x800;
constexpr pf::ULONG kBillboardKeepUsed = 0x10000;
constexpr pf::ULONG kBillboardCopyAlpha = 0x10000000;
constexpr pf::ULONG kBillboardCopyFullColour = 0x20000000;
constexpr pf::ULONG kBillboardHandlerBits = 0x800 | 0xFF0000;
// The copy's own flags: full colour, plus the alpha plane.
constexpr int kCopyFullColour = FCLayerViewport::kLayerFullColour;
constexpr int kCopyAlpha = 0x1;
// The label's background entry (0xRRGGBB).
constexpr pf::DWORD kLabelGreen = 0x00FF00;

// Transitions of the copy forms: fade in on the fade slot, shown without
// a level at once; any other shows through the scheduler unless it is the
// plain at-once.
constexpr int kCopyFadeIn = UxAdvSystem::kBillboardFadeIn;
constexpr int kCopyHiddenAtOnce = 253;
constexpr int kCopyAtOnce = UxAdvSystem::kBillboardAtOnce;
constexpr int kCopyFadeSlot = 8;
constexpr int kOpaque = FCLayerSurface::kOpaqueLevel;
// A copy level past this takes the source layer's own.
constexpr int kCopySourceLevel = kOpaque + 1;

// The field counts of the list form by variant, and where the text field
// lies.
constexpr int kBillboardFields1 = 26;
constexpr int kBillboardFields2 = 27;
constexpr int kBillboardFields4 = 31;
constexpr int kBillboardLabelFields = 6;
// Variant 0's int count that carries the flags.
constexpr int kBillboardIntsWithFlags = 19;
// The snap list's source rectangle goes on from variant 5, expressions
// for the place from variant 6.
constexpr int kBillboardSnapRectVariant = 5;
constexpr int kBillboardExpressionVariant = 6;

// REMOVEBILLBOARD's flags: the mode bits, the transition's options, a
// layer list, the move kind and slide direction.
constexpr pf::ULONG kRemoveMaskMode = 0x1;
constexpr pf::ULONG kRemoveAnimationMode = 0x80;
constexpr int kRemoveModeShift = 8;
constexpr pf::ULONG kRemoveModeBits = 0xF;
constexpr pf::ULONG kRemoveLayerList = 0x800000;
constexpr int kRemoveMoveShift = 20;
constexpr int kRemoveDirectionShift = 16;
constexpr pf::ULONG kRemoveThreeBits = 0x7;

bool isViewSlot(int layer) { return layer >= 0 && layer < FCLayerViewport::kLayerCount; }

// The text with the leading blanks and tabs skipped.
const char* skipBlanks(const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    return text;
}

}  // namespace

// ---- Helpers ----

void PelorinSystem::addReferencePlace(int reference, int& x, int& y) {
    if (!isViewSlot(reference) || view() == nullptr) return;
    FCLayerViewport* viewport = mainView();
    if (viewport == nullptr || !viewport->isLayerInUse(reference)) return;
    FCRect place;
    if (!view()->getLayerRect(place, reference)) return;
    x += place.getLeft();
    y += place.getTop();
}

FCLayerViewport* PelorinSystem::mainView() { return view() != nullptr ? view()->getViewport() : nullptr; }

bool PelorinSystem::isSlotInUse(int layer) {
    FCLayerViewport* viewport = mainView();
    return isViewSlot(layer) && viewport != nullptr && viewport->isLayerInUse(layer);
}

void PelorinSystem::showCopiedBillboard(int layer, int transition, int level, pf::DWORD time) {
    if (transition == kCopyFadeIn) {
        view()->showLayer(layer, kCopyAtOnce, -1);
        asyncSubsystem().tmFadeEngine(kCopyFadeSlot, time, layer, level, -1, 0, -1, 0, -1, 0);
    } else if (transition == kCopyHiddenAtOnce || transition == kCopyAtOnce) {
        view()->showLayer(layer, kCopyAtOnce, -1);
    } else {
        asyncSubsystem().showLayer(layer, -1, -1, -1, -1, -1);
    }
}

// ---- BILLBOARD ----

void PelorinSystem::cmdBillboard(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector&, SelectItemManager* const) {
    if (record.variant() == 0) {
        billboardFromInts(record, holder);
        return;
    }
    const int v = record.variant();
    const int count = v == 1 ? kBillboardFields1 : (v < 4 ? kBillboardFields2 : kBillboardFields4);
    const CommandFields f(record.strings[0], count, ",", true);
    const int t = v == 1 ? 19 : 20;
    const int r = t + 1;
    const int l = v < 4 ? t + 1 : t + 5;

    const int kind = f.toInt(0);
    FCString layerText = f.text(1);
    const int layer = cmdLid2lid(calcExpression(layerText, holder));
    FCString idText = f.text(2);
    const int id = calcExpression(idText, holder);
    int x = 0;
    int y = 0;
    if (v >= kBillboardExpressionVariant) {
        FCString xText = f.text(4);
        FCString yText = f.text(5);
        x = calcExpression(xText, holder);
        y = calcExpression(yText, holder);
    } else {
        x = cmdValue2Value(f.toInt(4), &holder);
        y = cmdValue2Value(f.toInt(5), &holder);
    }
    pf::ULONG flags = f.toULong(18);
    if ((flags & kBillboardKeepUsed) != 0 && isSlotInUse(layer)) return;
    const bool layerSize = (flags & kBillboardLayerSize) != 0;
    flags &= ~kBillboardHandlerBits;
    const int fw = f.toInt(6);
    const int fh = f.toInt(7);
    const int w = layerSize ? fw : 0;
    const int h = layerSize ? fh : 0;
    pf::DWORD time = static_cast<pf::DWORD>(f.toInt(8));
    const int transition = f.toInt(9);
    const int level = f.toInt(10);
    const pf::ULONG key = f.toULong(11);
    const int priority = f.toInt(12);
    const pf::ULONG property = v >= 2 ? f.toULong(19) : 0;
    const char* text = f.text(t).getText();
    int sx = 0, sy = 0, sw = -1, sh = -1;
    if (v >= 4) {
        sx = f.toInt(r);
        sy = f.toInt(r + 1);
        sw = f.toInt(r + 2);
        sh = f.toInt(r + 3);
    }
    addReferencePlace(cmdLid2lid(f.toInt(17)), x, y);
    if (isValidLoadIndex()) time = 0;
    const int iflags = static_cast<int>(flags);

    switch (kind) {
        case kBillboardPicture:
            billboard(layer, id, x, y, time, transition, level, priority, iflags, property, sx, sy, sw, sh, w, h);
            break;
        case kBillboardColour:
            billboard(layer, static_cast<unsigned char>(f.toInt(13)), f.toULong(3), x, y, fw, fh, time, transition,
                      level, priority, iflags, property, nullptr);
            break;
        case kBillboardFile:
            // No name is no file (the folder itself would be opened).
            if (*text == '\0') return;
            billboard(layer, text, x, y, time, transition, level, key, priority, iflags, property, sx, sy, sw, sh, w,
                      h);
            break;
        case kBillboardLayers: {
            BillboardPlace place{layer, x, y, fw, fh, time, transition, level, priority, flags, property};
            if (v < kBillboardSnapRectVariant) {
                sx = 0;
                sy = 0;
                sw = -1;
                sh = -1;
            }
            billboardLayers(place, text, sx, sy, sw, sh);
            break;
        }
        case kBillboardDelayedPicture:
            delayBillboard(layer, id, x, y, time, static_cast<pf::ULONG>(f.toInt(14)),
                           static_cast<pf::ULONG>(f.toInt(15)), f.toInt(16), level, iflags, property);
            break;
        case kBillboardDelayedFile:
            delayBillboard(layer, text, x, y, time, static_cast<pf::ULONG>(f.toInt(14)),
                           static_cast<pf::ULONG>(f.toInt(15)), f.toInt(16), level, iflags, property, 0);
            break;
        default:
            return;
    }
    billboardLabel(layer, f, l);
}

void PelorinSystem::billboardFromInts(CMD_DATA& record, LocalHolder& holder) {
    const auto& i = record.ints;
    const int layer = cmdLid2lid(i[1]);
    int x = cmdValue2Value(i[4], &holder);
    int y = cmdValue2Value(i[5], &holder);
    addReferencePlace(cmdLid2lid(i[17]), x, y);
    const int flags = record.intCount() == kBillboardIntsWithFlags ? i[18] : 0;
    const pf::ULONG time = static_cast<pf::ULONG>(i[8]);
    const char* file = record.strings[0].getText();
    switch (i[0]) {
        case kBillboardPicture:
            billboard(layer, i[2], x, y, time, i[9], i[10], i[12], 0, 0, 0, 0, -1, -1, 0, 0);
            break;
        case kBillboardColour:
            billboard(layer, static_cast<unsigned char>(i[13]), static_cast<pf::ULONG>(i[3]), x, y, i[6], i[7], time,
                      i[9], i[10], i[12], flags, 0, nullptr);
            break;
        case kBillboardFile:
            billboard(layer, file, x, y, time, i[9], i[10], static_cast<pf::ULONG>(i[11]), i[12], 0, 0, 0, 0, -1, -1,
                      0, 0);
            break;
        case kBillboardDelayedPicture:
            delayBillboard(layer, i[2], x, y, time, static_cast<pf::ULONG>(i[14]), static_cast<pf::ULONG>(i[15]),
                           i[16], i[10], 0, 0);
            break;
        case kBillboardDelayedFile:
            delayBillboard(layer, file, x, y, time, static_cast<pf::ULONG>(i[14]), static_cast<pf::ULONG>(i[15]),
                           i[16], i[10], 0, 0, 0);
            break;
        default:
            break;
    }
}

void PelorinSystem::billboardLayers(const BillboardPlace& place, const char* text, int sx, int sy, int sw, int sh) {
    const int layer = place.layer;
    const char* start = skipBlanks(text);
    if (*start == '@') {
        // The copy form with an order: "@" and blanks skipped, the rest a
        // layer-order set of one group of one layer.
        while (*start == '@' || *start == ' ' || *start == '\t') ++start;
        const int level = place.level > kOpaque || place.level < 0 ? kOpaque : place.level;
        std::set<PosInt3> orders;
        if (createSnapList(FCString(start), orders) == kOrderOneLayer && orders.size() == 1) {
            const PosInt3& group = *orders.begin();
            const int source = cmdLid2lid(group.first);
            const int copyFlags =
                kCopyFullColour | ((place.flags & kBillboardCopyAlpha) != 0 ? kCopyAlpha : 0);
            copyBillboardLayer(layer, source, place.transition, level, copyFlags, place.priority);
            if (FCLayerSurface* target = isSlotInUse(layer) ? mainView()->getLayer(layer) : nullptr)
                setSurfaceProperty(*target, static_cast<int>(place.flags), place.property, group.third);
        }
        if (isViewSlot(layer)) showCopiedBillboard(layer, place.transition, level, place.time);
        return;
    }
    // "source;second": a snap list or one layer, and the layer whose alpha
    // plane the capture takes.
    const char* semicolon = std::strchr(start, ';');
    const FCString source = semicolon != nullptr ? FCString(std::string(start, semicolon).c_str()) : FCString(start);
    const int second = semicolon != nullptr ? cmdLid2lid(FCString(skipBlanks(semicolon + 1)).toInt()) : -1;
    if (std::strpbrk(source.getText(), ".-") != nullptr) {
        FCNList<UxPairInt> pairs;
        createSnapList(source, pairs);
        billboard(layer, pairs, place.x, place.y, place.w, place.h, place.time, place.transition, place.level,
                  place.priority, static_cast<int>(place.flags), place.property, second, sx, sy, sw, sh);
        return;
    }
    const int from = cmdLid2lid(source.toInt());
    if (!isSlotInUse(from) || !isViewSlot(layer)) return;
    int level = place.level;
    bool fullColour = false;
    {
        FCLayerViewport* viewport = mainView();
        FCLock hold(viewport->getViewportLock());
        FCLayerSurface* src = viewport->getLayer(from);
        if (level > kOpaque || level < 0) level = src->getLevel();
        fullColour = src->getSurface().getKind() == UxLayerSurface::k32Bit;
    }
    const int copyFlags = ((place.flags & kBillboardCopyFullColour) != 0 || fullColour ? kCopyFullColour : 0) |
                          ((place.flags & kBillboardCopyAlpha) != 0 ? kCopyAlpha : 0);
    copyBillboardLayer(layer, from, place.transition, level, copyFlags, place.priority);
    if (FCLayerSurface* target = isSlotInUse(layer) ? mainView()->getLayer(layer) : nullptr)
        setSurfaceProperty(*target, static_cast<int>(place.flags), place.property, -1);
    showCopiedBillboard(layer, place.transition, level, place.time);
}

void PelorinSystem::copyBillboardLayer(int layer, int source, int transition, int level, int flags, int priority) {
    FCLayerViewport* viewport = mainView();
    if (viewport == nullptr || !isViewSlot(layer) || !isSlotInUse(source)) return;
    const bool startHidden = transition == kCopyFadeIn || transition == kCopyHiddenAtOnce;
    viewport->copyLayer(layer, source, startHidden ? 0 : level, flags, priority);
}

void PelorinSystem::billboardLabel(int layer, const CommandFields& f, int first) {
    const FCString& label = f.text(first);
    if (label.isEmpty() || label == "-1" || !isSlotInUse(layer)) return;
    FontProperty font;
    font.parse(f.text(first + 5).getText());
    // The label's colours are 0xRRGGBB; the print area draws in 0x00BBGGRR,
    // so it takes them turned round to draw in the entries set below.
    const auto red = [](pf::DWORD c) { return static_cast<pf::BYTE>((c >> 16) & 0xFF); };
    const auto green = [](pf::DWORD c) { return static_cast<pf::BYTE>((c >> 8) & 0xFF); };
    const auto blue = [](pf::DWORD c) { return static_cast<pf::BYTE>(c & 0xFF); };
    FontProperty drawn = font;
    drawn.textColour = pf::RGB(red(font.textColour), green(font.textColour), blue(font.textColour));
    drawn.outlineColour = pf::RGB(red(font.outlineColour), green(font.outlineColour), blue(font.outlineColour));
    FCLayerViewport* viewport = mainView();
    FCLock hold(viewport->getViewportLock());
    FCLayerSurface* target = viewport->getLayer(layer);
    LayerPrintArea* area = target->createPrintArea(label.getText(), f.toInt(first + 1), f.toInt(first + 2),
                                                   f.toInt(first + 3), f.toInt(first + 4), drawn);
    if (target->getSurface().getKind() == UxLayerSurface::k8Bit) target->getSurface().setNibbleTranslucency();
    // Entries 0 to 2: the background green, the text and the outline. The
    // text is drawn in these entries' colours; a font that asks for glyph
    // output rewrites the palette as it prints, so the entries are set
    // again once the text is out.
    const auto entries = [&] {
        const auto entry = [&](int index, pf::DWORD c) { target->setPaletteColor(index, red(c), green(c), blue(c)); };
        entry(0, kLabelGreen);
        entry(1, font.textColour);
        entry(2, font.outlineColour);
    };
    entries();
    if (FCPrintArea* text = area != nullptr ? area->textArea() : nullptr) {
        text->printText(label.getText());
        if (text->isGlyphMode()) entries();
    }
}

// ---- REMOVEBILLBOARD ----

void PelorinSystem::cmdRemoveBillboard(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector&,
                                       SelectItemManager* const) {
    if (record.variant() == 0) {
        const auto& i = record.ints;
        removeBillboardEx(cmdLid2lid(i[0]), kRemoveHideByScheduler, correctSkipDword(static_cast<pf::ULONG>(i[1]), 0),
                          nullptr);
        return;
    }
    const CommandFields f(record.strings[0], record.variant() == 1 ? 2 : 4);
    const pf::ULONG flags = f.toULong(2);
    RB_PARAMS_ params;
    std::set<std::int32_t> layers;
    if ((flags & kRemoveLayerList) != 0) {
        params.layer = -2;
        std::set<int> items;
        action_strAreaSplitter(1, items, f.text(0).getText(), ".", 0, kAreaLayerIdLimit);
        layers.insert(items.begin(), items.end());
        params.layers = &layers;
    } else {
        FCString layerText = f.text(0);
        params.layer = cmdLid2lid(calcExpression(layerText, holder));
    }
    const int given = f.toInt(1);
    params.time = isInstant() ? 0 : static_cast<pf::ULONG>(given);
    params.flags = kRemoveHideByScheduler;
    for (int bit = 1; bit <= 4; ++bit)
        if ((flags & (1u << bit)) != 0) params.flags |= 0x8u << bit;
    int mode = static_cast<int>((flags >> kRemoveModeShift) & kRemoveModeBits);
    if (mode == 0) {
        if ((flags & kRemoveMaskMode) != 0)
            mode = (flags & kRemoveAnimationMode) != 0 ? kRemoveDelta : kRemoveTransition;
        else
            mode = given < 0 ? kRemoveRelease : kRemoveFade;
    }
    if (isInstant() && mode > kRemoveRelease) {
        mode = kRemoveFade;
        params.time = 0;
    }
    params.mode = mode;
    params.curve = static_cast<int>((flags >> kRemoveMoveShift) & kRemoveThreeBits);
    params.direction = static_cast<int>((flags >> kRemoveDirectionShift) & kRemoveThreeBits);
    const FCString& text = f.text(3);
    if (!(text == "*")) params.file = text;
    removeBillboardEx(params);
}
