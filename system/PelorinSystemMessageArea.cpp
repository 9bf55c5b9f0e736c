// The message windows: the message areas a game defines, the name areas,
// the current area made ready for printing, and the window opened, nested
// and closed on the screen.
#include "adv/state/LocalHolder.h"
#include "effects/TmAsyncDelta.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCMessageTable.h"
#include "foundation/UxOsVersion.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinMessageParam.h"
#include "message/PelorinPrintManager.h"
#include "message/PelorinPrintParam.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"

namespace {

// Show and hide codes: with a redraw; without a transition; the level as
// it is.
constexpr int kAreaRedraw = 1;
constexpr int kAreaNoTransition = 255;
constexpr int kAreaKeepLevel = -1;
// The low byte of system register 14.
constexpr int kAreaIdMask = 0xFF;
// The window fade's full value (getWinFade).
constexpr int kAreaWinFadeFull = 255;
// The show modes of system register R15 + 2: at once, faded, animated.
constexpr int kShowAtOnce = 0;
constexpr int kShowFade = 1;
constexpr int kShowAnimation = 2;
// The delta slot of the opening animation.
constexpr int kOpenAnimationSlot = 2;
// The balloon window's group layers: the first one and the base.
constexpr int kGroupFirstLayer = 133;
// The colour sections the frame prepares with ruby: 1 to 6.
constexpr int kRubiSectionFirst = 1;
constexpr int kRubiSectionCount = 6;
// A colour, not a flag value, below this.
constexpr pf::ULONG kColourLimit = 0x1000000;
// The message table's built-in faces: the NT 6.0 face, the older one.
constexpr int kFaceNewSystem = 6;
constexpr int kFaceOldSystem = 7;
// Type 5 in setDefaultFontName asks for the newer face by name, whatever the system; types 1 to 4
// are used directly as table slots.
constexpr int kFaceTypeCount = 5;

// The font's colours from one colour set of the player's (Windows colour
// values, as the font keeps its own): the edge switched on exactly when the
// set has one.
void applyLfpColours(FontProperty& font, const LocalFontParam::ColorSet& set) {
    // An unset text colour leaves the colour the area gave the font.
    if (set.text != LocalFontParam::kUnset) font.textColour = set.text;
    if (set.edge != LocalFontParam::kUnset) {
        font.outlineColour = set.edge;
        font.flags |= FontProperty::kOutlined;
    } else {
        // This also switches off an edge the area's own font had, so a colour set without an edge
        // means plain text. The old outline colour stays in the font but the flag is off.
        font.flags &= ~FontProperty::kOutlined;
    }
}

int systemFaceSlot() { return UxOsVersion().isAtLeast(-1, 0x0600) ? kFaceNewSystem : kFaceOldSystem; }

}  // namespace

// Searches by exact id, then with fallback set tries area 0. The result is null when area 0 is
// missing too. The list keeps ownership of the area returned.
PelorinMessageParam* PelorinSystem::findMessageArea(int id, bool fallback) {
    for (const auto& area : message_.areas) {
        if (area->id() == id) return area.get();
    }
    // The test for id 0 saves a second search for an area that was just not found.
    if (!fallback || id == 0) return nullptr;
    return findMessageArea(0, false);
}

PelorinMessageParam* PelorinSystem::prepareMessageArea(int id) {
    if (id < 0 || id >= kNoMessageArea) return nullptr;
    if (PelorinMessageParam* area = findMessageArea(id, false)) return area;
    // Each area is held by its own pointer, so addresses handed out earlier stay valid when the
    // list grows.
    message_.areas.push_back(std::make_unique<PelorinMessageParam>(id));
    return message_.areas.back().get();
}

// The rest of the register is masked off: 0x1203 gives area 3.
int PelorinSystem::currentMessageAreaId() const { return sreg(kRegMessageStyle) & kAreaIdMask; }

PelorinSystem::IntelligentNameAreaData* PelorinSystem::getINAreaData(int key) {
    for (const auto& data : message_.nameAreas) {
        if (data->id == key) return data.get();
    }
    return nullptr;
}

// Creates the entry on first use, so the reference is good for any key; getINAreaData returns null
// for an unknown one and has no fallback to area 0.
PelorinSystem::IntelligentNameAreaData& PelorinSystem::prepareINAreaData(int key) {
    if (IntelligentNameAreaData* data = getINAreaData(key)) return *data;
    message_.nameAreas.push_back(std::make_unique<IntelligentNameAreaData>());
    message_.nameAreas.back()->id = key;
    return *message_.nameAreas.back();
}

// Copies both fonts out and returns the id of the area they came from, which can differ from the
// one asked for: with areas 0 and 3 defined, id 7 gives area 0's fonts and returns 0. With no area
// at all it also returns 0, but leaves both fonts untouched.
int PelorinSystem::setFontProperty(FontProperty& nameFont, FontProperty& messageFont, int id) {
    if (id < 0) id = currentMessageAreaId();
    const PelorinMessageParam* area = findMessageArea(id, true);
    if (area == nullptr) return 0;
    nameFont = area->nameFontProp();
    messageFont = area->fontProp();
    return area->id();
}

// ---- Placing a print ----

void PelorinSystem::correctPrintParam(const PelorinPrintParam& param, int& x, int& y) {
    const FCRect screen(0, 0, viewWidth(), viewHeight());
    // A layer index out of range, a missing view or a layer without a rectangle all make the whole
    // screen the reference.
    const auto referenceRect = [&](int scriptLayer) {
        const int layer = cmdLid2lid(scriptLayer);
        FCRect rect;
        if (!scobjLayerViewport::isLayerIndex(layer) || view() == nullptr || !view()->getLayerRect(rect, layer))
            return screen;
        return rect;
    };
    // Finds a point on one axis of the reference: its low edge, high edge or middle, plus the
    // offset. With edges 100 and 740 and offset -20, kind 2 gives 100 + 320 - 20 = 400. An unknown
    // kind gives 0 and drops the offset.
    const auto along = [](int kind, int low, int high, int offset) {
        switch (kind) {
        case 0: return low + offset;
        case 1: return high + offset;
        case 2: return low + (high - low) / 2 + offset;
        default: return 0;
        }
    };
    const auto anchored = [](int kind, int value, int offset, int size) {
        // Kind 3 takes its side from the offset's sign: a negative offset puts the window's far
        // edge on the point, zero or a positive one its near edge.
        if (kind == 3) kind = offset < 0 ? 1 : 0;
        if (kind == 1) return value - size;
        if (kind == 2) return value - size / 2;
        return value;
    };
    // Four 4-bit fields, from the top: horizontal reference, vertical reference, horizontal
    // anchor, vertical anchor. Take 0x1230 on an 800 by 600 reference with offsets -10 and 0 and a
    // window 200 wide. The reference point is (790, 300); horizontal anchor 3 becomes 1 because of
    // the negative offset, so x is 590, and vertical anchor 0 leaves y at 300.
    const unsigned word = static_cast<unsigned>(param.word);
    const FCRect h = referenceRect(param.layerX);
    const FCRect v = referenceRect(param.layerY);
    x = along(static_cast<int>((word >> 12) & 0xF), h.getLeft(), h.getRight(), param.offsetX);
    y = along(static_cast<int>((word >> 8) & 0xF), v.getTop(), v.getBottom(), param.offsetY);
    FCRect own;
    // The size to anchor is the message window's, or the text layer's when the window layer has no
    // rectangle.
    if (view() != nullptr && !view()->getLayerRect(own, kLayerMessageWindow)) view()->getLayerRect(own, kLayerMessageText);
    x = anchored(static_cast<int>((word >> 4) & 0xF), x, param.offsetX, own.getWidth());
    y = anchored(static_cast<int>(word & 0xF), y, param.offsetY, own.getHeight());
}

// ---- Selecting a window ----

int PelorinSystem::messageFrame(int id, int socket, bool useAlias, bool keepSocket) {
    int requested = id >= 0 ? id : currentMessageAreaId();
    if (useAlias) {
        // Looked up without fallback, so an undefined id does not pick up area 0's alias. The
        // expression is worked out once: if its result names another alias area, that one is not
        // followed.
        PelorinMessageParam* named = findMessageArea(requested, false);
        if (named != nullptr && named->isAlias()) {
            FCString expression = named->alias();
            LocalHolder holder(*this, false);
            requested = calcExpression(expression, holder);
        }
    }
    if (socket < 0) socket = 0;
    // An id of exactly -1 skips this shortcut and rebuilds the current window even if nothing
    // changed; enterMessage relies on that for a window not yet prepared.
    if (id != -1 && requested == currentMessageAreaId() && socket == message_.frameSocket)
        return currentMessageAreaId();
    // These are working copies: the face override and the player's colours are applied to them and
    // not to the area's own fonts.
    FontProperty nameFont;
    FontProperty messageFont;
    const int used = setFontProperty(nameFont, messageFont, requested);
    // The fallback matches the one in setFontProperty, so area and fonts belong together. The
    // requested id is still passed on, because the player's font settings and the name plate are
    // looked up by it.
    if (PelorinMessageParam* area = findMessageArea(requested, true))
        prepareMessageFrame(*area, requested, socket, keepSocket, nameFont, messageFont);
    // The style takes the id that was found, so after a fallback it names area 0 and not the
    // undefined id.
    setMessageStyle(used, kNoMessageArea);
    message_.frameSocket = socket;
    return used;
}

// Fills the print manager first, since createLayer works with it, then builds the layers and
// captures the name plate. Without a print manager no layers are made; without a view the print
// manager is still set up.
void PelorinSystem::prepareMessageFrame(PelorinMessageParam& area, int requested, int socket, bool keepSocket,
                                        FontProperty& nameFont, FontProperty& messageFont) {
    const bool named = area.isValidNameArea();
    if (isValidFontOverride()) {
        fontNameOverride(messageFont.face);
        if (named) fontNameOverride(nameFont.face);
    }
    LocalFontParam lfp;
    const bool hasLfp = findLfp(requested, lfp);
    if (hasLfp) {
        applyLfpColours(messageFont, lfp.message);
        if (named) applyLfpColours(nameFont, lfp.name);
    }
    PelorinPrintManager* printer = PelorinPrintManager::of(*this);
    if (printer == nullptr) return;
    printManagerForFrame(area, *printer, hasLfp ? &lfp : nullptr, nameFont, messageFont);
    scobjLayerViewport* viewport = view();
    if (viewport == nullptr) return;
    area.createLayer(viewport, *printer, socket, kLayerMessageWindow, kLayerMessageText,
                                        kLayerMessageName, true, false, getWinFade());
    // The frame is on screen only while the window is open.
    if (!isEnterMessage()) viewport->hideLayer(kLayerMessageWindow, kAreaNoTransition);
    IntelligentNameAreaData* plate = getINAreaData(requested);
    // The copy is made once, while no image is held. enterMessage blanks this same rectangle in
    // the frame's alpha, so a later copy from that surface could hold the blanked plate.
    if (plate != nullptr && !plate->area.isEmpty() && plate->image == nullptr) {
        UxLayerSurface* frame = viewport->getLayerSurface(kLayerMessageWindow);
        FCVSurface* alpha = frame != nullptr ? frame->alphaSurface() : nullptr;
        if (alpha != nullptr) {
            const FCRect& r = plate->area;
            auto copy = std::make_unique<FCVSurface>(r.getWidth(), r.getHeight(), 0);
            // The plate's corner lands at the copy's origin: a plate from (20, 10) to (220, 50)
            // fills a 200 by 40 surface from (0, 0).
            alpha->bltOpaque(*copy, 0, 0, r.getLeft(), r.getTop(), r.getWidth(), r.getHeight());
            plate->image = std::move(copy);
        }
    }
    // The text layers keep their level: the prints draw into them as
    // they are.
    area.showLayer(&asyncSubsystem(), isEnterMessage() ? kLayerMessageWindow : -1, kLayerMessageText,
                   kLayerMessageName, true, false, true);
    if (area.isEnableNameBgExpand()) {
        printer->setNameBgExpand(kLayerMessageWindow, area.getNameBgArea(), area.getNameBgL().getText(),
                                 area.getNameBgC().getText(), area.getNameBgR().getText());
    } else {
        // Without this the previous area's name background would stay set in the print manager.
        printer->clearNameBgExpand();
    }
    if (keepSocket) area.setNewSocketId(socket);
}

void PelorinSystem::printManagerForFrame(PelorinMessageParam& area, PelorinPrintManager& printer,
                                         const LocalFontParam* lfp, const FontProperty& nameFont,
                                         const FontProperty& messageFont) {
    // Nearly every setting below has an explicit off case, because the print manager outlives the
    // area and would otherwise keep the values of the one before. A new setting needs its off case
    // as well.
    printer.setDir(area.isNewPrintStyle(), area.dirName(), area.dirMessage());
    printer.enableKinsoku(area.getKinsoku(false), false);
    const char* second = area.getKinsoku(true);
    printer.enableKinsoku(second != nullptr ? second : "", true);
    const bool expand = area.isExpandPrint();
    // Ruby needs both expanded printing and a size above zero; otherwise it is set to size 0 with
    // no colours.
    if (expand && area.rubiSize() > 0) {
        const bool lfpText = lfp != nullptr && lfp->message.text != LocalFontParam::kUnset;
        const bool lfpEdge = lfp != nullptr && lfp->message.edge != LocalFontParam::kUnset;
        const pf::ULONG colour = lfpText ? lfp->message.text : area.rubiColor();
        pf::ULONG edge = area.rubiEdgeColor();
        // The player's edge colour replaces the area's only where the area has a real colour. An
        // area value of 0x1000000 or more is a flag and is kept, even if the player chose an edge.
        if (edge < kColourLimit && lfpEdge) edge = lfp->message.edge;
        printer.setRubi(area.rubiSize(), area.rubiSpace(), colour, edge);
    } else {
        printer.setRubi(0, 0, PelorinMessageParam::kNoColour, PelorinMessageParam::kNoColour);
    }
    printer.setExpandPrint(expand);
    if (expand) area.prepareColorSection(&printer, kRubiSectionFirst, kRubiSectionCount);
    printer.noPrintName(area.isNoPrintName());
    printer.setProperty(messageFont);
    for (int i = 0; i < 4; ++i) printer.setDecoSpace(i, area.getDecoSpace(i));
    if (area.isValidNameArea()) {
        printer.validName();
        printer.setNameProperty(nameFont);
    } else {
        printer.invalidName();
    }
    // Pass 0 is the message text, pass 1 the name.
    for (int i = 0; i < 2; ++i) {
        if (lfp != nullptr) {
            const LocalFontParam::ColorSet& set = i == 0 ? lfp->message : lfp->name;
            const std::uint32_t bit = i == 0 ? LocalFontParam::kMessageShadow : LocalFontParam::kNameShadow;
            if ((lfp->flags & bit) != 0) {
                printer.setCharShadow(i, set.shadow, set.shadowX, set.shadowY);
            } else {
                printer.clearCharShadow(i);
            }
            // Once the player's font settings exist, the area's own shadow is not consulted: a
            // clear shadow bit means no shadow, not the area's.
            continue;
        }
        pf::ULONG colour = 0;
        pf::POINT offset{};
        if (area.getShadowParam(i, colour, offset)) {
            printer.setCharShadow(i, colour, offset.x, offset.y);
        } else {
            printer.clearCharShadow(i);
        }
    }
}

// Passes on the area's fonts as defined, without the face override or the player's colours that
// prepareMessageFrame applies. With no name area the message font stands in for the name font.
void PelorinSystem::areaToPrintManager(PelorinMessageParam& area, PelorinPrintManager& printer) {
    if (area.isValidNameArea()) {
        printer.validName();
    } else {
        printer.invalidName();
    }
    printer.setProperty(area.isValidNameArea() ? area.nameFontProp() : area.fontProp(), area.fontProp());
}

// ---- Opening ----

int PelorinSystem::enterMessage(int time, pf::ULONG flags, int fadeSlot) {
    // Calls nest, and just the one that raises the depth from 0 to 1 opens the window. The depth
    // stays raised on the early returns below too, so each enter still needs its leave.
    if (++message_.enterDepth != 1) return 0;
    PelorinMessageParam* area = findMessageArea(currentMessageAreaId(), true);
    if (area == nullptr || view() == nullptr) return 0;
    // A window never selected is prepared first.
    if (!view()->getViewport()->isLayerInUse(kLayerMessageWindow)) {
        messageFrame(-1, message_.frameSocket, false, false);
        // messageFrame can change the current area, so the pointer from before the call may be the
        // wrong one.
        area = findMessageArea(currentMessageAreaId(), true);
        if (area == nullptr) return 0;
    }
    // The print socket's work starts on the window's own layers.
    if (area->socketWindowLayer() == 0)
        area->setNewSocketWork(area->nowSocketId(), kLayerMessageWindow, kLayerMessageText, kLayerMessageName);
    // The plate is blanked only if prepareMessageFrame kept a copy of its alpha, since the fill
    // destroys it in the frame.
    if ((flags & kMessageClearName) != 0) {
        IntelligentNameAreaData* plate = getINAreaData(currentMessageAreaId());
        UxLayerSurface* frame = view()->getLayerSurface(kLayerMessageWindow);
        if (plate != nullptr && !plate->area.isEmpty() && plate->image != nullptr && frame != nullptr)
            frame->fillAlpha(0, &plate->area);
    }
    // The balloon is moved before it is opened, so it does not first show at its old place.
    if (area->isFukidashi()) placeBalloonWindow(*area);
    const int result = openMessageFrame(*area, time, flags, fadeSlot);
    if (area->isFukidashi()) {
        if (PelorinPrintManager* printer = PelorinPrintManager::of(*this))
            printer->enableGroupLayer(area->numberOfShadowLayer(), kGroupFirstLayer, kLayerMessageWindow);
    }
    // Zero means nothing is left for the caller. With kMessagePrepare a faded opening returns the
    // level to fade to, and the caller has to run that fade.
    return result;
}

void PelorinSystem::placeBalloonWindow(PelorinMessageParam& area) {
    scobjLayerViewport& v = *view();
    const FCRect& window = area.getWindowRect();
    // For sockets from 1 up, the window and its text are put off screen together, keeping their
    // distance from each other. The name layer is not moved here.
    if (message_.frameSocket >= 1) {
        v.moveLayer(kLayerMessageWindow, kMessageOffScreenX, 0, nullptr);
        v.moveLayer(kLayerMessageText, kMessageOffScreenX + area.getMessageRect().getLeft(),
                    area.getMessageRect().getTop(), nullptr);
        return;
    }
    FCRect placed;
    // The whole rectangle is compared, and a window already in place is left alone.
    if (!v.getLayerRect(placed, kLayerMessageWindow) || placed == window) return;
    v.moveLayer(kLayerMessageWindow, window.getLeft(), window.getTop(), nullptr);
    // Message and name rectangles are relative to the window: with the window at 100 and the
    // message rectangle at 24, the text goes to 124.
    v.moveLayer(kLayerMessageText, window.getLeft() + area.getMessageRect().getLeft(),
                window.getTop() + area.getMessageRect().getTop(), nullptr);
    if (area.isValidNameArea())
        v.moveLayer(kLayerMessageName, window.getLeft() + area.getNameRect().getLeft(),
                    window.getTop() + area.getNameRect().getTop(), nullptr);
}

int PelorinSystem::openMessageFrame(PelorinMessageParam& area, int time, pf::ULONG flags, int fadeSlot) {
    scobjLayerViewport& v = *view();
    const int level = area.fade();
    // The level is set before the layer is shown, and the show keeps it, so the window does not
    // appear for a moment at an old level.
    const auto showAt = [&](int at) {
        v.setLayerAlpha(kLayerMessageWindow, at, kAreaNoTransition);
        v.showLayer(kLayerMessageWindow, kAreaRedraw, kAreaKeepLevel);
    };
    // An area with level 0 is still shown, fully transparent, so its layer is on the screen like
    // any other.
    if (level == 0) {
        showAt(0);
        return 0;
    }
    // The area's level is scaled by the window fade, rounding down: 200 with a fade of 128 gives
    // 25600 / 255 = 100.
    const int open = level * getWinFade() / kAreaWinFadeFull;
    const int mode = messageEffectMode();
    const bool animated = mode == kShowAnimation && area.isValidOpenAnimation();
    if (mode == kShowAtOnce) {
        showAt(open);
        return 0;
    }
    if (animated) {
        showAt(open);
        // The layer is already at its final level, so the frame's alpha is emptied first;
        // otherwise the finished window would show before the animation starts.
        if (UxLayerSurface* frame = v.getLayerSurface(kLayerMessageWindow)) frame->fillAlpha(0, nullptr);
        asyncSubsystem().tmInitDelta(kOpenAnimationSlot, kLayerMessageWindow, area.openName().getText(), 0,
                                     TmAsyncDelta::kFileWait, 0, 0, 0,
                                     area.bgName().isEmpty() ? nullptr : area.bgName().getText(), 0);
        asyncSubsystem().tmExecDelta(kOpenAnimationSlot, false, -1);
        return 0;
    }
    // Mode 2 without a valid opening animation gets this far and is faded like mode 1. Any other
    // mode leaves the window unshown.
    if (mode != kShowFade && mode != kShowAnimation) return 0;
    showAt(0);
    // The window is now shown at level 0 with no fade started; that is left to the caller, along
    // with the level returned.
    if ((flags & kMessagePrepare) != 0) return open;
    // A negative time takes the duration from the window show register.
    const int duration = correctSkipInt(time < 0 ? sreg(kSregWindowShowTime) : time, 0);
    asyncSubsystem().tmInitFade(fadeSlot, static_cast<pf::DWORD>(duration), kLayerMessageWindow, open, 0);
    asyncSubsystem().tmExecFade(fadeSlot, false);
    return 0;
}

// ---- Closing ----

int PelorinSystem::leaveMessageEx(int time, pf::ULONG flags, int fadeSlot, int level) {
    // Second half of a close begun with kMessagePrepare: the caller has run the fade and hands
    // back the level it was given. The depth is not touched, having been counted down in the first
    // half.
    if ((flags & kMessageComplete) != 0) {
        finishMessageFrame(level);
        return -1;
    }
    PelorinMessageParam* area = findMessageArea(currentMessageAreaId(), true);
    PelorinPrintManager* printer = PelorinPrintManager::of(*this);
    const bool balloon = area != nullptr && area->isFukidashi();
    // A forced close ignores nesting and drops the depth to 0 in one go, even from 3. On a window
    // that is not open it just returns -1.
    if ((flags & kMessageForce) != 0) {
        int result = -1;
        if (message_.enterDepth > 0) {
            result = closeMessageFrame(area, time, flags, fadeSlot);
            if (printer != nullptr) printer->drawNameBgExpand(0);
            if (balloon) {
                if (printer != nullptr) printer->disableGroupLayer();
                if (message_.frameSocket > 0) renderSocket(0, *area, 1);
                initSocketWork();
            }
        }
        message_.enterDepth = 0;
        return result;
    }
    if (message_.enterDepth <= 0) return -1;
    // Inner leaves only count down; the one that reaches 0 closes the window.
    if (--message_.enterDepth != 0) return -1;
    // The group layers have to stay enabled until this returns, because closing hides or fades
    // them together with the window.
    const int result = closeMessageFrame(area, time, flags, fadeSlot);
    if (printer != nullptr) printer->drawNameBgExpand(0);
    if (balloon) {
        if (printer != nullptr) printer->disableGroupLayer();
        message_.frameSocket = 0;
        area->setNewSocketId(0);
        initSocketWork();
    }
    return result;
}

int PelorinSystem::closeMessageFrame(PelorinMessageParam* area, int time, pf::ULONG flags, int fadeSlot) {
    // The text is cleared even when there is no view to close a window in.
    clearMessage(0);
    if (view() == nullptr) return -1;
    PelorinPrintManager* printer = PelorinPrintManager::of(*this);
    const bool group = area != nullptr && area->isFukidashi() && printer != nullptr;
    const int duration = correctSkipInt(time < 0 ? sreg(kSregWindowHideTime) : time, 0);
    // Kept so that the layer can get its level back after fading to 0.
    const int level = area != nullptr ? area->fade() : kMessageFullLevel;
    UxAsyncSubsystem& scheduler = asyncSubsystem();
    if (duration <= 0) {
        // The window and its group layers are collected in one batch and hidden by a single
        // execution.
        scheduler.initShowHide();
        scheduler.addHide(kLayerMessageWindow);
        if (group) printer->setShowHideGroupLayers(false);
        scheduler.execShowHide();
        return -1;
    }
    scheduler.tmPrepareFade(fadeSlot, static_cast<pf::DWORD>(duration), kLayerMessageWindow, 0, 0);
    if (group) printer->setPrepareFadeGroupLayers(fadeSlot, static_cast<pf::ULONG>(duration));
    // The fades are prepared but not started. The returned level must come back through
    // leaveMessageEx with kMessageComplete once they have run.
    if ((flags & kMessagePrepare) != 0) return level;
    scheduler.tmExecFade(fadeSlot, false);
    finishMessageFrame(level);
    return -1;
}

void PelorinSystem::finishMessageFrame(int level) {
    if (view() == nullptr) return;
    // Hiding comes before restoring the level; the other way round the faded window would flash up
    // again.
    view()->hideLayer(kLayerMessageWindow, kAreaRedraw);
    view()->setLayerAlpha(kLayerMessageWindow, level, kAreaNoTransition);
}

// ---- The default font name ----

void PelorinSystem::setDefaultFontName(int mode, int type, const char* name) {
    // An empty name makes getDefaultFontName choose the system's face.
    if (mode == -1) {
        message_.defaultFontName = "";
    } else if (mode == 0) {
        // A null name keeps the one set before.
        if (name != nullptr) message_.defaultFontName = name;
    } else if (mode == 1 && type >= 0 && type <= kFaceTypeCount) {
        // Type 0 picks by system version, 5 gives slot 6 on any system, and 1 to 4 are slots
        // themselves. The older face in slot 7 is reached through type 0 alone.
        const int slot = type == 0 ? systemFaceSlot() : type == kFaceTypeCount ? kFaceNewSystem : type;
        message_.defaultFontName = FCMessageTable::get(slot, 0);
    }
}

FCString PelorinSystem::getDefaultFontName() const {
    if (!message_.defaultFontName.isEmpty()) return message_.defaultFontName;
    return FCMessageTable::get(systemFaceSlot(), 0);
}

// ---- The window moved between areas ----

// The message window moved to another area: hidden, switched and shown
// again when it is open (the block entry opens windows through it too).
void PelorinSystem::cmdSetMessageFrame2(int id, int hideTime, int showFlags, LocalHolder* holder, bool history) {
    // With no window open, the area is just selected and its id stored; nothing is shown.
    if (!isEnterMessage()) {
        setRegEx(kRegMessageFrame, messageFrame(id, 0, false, false), holder);
        message_.balloonPlacement = 0;
        return;
    }
    // An id of -1 passes this test, so the current window can be closed and opened again on
    // purpose.
    if (id != -1 && id == currentMessageAreaId()) return;
    PelorinPrintManager* printer = PelorinPrintManager::of(*this);
    if (history && printer != nullptr) printer->enterHistory3();
    // enterMessage opens only on the step from 0 to 1, so the nesting is cut to 1 for the switch
    // and put back after. From depth 3 it goes to 1, 0, 1 and then 3 again, and the outer leaves
    // still match.
    const int count = message_.enterDepth;
    message_.enterDepth = 1;
    leaveMessage(true, hideTime);
    setRegEx(kRegMessageFrame, messageFrame(id, 0, false, false), holder);
    message_.balloonPlacement = 0;
    // Despite its name, showFlags is passed as the opening time and the flags are 0. The -1 from
    // cmdSetMessageFrame therefore means the duration in the show time register.
    enterMessage(showFlags, 0, kMessageFadeSlot);
    message_.enterDepth = count;
    if (history && printer != nullptr) printer->leaveHistory3();
}

void PelorinSystem::cmdSetMessageFrame(int id, int hideTime, LocalHolder* holder, bool history) {
    cmdSetMessageFrame2(id, hideTime, -1, holder, history);
}
