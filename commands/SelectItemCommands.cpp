// The select-item commands: widgets made into the run's select-item
// managers (PREPARESELECTITEM, PREPARESELECTITEMS), the wait for the player
// to use them (EXECSELECTITEM), their control (CTRLSELECTITEM) and their
// removal (EXITSELECTITEM), and the event sounds of a widget.
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "adv/state/LocalHolder.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/Clock.h"
#include "system/PelorinSystem.h"
#include "system/SelectItemManager.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/LayerPrintArea.h"

namespace {

using SelectItem = SystemServices::SelectItem;

// The fields of PREPARESELECTITEM's list by variant (0 to 5 and above),
// and where its kind's own fields start.
constexpr int kSelectFieldCounts[] = {22, 22, 25, 26, 28, 29};
// Variants 0 to 2 have six common fields (0 to 5) before the kind's own. Variants 3 and 4 put a
// condition in field 6, and later ones add a sound list in field 7. The slider reads furthest, up
// to F + 20, so 8 + 20 = 28 is the last of the 29 slots.
constexpr int kSelectKindFieldsEarly = 6;
constexpr int kSelectKindFieldsMiddle = 7;
constexpr int kSelectKindFieldsLate = 8;
// The sound list: its pieces, of which piece 0 is not used.
constexpr int kSelectSoundPieces = 8;
// The sounds of a sound list: effect channel 2 at full volume.
constexpr int kSelectListChannel = 2;
constexpr int kSelectListVolume = 256;
// A widget's default sounds: focus, leaving and the click, at full volume.
constexpr int kSelectDefaultEvents[] = {1, 2, 7};
constexpr int kSelectDefaultVolume = 256;
// The mute kind of the sound effects.
constexpr int kSelectEffectMuteKind = 16;
// The kinds that keep an empty container.
constexpr int kSelectEmptyKinds[] = {4, 7, 17, 0xC005, 0xC006, 0xC009, 0xC00A, 0xC00B, 0xC00D, 0xC00E, 0xC00F};
// The states of a toggle.
constexpr int kSelectToggleStates = 2;
// The item flags of the panels and check boxes.
constexpr pf::ULONG kSelectMaskFromPicture = 0x1;
constexpr pf::ULONG kSelectTextRegister = 0x2;
constexpr pf::ULONG kSelectCheckTicked = 0x40;
constexpr pf::ULONG kSelectCheckFromValue = 0x80;
constexpr pf::ULONG kSelectClickModeShift = 8;
constexpr pf::ULONG kSelectKeepOwnerBit = 0x400;
// A slider's flag that installs its move callback.
constexpr pf::ULONG kSelectSliderCallback = 0x1000;
// The layer takes the widget's colour table, so that the widget's picture
// shows in its own colours on an 8-bit layer.
constexpr pf::ULONG kSelectPictureColours = 0x4;
// A panel's focus billboard (any of these bits), and the slider's style
// flag 256.
constexpr pf::ULONG kSelectFocusBillboard = 0xF000;
constexpr pf::ULONG kSelectSliderStyle = 0x100;
constexpr std::uint32_t kSelectSliderStyleFlag = 256;
// The click mode's owner bit and the low bits that flag bits 8 and 9 give.
constexpr int kSelectOwnerBit = 0x10;
constexpr int kSelectClickModes[] = {1, 2, 0};

// EXECSELECTITEM's input flags.
constexpr int kSelectDecideClick = 0x1;
constexpr int kSelectDecideRightClick = 0x2;
constexpr int kSelectDecideKey = 0x4;
constexpr int kSelectDecideHover = 0x8;
constexpr int kSelectDecideWheel = 0x10;
constexpr int kSelectDecideNotice = 0x20;
constexpr int kSelectShortOptions = 0x40;
constexpr int kSelectDecideTimeout = 0x80;
constexpr int kSelectAlternate = 0x100;
constexpr int kSelectAltClicks = 0x200;
constexpr int kSelectAltWheel = 0x400;
constexpr int kSelectAltKeys = 0x800;
constexpr int kSelectIgnoreFlicks = 0x2000;
// The input flags without i9: with any input layer, with one.
constexpr int kSelectDefaultFlags = 7;
constexpr int kSelectLayerFlags = 135;
// The input wait's options, and what system flag 6 adds.
constexpr int kSelectOptions = 0x87;
constexpr int kSelectShortWaitOptions = 0x86;
// Added as a sum, which works as a bit union because 0x18 shares no bit with 0x87 or 0x86: 0x87 +
// 0x18 = 0x9F.
constexpr int kSelectFlickOptions = 0x18;
constexpr int kSelectFlickFlag = 6;
// The results beside an item.
constexpr int kSelectResultKey = 1000;
constexpr int kSelectResultHover = 1001;
constexpr int kSelectResultWheel = 1002;
constexpr int kSelectResultNotice = 1003;
constexpr int kSelectResultRight = -1;
constexpr int kSelectResultTimeout = -2;
// The kinds of the wait's results (their high half).
constexpr int kSelectKindMask = 0x7FFF0000;
constexpr int kSelectNoticePause = 200;
constexpr int kSelectEndPause = 500;
constexpr int kSelectReplayEnd = 350;
// The pointer's press and drag states: a move with one is no hover.
constexpr int kSelectPressStates = 0x300;
// Local flags: the wheel's in-window history, the right button's layers.
constexpr int kSelectWheelHistoryFlag = 2;
constexpr int kSelectSwapButtonsFlag = 4;
constexpr int kSelectSwapFirst = 161;
constexpr int kSelectSwapLast = 164;
constexpr int kSelectControlFirst = 160;
constexpr int kSelectControlLast = 175;
// The backlog screen's "current" values.
constexpr int kSelectHistoryCurrent = -12345;
// The abnormal end's fade of layers i7 to i8.
constexpr int kSelectAbandonFadeSlot = 7;
constexpr int kSelectAbandonFadeTime = 400;
constexpr int kSelectHideNone = 255;
// The requests of the wait: the title, quit.
constexpr int kSelectTitle = 1;
constexpr int kSelectQuit = 2;
// A property control's index from defaultRetInterpret.
constexpr int kSelectLastProperty = 15;

// CTRLSELECTITEM's flags.
constexpr pf::ULONG kSelectEnable = 0x1;
constexpr pf::ULONG kSelectDisable = 0x2;
constexpr pf::ULONG kSelectShow = 0x4;
constexpr pf::ULONG kSelectHide = 0x8;
constexpr pf::ULONG kSelectOperations = 0xF;
constexpr int kSelectStateShift = 4;
constexpr pf::ULONG kSelectStateMask = 0xF;
constexpr int kSelectTargetShift = 16;
constexpr pf::ULONG kSelectTargetMask = 0xF;
constexpr pf::ULONG kSelectRedraw = 0x1000000;
constexpr int kSelectTargetOne = 0;
constexpr int kSelectTargetOnLayer = 1;
constexpr int kSelectTargetOffLayer = 2;
constexpr int kSelectTargetBelow = 3;
constexpr int kSelectTargetAbove = 4;

// Runs the callable in its destructor, on a normal return and on an exception alike. The object
// has to be kept in a named variable; a discarded temporary would run the callable at the end of
// its statement.
template <class F>
struct SelectScopeExit {
    F done;
    ~SelectScopeExit() { done(); }
};
template <class F>
SelectScopeExit<F> selectOnExit(F done) {
    return SelectScopeExit<F>{done};
}

// Null while there is no view, so callers test the result. A viewport that is not null also proves
// that view() is not null, which selectItemAbandon relies on.
FCLayerViewport* selectViewport(const PelorinSystem& system) {
    return system.view() != nullptr ? system.view()->getViewport() : nullptr;
}

// DEFSELECT's fields by variant (0, 1, 2 and above), the panel pictures
// after the first, and where the rectangle starts.
constexpr int kDefSelectFields[] = {11, 19, 22};
constexpr int kDefSelectPanels = 8;
constexpr int kDefSelectRectEarly = 4;
constexpr int kDefSelectRectLate = 12;
constexpr int kDefSelectExtras = 3;

bool selectIsOneOf(int kind, const int* kinds, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
        if (kinds[k] == kind) return true;
    }
    return false;
}

}  // namespace

// The state of one EXECSELECTITEM wait.
struct PelorinSystem::SelectItemWait {
    int flags = 0;
    // The registers of the result, its layer, detail, x and y (negative:
    // none).
    std::array<int, 5> registers{-1, -1, -1, -1, -1};
    // The last item input's id (layer << 8 | item), -1 none.
    int lastId = -1;
    // A request to end: kSelectTitle, kSelectQuit.
    int request = 0;
    // True when a click bypasses the default handling. Flags 0x101 give false, since 0x100 makes
    // 0x200 the bit tested; the click then goes to the default handling first and, if that does
    // not take it, still decides through bit 0x1. The three tests below follow the same pattern.
    bool clicks() const { return (flags & ((flags & kSelectAlternate) != 0 ? kSelectAltClicks : kSelectDecideClick)) != 0; }
    bool rightClicks() const {
        return (flags & ((flags & kSelectAlternate) != 0 ? kSelectAltClicks : kSelectDecideRightClick)) != 0;
    }
    bool keys() const { return (flags & ((flags & kSelectAlternate) != 0 ? kSelectAltKeys : kSelectDecideKey)) != 0; }
    bool wheel() const { return (flags & ((flags & kSelectAlternate) != 0 ? kSelectAltWheel : kSelectDecideWheel)) != 0; }
    bool decides(int bit) const { return (flags & bit) != 0; }
};

// Gives the item one event sound by number. The channel argument packs two values: the raw channel
// in the low 16 bits and extra, used by the caller here for the volume, above them. Volume 256
// adds 256 * 65536 = 16777216.
void PelorinSystem::setSISound(SelectItem& target, int event, int soundId, int channelIndex, int extra,
                               int /*unused*/) {
    char file[32];
    // Sound 7 gives 007.wav. The longest int has 11 characters, so the name takes at most 8 + 11 +
    // 4 characters and the terminator, 24 of the 32 bytes.
    std::snprintf(file, sizeof file, "res\\s\\e\\%03d.wav", soundId);
    const int channel = getRawEffectChannel(channelIndex > 2 ? 0 : channelIndex);
    target.setSound(event, channel + extra * 65536, file, scenarioPtr());
}

bool PelorinSystem::setSelectItemCallback(SelectItem& target, int type, const char* text) {
    SystemServices::MoveCallbackParams params;
    if (!selectItemCallbackParams(type, text, params)) return false;
    target.setMoveCallback(params);
    return true;
}

// Reads the fields, builds the widget in its container, gives it sounds, message and billboard,
// attaches it to the layer and last hands the container to manager m. A return before the
// attachment drops the container; after it no early return follows, so an attached widget also
// gets into the manager.
void PelorinSystem::cmdPrepareSelectItem(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& /*corrector*/,
                                         SelectItemManager* const managers) {
    const int v = record.variant();
    // The array has 29 slots for every variant, so a kind may read past a short variant's count
    // without leaving it; such fields keep their default-constructed value.
    const int count = kSelectFieldCounts[v < 5 ? v : 5];
    std::array<FCString, 29> f;
    splitParam(record.strings[0], f.data(), count, ",", false);
    const int F = v <= 2 ? kSelectKindFieldsEarly : v <= 4 ? kSelectKindFieldsMiddle : kSelectKindFieldsLate;
    if (v >= 3 && !liteCheckCondition(f[6], holder)) return;

    const int m = f[0].toInt();
    if (m < 0 || m >= SelectItemManager::kRunManagers) return;
    const int kind = f[1].toInt();
    int layer = 0;
    int item = 0;
    int x = 0;
    int y = 0;
    // Up to variant 2 these fields are plain numbers, with x and y passed through cmdValue2Value;
    // from variant 3 on they are expressions. Both forms map the layer, so everything below uses
    // the mapped number.
    if (v <= 2) {
        layer = cmdLid2lid(f[2].toInt());
        item = f[3].toInt();
        x = cmdValue2Value(f[4].toInt(), &holder);
        y = cmdValue2Value(f[5].toInt(), &holder);
    } else {
        layer = cmdLid2lid(calcExpression(f[2], holder));
        item = calcExpression(f[3], holder);
        x = calcExpression(f[4], holder);
        y = calcExpression(f[5], holder);
    }
    // The sound list: piece i (1 to 7) that reads 0 or more is event i's
    // sound.
    std::array<int, kSelectSoundPieces> listed;
    listed.fill(-1);
    bool anyListed = false;
    if (v >= 5) {
        std::array<FCString, kSelectSoundPieces> pieces;
        const int filled = splitParam(f[7], pieces.data(), kSelectSoundPieces, ";", false, " \t");
        // The list 0;12;-1;5 stores 12 for event 1, -1 for event 2 and 5 for event 3. Event 2 then
        // gets no sound here, as anyListed turns off the default sounds for the whole widget.
        for (int i = 1; i < filled; ++i) {
            listed[static_cast<std::size_t>(i)] = pieces[static_cast<std::size_t>(i)].toInt();
            anyListed = anyListed || listed[static_cast<std::size_t>(i)] >= 0;
        }
    }

    std::unique_ptr<SelectItem> container = SystemServices::makeSelectItem();
    if (container == nullptr) return;
    // These kinds are added with nothing but their kind number: no widget, sounds or layer. The
    // test stands before the item range check, so an index out of range does not stop them.
    if (selectIsOneOf(kind, kSelectEmptyKinds, std::size(kSelectEmptyKinds))) {
        container->setKind(kind);
        managers[m].append(std::move(container));
        return;
    }
    // Item indexes outside a layer's 0 to 255 make nothing.
    if (item < 0 || item > SelectItemManager::kLastItemIndex) return;

    FCLayerSelectItem* widget = nullptr;
    // A slider's track, given once it is attached.
    FCString sliderBackground;
    int sliderKey = -1;
    // Set for the three panel kinds below from variant 1 on, and for level panels. Check boxes and
    // sliders keep -1 and so have no sounds unless a sound list gives them.
    int channelIndex = -1;
    int messageLayer = -1;
    FCString message;
    // The flags of the kind, and a panel's focus billboard: its layer,
    // place and picture.
    pf::ULONG itemFlags = 0;
    int billboardLayer = -1;
    int billboardX = 0;
    int billboardY = 0;
    FCString billboardFile;
    // With flag 0x2 the field is a text register's number and the message is that register's text;
    // otherwise the field is the message itself.
    auto messageText = [&](const FCString& field, pf::ULONG flags) {
        if ((flags & kSelectTextRegister) != 0) return FCString(treg(field.toInt()).getText());
        return field;
    };
    if (kind == SelectItem::kPanel || kind == SelectItem::kToggle || kind == SelectItem::kConditionPanel) {
        const char* file = f[F].getText();
        const int transparent = f[F + 1].toInt();
        const pf::ULONG flags = f[F + 3].toULong();
        itemFlags = flags;
        if (kind == SelectItem::kPanel) {
            widget = container->createPanel(file, transparent);
        } else if (kind == SelectItem::kToggle) {
            widget = container->createToggle(file, transparent);
        } else {
            widget = container->createConditionPanel(file, transparent, f[F + 2].toInt());
        }
        if (widget == nullptr) return;
        if ((flags & kSelectMaskFromPicture) != 0) container->setMaskFromImage(0, transparent);
        if (kind != SelectItem::kPanel) {
            // Flags 0x100 leave 0x400 clear, so bit 0x10 is set, and bits 8 and 9 read 1, so the
            // low four bits become 2: the mode ends in 0x12. Flag 0x400 clears bit 0x10 instead. A
            // value of 3 in bits 8 and 9 has no table entry and keeps the low bits.
            int mode = container->getClickMode();
            mode = (flags & kSelectKeepOwnerBit) != 0 ? mode & ~kSelectOwnerBit : mode | kSelectOwnerBit;
            const pf::ULONG low = (flags >> kSelectClickModeShift) & 0x3;
            if (low < std::size(kSelectClickModes)) mode = (mode & ~0xF) | kSelectClickModes[low];
            container->setClickMode(mode);
        }
        // In variant 0 the channel, message and billboard keep their "none" values, and the blocks
        // further down that use them are passed over.
        if (v >= 1) {
            channelIndex = f[F + 4].toInt();
            messageLayer = cmdLid2lid(f[F + 5].toInt());
            message = messageText(f[F + 6], flags);
            if ((flags & kSelectFocusBillboard) != 0) {
                billboardLayer = cmdLid2lid(f[F + 7].toInt());
                billboardX = f[F + 8].toInt();
                billboardY = f[F + 9].toInt();
                billboardFile = f[F + 10];
            }
        }
    } else if (kind == SelectItem::kCheck) {
        const pf::ULONG flags = f[F + 2].toULong();
        itemFlags = flags;
        const int tick = cmdValue2Value(f[F + 3].toInt(), &holder);
        int checked = 0;
        // Flag 0x80 takes the state from the value field and wins over 0x40, which ticks the box
        // outright: flags 0xC0 with value 0 give an unticked box. With neither flag the box starts
        // unticked.
        if ((flags & (kSelectCheckTicked | kSelectCheckFromValue)) != 0)
            checked = (flags & kSelectCheckFromValue) == 0 ? 1 : (tick != 0 ? 1 : 0);
        widget = container->createCheck(f[F].getText(), f[F + 1].toInt(), checked);
        if (widget == nullptr) return;
        messageLayer = cmdLid2lid(f[F + 4].toInt());
        if (f[F + 5].toInt() != -1 || (flags & kSelectTextRegister) != 0) message = messageText(f[F + 5], flags);
    } else if (kind == SelectItem::kSlider) {
        SystemServices::SliderValues values;
        values.width = f[F].toInt();
        values.height = f[F + 1].toInt();
        values.value = cmdValue2Value(f[F + 2].toInt(), &holder);
        values.min = cmdValue2Value(f[F + 3].toInt(), &holder);
        values.max = cmdValue2Value(f[F + 4].toInt(), &holder);
        values.minX = f[F + 5].toInt();
        values.minY = f[F + 6].toInt();
        values.maxX = f[F + 7].toInt();
        values.maxY = f[F + 8].toInt();
        values.knobFile = f[F + 9];
        values.frameCount = f[F + 10].toInt();
        values.hotX = f[F + 11].toInt();
        values.knobKey = f[F + 12].toInt();
        widget = container->createSlider(values);
        if (widget == nullptr) return;
        sliderBackground = f[F + 13];
        sliderKey = f[F + 14].toInt();
        container->setParam(f[F + 15].toInt());
        const pf::ULONG flags = f[F + 16].toULong();
        itemFlags = flags;
        if ((flags & kSelectSliderStyle) != 0) container->addSliderFlags(kSelectSliderStyleFlag);
        messageLayer = cmdLid2lid(f[F + 17].toInt());
        if (f[F + 18].toInt() != -1 || (flags & kSelectTextRegister) != 0) message = messageText(f[F + 18], flags);
        if ((flags & kSelectSliderCallback) != 0)
            setSelectItemCallback(*container, f[F + 19].toInt(), f[F + 20].getText());
    } else if (kind == SelectItem::kLevelPanel) {
        const pf::ULONG flags = f[F + 1].toULong();
        itemFlags = flags;
        widget = container->createLevelPanel(f[F].getText(), f[F + 2].toInt(), 0, 0, 0);
        if (widget == nullptr) return;
        widget->setValue(calcExpression(f[F + 3], holder), false);
        channelIndex = f[F + 4].toInt();
        messageLayer = cmdLid2lid(f[F + 5].toInt());
        message = messageText(f[F + 6], flags);
    } else {
        return;
    }

    // A sound list replaces the default sounds completely. Without one, the widget needs a channel
    // index of 0 or more and unmuted effects; it then gets events 1, 2 and 7 with no file name.
    if (anyListed) {
        for (int event = 1; event < kSelectSoundPieces; ++event) {
            const int id = listed[static_cast<std::size_t>(event)];
            if (id >= 0) setSISound(*container, event, id, kSelectListChannel, kSelectListVolume, 0);
        }
    } else if (channelIndex >= 0 && !isMuteEffect(kSelectEffectMuteKind)) {
        const int channel = getRawEffectChannel(channelIndex);
        for (int event : kSelectDefaultEvents)
            container->setSound(event, channel + kSelectDefaultVolume * 65536, nullptr, scenarioPtr());
    }

    // With no viewport or an unused layer there is nothing to attach to, and the container is
    // dropped here. The later getLayer call on this layer depends on the test.
    FCLayerViewport* viewport = selectViewport(*this);
    if (viewport == nullptr || !viewport->isLayerInUse(layer)) return;
    // The message needs a layer in use with a print area and a text area. If one of these is
    // missing, the item is still made, just without a message.
    if (messageLayer >= 0 && viewport->isLayerInUse(messageLayer)) {
        FCLayerSurface* surface = viewport->getLayer(messageLayer);
        if (surface != nullptr && surface->getPrintArea() != nullptr && surface->getPrintArea()->textArea() != nullptr)
            container->setMessage(surface->getPrintArea()->textArea(), message.getText());
    }
    if (billboardLayer >= 0 && !billboardFile.isEmpty() && viewport->isLayerInUse(billboardLayer)) {
        FCLock hold(viewport->getViewportLock());
        container->setFocusBillboard(*viewport->getLayer(billboardLayer), billboardX, billboardY,
                                     billboardFile.getText());
    }
    viewport->setSelectItem(layer, item, widget, x, y, 0);
    // The slider takes its track once it is attached.
    if (!sliderBackground.isEmpty() && !(sliderBackground == "NULL"))
        container->setSliderBackground(sliderBackground.getText(), sliderKey);
    if ((itemFlags & kSelectPictureColours) != 0) {
        if (const FCVSurface* picture = container->getPicture()) {
            FCLock hold(viewport->getViewportLock());
            viewport->getLayer(layer)->setPaletteFrom(*picture, 0, 256);
            viewport->getLayer(layer)->invalidate(nullptr);
        }
    }
    // Ownership passes to the manager and container is empty afterwards, so this has to stay the
    // last step.
    managers[m].append(std::move(container));
}

// Changes the current question's style in place. The fields are frame, x, y and first panel, eight
// further panels from variant 1 on, the rectangle, the text position, three extra values from
// variant 2 on, and the font last. That gives 11, 19 and 22 fields.
void PelorinSystem::cmdDefSelect(CMD_DATA& record, LocalHolder& /*holder*/, LocalPosCorrector& /*corrector*/,
                                 SelectItemManager* const /*managers*/) {
    SystemServices::Question* q = question();
    if (q == nullptr) return;
    const int v = record.variant();
    const int count = kDefSelectFields[v < 2 ? v : 2];
    std::array<FCString, 22> f;
    splitParam(record.strings[0], f.data(), count, ",", true);
    SystemServices::QuestionStyle& style = q->style();
    style.frame = f[0];
    style.x = f[1].toInt();
    style.y = f[2].toInt();
    style.panels[0] = f[3];
    if (v >= 1) {
        // Fields 4 to 11 hold panels 1 to 8. A field of -1 leaves its panel as the style had it;
        // one given panel is enough to set the flag, which is not cleared here.
        for (int k = 1; k <= kDefSelectPanels; ++k) {
            const FCString& panel = f[static_cast<std::size_t>(3 + k)];
            if (panel == "-1") continue;
            style.panels[k] = panel;
            style.flags |= SystemServices::QuestionStyle::kPanelPerAnswer;
        }
    }
    const int r = v >= 1 ? kDefSelectRectLate : kDefSelectRectEarly;
    const int x = f[static_cast<std::size_t>(r)].toInt();
    const int y = f[static_cast<std::size_t>(r + 1)].toInt();
    // The last two numbers are a width and a height: x 100 with width 50 gives the right edge 150.
    // A negative width puts the right edge left of x until normalize has run.
    style.rect.set(x, y, x + f[static_cast<std::size_t>(r + 2)].toInt(), y + f[static_cast<std::size_t>(r + 3)].toInt());
    style.rect.normalize();
    style.textX = f[static_cast<std::size_t>(r + 4)].toInt();
    style.textY = f[static_cast<std::size_t>(r + 5)].toInt();
    if (v >= 2) {
        style.extra[0] = f[18].toULong();
        for (int k = 1; k < kDefSelectExtras; ++k)
            style.extra[k] = static_cast<std::uint32_t>(f[static_cast<std::size_t>(18 + k)].toInt());
    }
    // The font is the variant's last field: 10, 18 or 21. It has to be parsed before the lines
    // below, which take the line step and the colours from it.
    style.font.parse(f[static_cast<std::size_t>(count - 1)].getText());
    // The answers stand one font line apart.
    if (style.font.linePitch > 0) style.lineStep = style.font.linePitch;
    // The answers print in the description's two colours (0xRRGGBB as the
    // script gives them).
    style.colours[0] = style.font.textColour;
    style.colours[1] = style.font.outlineColour;
}

// Builds a script view under a fixed temporary number, has its items made into manager m and
// destroys the view again, which frees the number for the next use. Bit 0 of the second number
// chooses rsv_createDirect, which also gets the holder, over rsv_create. If creation fails, the
// manager stays as it was.
void PelorinSystem::cmdPrepareSelectItems(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& /*corrector*/,
                                          SelectItemManager* const managers) {
    // The temporary script view of these items.
    constexpr int kTemporaryView = 99;
    const int m = record.ints[0];
    if (m < 0 || m >= SelectItemManager::kRunManagers) return;
    const bool made = (record.ints[1] & 0x1) != 0
                          ? rsv_createDirect(kTemporaryView, record.strings[0].getText(), holder)
                          : rsv_create(kTemporaryView, record.strings[0].getText());
    if (!made) return;
    rsv_prepareSelectItem(kTemporaryView, holder, managers[m]);
    rsv_destroy(kTemporaryView);
}

// Empties the managers of every run, not just the one last waited on, and clears the sound file
// cache after each.
void PelorinSystem::cmdExitSelectItem(CMD_DATA& /*record*/, LocalHolder& /*holder*/, LocalPosCorrector& /*corrector*/,
                                      SelectItemManager* const managers) {
    for (int m = 0; m < SelectItemManager::kRunManagers; ++m) {
        managers[m].clear();
        scenarioPtr()->clearSoundFileCache();
    }
}

// The fields are item, layer, flags and an optional condition. Flags 0x20008 have target 2 and the
// hide bit, so they hide the listed widgets that are not on the layer. Flags 0x30 address one
// widget and set its state to 3.
void PelorinSystem::cmdCtrlSelectItem(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& /*corrector*/,
                                      SelectItemManager* const /*managers*/) {
    std::array<FCString, 4> f;
    splitParam(record.strings[0], f.data(), 4, ",", false);
    const int item = calcExpression(f[0], holder);
    const int layer = cmdLid2lid(f[1].toInt());
    const pf::ULONG flags = f[2].toULong();
    const bool always = f[3].isEmpty() || f[3] == "*";
    if (!always && !liteCheckConditionEngine(f[3], holder)) return;
    FCLayerViewport* viewport = selectViewport(*this);
    if (viewport == nullptr) return;

    // Enable wins over disable, and show over hide, when both bits are given. The two pairs are
    // independent, so one command can do one of each.
    auto operate = [&](int index, int slot) {
        if ((flags & kSelectEnable) != 0) {
            viewport->enableSelectItem(index, slot);
        } else if ((flags & kSelectDisable) != 0) {
            viewport->disableSelectItem(index, slot);
        }
        if ((flags & kSelectShow) != 0) {
            viewport->showSelectItem(index, slot);
        } else if ((flags & kSelectHide) != 0) {
            viewport->hideSelectItem(index, slot);
        }
    };
    const int target = static_cast<int>((flags >> kSelectTargetShift) & kSelectTargetMask);
    if (target == kSelectTargetOne) {
        // The state number counts only for a single widget and when none of the four operation
        // bits is set.
        if ((flags & kSelectOperations) != 0) {
            operate(layer, item);
        } else if (viewport->isLayerInUse(layer)) {
            FCLock hold(viewport->getViewportLock());
            FCLayerSurface* surface = viewport->getLayer(layer);
            FCLayerSelectItem* widget = surface != nullptr ? surface->getSelectItem(item) : nullptr;
            if (widget != nullptr)
                widget->setState(static_cast<int>((flags >> kSelectStateShift) & kSelectStateMask), true);
        }
    } else {
        // The widgets the viewport shows, in the order they came.
        std::vector<std::int32_t> ids;
        {
            // The ids are copied under the lock so that the viewport's own list is not being
            // walked while the loop below acts on its widgets.
            FCLock hold(viewport->getViewportLock());
            FCNListIterator<std::int32_t> walk(&viewport->getSelectItemIds());
            while (const std::int32_t* id = walk.next()) ids.push_back(*id);
        }
        for (const std::int32_t id : ids) {
            // An id holds the item in its low eight bits and the layer above them: 0x2A05 is item
            // 5 on layer 42. Target values above 4 match no case and choose nothing.
            const int on = id >> 8;
            const bool chosen = (target == kSelectTargetOnLayer && on == layer) ||
                                (target == kSelectTargetOffLayer && on != layer) ||
                                (target == kSelectTargetBelow && on < layer) ||
                                (target == kSelectTargetAbove && on > layer);
            if (!chosen) continue;
            {
                // The widget is looked up afresh, as it may have gone since the ids were copied. A
                // focused one is made to leave before it is disabled or hidden, and the lock is
                // released before operate runs.
                FCLock hold(viewport->getViewportLock());
                FCLayerSurface* surface = viewport->getLayer(on);
                FCLayerSelectItem* widget = surface != nullptr ? surface->getSelectItem(id & 0xFF) : nullptr;
                if (widget != nullptr && widget->isFocused()) viewport->itemLeave(id);
            }
            operate(on, id & 0xFF);
        }
    }
    if ((flags & kSelectRedraw) != 0) asyncSubsystem().update(layer);
}

// Writes the answer into the script's registers; a negative register number skips its value. With
// point set, the pointer's position follows, as 0, 0 when there is no viewport.
void PelorinSystem::selectItemDecide(SelectItemWait& wait, int result, int layer, int detail, bool point,
                                     LocalHolder& holder) {
    const int values[3] = {result, layer, detail};
    for (int k = 0; k < 3; ++k) {
        if (wait.registers[static_cast<std::size_t>(k)] >= 0) setRegEx(wait.registers[static_cast<std::size_t>(k)], values[k], &holder);
    }
    if (!point) return;
    FCLayerViewport* viewport = selectViewport(*this);
    const FCPoint at = viewport != nullptr ? viewport->getPointerPoint() : FCPoint(0, 0);
    if (wait.registers[3] >= 0) setRegEx(wait.registers[3], at.x, &holder);
    if (wait.registers[4] >= 0) setRegEx(wait.registers[4], at.y, &holder);
}

// Handles one input; true ends the wait, false asks for the next. Breaks, timeouts, hovers,
// notices and the wheel are settled at once. Keys and clicks first go to the default handling,
// unless it is bypassed or does not apply; if still open, they end the wait only when their
// deciding bit is set.
bool PelorinSystem::selectItemStep(SelectItemWait& wait, int input, LocalHolder& holder) {
    FCLayerViewport* viewport = selectViewport(*this);
    // Inputs from kResultHover on carry their kind in the high half and their data in the low
    // half. Smaller ones get kind 0, among them item clicks, whose value is the item id itself.
    const int kind = input >= FCLayerViewport::kResultHover ? (input & kSelectKindMask) : 0;
    const int low = input & 0xFFFF;
    int result = kActionNothing;
    bool interpret = false;
    // Whether the input is left to its deciding bit.
    bool open = false;
    if (input == FCLayerViewport::kResultBreak) {
        wait.request = kSelectQuit;
        return true;
    }
    // Without bit 0x80 a timeout is ignored. With it the result is -2 beside the item last hovered
    // or clicked: id 0x2A05 gives layer 42 and item 5, no item gives -1 for both.
    if (input == FCLayerViewport::kResultTimeout) {
        if (!wait.decides(kSelectDecideTimeout)) return false;
        selectItemDecide(wait, kSelectResultTimeout, wait.lastId >= 0 ? wait.lastId >> 8 : -1,
                         wait.lastId >= 0 ? wait.lastId & 0xFF : -1, true, holder);
        return true;
    }
    if (kind == FCLayerViewport::kResultHover) {
        wait.lastId = low;
        const bool pressed = viewport != nullptr && (viewport->getInputState() & kSelectPressStates) != 0;
        if (pressed || !wait.decides(kSelectDecideHover)) return false;
        selectItemDecide(wait, kSelectResultHover, low >> 8, low & 0xFF, false, holder);
        return true;
    }
    if (kind == FCLayerViewport::kResultSound) {
        if (!wait.decides(kSelectDecideNotice)) return false;
        selectItemDecide(wait, kSelectResultNotice, -1, low, false, holder);
        pf::Sleep(kSelectNoticePause);
        return true;
    }
    if (kind == FCLayerViewport::kResultWheelTowards) {
        // Under flags 0x500 the wheel neither opens the history nor decides, because ending the
        // wait also takes bit 0x10. Without the bypass the wheel opens the history, unless the low
        // half is 0, and the wait goes on.
        if (wait.wheel()) {
            if (!wait.decides(kSelectDecideWheel)) return false;
            selectItemDecide(wait, kSelectResultWheel, -1, low == 1 ? -1 : 1, false, holder);
            return true;
        }
        if (low != 0) {
            if (checkLocalFlag(kSelectWheelHistoryFlag)) {
                history();
            } else {
                history2(kSelectHistoryCurrent, kSelectHistoryCurrent);
            }
        }
        return false;
    }
    const int key = input & 0xFF;
    // Read again after the default handling; a nonzero value ends the wait without writing a
    // result to the registers.
    int decided = 0;
    if (kind == FCLayerViewport::kResultKey) {
        if (wait.keys()) {
            open = true;
        } else {
            result = defaultKeyAction(pressedKey(key), getSituation(), decided, &holder);
            interpret = true;
        }
    } else if (input == FCLayerViewport::kResultRightClick) {
        // The input does not name the item, so the viewport is asked; -1 means none. Layers 160 to
        // 175 go to the default handling unless it is bypassed; elsewhere the click is left to bit
        // 0x2 straight away.
        const int id = viewport != nullptr ? viewport->getRightClickItem() : -1;
        wait.lastId = id;
        const int layer = id >= 0 ? id >> 8 : -1;
        if (!wait.rightClicks() && layer >= kSelectControlFirst && layer <= kSelectControlLast) {
            result = defaultRButtonInterface(layer, id & 0xFF, getSituation(), nullptr, &holder);
            interpret = true;
        } else {
            open = true;
        }
    } else if (kind == 0 && input >= 0) {
        wait.lastId = input;
        // With local flag 4 set, clicks on layers 161 to 164 are given to the right button's
        // handler; clicks on other layers go to the left button's.
        const int layer = input >> 8;
        if (wait.clicks()) {
            open = true;
        } else if (checkLocalFlag(kSelectSwapButtonsFlag) && layer >= kSelectSwapFirst && layer <= kSelectSwapLast) {
            result = defaultRButtonInterface(layer, input & 0xFF, getSituation(), nullptr, &holder);
            interpret = true;
        } else {
            result = defaultLButtonInterface(layer, input & 0xFF, getSituation(), nullptr, &holder);
            interpret = true;
        }
    } else {
        return false;
    }
    int extra = 0;
    if (interpret) {
        // If decided and extra are both 0 and the index lies outside 0 to 15, the default handling
        // did not take the input, and it is open again for its deciding bit.
        const int property = defaultRetInterpret(getSituation(), result, decided, extra);
        // A property control (0 to 15) comes with the control panel.
        const bool taken = decided != 0 || extra != 0 || (property >= 0 && property <= kSelectLastProperty);
        open = !taken;
    }
    runDelayedActions(decided, extra, &holder);
    if (extra != 0) {
        wait.request = extra;
        return true;
    }
    if (decided != 0) return true;
    if (!open) return false;
    if (kind == FCLayerViewport::kResultKey) {
        if (!wait.decides(kSelectDecideKey)) return false;
        selectItemDecide(wait, kSelectResultKey, -1, key, false, holder);
        return true;
    }
    if (input == FCLayerViewport::kResultRightClick) {
        if (!wait.decides(kSelectDecideRightClick)) return false;
        selectItemDecide(wait, kSelectResultRight, wait.lastId >= 0 ? wait.lastId >> 8 : -1,
                         wait.lastId >= 0 ? wait.lastId & 0xFF : -1, true, holder);
        return true;
    }
    if (!wait.decides(kSelectDecideClick)) return false;
    // Keys and right clicks have returned above, so this is an item click: input 0x2A05 gives
    // result 5 and layer 42, with the widget's value as the detail.
    const int value = viewport != nullptr ? viewport->getSelectItemValue(input >> 8, input & 0xFF) : 0;
    selectItemDecide(wait, input & 0xFF, input >> 8, value, true, holder);
    return true;
}

// Serves the abnormal ends, an exception or a request. The layers in use from first to last are
// faded and then hidden. The manager is emptied even without a viewport or a layer range; a first
// of -1, as variant 0 passes, skips the fade.
void PelorinSystem::selectItemAbandon(SelectItemManager& manager, int first, int last) {
    FCLayerViewport* viewport = selectViewport(*this);
    if (viewport != nullptr && first >= 0 && last >= first) {
        bool any = false;
        for (int layer = first; layer <= last; ++layer) {
            if (!viewport->isLayerInUse(layer)) continue;
            // The first layer in use opens the fade and the others join it, so one tmExecFade call
            // serves them all. With layers 10 to 12 and 10 unused, layer 11 opens it.
            if (any) {
                asyncSubsystem().tmPrepareFade(kSelectAbandonFadeSlot, kSelectAbandonFadeTime, layer, 0, 0);
            } else {
                asyncSubsystem().tmInitFade(kSelectAbandonFadeSlot, kSelectAbandonFadeTime, layer, 0, 0);
            }
            any = true;
        }
        if (any) asyncSubsystem().tmExecFade(kSelectAbandonFadeSlot, false);
        for (int layer = first; layer <= last; ++layer) {
            if (viewport->isLayerInUse(layer)) view()->hideLayer(layer, kSelectHideNone);
        }
    }
    manager.clear();
}

// Sets up the wait, feeds inputs to selectItemStep until it returns true, then undoes the set-up.
// After a normal end the items stay in the manager until cmdExitSelectItem; a request or an
// exception clears this run's manager at once.
void PelorinSystem::cmdExecSelectItem(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& /*corrector*/,
                                      SelectItemManager* const managers) {
    const int* i = record.ints;
    const int v = record.variant();
    const int m = i[0];
    if (m < 0 || m >= SelectItemManager::kRunManagers) return;
    SelectItemManager& manager = managers[m];
    const int inputLayer = i[1];
    SelectItemWait wait;
    wait.registers = {i[2], i[3], i[4], i[5], i[6]};
    const int first = v >= 1 ? cmdLid2lid(i[7]) : -1;
    const int last = v >= 1 ? cmdLid2lid(i[8]) : -1;
    wait.flags = v >= 2 ? i[9] : (inputLayer < 0 ? kSelectDefaultFlags : kSelectLayerFlags);

    abortLoadMode(kSelectReplayEnd);
    manager.setState(static_cast<std::uint32_t>(wait.flags));
    FCLayerViewport* viewport = selectViewport(*this);
    // Select mode: only the input layer takes input, when there is one.
    const int mapped = inputLayer >= 0 ? cmdLid2lid(inputLayer) : -1;
    if (viewport != nullptr && mapped >= 0) viewport->disableInputExcept(mapped);
    std::optional<ActionContextScope> context;
    // Held in an optional so that leave can end the context before the function returns, ahead of
    // the pause and of an exception thrown for a request.
    context.emplace(*this, kSituationSelectItem);
    bool left = false;
    // Does its work once, though it is called in the catch block or after the loop and again
    // through restore. Pending input is flushed before the other layers take input again.
    auto leave = [&] {
        if (left) return;
        left = true;
        context.reset();
        if (viewport != nullptr) {
            viewport->flushInput();
            if (mapped >= 0) viewport->enableInputExcept(mapped, false);
        }
    };
    // This copy captures by reference, so it shares left with the direct calls. Declared after
    // context, it is destroyed first, while everything it refers to still exists.
    const auto restore = selectOnExit(leave);

    int options = (wait.flags & kSelectShortOptions) != 0 ? kSelectShortWaitOptions : kSelectOptions;
    if ((wait.flags & kSelectIgnoreFlicks) == 0 && checkSystemFlag(kSelectFlickFlag)) options += kSelectFlickOptions;
    // An exception from the wait or a step must not leave the run's items behind: the set-up is
    // undone, the items are cleared, and the exception goes on unchanged.
    try {
        for (;;) {
            const int input = hitwaitInput(-1, options);
            if (selectItemStep(wait, input, holder)) break;
        }
    } catch (...) {
        leave();
        selectItemAbandon(manager, first, last);
        throw;
    }
    leave();
    pf::Sleep(kSelectEndPause);
    autoCancelOnSelect();
    skipCancelOnSelect();
    checkMessageSkip(-2);
    // The throws stand outside the try block, so the catch block does not abandon the items a
    // second time. execLoad is reached only without a request.
    if (wait.request != 0) {
        selectItemAbandon(manager, first, last);
        if (wait.request == kSelectTitle) throw TitleException();
        throw ExitException();
    }
    execLoad();
}
