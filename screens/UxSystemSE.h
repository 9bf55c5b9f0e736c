// UxSystemSE: the table of the engine's own sound effects: 100 slots, each
// the sound id that plays at one moment of the user interface (opening the
// save screen, starting skip mode ...), whether the player switched it off,
// and the other sounds the player may choose for it. The player's choices
// are kept as text ("systemSE") in the user configuration. The system
// object owns one, made through SystemServices' maker that ScreensStartup
// installs.
#pragma once

#include <array>

#include "foundation/FCIdString.h"
#include "foundation/FCNList.h"
#include "foundation/FCString.h"
#include "platform/kernel/Types.h"
#include "system/SystemServices.h"

class UxListViewControl;
class UxLVColumn;

// One slot of the table.
struct UxSystemSESlot {
    static constexpr pf::DWORD kMuted = 1u << 0;
    static constexpr pf::DWORD kRandom = 1u << 1;

    pf::DWORD flags = 0;
    int soundId = -1;  // -1: not defined
    FCNList<FCIdString> alternatives;  // id: a sound id; text: its name
    FCString description;
};

class UxSystemSE : public SystemServices::SystemSETable {
public:
    static constexpr int kSlotCount = 100;

    UxSystemSE() = default;
    UxSystemSE(const UxSystemSE&) = delete;
    UxSystemSE& operator=(const UxSystemSE&) = delete;

    // Defines a slot: its sound, the muted bit, the alternatives (the
    // slot's own sound first, named "標準音", then the entries of the text
    // "id,name;id,name"; an id listed already is left out) and the
    // description (null: empty). Slots outside 0-99 are ignored.
    void setSlot(int slot, int soundId, bool muted, const char* description, const char* alternatives) override;
    // Every slot undefined: flags 0, sound -1, no alternatives; the
    // descriptions stay.
    void reset();
    // The system object's name for reset.
    void clearSlots() override { reset(); }
    UxSystemSE* systemSE() override { return this; }
    // Appends an alternative unless its id is there already.
    void addAlternative(int slot, int id, const char* name);
    bool hasAlternative(int slot, int id) const;
    // Removes the alternative with that id, if there is one.
    void removeAlternative(int slot, int id);
    // The name of the alternative with that id; null when there is none or
    // it has no name.
    const char* getAlternativeName(int slot, int id) const;
    const char* getCurrentAlternativeName(int slot) const;
    int getAlternativeCount(int slot) const;

    // The id to play: -1 when muted or not defined.
    int getSlotSoundId(int slot) const override;
    // True when the slot gives an id to play.
    bool isPlayable(int slot) const;
    int getSoundId(int slot) const;
    void setSoundId(int slot, int soundId);
    pf::DWORD getFlags(int slot) const;
    void setFlags(int slot, pf::DWORD flags);
    bool isMuted(int slot) const;
    bool isRandom(int slot) const;
    // A slot is defined once it has a sound id >= 0.
    bool isDefined(int slot) const;
    bool hasDescription(int slot) const;
    // The slot's description; null for a slot out of range.
    const char* getDescription(int slot) const;
    void setDescription(int slot, const char* description);
    // True when the player has more than one sound to choose from.
    bool hasChoice(int slot) const;
    void setSlotMute(int slot, bool muted);
    void setAllMute(bool muted);

    // "slot,flags,sound" for every defined slot, ";" between them,
    // appended to out.
    void toString(FCString& out) const;
    void fromString(const char* text);

    // The list of the sound-effect dialog: a row per defined slot (check box
    // on when it sounds; columns: check, slot number (hidden), slot, sound,
    // name, the current alternative's name); rows with alternatives
    // highlighted. The column definitions are written into `columns`,
    // which has room for 7.
    void listSlots(UxListViewControl& list, UxLVColumn* columns) const;
    // The list of the chooser: a row per alternative of the slot (id, name),
    // the current one highlighted; `columns` has room for 3.
    void listAlternatives(int slot, UxListViewControl& list, UxLVColumn* columns) const;

    // The name the dialog shows for a slot.
    FCString slotName(int slot) const;

private:
    static bool valid(int slot) { return slot >= 0 && slot < kSlotCount; }

    std::array<UxSystemSESlot, kSlotCount> slots_;
};
