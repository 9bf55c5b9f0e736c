// UxAdvSystem: character placement: the eight draw-character slots, the
// removal of their drawn characters and their text in save data.
#include <algorithm>

#include "adv/UxAdvSystem.h"
#include "adv/stage/AdvSystemStage.h"
#include "adv/stage/AdvSystemStaging.h"
#include "host/scobjLayerViewport.h"
#include "viewport/FCLayerViewport.h"

// Finds the first slot whose layer range lid0 to lid1, both ends included, holds lid: a slot with
// 4 to 6 answers for 5. On a miss it returns null and leaves *id as it was. The pointer leads into
// drawCharacters_, so writing through it changes the slot.
DrawCharacterParams* AdvSystemStaging::getDrawCharacterParamsFromLid(int lid, int* id) {
    for (int i = 0; i < UxAdvSystem::kDrawCharacterSlots; ++i) {
        const DrawCharacterParams& p = drawCharacters_[i];
        // Without the lid0 >= 0 test, a slot with a negative range could match a negative lid.
        if (p.lid0 >= 0 && p.lid0 <= lid && lid <= p.lid1) {
            if (id != nullptr) *id = i;
            return &drawCharacters_[i];
        }
    }
    return nullptr;
}

// Appends the matching slot numbers in ascending order. The list is not emptied first, and one
// character may fill several slots.
void AdvSystemStaging::getDrawCharacterId(FCNList<int>& ids, int character) const {
    for (int i = 0; i < UxAdvSystem::kDrawCharacterSlots; ++i) {
        if (drawCharacters_[i].isValid() && drawCharacters_[i].character == character) ids.append(i);
    }
}

// Resets the records only; clearDrawCharacter is the one that also takes the character off its
// layer.
void AdvSystemStaging::clearDrawCharacterParams() {
    for (DrawCharacterParams& p : drawCharacters_) p.clear();
}

void AdvSystemStaging::destroyDrawCharacterParams() {
    for (DrawCharacterParams& p : drawCharacters_) p = DrawCharacterParams();
}

// Removes the drawn character of a slot, then empties the slot. The slot is emptied even when
// there is no layer or character to clear, so it never keeps a stale record.
void AdvSystemStaging::clearDrawCharacter(int id, int kind, pf::ULONG flags, int time, int a, int b, const char* text) {
    DrawCharacterParams* p = getDrawCharacterParams(id);
    if (p == nullptr) return;
    const int lid = p->getCurrentLid();
    AdvServices::Character* c =
        context_.system.characterManager() ? context_.system.characterManager()->character(p->character) : nullptr;
    if (lid >= 0 && c != nullptr) {
        constexpr int kSwitch = 1;
        constexpr int kHideAtOnce = 253;
        constexpr int kImmediate = 255;
        constexpr pf::ULONG kQuietFlags = 0x81;
        // A negative time asks for the default from the register.
        if (time < 0) time = context_.system.sreg(UxAdvSystem::kRegLeaveCharacterTime);
        // While loading or skipping, the removal must not take time. Kind 9 with flags 0x83 and
        // time 500 becomes kind 1, flags 0x02 and time 0; kinds 253 and 255 stay as they are.
        if (context_.system.isValidLoadIndex() || context_.system.isDoSkip()) {
            flags &= ~kQuietFlags;
            if (kind != kHideAtOnce && kind != kImmediate) kind = kSwitch;
            time = 0;
        }
        c->clear(lid, kind, flags, time, a, b, text);
    }
    p->clear();
}

void AdvSystemStaging::clearAll(int kind, pf::ULONG time, bool drawn) {
    if (context_.system.characterManager()) context_.system.characterManager()->clearAll(kind, time, drawn);
}

// ---- The slots in save data ----

void AdvSystemStaging::saveDrawCharacter() {
    FCString text;
    // The text is the slot count followed by one field per slot, each after a semicolon. Empty
    // slots get a field too, so that a field's place gives its slot number.
    text += UxAdvSystem::kDrawCharacterSlots;
    for (const DrawCharacterParams& p : drawCharacters_) {
        FCRect place;
        if (p.isValid() && context_.system.view()) context_.system.view()->getLayerRect(place, p.getCurrentLid());
        text += ";";
        p.save(text, place.getLeft(), place.getTop());
    }
    context_.system.treg(UxAdvSystem::kTregDrawCharacters, text.getText());
}

void AdvSystemStaging::loadDrawCharacter() {
    const FCString& text = context_.system.treg(UxAdvSystem::kTregDrawCharacters);
    // With no saved text the present slots stay untouched.
    if (text.isEmpty()) return;
    // toInt reads the count at the head of the text; the clamp keeps a bad count from running past
    // the arrays.
    const int count = std::clamp(text.toInt(), 0, UxAdvSystem::kDrawCharacterSlots);
    FCString source(text.getText());
    FCString fields[UxAdvSystem::kDrawCharacterSlots + 1];
    // Only the slots the text holds are read.
    const int filled = source.split(fields, count + 1, ";", FCString::kSplitKeepEmpty);
    // Every slot is reset first, so those the text does not cover end up empty.
    destroyDrawCharacterParams();
    // Field 0 is the count, so slot i is field i + 1. If the count says 8 but the split gives 5
    // fields, slots 0 to 3 are read.
    for (int i = 0; i < count && i + 1 < filled; ++i) {
        DrawCharacterParams& p = drawCharacters_[i];
        int layerX = 0;
        int layerY = 0;
        p.load(fields[i + 1], layerX, layerY);
        if (!p.isValid()) continue;
        AdvServices::Character* c =
            context_.system.characterManager() ? context_.system.characterManager()->character(p.character) : nullptr;
        const int lid = p.getCurrentLid();
        if (c != nullptr && lid >= 0 && lid < FCLayerViewport::kLayerCount) {
            c->drawDirect(lid, p.body, p.face, layerX, layerY, nullptr);
        } else {
            // A slot whose character or layer cannot be used is emptied, so it does not claim
            // something that was not drawn.
            p.clear();
        }
    }
}
