// PelorinExtensions: the system object's extension manager, made by the
// first load request of action 350 (action350 below). It keeps 10 slots,
// each a loaded module and the address of its "entry".
//
// A module is named by its bare name (no folder, no drive, no ".."), looked
// up in the game folder's "ext\" as a native shared library of this system,
// and loaded only when its file, every link followed, lies inside that
// folder. A refused or failed load, or a module without "entry", leaves the
// slot empty.
#pragma once

#include "foundation/FCDll.h"
#include "system/PelorinExtensionParam.h"
#include "system/SystemServices.h"

class PelorinSystem;

class PelorinExtensions : public SystemServices::Extensions {
public:
    static constexpr int kSlots = 10;
    static constexpr char kEntryName[] = "entry";
    // The modules' folder in the game folder.
    static constexpr char kFolder[] = "ext\\";

    PelorinExtensions() = default;
    // Frees every module.
    ~PelorinExtensions() override = default;

    bool isLoaded(int slot) const override;
    // The module into the slot, replacing the one there; false (the slot
    // empty) when the name is refused, the module does not load or it has
    // no "entry". False for a slot outside 0 to 9.
    bool load(int slot, const char* name);
    // The slot's "entry" with the record; false when the slot holds none.
    bool call(int slot, PelorinExtensionParam& param);
    // The slot's module freed.
    void unload(int slot);

    // A bare module name: not empty, no "\", "/", ":" or "..".
    static bool isBareName(const char* name);

    // Action 350: a negative first value, or flags
    // PelorinSystem::kActionExtensionRecord without a record, does nothing.
    // The request is the caller's record with those flags, else one made
    // of the values (slot, kind, value1, value2) and the text. A load makes
    // the manager when there is none; the record is given the system
    // object. The result: -1 for a load that left the slot empty, else
    // PelorinSystem::kActionNothing.
    static int action350(PelorinSystem& system, PelorinActionParams* params);

private:
    struct Slot {
        FCDll module;
        PelorinExtensionEntry entry = nullptr;
    };
    static bool isSlot(int slot) { return slot >= 0 && slot < kSlots; }

    Slot slots_[kSlots];
};
