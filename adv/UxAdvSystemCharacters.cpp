// UxAdvSystem: character placement: the eight draw-character slots, the
// removal of their drawn characters and their text in save data.
#include <algorithm>

#include "adv/UxAdvSystem.h"
#include "host/scobjLayerViewport.h"
#include "viewport/FCLayerViewport.h"

// Keeps a fixed table that ties each placed character to a range of layers, and turns that table
// into one text register and back. Removal asks the slot for its current layer, tells the
// character object to leave it, and then empties the slot. Saving takes each picture's position
// from the view; loading rebuilds the slots and redraws the characters at those positions. A
// loaded slot whose character or layer can't be used is emptied again.
DrawCharacterParams* UxAdvSystem::getDrawCharacterParamsFromLid(int lid, int* id) {
    for (int i = 0; i < kDrawCharacterSlots; ++i) {
        const DrawCharacterParams& p = drawCharacters_[i];
        // Both ends count: a slot with lid0 10 and lid1 12 matches layers 10, 11 and 12. A
        // negative lid0 never matches, and the lowest slot wins if ranges overlap.
        if (p.lid0 >= 0 && p.lid0 <= lid && lid <= p.lid1) {
            if (id != nullptr) *id = i;
            return &drawCharacters_[i];
        }
    }
    return nullptr;
}

void UxAdvSystem::getDrawCharacterId(FCNList<int>& ids, int character) const {
    for (int i = 0; i < kDrawCharacterSlots; ++i) {
        // Ids are added to whatever the list already holds, and a character in two slots gives two
        // ids.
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
    // Read before the slot is cleared at the end, since the layer comes from the slot.
    const int lid = p->getCurrentLid();
    AdvServices::Character* c = characterManager_ ? characterManager_->character(p->character) : nullptr;
    if (lid >= 0 && c != nullptr) {
        constexpr int kSwitch = 1;
        constexpr int kHideAtOnce = 253;
        constexpr int kImmediate = 255;
        constexpr pf::ULONG kQuietFlags = 0x81;
        if (time < 0) time = sreg(kRegLeaveCharacterTime);
        // Runs after the default time is filled in, so it overrides that too: kind 5 with time 500
        // becomes kind 1 with time 0, while 253 and 255 keep their kind.
        if (isValidLoadIndex() || isDoSkip()) {
            flags &= ~kQuietFlags;
            if (kind != kHideAtOnce && kind != kImmediate) kind = kSwitch;
            time = 0;
        }
        c->clear(lid, kind, flags, time, a, b, text);
    }
    // The slot is emptied even when there was no character object or layer to clear.
    p->clear();
}

void UxAdvSystem::clearAll(int kind, pf::ULONG time, bool drawn) {
    if (characterManager_) characterManager_->clearAll(kind, time, drawn);
}

// ---- The slots in save data ----

void UxAdvSystem::saveDrawCharacter() {
    FCString text;
    text += kDrawCharacterSlots;
    for (const DrawCharacterParams& p : drawCharacters_) {
        FCRect place;
        if (p.isValid() && view_) view_->getLayerRect(place, p.getCurrentLid());
        text += ";";
        // Invalid slots are written as well, so field i + 1 of the text always belongs to slot i.
        p.save(text, place.getLeft(), place.getTop());
    }
    treg(kTregDrawCharacters, text.getText());
}

void UxAdvSystem::loadDrawCharacter() {
    const FCString& text = treg(kTregDrawCharacters);
    if (text.isEmpty()) return;
    // The clamp keeps a count read from the text within the fields array, whose extra element
    // holds the count itself.
    const int count = std::clamp(text.toInt(), 0, kDrawCharacterSlots);
    FCString source(text.getText());
    FCString fields[kDrawCharacterSlots + 1];
    // Only the slots the text holds are read.
    const int filled = source.split(fields, count + 1, ";", FCString::kSplitKeepEmpty);
    destroyDrawCharacterParams();
    // With a count of 8 but only three pieces from the split, slots 0 and 1 are loaded and the
    // others stay freshly reset.
    for (int i = 0; i < count && i + 1 < filled; ++i) {
        DrawCharacterParams& p = drawCharacters_[i];
        int layerX = 0;
        int layerY = 0;
        p.load(fields[i + 1], layerX, layerY);
        if (!p.isValid()) continue;
        AdvServices::Character* c = characterManager_ ? characterManager_->character(p.character) : nullptr;
        const int lid = p.getCurrentLid();
        if (c != nullptr && lid >= 0 && lid < FCLayerViewport::kLayerCount) {
            c->drawDirect(lid, p.body, p.face, layerX, layerY, nullptr);
        } else {
            p.clear();
        }
    }
}
