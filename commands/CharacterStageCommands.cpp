// The character stage commands: one character put on stage, taken off or
// moved (C_ENTER, C_LEAVE, C_MOVE), several at once with a common fade or
// a cross-fade of the whole screen (ENTERCHARACTERS, LEAVECHARACTERS), and
// moves of several characters run together (PREPAREMOVECHARACTERS,
// EXECMOVECHARACTERS, EXITMOVECHARACTERS). The characters and their
// manager do the work; the handlers read the records, consult the
// position corrector, choose the kinds and times and run the fades and
// moves that some entrances add. An id outside the manager's characters
// is skipped.
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "adv/UxAdvSystem.h"
#include "adv/stage/DrawCharacterParams.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCNList.h"
#include "foundation/FCString.h"
#include "foundation/UxPairInt.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"
#include "system/CMD_DATA.h"
#include "system/CommandFields.h"
#include "system/LocalPosCorrector.h"
#include "system/PelorinSystem.h"

namespace {

using StageChara = PelorinAdvCharacter;

constexpr int kStageNoValue = AdvServices::kNoValue;
// C_ENTER's kinds of its own: 528 a cross-fade at level 8; 251 and 252
// fade in while sliding back from an offset or moving from a position,
// their time in the high 16 bits of the kind slot.
constexpr int kStageEnterHalfLevel = 528;
constexpr int kStageEnterSlideBack = 251;
constexpr int kStageEnterMoveIn = 252;
constexpr int kStageHalfLevel = 8;
// Display mode 2 shows the layer at the display value out of 16.
constexpr int kStageModeLevel = 2;
// 251's time code: 20000 to 29999 carry the time in tens of milliseconds
// and the acceleration in the last digit (none above 5).
constexpr int kStageTimeCodeFirst = 20000;
constexpr int kStageTimeCodeLast = 29999;
constexpr int kStageMostAcceleration = 5;
// The fade slot of the entrances' and the group commands' fades.
constexpr int kStageFadeSlot = StageChara::kFadeSlot;
// A relative move that leaves the position codes lands on this one.
constexpr int kStageFallbackPosition = 4;
constexpr int kStageFirstPosition = -2;
constexpr int kStageLastPosition = 39;
// From outside right a step back lands on this column.
constexpr int kStageFromRightBack = 7;
// ENTERCHARACTERS' flags and entries.
constexpr pf::ULONG kStageAllAtOnce = 0x1;
constexpr pf::ULONG kStageBillboardFade = 0x2;
constexpr pf::ULONG kStageClearFirst = 0x40;
constexpr pf::ULONG kStageMoveOnStage = 0x80;
constexpr int kStageEntryFields = 8;
// Bit 6 takes everybody off at once.
constexpr pf::ULONG kStageClearTime = 500;
// The billboard that freezes the screen: full-screen, shown at once.
constexpr int kStageBoardPriority = -2;
constexpr int kStageBoardFlags = 0x30000000;
constexpr pf::ULONG kStageBoardRemoveFlags = UxAdvSystem::kRemoveHideByScheduler;
// LEAVECHARACTERS' flags.
constexpr pf::ULONG kStageLeaveAtOnce = 0x1;
constexpr pf::ULONG kStageLeaveStamped = 0x2;
constexpr pf::ULONG kStageLeaveOwnTime = 0x80;
constexpr pf::ULONG kStageLeaveAllOnStage = 0x1000000;
constexpr pf::ULONG kStageLeaveDrawn = 0x2000000;
constexpr int kStageLeaveIdsV0 = 4;
constexpr int kStageLeaveIdsV1 = 5;
// EXECMOVECHARACTERS' groups from i1 on.
constexpr int kStageMoveGroups = 4;
constexpr int kStageMoveGroupInts = 4;

// C_LEAVE's parameters.
struct StageLeave {
    int id = -1;
    int kind = 0;
    int flags = 0;
    int fadeTime = -1;
    int moveTime = -1;
    int acceleration = 0;
    FCString text;
    bool hasText = false;
};

// One entry of ENTERCHARACTERS.
struct StageEntry {
    int id = -1;
    int body = 0;
    int face = 0;
    int pos = kStageNoValue;
    int mode = -1;
    int value = kStageNoValue;
    int correctX = kStageNoValue;
    int correctY = kStageNoValue;
};

// A level the layers of several characters are faded to.
struct StageFade {
    int layer = -1;
    int level = 0;
};

// The signed 16-bit halves of a value.
int stageHigh(int value) { return static_cast<std::int16_t>(static_cast<unsigned>(value) >> 16); }
int stageLow(int value) { return static_cast<std::int16_t>(static_cast<unsigned>(value) & 0xFFFF); }

// The layers faded together in the fade slot, waited for; nothing for
// none.
void stageFadeTogether(UxAsyncSubsystem& scheduler, pf::DWORD time, const std::vector<StageFade>& fades) {
    if (fades.empty()) return;
    for (const StageFade& f : fades) scheduler.tmPrepareFade(kStageFadeSlot, time, f.layer, f.level, 0);
    scheduler.tmExecFade(kStageFadeSlot, false);
}

// The draw-character slots that show the character.
std::vector<int> stageDrawSlotsOf(UxAdvSystem& system, int id) {
    FCNList<int> slots;
    system.getDrawCharacterId(slots, id);
    std::vector<int> out;
    FCNListConstIterator<int> walk(&slots);
    while (const int* slot = walk.next()) out.push_back(*slot);
    return out;
}

}  // namespace

int PelorinSystem::replacedCharacterOf(int pos) {
    const unsigned fields = static_cast<unsigned>(pos) >> 16;
    const int g = stageLow(pos);
    if (fields == 0 || fields == 0xFFFF || (static_cast<unsigned>(pos) & 0x20000) == 0) return -1;
    return g >= 1 && g <= 255 ? g : -1;
}

int PelorinSystem::relativeCharacterPosition(int current, int step) {
    int e = step;
    if (current == kStageNoValue) {
        e = kStageFallbackPosition;
    } else if (current == -2) {
        e = step >= 0 ? -2 : kStageFromRightBack;
    } else if (current == -1) {
        e = step > 0 ? step - 1 : -1;
    } else {
        e = static_cast<int>(static_cast<long long>(step) + current);
    }
    if (e < kStageFirstPosition || e > kStageLastPosition) e = kStageFallbackPosition;
    return e;
}

void PelorinSystem::correctEnteringCharacter(LocalPosCorrector& corrector, int id, int body, int& x, int& y) {
    int ax = kStageNoValue;
    int ay = kStageNoValue;
    if (!corrector.correct(id, body, x, y, ax, ay)) return;
    PelorinCharacterManager* characters = PelorinCharacterManager::of(this);
    if (StageChara* c = characters != nullptr ? characters->chara(id) : nullptr) c->enterAttentionCorrect(ax, ay);
}

// ---- C_ENTER ----

void PelorinSystem::cmdEnterCharacter(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                                      SelectItemManager* const) {
    PelorinCharacterManager* characters = PelorinCharacterManager::of(this);
    if (characters == nullptr) return;
    const auto& i = record.ints;
    int id = i[0];
    int body = i[1];
    const int face = i[2];
    int pos = i[3];
    int kind = static_cast<int>(static_cast<unsigned>(i[4]) & 0xFFFF);
    const int timeCode = static_cast<int>(static_cast<unsigned>(i[4]) >> 16);
    const int slot = i[5];
    int extra = i[6];
    int mode = -1;
    int value = kStageNoValue;
    int correctX = kStageNoValue;
    int correctY = kStageNoValue;
    int time = -1;
    cgchCorrectChara(id, body, holder);
    StageChara* c = characters->chara(id);
    if (c == nullptr) return;

    if (kind == kStageEnterHalfLevel) {
        kind = StageChara::kEffectCrossFade;
        mode = kStageModeLevel;
        value = kStageHalfLevel;
        extra = 0;
    }
    const int count = record.intCount();
    if (count == 9 || count == 11) {
        mode = i[7];
        value = i[8];
    }
    if (count == 11) {
        correctX = i[9];
        correctY = i[10];
    }
    if (!characters->isEnter(id)) correctEnteringCharacter(corrector, id, body, correctX, correctY);

    // The entrance that follows the enter: 252 moves in from position i6,
    // 251 slides back from an offset of (dx, dy).
    int special = 0;
    int fadeTime = 0;
    int acceleration = 0;
    int enterPos = pos;
    if (isInstant()) {
        if (kind != StageChara::kEffectImmediate && kind != StageChara::kEffectHideAtOnce)
            kind = StageChara::kEffectSwitch;
    } else if (kind == StageChara::kEffectCrossFade) {
        time = extra > 0 ? extra : -1;
    } else if (kind == kStageEnterMoveIn) {
        special = kind;
        fadeTime = timeCode;
        kind = StageChara::kEffectHideAtOnce;
        time = 0;
        enterPos = extra;
    } else if (kind == kStageEnterSlideBack) {
        special = kind;
        if (timeCode >= kStageTimeCodeFirst && timeCode <= kStageTimeCodeLast) {
            fadeTime = (timeCode - kStageTimeCodeFirst) / 10 * 10;
            acceleration = timeCode % 10;
            if (acceleration > kStageMostAcceleration) acceleration = 0;
        } else {
            fadeTime = timeCode;
        }
        kind = StageChara::kEffectHideAtOnce;
        time = 0;
    }

    // The place of another character: it is taken, and its holder fades
    // out. A code naming no other character names no place.
    const int replaced = replacedCharacterOf(pos);
    if (replaced >= 0) {
        pos = kStageNoValue;
        StageChara* other = replaced != id ? characters->chara(replaced) : nullptr;
        if (other != nullptr) {
            pos = other->nowPosition();
            other->leave(StageChara::kEffectCrossFade, 0, -1, -1, 0, nullptr);
        }
        if (special != kStageEnterMoveIn) enterPos = pos;
    }

    c->enter(body, face, enterPos, kind, slot, extra, mode, value, correctX, correctY, time);
    const int layer = c->layer();
    if (special == 0 || layer < 0) return;
    UxAsyncSubsystem& scheduler = asyncSubsystem();
    const pf::DWORD t = static_cast<pf::DWORD>(fadeTime);
    if (special == kStageEnterMoveIn) {
        scheduler.tmInitFade(kStageFadeSlot, t, layer, StageChara::kOpaque, 0);
        scheduler.tmExecFade(kStageFadeSlot, true);
        c->move(pos, fadeTime, 0);
        scheduler.tmExitFade(kStageFadeSlot, true, false);
        return;
    }
    FCRect area;
    if (view() == nullptr || !view()->getLayerRect(area, layer)) return;
    const int x = area.getLeft();
    const int y = area.getTop();
    const UxAsyncSubsystem::MoveSet away[UxAsyncSubsystem::kMoveSetCount] = {
        {layer, x + stageHigh(extra), y + stageLow(extra), 0}, {-1, 0, 0, 0}, {-1, 0, 0, 0}, {-1, 0, 0, 0}};
    scheduler.tmMoveEngine(StageChara::kMoveSlot, 0, away, false);
    scheduler.tmInitFade(kStageFadeSlot, t, layer, StageChara::kOpaque, 0);
    scheduler.tmExecFade(kStageFadeSlot, true);
    const UxAsyncSubsystem::MoveSet back[UxAsyncSubsystem::kMoveSetCount] = {
        {layer, x, y, acceleration}, {-1, 0, 0, 0}, {-1, 0, 0, 0}, {-1, 0, 0, 0}};
    scheduler.tmMoveEngine(StageChara::kMoveSlot, t, back, false);
    scheduler.tmExitFade(kStageFadeSlot, true, false);
}

// ---- C_LEAVE ----

void PelorinSystem::cmdLeaveCharacter(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    PelorinCharacterManager* characters = PelorinCharacterManager::of(this);
    if (characters == nullptr) return;
    const int variant = record.variant();
    StageLeave p;
    if (variant <= 1) {
        const auto& i = record.ints;
        p.id = i[0];
        p.kind = i[1];
        if (variant == 1) {
            p.flags = stageLow(i[2]);
            p.fadeTime = i[3];
            p.moveTime = i[4];
            p.acceleration = i[5];
        }
    } else {
        const CommandFields f(record.strings[0], 7, ",", true);
        p.id = f.toInt(0);
        p.kind = f.toInt(1);
        p.flags = stageLow(f.toInt(2));
        p.fadeTime = f.toInt(3);
        p.moveTime = f.toInt(4);
        p.acceleration = f.toInt(5);
        const FCString& text = f.text(6);
        p.hasText = !text.isEmpty() && std::strcmp(text.getText(), "*") != 0;
        if (p.hasText) p.text = text;
    }
    if (isInstant()) {
        const bool keeps = p.kind == StageChara::kEffectImmediate ||
                           (variant != 1 && p.kind == StageChara::kEffectStamp);
        if (!keeps) p.kind = StageChara::kEffectSwitch;
    }
    StageChara* c = characters->chara(p.id);
    if (c == nullptr) return;
    // The character's leave takes the move time before the fade time.
    c->leave(p.kind, p.flags, p.moveTime, p.fadeTime, p.acceleration, p.hasText ? p.text.getText() : nullptr);
}

// ---- C_MOVE ----

void PelorinSystem::cmdMoveCharacter(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    PelorinCharacterManager* characters = PelorinCharacterManager::of(this);
    StageChara* c = characters != nullptr ? characters->chara(record.ints[0]) : nullptr;
    if (c == nullptr) return;
    const auto& i = record.ints;
    const int time = correctSkipInt(i[1], 0);
    const int acceleration = i[2];
    const bool relative = i[3] != 0;
    if (i[5] != 0) {
        int x = i[6];
        int y = i[7];
        if (relative) {
            FCRect area;
            if (!c->isEnter() || view() == nullptr || !view()->getLayerRect(area, c->layer())) return;
            x += area.getLeft();
            y += area.getTop();
        }
        c->moveAbs(x, y, time, acceleration, -1);
        return;
    }
    const int pos = relative ? relativeCharacterPosition(c->nowPosition(), i[6]) : i[6];
    if (i[4] != 0) {
        int x = 0;
        int y = 0;
        c->moveVirtual(pos, x, y);
    } else {
        c->move(pos, time, acceleration);
    }
}

// ---- ENTERCHARACTERS ----

void PelorinSystem::cmdEnterCharacters(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& corrector,
                                       SelectItemManager* const) {
    PelorinCharacterManager* characters = PelorinCharacterManager::of(this);
    if (characters == nullptr) return;
    const int variant = record.variant();
    const int entryCount = variant == 0 ? 4 : (variant <= 2 ? 5 : 6);
    const int first = variant == 0 ? 0 : 1;
    const int boardField = first + entryCount * kStageEntryFields;
    const CommandFields f(record.strings[0], boardField + (variant >= 2 ? 3 : 0));
    const pf::ULONG flags = variant == 0 ? 0 : f.toULong(0);
    std::vector<StageEntry> entries;
    for (int e = 0; e < entryCount; ++e) {
        const int at = first + e * kStageEntryFields;
        StageEntry x;
        x.id = f.toInt(at);
        if (x.id < 0) continue;
        x.body = f.toInt(at + 1);
        x.face = f.toInt(at + 2);
        x.pos = f.toInt(at + 3);
        x.mode = f.toInt(at + 4);
        x.value = f.toInt(at + 5);
        x.correctX = f.toInt(at + 6);
        x.correctY = f.toInt(at + 7);
        cgchCorrectChara(x.id, x.body, holder);
        if (characters->chara(x.id) != nullptr) entries.push_back(x);
    }
    // The corrections of a character not yet on stage.
    const auto correctEntry = [&](StageEntry& x) {
        if (!characters->isEnter(x.id)) correctEnteringCharacter(corrector, x.id, x.body, x.correctX, x.correctY);
    };
    const auto clearFirst = [&] {
        if ((flags & kStageClearFirst) != 0)
            characters->clearAll(StageChara::kEffectImmediate, kStageClearTime, false);
    };

    // The screen frozen on a billboard, the new stage set up at once below
    // it, and the billboard dissolved.
    const int board = variant >= 2 && (flags & kStageBillboardFade) != 0 ? cmdLid2lid(f.toInt(boardField)) : -1;
    if (board >= 0) {
        FCNList<UxPairInt> pairs;
        createSnapList(f.text(boardField + 1), pairs);
        billboard(board, pairs, 0, 0, viewWidth(), viewHeight(), 0, kBillboardAtOnce, StageChara::kOpaque,
                  kStageBoardPriority, kStageBoardFlags, 0, -1, 0, 0, -1, -1);
        clearFirst();
        for (StageEntry& x : entries) {
            correctEntry(x);
            characters->chara(x.id)->enter(x.body, x.face, x.pos, StageChara::kEffectImmediate, -1, 0, x.mode,
                                           x.value, x.correctX, x.correctY, 0);
        }
        const int time = correctSkipInt(f.toInt(boardField + 2), 0);
        removeBillboardEx(board, kStageBoardRemoveFlags, static_cast<pf::ULONG>(time), nullptr);
        return;
    }
    clearFirst();
    if ((flags & kStageAllAtOnce) != 0) {
        for (StageEntry& x : entries) {
            correctEntry(x);
            characters->chara(x.id)->enter(x.body, x.face, x.pos, StageChara::kEffectSwitch, -1, 0, x.mode,
                                           x.value, x.correctX, x.correctY, -1);
        }
        return;
    }

    // The common form: the new characters put on stage unseen and faded in
    // together, those on stage cross-faded in place and moved together.
    const int time = correctSkipInt(sreg(kRegEnterCharacterTime), 0);
    bool moves = false;
    std::vector<StageFade> fades;
    for (StageEntry& x : entries) {
        StageChara* c = characters->chara(x.id);
        const bool onStage = characters->isEnter(x.id);
        if (!onStage) correctEntry(x);
        const int current = c->nowPosition();
        const bool inPlace = ((flags & kStageMoveOnStage) == 0 && !onStage) || x.pos == kStageNoValue ||
                             x.pos == current;
        c->enter(x.body, x.face, inPlace ? x.pos : current,
                 onStage ? StageChara::kEffectCrossFade : StageChara::kEffectHideAtOnce, -1, 0, x.mode, x.value,
                 x.correctX, x.correctY, time);
        if (c->layer() < 0) continue;
        if (!inPlace) {
            prepareMoveCharacters(static_cast<pf::ULONG>(time), *c, x.pos, 0);
            moves = true;
        }
        if (!onStage) fades.push_back({c->layer(), x.mode == kStageModeLevel ? x.value : StageChara::kOpaque});
    }
    if (moves) execMoveCharacters(true);
    stageFadeTogether(asyncSubsystem(), static_cast<pf::DWORD>(time), fades);
    if (moves) exitMoveCharacters(true);
}

// ---- LEAVECHARACTERS ----

void PelorinSystem::cmdLeaveCharacters(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    PelorinCharacterManager* characters = PelorinCharacterManager::of(this);
    if (characters == nullptr) return;
    const auto& i = record.ints;
    const bool oldForm = record.variant() == 0;
    const pf::ULONG flags = static_cast<pf::ULONG>(oldForm ? i[4] : i[0]);
    const bool drawn = (flags & kStageLeaveDrawn) != 0;
    std::set<int> ids;
    if (!oldForm && (flags & kStageLeaveAllOnStage) != 0) {
        int walk = 0;
        for (StageChara* c = characters->initEnterIte(walk); c != nullptr; c = characters->nextEnterIte(walk))
            ids.insert(c->id());
        for (int slot = 0; drawn && slot < kDrawCharacterSlots; ++slot) {
            const DrawCharacterParams* p = getDrawCharacterParams(slot);
            if (p != nullptr && p->isValid() && characters->isValidId(p->character)) ids.insert(p->character);
        }
    } else {
        const int firstId = oldForm ? 0 : 1;
        const int count = oldForm ? kStageLeaveIdsV0 : kStageLeaveIdsV1;
        for (int k = 0; k < count; ++k) {
            if (characters->isValidId(i[firstId + k])) ids.insert(i[firstId + k]);
        }
    }
    if (ids.empty()) return;

    if ((flags & kStageLeaveAtOnce) == 0) {
        if ((flags & kStageLeaveStamped) != 0) {
            // Stamped into the base picture one by one, in the manager's
            // order.
            const std::vector<int> wanted(ids.begin(), ids.end());
            std::vector<int> order;
            characters->getCharacterIdList(1, order, wanted.data(), static_cast<int>(wanted.size()));
            for (const int id : order) {
                StageChara* c = characters->chara(id);
                if (c->layer() >= 0) {
                    c->leave(StageChara::kEffectStamp, drawn ? StageChara::kLeaveWithCopies : 0, -1, -1, 0, nullptr);
                } else if (drawn) {
                    for (const int slot : stageDrawSlotsOf(*this, id))
                        clearDrawCharacter(slot, StageChara::kEffectImmediate, 0, 0, 0, 0, nullptr);
                }
            }
            return;
        }
        // The common form: everybody faded out together, then taken off.
        const int time = correctSkipInt(
            (flags & kStageLeaveOwnTime) != 0 ? static_cast<int>((flags >> 8) & 0xFFFF) : sreg(kRegLeaveCharacterTime),
            0);
        std::vector<StageFade> fades;
        std::vector<int> slots;
        for (const int id : ids) {
            StageChara* c = characters->chara(id);
            if (c->layer() >= 0) fades.push_back({c->layer(), 0});
            if (!drawn) continue;
            for (const int slot : stageDrawSlotsOf(*this, id)) {
                const int lid = getDrawCharacterParams(slot)->getCurrentLid();
                if (lid >= 0) fades.push_back({lid, 0});
                slots.push_back(slot);
            }
        }
        stageFadeTogether(asyncSubsystem(), static_cast<pf::DWORD>(time), fades);
        for (const int slot : slots) clearDrawCharacter(slot, StageChara::kEffectImmediate, 0, 0, 0, 0, nullptr);
    }
    for (const int id : ids) characters->chara(id)->leave(StageChara::kEffectImmediate, 0, -1, -1, 0, nullptr);
    if ((flags & kStageLeaveAtOnce) == 0 || !drawn) return;
    for (const int id : ids) {
        for (const int slot : stageDrawSlotsOf(*this, id))
            clearDrawCharacter(slot, StageChara::kEffectImmediate, 0, 0, 0, 0, nullptr);
    }
}

// ---- PREPAREMOVECHARACTERS, EXECMOVECHARACTERS, EXITMOVECHARACTERS ----

void PelorinSystem::cmdPrepareMoveCharacters(CMD_DATA& record, LocalHolder&, LocalPosCorrector&,
                                             SelectItemManager* const) {
    PelorinCharacterManager* characters = PelorinCharacterManager::of(this);
    const auto& i = record.ints;
    StageChara* c = characters != nullptr ? characters->chara(i[1]) : nullptr;
    // The time stands as given, also under the instant rule.
    if (c != nullptr) prepareMoveCharacters(static_cast<pf::ULONG>(i[0]), *c, i[2], i[3]);
}

void PelorinSystem::cmdExecMoveCharacters(CMD_DATA& record, LocalHolder&, LocalPosCorrector&,
                                          SelectItemManager* const) {
    const auto& i = record.ints;
    PelorinCharacterManager* characters = PelorinCharacterManager::of(this);
    if (record.variant() >= 1 && characters != nullptr) {
        // Four groups: character, position code, acceleration, time.
        for (int g = 0; g < kStageMoveGroups; ++g) {
            const int* group = &i[1 + g * kStageMoveGroupInts];
            if (group[0] < 0) continue;
            StageChara* c = characters->chara(group[0]);
            if (c == nullptr) continue;
            prepareMoveCharacters(static_cast<pf::ULONG>(correctSkipInt(group[3], 0)), *c, group[1], group[2]);
        }
    }
    execMoveCharacters(i[0] != 0);
}

void PelorinSystem::cmdExitMoveCharacters(CMD_DATA& record, LocalHolder&, LocalPosCorrector&,
                                          SelectItemManager* const) {
    exitMoveCharacters(record.ints[0] != 0);
}
