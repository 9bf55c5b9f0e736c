// The character definition commands: CREATECHARACTER and DEFCHARACTER move
// a character's names, bodies, parts and faces from the script into the
// character manager's characters; CORRECTCHARACTER registers position
// corrections and attention points in the corrector or on the character on
// stage; CTRLCHARAANIME starts a part's sequence and keeps its backup.
// What each value means belongs to the character model.
#include <algorithm>

#include "foundation/FCString.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"
#include "system/CommandFields.h"
#include "system/PelorinSystem.h"

namespace {

constexpr int kCharaNoValue = PelorinAdvCharacter::kNoValue;

// CREATECHARACTER: index, bodies, voice, expression, the ten names (the
// last field takes the rest); the character's four registers start at 200
// + 4 × index.
constexpr int kCreateCharaFields = 14;
constexpr int kCreateCharaRegBase = 200;
constexpr int kCreateCharaRegs = 4;
// The most bodies a character is given. A body's file names hold its
// number in four digits, so no game has more; a larger count is taken as
// no count (the character keeps its bodies) instead of an allocation that
// cannot be met.
constexpr int kCreateCharaMaxBodies = 10000;

// DEFCHARACTER: the fields of variant 0 and of the later ones, where the
// body part starts in each (B), and the eight fields of a face.
constexpr int kDefCharaFields0 = 357;
constexpr int kDefCharaFields1 = 431;
constexpr int kDefCharaPart0 = 6;
constexpr int kDefCharaPart1 = 8;
constexpr int kDefCharaFaceFields = 8;
constexpr char kDefCharaNone[] = "NULL";

// CORRECTCHARACTER's flag bits.
constexpr unsigned kCorrectCharaPos = 1u << 0;
constexpr unsigned kCorrectCharaAttention = 1u << 1;
constexpr unsigned kCorrectCharaZeroPos = 1u << 8;
constexpr unsigned kCorrectCharaNoAttention = 1u << 9;
constexpr unsigned kCorrectCharaSet = 1u << 16;
constexpr unsigned kCorrectCharaRemove = 1u << 17;
constexpr unsigned kCorrectCharaClear = 1u << 18;
constexpr unsigned kCorrectCharaCorrector = 1u << 22;
constexpr unsigned kCorrectCharaOnStage = 1u << 23;

// CTRLCHARAANIME: the fields of variant 0 and of the later ones (the last
// taking the rest); bits 12 to 15 of the flags choose the backup.
constexpr int kCharaAnimeFields0 = 4;
constexpr int kCharaAnimeFields1 = 5;
constexpr int kCharaAnimeBackupShift = 12;
constexpr unsigned kCharaAnimeBackupMask = 0xF;

// A text field, "NULL" handed on as none.
const char* defCharaText(const CommandFields& f, int index) {
    const FCString& text = f.text(index);
    return text == kDefCharaNone ? nullptr : text.getText();
}

}  // namespace

void PelorinSystem::cmdCreateCharacter(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    PelorinCharacterManager* characters = PelorinCharacterManager::of(this);
    const CommandFields f(record.strings[0], kCreateCharaFields, ",", true);
    const int index = f.toInt(0);
    PelorinAdvCharacter* character = characters != nullptr ? characters->chara(index) : nullptr;
    if (character == nullptr) return;
    const int bodies = f.toInt(1);
    character->create(index, bodies <= kCreateCharaMaxBodies ? bodies : 0, this);
    character->expression(f.text(3).getText());
    character->setReg(kCreateCharaRegBase + kCreateCharaRegs * index, kCreateCharaRegs);
    character->setName(f.text(4).getText(), f.text(5).getText(), f.text(6).getText(), f.text(7).getText(),
                       f.text(8).getText(), f.text(9).getText(), f.text(10).getText(), f.text(11).getText(),
                       f.text(12).getText(), f.text(13).getText());
    character->setVoice(f.toInt(2) != 0);
}

void PelorinSystem::cmdDefCharacter(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const bool later = record.variant() >= 1;
    const int count = later ? kDefCharaFields1 : kDefCharaFields0;
    const int b = later ? kDefCharaPart1 : kDefCharaPart0;
    PelorinCharacterManager* characters = PelorinCharacterManager::of(this);
    const CommandFields f(record.strings[0], count);
    PelorinAdvCharacter* character = characters != nullptr ? characters->chara(f.toInt(0)) : nullptr;
    if (character == nullptr) return;
    const int body = f.toInt(1);
    // Only the faces whose fields the record holds can be defined: the
    // body gets no more than those.
    const int firstFace = b + 15;
    const int fit = (count - firstFace) / kDefCharaFaceFields;
    const int faces = std::min(f.toInt(b + 12), fit);
    character->setBody(body, f.toInt(b), f.toInt(b + 1), f.toInt(b + 2), defCharaText(f, b + 3), faces,
                       f.toInt(b + 13), f.toInt(b + 14), f.toInt(2), f.toInt(3));
    character->setBodyCorrectPos(body, f.toInt(4), f.toInt(5), later ? f.toInt(6) : kCharaNoValue,
                                 later ? f.toInt(7) : kCharaNoValue);
    if (f.toInt(b + 4) > 0)
        character->setHair(body, f.toInt(b + 4), f.toInt(b + 5), f.toInt(b + 6), defCharaText(f, b + 7));
    if (f.toInt(b + 8) > 0)
        character->setAnother(body, f.toInt(b + 8), f.toInt(b + 9), f.toInt(b + 10), defCharaText(f, b + 11));
    for (int k = 0; k < faces; ++k) {
        const int at = firstFace + kDefCharaFaceFields * k;
        character->setFace(body, k, f.toInt(at), f.toInt(at + 1), f.toInt(at + 2), defCharaText(f, at + 3),
                           f.toInt(at + 4), f.toInt(at + 5), f.toInt(at + 6), defCharaText(f, at + 7));
    }
}

void PelorinSystem::cmdCorrectCharacter(CMD_DATA& record, LocalHolder&, LocalPosCorrector& corrector,
                                        SelectItemManager* const) {
    const int* i = record.ints;
    const unsigned flags = static_cast<unsigned>(i[2]);
    if ((flags & kCorrectCharaClear) != 0) {
        corrector.clear();
        return;
    }
    const bool zeroPos = (flags & kCorrectCharaZeroPos) != 0;
    const bool noAttention = (flags & kCorrectCharaNoAttention) != 0;
    const int x = zeroPos ? 0 : i[3];
    const int y = zeroPos ? 0 : i[4];
    const int ax = noAttention ? kCharaNoValue : i[5];
    const int ay = noAttention ? kCharaNoValue : i[6];
    const bool set = (flags & kCorrectCharaSet) != 0;
    if (!set && (flags & kCorrectCharaRemove) == 0) return;
    if ((flags & kCorrectCharaCorrector) != 0) {
        if (!set) {
            corrector.remove(i[0], i[1]);
        } else {
            if ((flags & kCorrectCharaPos) != 0) corrector.setPos(i[0], i[1], x, y);
            if ((flags & kCorrectCharaAttention) != 0) corrector.setAttention(i[0], i[1], ax, ay);
        }
    }
    if ((flags & kCorrectCharaOnStage) == 0) return;
    PelorinCharacterManager* characters = PelorinCharacterManager::of(this);
    const int slot = characters != nullptr ? characters->cid2enterIndex(i[0]) : -1;
    PelorinAdvCharacter* character = slot >= 0 ? characters->getEnterCharacter(slot) : nullptr;
    if (character == nullptr) return;
    if (!set) {
        character->leaveCorrect();
        character->clearAttentionCorrect();
        return;
    }
    if ((flags & kCorrectCharaPos) != 0) character->enterCorrect(x, y);
    if ((flags & kCorrectCharaAttention) != 0) {
        if (zeroPos)
            character->clearAttentionCorrect();
        else
            character->enterAttentionCorrect(ax, ay);
    }
}

void PelorinSystem::cmdCtrlCharaAnime(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const bool later = record.variant() >= 1;
    const CommandFields f(record.strings[0], later ? kCharaAnimeFields1 : kCharaAnimeFields0, ",", later);
    PelorinCharacterManager* characters = PelorinCharacterManager::of(this);
    PelorinAdvCharacter* character = characters != nullptr ? characters->chara(f.toInt(0)) : nullptr;
    if (character == nullptr) return;
    const int part = f.toInt(1);
    const pf::ULONG flags = f.toULong(2);
    character->setBodySeq(part, f.text(3).getText(), flags);
    switch ((flags >> kCharaAnimeBackupShift) & kCharaAnimeBackupMask) {
    case 1:
    case 2:
        character->setBodySeqBackup(part, f.text(4).getText(), static_cast<int>(flags));
        break;
    case 3:
        character->setBodySeqBackup(part, f.text(3).getText(), static_cast<int>(flags));
        break;
    default:
        character->clearBodySeqBackup(part);
        break;
    }
}
