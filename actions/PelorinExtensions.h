// PelorinExtensions: the system object's extension manager, made by the
// first load request of action 350 (action350 below). It keeps 10 slots,
// each a loaded module and the address of its "entry".
//
// A module is named by its bare name (no folder, no drive, no ".."), looked
// up in the game folder's "ext\" as a native shared library of this system,
// and loaded only when its file, every link followed, lies inside that
// folder. A refused or failed load leaves the slot empty; a module without
// "entry" stays loaded, and calls of its slot do nothing.
#pragma once

#include "foundation/FCDll.h"
#include "system/PelorinExtensionParam.h"
#include "system/SystemServices.h"

class PelorinSystem;
struct PelorinActionParams;

class PelorinExtensions : public SystemServices::Extensions {
public:
    static constexpr int kSlots = 10;
    static constexpr char kEntryName[] = "entry";
    // The modules' folder in the game folder.
    static constexpr char kFolder[] = "ext\\";
    // The request record comes from the caller (PelorinActionParams'
    // extension) when the action's flags have this bit.
    static constexpr unsigned kCallForm = 0x100;
    // Action 350's answer to a load that left the slot empty.
    static constexpr int kLoadRefused = -1;

    PelorinExtensions() = default;
    // Forgets every entry and frees every module.
    ~PelorinExtensions() override;

    // The slot holds a module (with or without "entry").
    bool isLoaded(int slot) const override;
    // The module into the slot, freeing the one there first; false (the
    // slot empty) when the name is refused or the module does not load,
    // and for a slot outside 0 to 9.
    bool load(int slot, const char* name);
    // The slot's "entry" with the record; false when the slot has none.
    bool call(int slot, PelorinExtensionParam& param);
    // The slot's entry forgotten and its module freed.
    void unload(int slot);

    // A bare module name: not empty, no "\", "/", ":" or "..".
    static bool isBareName(const char* name);

    // Action 350. A negative p0 goes to PelorinSystem::action350_innerCall.
    // The script form: p0 the slot, p1 the request, p2 and p3 the values,
    // s0 the text (and the module's file of a load). The call form (flags
    // kCallForm): the caller's record (none: nothing), whose slot and
    // request count. A load makes the manager when there is none; the
    // record is given the system object; a call sets its index; slots
    // outside 0 to 9 are ignored. The result: kLoadRefused for a load that
    // left the slot empty, else PelorinSystem::kActionNothing.
    static int action350(PelorinSystem& system, PelorinActionParams* params);

private:
    struct Slot {
        FCDll module;
        PelorinExtensionEntry entry = nullptr;
    };
    static bool isSlot(int slot) { return slot >= 0 && slot < kSlots; }

    Slot slots_[kSlots];
};
