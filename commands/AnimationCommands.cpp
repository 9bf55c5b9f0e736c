// The animation commands: delta animations played on layers through the
// adventure system's animation slots, with the animations linked to them
// on other layers, and the scheduler's speed, pause and restart of a
// slot's delta effect.
#include <algorithm>
#include <string>

#include "adv/UxAdvSystem.h"
#include "effects/UxAsyncSubsystem.h"
#include "system/CMD_DATA.h"
#include "system/CommandFields.h"
#include "system/PelorinSystem.h"

namespace {

// The script's animation flags that are handed on as they are: the alpha
// plane, the raw layer slot, the composite surface, mask values, additive
// drawing; the composite's mask bit goes with the composite bit only.
constexpr pf::ULONG kAnimationKeptFlags = UxAdvSystem::kAnimationAlpha | UxAdvSystem::kAnimationAtPlace |
                                          UxAdvSystem::kAnimationComposite | UxAdvSystem::kAnimationMaskValues |
                                          UxAdvSystem::kAnimationAdditive;
// A link entry's flag: its link value is the command's own value.
constexpr pf::ULONG kAnimationLinkOwnValue = 0x10000;
// A link entry is six pieces: flags, DLT number, layer, two values, text.
constexpr int kAnimationLinkPieces = 6;
// APPENDANIMATIONS' mark of a load replay.
constexpr pf::ULONG kAnimationAppendReplay = 0x80;
// The link value of an entry that does not take the command's.
constexpr pf::DWORD kAnimationNoLinkValue = 0xFFFFFFFF;

// The layout variant of the record (the code word's top four bits).
int animationVariant(const CMD_DATA& record) { return static_cast<int>(record.code >> CMD_DATA::kVariantShift); }

// The field count of ENTERANIMATION by variant (VIEWANIMATION has one more).
int animationFieldCount(int variant) { return variant >= 1 && variant <= 4 ? 12 + variant : 12; }

// The source argument of the text: none for "NULL", the proxy codes -1 to
// -3, else the text itself.
const char* animationSource(const FCString& text) {
    if (text.getLength() == 0 || std::string(text.getText()) == "NULL") return nullptr;
    const int code = text.toInt();
    if (code == UxAdvSystem::kProxyById || code == UxAdvSystem::kProxyFill1 || code == UxAdvSystem::kProxyFill2)
        return UxAdvSystem::animationProxy(code);
    return text.getText();
}

const char* animationText(const FCString& text) {
    return text.getLength() == 0 || std::string(text.getText()) == "NULL" ? nullptr : text.getText();
}

}  // namespace

pf::ULONG PelorinSystem::animationFlags(pf::ULONG scriptFlags) {
    pf::ULONG flags = scriptFlags & kAnimationKeptFlags;
    if ((scriptFlags & UxAdvSystem::kAnimationComposite) != 0)
        flags |= scriptFlags & UxAdvSystem::kAnimationCompositeMask;
    return flags;
}

void PelorinSystem::animationStart(CMD_DATA& record, LocalHolder& holder, bool view) {
    const int variant = animationVariant(record);
    // VIEWANIMATION has its end time after f11: the fields from the flags
    // on stand one further.
    const int shift = view ? 1 : 0;
    const CommandFields f(record.strings[0], animationFieldCount(variant) + shift);
    const bool replay = isValidLoadIndex();

    const int slot = f.toInt(0);
    const pf::ULONG flags = variant >= 1 ? animationFlags(f.toULong(12 + shift)) : 0;
    int layer = f.toInt(3);
    if ((flags & UxAdvSystem::kAnimationAtPlace) == 0) layer = cmdLid2lid(layer);
    int place[4];
    for (int k = 0; k < 4; ++k) {
        FCString expression(f.text(6 + k));
        place[k] = calcExpression(expression, holder);
    }
    const int transparent = f.toInt(10);
    pf::ULONG value = f.toULong(11);
    if (view && replay) value = 0;
    const char* source = variant >= 2 ? animationSource(f.text(13 + shift)) : nullptr;
    const char* text = variant >= 3 ? animationText(f.text(14 + shift)) : nullptr;
    if (f.toInt(1) != 0)
        initAnimation(slot, f.text(2).getText(), layer, place[0], place[1], place[2], place[3], transparent, value, 0,
                      flags, source, text);
    else
        initAnimation(slot, f.toInt(2), layer, place[0], place[1], place[2], place[3], transparent, value, 0, flags,
                      source, text);

    if (variant == 4) animationLinks(slot, f.text(15 + shift), view ? kAnimationNoLinkValue : value);

    const pf::ULONG start = replay ? 0 : f.toULong(5);
    execAnimation(slot, f.toInt(4), start, -1);
    if (!view) return;
    pf::ULONG end = f.toULong(12);
    if (replay && end != UxAdvSystem::kAnimationKeepLayers) end = 0;
    exitAnimation(slot, end, true);
}

void PelorinSystem::animationLinks(int slot, const FCString& list, pf::DWORD ownValue) {
    const int asked = list.toInt();
    if (asked <= 0) return;
    // Counted pieces beyond what the text holds are not read.
    const int most = std::min(asked, kAnimationLinkLimit);
    const CommandFields pieces(list, most * kAnimationLinkPieces + 1, ";", false, " \t");
    const int entries = std::min(most, (pieces.filled() - 1) / kAnimationLinkPieces);
    for (int i = 0; i < entries; ++i) {
        const int at = i * kAnimationLinkPieces + 1;
        const pf::ULONG flags = pieces.toULong(at);
        int layer = pieces.toInt(at + 2);
        if ((flags & UxAdvSystem::kAnimationAtPlace) == 0 && layer >= 0) layer = cmdLid2lid(layer);
        FCString file;
        createDltFilename(file, pieces.toInt(at + 1));
        const pf::DWORD link = (flags & kAnimationLinkOwnValue) != 0 ? ownValue : kAnimationNoLinkValue;
        asyncSubsystem().tmPrepareLinkDelta(slot, layer, file.getText(), i, link, pieces.toInt(at + 3),
                                            pieces.toInt(at + 4), 0, animationText(pieces.text(at + 5)), flags);
    }
}

void PelorinSystem::cmdEnterAnimation(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector&,
                                      SelectItemManager* const) {
    animationStart(record, holder, false);
}

void PelorinSystem::cmdViewAnimation(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector&,
                                     SelectItemManager* const) {
    animationStart(record, holder, true);
}

void PelorinSystem::cmdInitAnimation(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const auto& i = record.ints;
    initAnimation(i[0], i[1], cmdLid2lid(i[2]), i[3], i[4], i[5], i[6], i[7], static_cast<pf::ULONG>(i[8]), i[1], 0,
                  nullptr, nullptr);
}

void PelorinSystem::cmdExecAnimation(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const auto& i = record.ints;
    execAnimation(i[0], i[1], static_cast<pf::ULONG>(i[2]), i[3]);
}

void PelorinSystem::cmdLeaveAnimation(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const auto& i = record.ints;
    const pf::ULONG time = isValidLoadIndex() && i[1] != -1 ? 0 : static_cast<pf::ULONG>(i[1]);
    exitAnimation(i[0], time, i[2] != 0);
}

void PelorinSystem::cmdExitAnimation(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                                     SelectItemManager* const managers) {
    cmdLeaveAnimation(record, holder, corrector, managers);
}

void PelorinSystem::cmdPrepareAnimations(CMD_DATA& record, LocalHolder&, LocalPosCorrector&,
                                         SelectItemManager* const) {
    const auto& i = record.ints;
    prepareAnimations(i[0], i[1], i[2], i[3], i[4], i[5], i[6], i[7], i[8], i[9], i[10], i[11], i[12]);
}

void PelorinSystem::cmdNextAnimation(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    exitLoopAnimation(record.ints[0], record.ints[1], record.ints[2]);
}

void PelorinSystem::cmdAppendAnimations(CMD_DATA& record, LocalHolder&, LocalPosCorrector&,
                                        SelectItemManager* const) {
    const auto& i = record.ints;
    appendAnimations(i[0], appendAnimationFlags(i[1] != 0, isValidLoadIndex()), i[2], i[3], i[4], i[5], i[6], i[7],
                     i[8], i[9], i[10], i[11], i[12], i[13]);
}

pf::ULONG PelorinSystem::appendAnimationFlags(bool unlessCurrent, bool replay) {
    return (unlessCurrent ? UxAdvSystem::kAppendUnlessCurrent : 0) | (replay ? kAnimationAppendReplay : 0);
}

void PelorinSystem::cmdSpeedAnimation(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    asyncSubsystem().tmSpeedDelta(record.ints[0], static_cast<pf::DWORD>(record.ints[1]),
                                  static_cast<pf::DWORD>(record.ints[2]));
}

void PelorinSystem::cmdPauseAnimation(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    asyncSubsystem().tmPauseDelta(record.ints[0], record.ints[1]);
}

void PelorinSystem::cmdRestartAnimation(CMD_DATA& record, LocalHolder&, LocalPosCorrector&,
                                        SelectItemManager* const) {
    asyncSubsystem().tmRestartDelta(record.ints[0]);
}
