/*
 * Keeps track of which characters stand in the scene and on which layers they are shown. create
 * gives each enter slot a pair of layers in each block; enter ties a character to a slot and
 * switches between the layers when the body changes, while leave and clearAll free the slots
 * again. The lookups work from the slots, where a character's id and current layer are recorded,
 * and saveCharactersInfo writes that record into the system's registers. The pool of characters is
 * indexed by id and outlives their comings and goings, until destroy or another create.
 */
#include "message/PelorinCharacterManager.h"

#include <algorithm>

#include "adv/UxAdvSystem.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCStrReg.h"
#include "host/scobjLayerViewport.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

using Chara = PelorinAdvCharacter;

// The default block of a body without a table entry.
constexpr int kManagerDefaultBlock = 2;
// The fade slot of clearAll.
constexpr int kCharacterClearFadeSlot = 0;
// What an entry of an invalid id writes into the scene store's text.
constexpr const char* kInvalidEntryText = ";0,0,0,-12334,-12345,16,0xFFFFFFFF,0";
// The scene store's text: version 3, then the entries.
constexpr int kStoreVersion = 3;
constexpr int kStoreTextBlock = 8192;
// The level written for a character whose layer is not in the view.
constexpr int kStoreOpaqueLevel = 16;

}  // namespace

// The layer pairs and the virtual layer are kept, because they belong to the slot and not to the
// character that stood in it.
void PelorinCharacterManager::EnterSlot::release() {
    cid = -1;
    current = -1;
    body = -1;
    face = -1;
    pos = -1;
    colourMode = -1;
    colour = Chara::kNoValue;
}

PelorinCharacterManager::PelorinCharacterManager(UxAdvSystem& system) : system_(system) { initTalkMark(); }

PelorinCharacterManager::~PelorinCharacterManager() { destroy(); }

// Null for a null system, and also when its character manager is of another type.
PelorinCharacterManager* PelorinCharacterManager::of(UxAdvSystem* system) {
    return system != nullptr ? dynamic_cast<PelorinCharacterManager*>(system->characterManager()) : nullptr;
}

// Everything old is dropped first, so counts of zero or less leave an empty manager. The block
// table goes too, which is why prepareBlockId has to be called after this.
void PelorinCharacterManager::create(scobjLayerViewport* viewport, UxAsyncSubsystem* scheduler, int characters,
                                     int slots, int baseLayer, int blocks, int gap) {
    destroy();
    if (characters <= 0 || slots <= 0) return;
    viewport_ = viewport;
    scheduler_ = scheduler;
    baseLayer_ = baseLayer;
    slots_ = std::make_unique<EnterSlot[]>(static_cast<std::size_t>(slots));
    enterCount_ = slots;
    characters_ = std::make_unique<PelorinAdvCharacter[]>(static_cast<std::size_t>(characters));
    characterCount_ = characters;
    for (int i = 0; i < slots; ++i) {
        EnterSlot& s = slots_[i];
        // A count of zero or less fills all the blocks, and a count above kBlocks is cut to it.
        for (int k = 0; k < kBlocks && k < (blocks > 0 ? blocks : kBlocks); ++k) {
            // Each block holds two layers a slot and is followed by the gap. With baseLayer 100, 3
            // slots and a gap of 4, slot 1 gets 102 and 103 in block 0, and 112 and 113 in block
            // 1.
            s.layerA[k] = baseLayer + 2 * i + k * (gap + 2 * slots);
            s.layerB[k] = s.layerA[k] + 1;
        }
        s.virtualLayer = (s.layerA[0] - baseLayer) / 2;
    }
}

void PelorinCharacterManager::destroy() {
    slots_.reset();
    enterCount_ = 0;
    characters_.reset();
    characterCount_ = 0;
    blockIds_.reset();
    blockCount_ = 0;
}

// Each entry starts at the default block, so entries that setBlockId never touches still give a
// usable one. A count of zero or less leaves the present table alone.
void PelorinCharacterManager::prepareBlockId(int n) {
    if (n <= 0) return;
    blockIds_ = std::make_unique<int[]>(static_cast<std::size_t>(n));
    std::fill(blockIds_.get(), blockIds_.get() + n, kManagerDefaultBlock);
    blockCount_ = n;
}

void PelorinCharacterManager::setBlockId(int i, int id) {
    if (i >= 0 && i < blockCount_) blockIds_[i] = id;
}

// Mode 1 asks the character, while mode 0 looks up the last decimal digit of the body in the
// table. Body 23 reads entry 3; in a table of 3 entries that is out of range, and the default
// block 2 is given.
int PelorinCharacterManager::bid2blockId(int id, int body) {
    if (blockIdMode_ == 1) return isValidId(id) ? characters_[id].getBlockId(body) : kManagerDefaultBlock;
    if (blockIdMode_ == 0 && blockCount_ > 0 && body >= 0 && body % 10 < blockCount_) return blockIds_[body % 10];
    return kManagerDefaultBlock;
}

// ---- Lookups ----

int PelorinCharacterManager::cid2enterIndex(int id) const {
    for (int i = 0; i < enterCount_; ++i) {
        if (slots_[i].isShowing() && slots_[i].cid == id) return i;
    }
    return -1;
}

PelorinAdvCharacter* PelorinCharacterManager::cid2EnterCharacter(int id) {
    return cid2enterIndex(id) >= 0 ? chara(id) : nullptr;
}

// Only the layer now in use is compared, so the other layer of a slot's pair finds nobody.
PelorinAdvCharacter* PelorinCharacterManager::lid2EnterCharacter(int layer) {
    for (int i = 0; i < enterCount_; ++i) {
        if (slots_[i].isShowing() && slots_[i].current == layer) return chara(slots_[i].cid);
    }
    return nullptr;
}

PelorinAdvCharacter* PelorinCharacterManager::getEnterCharacter(int slot) {
    return isValidEnterIndex(slot) && slots_[slot].isShowing() ? chara(slots_[slot].cid) : nullptr;
}

// An id of -1 asks whether anybody stands in the scene at all.
bool PelorinCharacterManager::isEnter(int id) const {
    if (id == -1) return getEnterCharactersNumber() > 0;
    return cid2enterIndex(id) >= 0;
}

int PelorinCharacterManager::getLayer(int id) const {
    const int i = cid2enterIndex(id);
    return i >= 0 ? slots_[i].current : -1;
}

int PelorinCharacterManager::getVirtualLayer(int id) const {
    const int i = cid2enterIndex(id);
    return i >= 0 ? slots_[i].virtualLayer : -1;
}

// Unlike getVirtualLayer, this answers for an empty slot as well, since the number belongs to the
// slot.
int PelorinCharacterManager::getVirtualLayerFromIndex(int slot) const {
    return isValidEnterIndex(slot) ? slots_[slot].virtualLayer : -1;
}

PelorinAdvCharacter* PelorinCharacterManager::initEnterIte(int& i) {
    i = 0;
    return nextEnterIte(i);
}

// The index is left one past the slot found, so the caller passes it back unchanged. With
// characters in slots 0 and 2 of 3, initEnterIte leaves 1, the next call finds slot 2 and leaves
// 3, and the one after gives null.
PelorinAdvCharacter* PelorinCharacterManager::nextEnterIte(int& i) {
    for (; i >= 0 && i < enterCount_; ++i) {
        if (PelorinAdvCharacter* c = getEnterCharacter(i)) {
            ++i;
            return c;
        }
    }
    return nullptr;
}

int PelorinCharacterManager::getEnterCharactersNumber() const {
    int n = 0;
    for (int i = 0; i < enterCount_; ++i) n += slots_[i].isShowing() ? 1 : 0;
    return n;
}

// Gives both layers of the pair, whichever of them is in use. The outputs are left untouched when
// the character does not stand in the scene.
bool PelorinCharacterManager::getUsedLayers(int id, int& a, int& b) const {
    const int i = cid2enterIndex(id);
    if (i < 0) return false;
    int block = isValidId(id) ? characters_[id].getBlockId() : kManagerDefaultBlock;
    if (block < 0 || block >= kBlocks) block = 0;
    a = slots_[i].layerA[block];
    b = slots_[i].layerB[block];
    return true;
}

// Ids are added to the end of the list, which is not emptied first. Mode 0 sorts by id, mode 1 by
// current layer and mode 2 by slot. With character 7 in slot 0 on layer 100 and character 3 in
// slot 1 on layer 102, mode 0 gives 3, 7 and the other two give 7, 3. A null filter lets everybody
// through.
void PelorinCharacterManager::getCharacterIdList(int mode, std::vector<int>& list, const int* filter, int n) const {
    if (mode < 0 || mode > 2 || (filter != nullptr && n < 1)) return;
    struct Entry {
        int id;
        int key;
    };
    std::vector<Entry> entries;
    for (int i = 0; i < enterCount_; ++i) {
        const EnterSlot& s = slots_[i];
        if (!s.isShowing()) continue;
        if (filter != nullptr && std::find(filter, filter + n, s.cid) == filter + n) continue;
        entries.push_back({s.cid, mode == 0 ? s.cid : (mode == 1 ? s.current : i)});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    for (const Entry& e : entries) list.push_back(e.id);
}

bool PelorinCharacterManager::getCharacterInformation(int id, FCString& text) {
    if (!isValidId(id)) return false;
    PelorinAdvCharacter& c = characters_[id];
    text.append(c.expression().getText());
    const int i = cid2enterIndex(id);
    // A character outside the scene still counts as a success, with its expression alone in the
    // text.
    if (i < 0) return true;
    const EnterSlot& s = slots_[i];
    FCRect r;
    if (viewport_ != nullptr) viewport_->getLayerRect(r, s.current);
    text.appendFormat(":[%d-%d L:%d/%d P:%ld,%ld %d] ", c.getBid(), c.getFid(), s.current, s.virtualLayer,
                      static_cast<long>(r.getLeft()), static_cast<long>(r.getTop()), c.nowPosition());
    return true;
}

// ---- Entering and leaving ----

int PelorinCharacterManager::findIndex(int slot) const {
    if (slot == -1) {
        for (int i = 0; i < enterCount_; ++i) {
            if (slots_[i].isFree()) return i;
        }
        return -1;
    }
    if (slot == -2) {
        for (int i = enterCount_ - 1; i >= 0; --i) {
            if (slots_[i].isFree()) return i;
        }
        return -1;
    }
    return isValidEnterIndex(slot) && slots_[slot].isFree() ? slot : -1;
}

// A new body goes on the layer not in use, so that the old picture and the new one can exist side
// by side. With the pair 102 and 103, a slot on 102 moves to 103 and the next change brings it
// back. When the block changes, the current layer is not in the new pair and its first layer is
// taken.
void PelorinCharacterManager::chooseLayers(EnterSlot& s, int block, int& oldLayer, int& newLayer) const {
    if (block < 0 || block >= kBlocks) block = 0;
    if (!s.isShowing()) {
        oldLayer = -1;
        newLayer = s.layerA[block];
    } else {
        oldLayer = s.current;
        newLayer = s.current == s.layerA[block] ? s.layerB[block] : s.layerA[block];
    }
    // The slot moves on before anything is drawn; enter takes this back when enterEngine returns
    // true.
    s.current = newLayer;
}

// A positive colour mode is stored, and its colour too unless that is kNoValue, which keeps the
// earlier one. Mode 0 wipes both, and a negative mode leaves both as they are.
void PelorinCharacterManager::recordEntry(EnterSlot& s, int body, int face, int pos, int colourMode,
                                          int colour) const {
    s.body = body;
    s.face = face;
    s.pos = pos;
    if (colourMode > 0) {
        s.colourMode = colourMode;
        if (colour != Chara::kNoValue) s.colour = colour;
    } else if (colourMode == 0) {
        s.colourMode = -1;
        s.colour = Chara::kNoValue;
    }
    s.virtualLayer = (s.layerA[0] - baseLayer_) / 2;
}

// A newcomer needs a valid picture and a free slot. Somebody already standing keeps the slot, and
// checkUpdate decides the layers: a new body switches to the other layer, while a new face or
// position alone is drawn on the current one.
void PelorinCharacterManager::enter(int id, int body, int face, int pos, int effect, int slot, int colourMode,
                                    int colour, int correctX, int correctY, int time) {
    PelorinAdvCharacter* c = chara(id);
    if (c == nullptr || !isValid()) return;
    c->enterCorrect(correctX, correctY);
    int index = cid2enterIndex(id);
    int oldLayer = -1;
    int newLayer = -1;
    if (index < 0) {
        // A slot is taken only for a picture that can be shown: else it
        // would show a layer that is never made.
        if (!c->isValidFaceId(body, face)) return;
        if (pos == Chara::kNoValue) pos = Chara::kDefaultPosition;
        index = findIndex(slot);
        if (index < 0) return;
        // The handle is numbered by slot, so two characters standing at once never share one.
        c->prepareEnter(index + Chara::kAnimationHandleBase);
        slots_[index].cid = id;
        chooseLayers(slots_[index], bid2blockId(id, body), oldLayer, newLayer);
    } else {
        // Without a position given, somebody already standing stays put, where a newcomer gets the
        // default position.
        if (pos == Chara::kNoValue) pos = c->nowPosition();
        const int change = c->checkUpdate(body, face, pos);
        if (Chara::isChangeBody(change)) {
            chooseLayers(slots_[index], bid2blockId(id, body), oldLayer, newLayer);
        } else if (Chara::isChangeFace(change) || Chara::isChangePos(change)) {
            newLayer = slots_[index].current;
        } else {
            if (colourMode == 0) recordEntry(slots_[index], body, face, pos, colourMode, colour);
            return;
        }
    }
    // After a body change the slot already names the new layer, so a true result puts it back on
    // the old one.
    if (c->enterEngine(oldLayer, newLayer, body, face, pos, effect, colourMode, colour, time)) {
        slots_[index].current = oldLayer;
    }
    recordEntry(slots_[index], body, face, pos, colourMode, colour);
}

void PelorinCharacterManager::leave(int id, int effect, int flags, int moveTime, int time, int accel,
                                    const char* mask) {
    const int index = cid2enterIndex(id);
    if (index < 0) return;
    // Must be read before release, which sets the slot's current layer to -1.
    const int layer = slots_[index].current;
    slots_[index].release();
    PelorinAdvCharacter& c = characters_[id];
    c.leaveEngine(layer, effect, flags, moveTime, time, accel, mask);
    c.releaseEnter();
    clearPrevTalker(id);
}

// Changes only the slot's record and draws nothing. Negative body, face and colour mode values
// mean keep; position and colour use kNoValue for that, so other negative values are stored.
void PelorinCharacterManager::setCharactersInfo(int id, int body, int face, int pos, int colourMode, int colour) {
    const int index = cid2enterIndex(id);
    if (index < 0) return;
    EnterSlot& s = slots_[index];
    if (body >= 0) s.body = body;
    if (face >= 0) s.face = face;
    if (pos != Chara::kNoValue) s.pos = pos;
    if (colourMode >= 0) s.colourMode = colourMode;
    if (colour != Chara::kNoValue) s.colour = colour;
}

// The caller has to pass a valid slot. The previous talker is not touched here, as clearAll resets
// it once for all slots.
void PelorinCharacterManager::leaveAtOnce(int slot) {
    EnterSlot& s = slots_[slot];
    PelorinAdvCharacter* c = chara(s.cid);
    if (c != nullptr) {
        c->leaveEngine(s.current, Chara::kEffectImmediate, 0, -1, -1, 0, nullptr);
        c->releaseEnter();
    }
    s.release();
}

// The time counts only for the cross fade. Effects other than cross fade and stamp take everything
// away at once.
void PelorinCharacterManager::clearAll(int effect, pf::ULONG time, bool withDrawn) {
    if (!isValid()) return;
    if (effect == Chara::kEffectCrossFade) {
        clearAllFading(time, withDrawn);
    } else if (effect == Chara::kEffectStamp) {
        clearAllStamping(withDrawn);
    } else {
        if (withDrawn) clearDrawn(false);
        for (int i = 0; i < enterCount_; ++i) {
            if (slots_[i].isShowing()) leaveAtOnce(i);
        }
    }
    prevTalker_ = -1;
}

void PelorinCharacterManager::clearAllFading(pf::ULONG time, bool withDrawn) {
    bool prepared = false;
    const auto addLayer = [&](int layer) {
        // The first layer opens the fade and later ones join it in the same slot, so that they
        // share one fade and one time.
        if (prepared) {
            scheduler_->tmPrepareFade(kCharacterClearFadeSlot, time, layer, 0, 0);
        } else {
            scheduler_->tmInitFade(kCharacterClearFadeSlot, time, layer, 0, 0);
            prepared = true;
        }
    };
    if (scheduler_ != nullptr) {
        if (withDrawn) {
            for (int i = 0; i < UxAdvSystem::kDrawCharacterSlots; ++i) {
                const DrawCharacterParams* p = system_.getDrawCharacterParams(i);
                if (p->isValid() && p->getCurrentLid() >= 0) addLayer(p->getCurrentLid());
            }
        }
        bool entered = false;
        for (int i = 0; i < enterCount_; ++i) {
            if (!slots_[i].isShowing()) continue;
            // The layers are gathered while the slots still name them; leaveAtOnce below wipes
            // that record. Without a scheduler the characters simply go at once.
            addLayer(slots_[i].current);
            entered = true;
        }
        if (entered) scheduler_->tmExecFade(kCharacterClearFadeSlot, false);
    }
    if (withDrawn) clearDrawn(false);
    for (int i = 0; i < enterCount_; ++i) {
        if (slots_[i].isShowing()) leaveAtOnce(i);
    }
}

void PelorinCharacterManager::clearAllStamping(bool withDrawn) {
    for (int i = 0; i < enterCount_; ++i) {
        // Sent through the character's own leave, because leaveAtOnce would pass the immediate
        // effect instead of the stamp.
        if (PelorinAdvCharacter* c = getEnterCharacter(i)) c->leave(Chara::kEffectStamp, 0, -1, -1, 0, nullptr);
    }
    if (withDrawn) clearDrawn(true);
}

void PelorinCharacterManager::clearDrawn(bool stamp) {
    for (int i = 0; i < UxAdvSystem::kDrawCharacterSlots; ++i) {
        const DrawCharacterParams* p = system_.getDrawCharacterParams(i);
        if (!p->isValid()) continue;
        // Stamping has to come before the clear below, while the layer still carries the picture.
        // A drawn character without a layer is only cleared.
        if (stamp && viewport_ != nullptr && viewport_->getViewport() != nullptr && p->getCurrentLid() >= 0) {
            const int layers[] = {p->getCurrentLid(), -1};
            viewport_->getViewport()->renderLayersIntoBase(layers);
        }
        system_.clearDrawCharacter(i, Chara::kEffectImmediate, 0, 0, 0, 0, nullptr);
    }
}

// Goes through the whole pool, including characters that do not stand in the scene.
void PelorinCharacterManager::exitEntry(int /*value*/) {
    for (int i = 0; i < characterCount_; ++i) characters_[i].exitEntry();
}

void PelorinCharacterManager::exceptionEntry(int /*value*/) {
    prevTalker_ = -1;
    addedTalkers_.clear();
}

// Writes the whole pool and not just those on show, in id order; load walks it the same way.
// Before create the pool is empty and nothing is written.
void PelorinCharacterManager::save(FCStrReg& registers) const {
    for (int i = 0; i < characterCount_; ++i) characters_[i].save(registers);
}

void PelorinCharacterManager::load(FCStrReg& registers) {
    for (int i = 0; i < characterCount_; ++i) characters_[i].load(registers);
}

// ---- Scene store ----

void PelorinCharacterManager::appendCharacterEntry(FCString& text, int id) {
    if (!isValidId(id)) {
        text.append(kInvalidEntryText);
        return;
    }
    PelorinAdvCharacter& c = characters_[id];
    int level = kStoreOpaqueLevel;
    pf::ULONG blurFlags = 0xFFFFFFFF;
    int blurRadius = 0;
    const int layer = getLayer(id);
    FCLayerSurface* surface = viewport_ != nullptr && scobjLayerViewport::isLayerIndex(layer)
                                  ? viewport_->getLayer(layer)
                                  : nullptr;
    if (surface != nullptr) {
        level = surface->getLevel();
        blurFlags = static_cast<pf::ULONG>(surface->getBlurFlags());
        blurRadius = surface->getBlurRadius();
    }
    text.appendFormat(";%d,%d,%d,%d,%d,%d,%lu,%d", id, c.getCorrectPosX(), c.getCorrectPosY(), c.getAttentionX(),
                      c.getAttentionY(), level, static_cast<unsigned long>(blurFlags), blurRadius);
}

// Stores the scene twice over: numbers in a run of registers from base, and further values as
// text. Without slots both texts are set to null and the registers are left alone.
void PelorinCharacterManager::saveCharactersInfo(UxAdvSystem& system, int base) {
    if (!slots_) {
        system.treg(kTregCharactersInfo, nullptr);
        system.treg(kTregBodySequences, nullptr);
        return;
    }
    // All slots' registers are wiped first, so a scene with fewer characters than the last one
    // leaves no old entries behind the new.
    for (int i = 0; i < enterCount_ * kStoreRegisters; ++i) system.reg(base + i, -1);
    std::vector<int> order;
    for (int i = 0; i < enterCount_; ++i) {
        if (slots_[i].isShowing()) order.push_back(i);
    }
    // Sorted by the first layer of block 0, which stays the same when a body change switches the
    // current layer.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return slots_[a].layerA[0] < slots_[b].layerA[0]; });
    FCString entries(kStoreTextBlock);
    FCString sequences(kStoreTextBlock);
    int n = 0;
    int sequenceCount = 0;
    for (const int i : order) {
        const EnterSlot& s = slots_[i];
        const int values[kStoreRegisters] = {s.cid, s.body, s.face, s.pos, s.colourMode, s.colour, s.virtualLayer, -1};
        // Entries are packed without gaps for empty slots: characters in slots 0 and 2 fill the
        // first two groups, and the virtual layer tells where each one stood.
        for (int k = 0; k < kStoreRegisters; ++k) system.reg(base + n * kStoreRegisters + k, values[k]);
        ++n;
        appendCharacterEntry(entries, s.cid);
        PelorinAdvCharacter* c = chara(s.cid);
        if (c == nullptr || !c->isValidBodySeqBackup()) continue;
        // The form feed goes between sequences only, so two of them have one separator and none
        // trails at the end.
        if (sequenceCount++ > 0) sequences.appendChar('\f');
        c->getBodySeqBackup(sequences, true);
    }
    FCString info(kStoreTextBlock);
    // The header can be built only now that the count is known. Two characters give "3;2;0",
    // followed directly by their two entries.
    info.appendFormat("%d;%d;0", kStoreVersion, n);
    info.append(entries.getText());
    system.treg(kTregCharactersInfo, info.getText());
    if (sequenceCount == 0) {
        system.treg(kTregBodySequences, nullptr);
        return;
    }
    FCString text(kStoreTextBlock);
    // The count covers just the characters with a valid sequence backup, so it may be lower than
    // the one in the other text.
    text.appendFormat("%d,", sequenceCount);
    text.append(sequences.getText());
    system.treg(kTregBodySequences, text.getText());
}
