// UxAdvSystem: character placement: the eight draw-character slots and the
// removal of their drawn characters.
#include "adv/UxAdvSystem.h"

DrawCharacterParams* UxAdvSystem::getDrawCharacterParamsFromLid(int lid, int* id) {
    for (int i = 0; i < kDrawCharacterSlots; ++i) {
        const DrawCharacterParams& p = drawCharacters_[i];
        if (p.lid0 >= 0 && p.lid0 <= lid && lid <= p.lid1) {
            if (id != nullptr) *id = i;
            return &drawCharacters_[i];
        }
    }
    return nullptr;
}

void UxAdvSystem::getDrawCharacterId(FCNList<int>& ids, int character) const {
    for (int i = 0; i < kDrawCharacterSlots; ++i) {
        if (drawCharacters_[i].isValid() && drawCharacters_[i].character == character) ids.append(i);
    }
}

void UxAdvSystem::clearDrawCharacterParams() {
    for (DrawCharacterParams& p : drawCharacters_) p.clear();
}

void UxAdvSystem::destroyDrawCharacterParams() {
    for (DrawCharacterParams& p : drawCharacters_) p = DrawCharacterParams();
}

void UxAdvSystem::clearDrawCharacter(int id, int kind, pf::ULONG flags, int time, int a, int b, const char* text) {
    DrawCharacterParams* p = getDrawCharacterParams(id);
    if (p == nullptr) return;
    const int lid = p->getCurrentLid();
    AdvServices::Character* c = characterManager_ ? characterManager_->character(p->character) : nullptr;
    if (lid >= 0 && c != nullptr) {
        constexpr int kSwitch = 1;
        constexpr int kHideAtOnce = 253;
        constexpr int kImmediate = 255;
        constexpr pf::ULONG kQuietFlags = 0x81;
        if (time < 0) time = sreg(kRegLeaveCharacterTime);
        if (isValidLoadIndex() || isDoSkip()) {
            flags &= ~kQuietFlags;
            if (kind != kHideAtOnce && kind != kImmediate) kind = kSwitch;
            time = 0;
        }
        c->clear(lid, kind, flags, time, a, b, text);
    }
    p->clear();
}

void UxAdvSystem::clearAll(int kind, pf::ULONG time, bool drawn) {
    if (characterManager_) characterManager_->clearAll(kind, time, drawn);
}
