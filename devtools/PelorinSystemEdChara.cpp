// The position editor's characters: entered (with the scene's position
// corrections), drawn into draw-character slots, moved by fractions of the
// screen or freely, and removed.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "adv/stage/DrawCharacterParams.h"
#include "devtools/EdStage.h"
#include "devtools/EdTarget.h"
#include "foundation/FCRect.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"
#include "screens/EdPosRecord.h"
#include "system/PelorinSystem.h"

namespace {

// Puts characters on the screen for the position editor, moves them and takes them off, with an
// EdTarget recording what is selected. A saved entry is checked and rescaled before it reaches the
// plain entering; a drawn character goes to the back layer of its slot instead. Entering fills the
// target, and moving and deleting act on the kind of target it describes, so it has to be filled
// first. Entering and moving return 1 for a change, 0 where nothing needs doing and -1 for a
// refusal, which leaves the target as it was.
constexpr int kEdNone = -12345;
// Transitions: a switch, a cross fade; the fade of a drawn character and
// the leave of a removed one.
constexpr int kEdSwitch = 1;
constexpr int kEdCrossFade = 9;
constexpr int kEdDrawFadeTime = 200;
constexpr int kEdLeaveTime = 100;
// The place code of a character's horizontal fraction (1/64 of the screen,
// -64 to 64, in the low 16 bits) and of a drawn character at the centre.
constexpr std::uint32_t kEdFractionCode = 0x40D0000;
constexpr int kEdMostFraction = 64;
// A position that takes the place of another character: bit 17, the
// character's number in the low 16 bits.
constexpr std::uint32_t kEdReplaceBit = 0x20000;
constexpr int kEdMostReplaced = 255;
// A position's high half in fraction units: bit 1 clear, bits 2 and 3 set,
// the denominator chosen by bits 8 to 11.
constexpr int kEdFractionDenominators[] = {4, 8, 16, 32, 64};
constexpr int kEdDrawNoColourMode = -1;
constexpr int kEdDrawNoColour = -12345;

// The mask keeps the sign bits of a negative fraction out of the high half: -32 becomes 0xFFE0 and
// the code 0x40DFFE0.
int fractionCode(int fraction) { return static_cast<int>(kEdFractionCode | (static_cast<std::uint32_t>(fraction) & 0xFFFF)); }

// The position of an entry in 1/64 units when its high half gives it in
// 1/4 to 1/32.
int rescaledPosition(int position) {
    const std::uint32_t high = static_cast<std::uint32_t>(position) >> 16;
    // kEdNone is 0xFFFFCFC7 unsigned, so its high half has bit 1 set and it passes through here
    // unchanged.
    if ((high & 0x2) != 0 || (high & 0xC) != 0xC) return position;
    // Bits 8 to 11 can hold up to 15; the cap sends 5 and above to the last denominator, 64, which
    // needs no rescaling.
    const int index = std::min<int>(static_cast<int>((high >> 8) & 0xF), std::size(kEdFractionDenominators) - 1);
    const int denominator = kEdFractionDenominators[index];
    if (denominator == kEdMostFraction) return position;
    // Multiplying first keeps the result exact, as the denominators divide 64: an offset of 3 in
    // eighths gives 3 * 64 / 8 = 24.
    const int low = PelorinAdvCharacter::posOffset(position) * kEdMostFraction / denominator;
    return static_cast<int>((high << 16) | (static_cast<std::uint32_t>(low) & 0xFFFF));
}

}  // namespace

int PelorinSystem::action352_enterChara(EdTarget& target, int charaId, int bodyId, int faceId, int position,
                                        unsigned long time, int option) {
    // Just the four identifying values are compared, so a new time or option alone does not enter
    // the character again.
    if (charaId == target.charaId && bodyId == target.bodyId && faceId == target.faceId &&
        position == target.position)
        return 0;
    PelorinCharacterManager* manager = ed_stage::characters(*this);
    PelorinAdvCharacter* character = manager != nullptr ? manager->chara(charaId) : nullptr;
    if (character == nullptr || !character->isValidFaceId(bodyId, faceId)) return -1;
    const int effect = time != 0 ? kEdCrossFade : kEdSwitch;
    int enterX = kEdNone;
    int enterY = kEdNone;
    // The corrector is asked about a character that is not yet entered. For one already there,
    // both coordinates go to enter as kEdNone.
    if (!manager->isEnter(charaId)) {
        int correctX = kEdNone;
        int correctY = kEdNone;
        if (localPosCorrector().correct(charaId, bodyId, enterX, enterY, correctX, correctY))
            character->enterAttentionCorrect(correctX, correctY);
    }
    int place = position;
    const auto code = static_cast<std::uint32_t>(position);
    // The upper bound keeps small negative positions out: kEdNone also has bit 17 set, but its
    // high half is 0xFFFF. A real request such as 0x20005 means the place of character 5.
    if ((code & kEdReplaceBit) != 0 && code > 0xFFFF && code < 0xFFFF0000u) {
        const int other = static_cast<int>(code & 0xFFFF);
        if (other >= 1 && other <= kEdMostReplaced) {
            // Stays without a place when the number is the character's own or names one that is
            // not entered.
            place = kEdNone;
            if (other != charaId && manager->isEnter(other)) {
                PelorinAdvCharacter* replaced = manager->chara(other);
                // The place is read while the other character is still entered, before its leave
                // begins.
                place = replaced->nowPosition();
                replaced->leave(kEdCrossFade, 0, 0, static_cast<int>(time), 0);
            }
        }
    }
    character->enter(bodyId, faceId, place, effect, option, 0, kEdDrawNoColourMode, kEdDrawNoColour, enterX, enterY,
                     static_cast<int>(time));
    target.cgId = -1;
    target.drawIndex = -1;
    target.charaId = charaId;
    target.bodyId = bodyId;
    target.faceId = faceId;
    // Keeps the position as requested, not the place found for it, so that the same request, even
    // 0x20005, is recognised by the first test when it is repeated.
    target.position = position;
    return 1;
}

// The entry's codes are body, face and position in that order; values[0] is the option. It checks
// what the other overload does not: the character's id and the form of the position.
int PelorinSystem::action352_enterChara(EdTarget& target, const UxEdPosChara& entry, unsigned long time) {
    PelorinCharacterManager* manager = ed_stage::characters(*this);
    if (manager == nullptr || !manager->isValidId(entry.id)) return -1;
    int position = entry.codes[2];
    // kEdNone is let through whatever isOldVerPos says of it, since an entry may have no position.
    if (PelorinAdvCharacter::isOldVerPos(position) && position != kEdNone) return -1;
    position = rescaledPosition(position);
    // The entry's correction is handed over before the entering, and so also when the other
    // overload then finds the target unchanged and returns 0.
    manager->chara(entry.id)->enterCorrect(entry.x1, entry.y1);
    return action352_enterChara(target, entry.id, entry.codes[0], entry.codes[1], position, time, entry.values[0]);
}

// The slot comes from values[1] and must already have its layers (lid0 not negative). The time
// passed in is ignored: isInstant decides between a switch at once and a fade of 200 ms.
int PelorinSystem::action352_enterDrawChara(EdTarget& target, const UxEdPosChara& entry, unsigned long) {
    const int index = entry.values[1];
    PelorinCharacterManager* manager = ed_stage::characters(*this);
    DrawCharacterParams* slot = isValidDcpId(index) ? getDrawCharacterParams(index) : nullptr;
    PelorinAdvCharacter* character = manager != nullptr ? manager->chara(entry.id) : nullptr;
    if (slot == nullptr || character == nullptr || slot->lid0 < 0 ||
        !character->isValidFaceId(entry.codes[0], entry.codes[1]))
        return -1;
    const bool instant = isInstant();
    const int effect = instant ? kEdSwitch : kEdCrossFade;
    const int time = instant ? 0 : kEdDrawFadeTime;
    int position = entry.codes[2];
    // An entry without a position keeps the one the slot holds, and that resolved value is what
    // the slot and the target get.
    if (position == kEdNone) position = slot->pos;
    // The new picture goes to the back layer while the current one is still known to draw. set
    // then records the back layer as the slot's, so both numbers have to be fetched before it.
    const int back = slot->getBackLid();
    character->draw(back, slot->getCurrentLid(), entry.codes[0], entry.codes[1], position, effect,
                    kEdDrawNoColourMode, kEdDrawNoColour, time, entry.x1, entry.y1);
    slot->set(back, entry.id, entry.codes[0], entry.codes[1], position, entry.x1, entry.y1);
    target.cgId = -1;
    target.charaId = entry.id;
    target.bodyId = entry.codes[0];
    target.faceId = entry.codes[1];
    target.position = position;
    target.drawIndex = index;
    return 1;
}

// x and y are a destination with kEdMoveAbsolute and a distance without it. kEdNone leaves an axis
// alone, except that kEdMoveDrawPlace resets the top of a drawn character.
int PelorinSystem::action352_moveChara(EdTarget& target, int x, int y, unsigned long flags) {
    PelorinCharacterManager* manager = ed_stage::characters(*this);
    const bool absolute = (flags & kEdMoveAbsolute) != 0;
    if (target.isCharaTarget()) {
        PelorinAdvCharacter* character = manager != nullptr ? manager->chara(target.charaId) : nullptr;
        FCRect rect;
        if (character == nullptr || !character->isEnter() || !ed_stage::layerRect(*this, character->layer(), rect))
            return -1;
        // At least 1, because the width is a divisor below.
        const int width = std::max(1, ed_stage::screenWidth(*this));
        const int current = character->nowPosition();
        const int currentFraction = PelorinAdvCharacter::posOffset(current);
        const int currentY = character->getCorrectPosY();
        const bool fraction = (flags & kEdMoveFraction) != 0;
        long long wanted = 0;
        int newY = currentY;
        if (absolute) {
            // Pixels are converted by the layer's centre, and 32 is taken off so that the middle
            // of the screen is 0: with a screen 800 wide and a layer 200 wide, x = 300 gives (300
            // + 100) * 64 / 800 - 32 = 0.
            wanted = fraction ? x : (static_cast<long long>(x) + rect.getWidth() / 2) * 64 / width - 32;
            if (y != kEdNone) newY = y;
        } else {
            wanted = fraction ? static_cast<long long>(x) + currentFraction
                              : (static_cast<long long>(x) + rect.getLeft()) * 64 / width - 32;
            // A missing correction counts as 0, so moving down by 5 from none gives 5.
            if (y != kEdNone && y != 0) newY = y + (currentY != kEdNone ? currentY : 0);
        }
        // Clamped while still 64 bits wide, so that a huge x cannot wrap when it is narrowed.
        const int newFraction = static_cast<int>(std::clamp<long long>(wanted, -kEdMostFraction, kEdMostFraction));
        int result = 0;
        const bool xChanges = absolute ? x != kEdNone : x != 0;
        // Whole codes are compared, so a character whose position is written in another form is
        // moved even if the fraction is equal.
        if (xChanges && fractionCode(newFraction) != current) {
            character->move(fractionCode(newFraction), 0, 0);
            target.position = fractionCode(newFraction);
            result = 1;
        }
        if (newY != currentY) {
            character->enterCorrect(kEdNone, newY);
            FCRect moved;
            // Measured again, since the horizontal move may have shifted the layer. It then moves
            // by the difference alone: a correction going from 10 to 15 lowers it by 5.
            if (ed_stage::layerRect(*this, character->layer(), moved))
                view()->moveLayer(character->layer(), moved.getLeft(),
                                  moved.getTop() + newY - (currentY != kEdNone ? currentY : 0), nullptr);
            result = 1;
        }
        if (result == 0) return 0;
        FCRect now;
        // The attention frame follows the layer's place after both moves.
        if ((flags & kEdMoveAttention) != 0 && ed_stage::layerRect(*this, character->layer(), now))
            view()->moveLayer(kEdAttentionLayer, now.getLeft(), now.getTop(), nullptr);
        return result;
    }
    if (target.isDrawTarget()) {
        DrawCharacterParams* slot = isValidDcpId(target.drawIndex) ? getDrawCharacterParams(target.drawIndex) : nullptr;
        FCRect rect;
        if (slot == nullptr || !slot->isValid() || !ed_stage::layerRect(*this, slot->getCurrentLid(), rect)) return -1;
        const int layer = slot->getCurrentLid();
        int left = rect.getLeft();
        int top = rect.getTop();
        if (absolute) {
            if (x != kEdNone) left = x;
            if (y != kEdNone) top = y;
        } else {
            left += x != kEdNone ? x : 0;
            top += y != kEdNone ? y : 0;
        }
        if ((flags & kEdMoveDrawPlace) != 0) {
            PelorinAdvCharacter* character = manager != nullptr ? manager->chara(slot->character) : nullptr;
            if (character != nullptr) {
                int placeX = left;
                int placeY = top;
                // placeX and placeY go in as the wanted place and are read back for the centre
                // code. The top is taken over in every case, the left just when no x was given.
                character->getRealPosForDraw(slot->body, static_cast<int>(kEdFractionCode), placeX, placeY, rect,
                                             layer, false);
                if (x == kEdNone) left = placeX;
                top = placeY;
            }
        }
        if (left == rect.getLeft() && top == rect.getTop()) return 0;
        view()->moveLayer(layer, left, top, nullptr);
        // The same layer is recorded again, so the slot does not change over to its back layer.
        // The position becomes free, with the place in pixels beside it.
        slot->set(layer, slot->character, slot->body, slot->face, EdTarget::kFreePosition, left, top);
        target.position = EdTarget::kFreePosition;
        if ((flags & kEdMoveAttention) != 0) view()->moveLayer(kEdAttentionLayer, left, top, nullptr);
        return 1;
    }
    return -1;
}

// Returns false without touching the screen when the target is no character or cannot be found.
// The target itself is not reset here.
bool PelorinSystem::action352_deleteChara(EdTarget& target, int pictureId) {
    PelorinCharacterManager* manager = ed_stage::characters(*this);
    if (target.isCharaTarget()) {
        PelorinAdvCharacter* character = manager != nullptr ? manager->chara(target.charaId) : nullptr;
        if (character == nullptr) return false;
        // The undo is prepared before the leave starts, while the character is still on the
        // screen.
        action352_prepareUndo(target, pictureId, 0);
        character->leave(kEdCrossFade, 0, 0, kEdLeaveTime, 0);
        return true;
    }
    if (target.isDrawTarget() && isValidDcpId(target.drawIndex)) {
        action352_prepareUndo(target, pictureId, 0);
        clearDrawCharacter(target.drawIndex, kEdCrossFade, 0, kEdLeaveTime, 0, 0, nullptr);
        return true;
    }
    return false;
}
