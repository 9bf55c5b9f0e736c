// The control panel's services while it lives: the saved states of the
// control layers, the control effects and the control sounds.
#include <string>
#include <vector>

#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "screens/UxLayerObject.h"
#include "screens/UxLocalCtrl.h"
#include "screens/UxSystemSE.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// changeProp's options: disable the layer's input once; x and y are
// offsets from the layer's place.
constexpr std::uint32_t kLsPropDisableInput = 0x1;
constexpr std::uint32_t kLsPropRelative = 0x100;
// One entry of changeProp's text holds index, x, y, level and options, separated by dots.
// "3.10.-20.255.257" means control 3, offsets 10 and -20, level 255 and both options, since 257 is
// 0x101.
constexpr int kLsPropFields = 5;
// setLayerAlpha's code that only sets the level.
constexpr int kLsAlphaOnly = 255;
// The description and the name of each alternative of a slot that
// setCtrlSound gives random alternatives.
constexpr const char* kLsRandomName = "*";

// The words of the text separated by any character of the separators
// (runs of separators give no empty words).
std::vector<std::string> lsSoundWords(const char* text, const char* separators) {
    // A null text gives no words, and null separators give the whole text back as one word. With
    // "," as separator, "5,,7" gives "5" and "7", because the search for the next word starts at
    // the first comma and passes over both.
    std::vector<std::string> words;
    const std::string all = text != nullptr ? text : "";
    const std::string set = separators != nullptr ? separators : "";
    std::size_t at = all.find_first_not_of(set);
    while (at != std::string::npos) {
        const std::size_t end = all.find_first_of(set, at);
        words.push_back(all.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? end : all.find_first_not_of(set, end);
    }
    return words;
}

int lsSoundNumber(const std::string& word) { return FCString(word.c_str()).toInt(); }

}  // namespace

// ---- Layer states ----

void UxLocalCtrl::pushProp() {
    // There is one record per control, not a stack, so a second push overwrites the first. A
    // control that is undefined, or whose layer is not in use, keeps the record it had. The lock
    // stays held over the loop, so the layers cannot be changed under it between two records.
    FCLayerViewport* port = viewport();
    if (port == nullptr) return;
    FCLock hold(port->getViewportLock());
    for (int i = 0; i < kControls; ++i) {
        const UxLocalControlData& c = controls_[i];
        if (!c.isDefined() || !scobjLayerViewport::isLayerIndex(c.layer) || !port->isLayerInUse(c.layer)) continue;
        FCLayerSurface* layer = port->getLayer(c.layer);
        FCRect screen;
        layer->getRects(nullptr, &screen);
        saved_[i] = SavedLayer{i, screen.getLeft(), screen.getTop(), layer->getLevel(), 0};
    }
}

void UxLocalCtrl::changeProp(int time, int moveSlot, int fadeSlot, const char* text) {
    // Builds a target record per control, from the text or, when the text is null, from what
    // pushProp saved. One loop then applies the records, and those whose index is not a valid
    // control id are passed over there.
    scobjLayerViewport* v = view();
    FCLayerViewport* port = viewport();
    if (v == nullptr || port == nullptr) return;
    SavedLayer work[kControls];
    std::uint32_t options[kControls] = {};
    // The control's layer when it is defined and in use, with its place.
    const auto layerOf = [&](int index, FCRect* screen) -> FCLayerSurface* {
        const UxLocalControlData* c = control(index);
        if (c == nullptr || !c->isDefined() || !scobjLayerViewport::isLayerIndex(c->layer)) return nullptr;
        FCLock hold(port->getViewportLock());
        if (!port->isLayerInUse(c->layer)) return nullptr;
        if (screen != nullptr) port->getLayer(c->layer)->getRects(nullptr, screen);
        return port->getLayer(c->layer);
    };
    if (text != nullptr) {
        FCString entries[kControls];
        const int count = PelorinSystem::splitParam(FCString(text), entries, kControls, ";", false, " \t");
        for (int e = 0; e < count; ++e) {
            FCString f[kLsPropFields];
            PelorinSystem::splitParam(entries[e], f, kLsPropFields, ".", false, " \t");
            const int index = f[0].toInt();
            if (!isValidControlId(index)) continue;
            // A later entry for the same control replaces the earlier one, options included.
            options[index] = static_cast<std::uint32_t>(f[4].toULong());
            int x = f[1].toInt();
            int y = f[2].toInt();
            FCRect screen;
            // Offsets count from where the layer is now, since nothing is moved before the loop
            // below. A layer at (100, 50) with offsets 10 and -20 gets the target (110, 30).
            if ((options[index] & kLsPropRelative) != 0 && layerOf(index, &screen) != nullptr) {
                x += screen.getLeft();
                y += screen.getTop();
            }
            work[index] = SavedLayer{index, x, y, f[3].toInt(), 0};
        }
    } else {
        for (int i = 0; i < kControls; ++i) work[i] = saved_[i];
    }
    // One slot of -1 is enough to do without both effects: place and level are then set directly
    // and the time goes unused.
    const bool immediate = moveSlot == -1 || fadeSlot == -1;
    UxAsyncSubsystem& effects = owner_->asyncSubsystem();
    bool moves = false;
    bool fades = false;
    for (const SavedLayer& r : work) {
        FCRect screen;
        FCLayerSurface* layer = isValidControlId(r.index) ? layerOf(r.index, &screen) : nullptr;
        if (layer == nullptr) continue;
        const int lid = controls_[r.index].layer;
        if (immediate) {
            v->moveLayer(lid, r.x, r.y, nullptr);
            v->setLayerAlpha(lid, r.alpha, kLsAlphaOnly);
        } else {
            int level = 0;
            {
                FCLock hold(port->getViewportLock());
                level = layer->getLevel();
            }
            // Only a real difference is prepared. The two booleans remember whether a slot got any
            // work, so that an empty one is not started below.
            if (level != r.alpha) {
                effects.tmPrepareFade(fadeSlot, static_cast<pf::DWORD>(time), lid, r.alpha, 0);
                fades = true;
            }
            if (screen.getLeft() != r.x || screen.getTop() != r.y) {
                // The layer comes before the time here, while tmPrepareFade takes the time first.
                effects.tmPrepareMove(moveSlot, lid, static_cast<pf::DWORD>(time), r.x, r.y, 0);
                moves = true;
            }
        }
        FCLock hold(port->getViewportLock());
        // Records made from text carry a count of 0, so this branch belongs to a restore. Input is
        // enabled as often as changeProp disabled it, and the count is zeroed so that a second
        // restore does not enable it again.
        if (r.inputCount > 0) {
            for (int k = 0; k < r.inputCount; ++k) port->enableLayerInput(lid, false);
            saved_[r.index].inputCount = 0;
        } else if ((options[r.index] & kLsPropDisableInput) != 0) {
            port->disableLayerInput(lid);
            // Counted even for a control that was not pushed, since popProp looks for such counts.
            // Two calls with the option give a count of 2 and need two enables.
            ++saved_[r.index].inputCount;
        }
    }
    // Started after the loop, when the layers' moves and fades are all prepared. The move is
    // exited last, once the fade has been started too.
    if (moves) effects.tmExecMove(moveSlot, true);
    if (fades) effects.tmExecFade(fadeSlot, false);
    if (moves) effects.tmExitMove(moveSlot, true, false);
}

void UxLocalCtrl::popProp(int time, int moveSlot, int fadeSlot) {
    changeProp(time, moveSlot, fadeSlot, nullptr);
    // Input that changeProp disabled for a control without a saved state
    // is given back too: emptying the records would lose it for good.
    FCLayerViewport* port = viewport();
    // The restore above passes over records with a negative index, so their counts are still
    // standing here. Pushed controls whose layer was restored already have a count of 0.
    for (int i = 0; i < kControls; ++i) {
        const UxLocalControlData& c = controls_[i];
        if (port != nullptr && saved_[i].index < 0 && saved_[i].inputCount > 0 && c.isDefined() &&
            scobjLayerViewport::isLayerIndex(c.layer)) {
            FCLock hold(port->getViewportLock());
            for (int k = 0; k < saved_[i].inputCount; ++k) port->enableLayerInput(c.layer, false);
        }
        // With the records emptied, a second pop without a new push has nothing to restore.
        saved_[i] = SavedLayer();
    }
}

// ---- Control effects ----

void UxLocalCtrl::createCtrlEffect(int index, UxAdvSystem* owner, int layer, std::uint32_t flags, int x, int y,
                                   const char* file, int value) {
    // First step of an effect's life: prepareCtrlEffectAction needs the object made here, and
    // enterCtrlEffect registers it. Creating again for the same control deletes the earlier effect
    // along with the animation set on it.
    UxLocalControlData* c = edit(index);
    if (c == nullptr || !c->isDefined()) return;
    c->deleteEffect();
    c->effect = std::make_unique<UxLayerObject>();
    c->effect->setOwner(owner);
    c->effect->set(layer, flags, x, y, file, value);
}

void UxLocalCtrl::prepareCtrlEffectAction(int index, int kind, std::uint32_t triggers, int slot, const char* file,
                                          int value2, int value3, const char* file2) {
    // Without an effect the call is dropped as a whole, triggers included, so it has to come after
    // createCtrlEffect. The triggers are kept on the control, the animation on the effect.
    UxLocalControlData* c = edit(index);
    if (c == nullptr || !c->isDefined() || c->effect == nullptr) return;
    c->triggers = triggers;
    c->effect->setAnimation(kind, slot, file, value2, value3, file2);
}

void UxLocalCtrl::enterCtrlEffect(int index) {
    // Entering, leaving and destroying go through forEach, unlike the two methods above, which
    // edit the one control of the index.
    forEach(index, [](UxLocalControlData& c) { c.registerEffect(); });
}

void UxLocalCtrl::leaveCtrlEffect(int index) {
    forEach(index, [](UxLocalControlData& c) { c.unregisterEffect(); });
}

void UxLocalCtrl::destroyCtrlEffect(int index) {
    forEach(index, [](UxLocalControlData& c) { c.deleteEffect(); });
}

// ---- Control sounds ----

UxSystemSE* UxLocalCtrl::getSystemSEObject() const {
    // The control's own system object goes first and the owner is the fallback. With neither, the
    // result is null and the sound methods below do nothing or answer -1 or false.
    const PelorinSystem* system = system_ != nullptr ? system_ : owner_;
    return system != nullptr ? system->getSystemSEObject() : nullptr;
}

void UxLocalCtrl::registerSystemSE(int slot, int soundId, const char* description, const char* alternatives) {
    // Passing false for muted means that registering a sound also unmutes the slot.
    if (UxSystemSE* table = getSystemSEObject()) table->setSlot(slot, soundId, false, description, alternatives);
}

// The description is emptied and the alternatives shrink to the sound itself. A random flag left
// from before then has no effect, because the draw needs more than one alternative.
void UxLocalCtrl::setCtrlSound(int slot, int soundId) { registerSystemSE(slot, soundId, nullptr, nullptr); }

void UxLocalCtrl::setCtrlSound(int first, const char* list, const char* separators, const char* subSeparators) {
    // Words fill consecutive slots from the first one. With first 40, separators ";" and
    // subseparators "/", the list "12;30/31/32" gives slot 40 the sound 12, and slot 41 the sound
    // 30 with the alternatives "31,*;32,*" and the random flag.
    int slot = first;
    for (const std::string& word : lsSoundWords(list, separators)) {
        if (subSeparators == nullptr) {
            setCtrlSound(slot++, lsSoundNumber(word));
            continue;
        }
        // Leading blanks read as part of the first number.
        const std::vector<std::string> parts = lsSoundWords(word.c_str(), subSeparators);
        // A word made up of subseparators alone leaves its slot untouched but still uses up the
        // number, so the words after it keep their slots.
        if (parts.empty()) {
            ++slot;
            continue;
        }
        std::string alternatives;
        for (std::size_t k = 1; k < parts.size(); ++k) {
            if (!alternatives.empty()) alternatives += ";";
            // This is the "id,name" form, joined by ";", that UxSystemSE::setSlot takes apart
            // again.
            alternatives += std::to_string(lsSoundNumber(parts[k])) + "," + kLsRandomName;
        }
        if (alternatives.empty()) {
            setCtrlSound(slot++, lsSoundNumber(parts[0]));
            continue;
        }
        registerSystemSE(slot, lsSoundNumber(parts[0]), kLsRandomName, alternatives.c_str());
        // setSlot does not turn the random flag on, so it is added afterwards, with the slot's
        // other flags kept.
        UxSystemSE* table = getSystemSEObject();
        if (table != nullptr && isValidSoundId(slot))
            table->setFlags(slot, table->getFlags(slot) | UxSystemSESlot::kRandom);
        ++slot;
    }
}

void UxLocalCtrl::setCtrlSoundMute(int slot, bool mute) {
    UxSystemSE* table = getSystemSEObject();
    if (table != nullptr && isValidSoundId(slot)) table->setSlotMute(slot, mute);
}

int UxLocalCtrl::getCtrlSound(int slot) const {
    // Asks for the sound to play now: a muted slot answers -1, and a random slot may answer
    // differently on the next call.
    const UxSystemSE* table = getSystemSEObject();
    return table != nullptr && isValidSoundId(slot) ? table->getSlotSoundId(slot) : -1;
}

bool UxLocalCtrl::isPlayableSoundId(int slot) const {
    const UxSystemSE* table = getSystemSEObject();
    // No range check is needed here, as the table's isPlayable makes its own.
    return table != nullptr && table->isPlayable(slot);
}
