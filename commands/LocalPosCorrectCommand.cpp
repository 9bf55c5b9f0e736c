// LOCALPOSCORRECT: the position corrections that the character commands
// consult, changed from the script, and applied at once to the characters
// already on stage.
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"
#include "system/PelorinSystem.h"

namespace {

// Operations of i0.
constexpr int kLocalPosClear = 0;
constexpr int kLocalPosSet = 1;
constexpr int kLocalPosRemove = 2;
constexpr int kLocalPosApply = 3;

}  // namespace

void PelorinSystem::cmdLocalPosCorrect(CMD_DATA& record, LocalHolder&, LocalPosCorrector& corrector,
                                       SelectItemManager* const) {
    const int* i = record.ints;
    switch (i[0]) {
    case kLocalPosClear:
        corrector.clear();
        break;
    case kLocalPosSet:
        corrector.setPos(i[1], i[2], i[3], i[4]);
        break;
    case kLocalPosRemove:
        corrector.remove(i[1], i[2]);
        break;
    case kLocalPosApply:
        cmdExecLocalPosCorrect(corrector);
        break;
    default:
        break;
    }
}

void PelorinSystem::cmdExecLocalPosCorrect(const LocalPosCorrector& corrector) {
    PelorinCharacterManager* characters = PelorinCharacterManager::of(this);
    if (characters == nullptr || corrector.isEmpty() || !characters->isEnter(-1)) return;
    // Every enter slot; a free one is a gap.
    for (int slot = 0; slot < characters->maxEnter(); ++slot) {
        PelorinAdvCharacter* character = characters->getEnterCharacter(slot);
        if (character == nullptr) continue;
        int x = 0;
        int y = 0;
        int ax = PelorinAdvCharacter::kNoValue;
        int ay = PelorinAdvCharacter::kNoValue;
        if (corrector.correct(character->id(), character->getBid(), x, y, ax, ay)) character->moveRel(x, y, 0, 0);
    }
}
