/*
 * Serves requests to load, call or unload extension modules, each held in a numbered slot.
 * action350 turns either script parameters or a caller's record into one PelorinExtensionParam,
 * then passes it to the manager that the system object owns. Loading checks the name, builds the
 * full path, checks the place of the file and looks up the entry address. The other requests work
 * on what that load left in the slot.
 */
#include "actions/PelorinExtensions.h"

#include <cstring>
#include <memory>
#include <new>

#include "foundation/FCString.h"
#include "platform/files/PathMap.h"
#include "platform/system/Module.h"
#include "platform/text/CodePage.h"
#include "system/PelorinSystem.h"

namespace {

// The game folder's modules' folder as a full path ending with "\";
// false when it cannot be had.
bool extensionsFolder(FCString& out) {
    char full[pf::MAX_PATH] = {};
    const pf::DWORD length = pf::GetFullPathNameA(PelorinExtensions::kFolder, sizeof full, full, nullptr);
    // GetFullPathNameA answers 0 on failure and the needed size when the buffer is too short, so
    // both leave out untouched.
    if (length == 0 || length >= sizeof full) return false;
    out = full;
    return true;
}

}  // namespace

bool PelorinExtensions::isBareName(const char* name) {
    if (name == nullptr || *name == '\0') return false;
    if (std::strstr(name, "..") != nullptr) return false;
    // Stepping by whole characters keeps the trail byte of a double-byte character, which may
    // equal "\", from being read as a separator.
    for (const char* at = name; *at != '\0'; at = pf::CharNextExA(0, at)) {
        if (*at == '\\' || *at == '/' || *at == ':') return false;
    }
    return true;
}

PelorinExtensions::~PelorinExtensions() {
    for (int slot = 0; slot < kSlots; ++slot) unload(slot);
}

bool PelorinExtensions::isLoaded(int slot) const { return isSlot(slot) && slots_[slot].module.getModule() != nullptr; }

bool PelorinExtensions::load(int slot, const char* name) {
    if (!isSlot(slot)) return false;
    // The old module goes before the name is checked, so even a refused name empties the slot.
    unload(slot);
    if (!isBareName(name)) return false;
    FCString folder;
    if (!extensionsFolder(folder)) return false;
    FCString path(folder);
    path.append(name);
    if (!pf::isModuleInside(path.getText(), folder.getText())) return false;
    Slot& target = slots_[slot];
    if (!target.module.load(path.getText(), pf::LOAD_WITH_ALTERED_SEARCH_PATH)) return false;
    target.entry = reinterpret_cast<PelorinExtensionEntry>(target.module.getProcAddress(kEntryName));
    return true;
}

bool PelorinExtensions::call(int slot, PelorinExtensionParam& param) {
    if (!isSlot(slot) || slots_[slot].entry == nullptr) return false;
    slots_[slot].entry(&param);
    return true;
}

void PelorinExtensions::unload(int slot) {
    if (!isSlot(slot)) return;
    // The address points into the module, so it is cleared before the module is freed.
    slots_[slot].entry = nullptr;
    slots_[slot].module.free();
}

int PelorinExtensions::action350(PelorinSystem& system, PelorinActionParams* params) {
    if (params->p0 < 0) return system.action350_innerCall(params);
    const bool callForm = (static_cast<unsigned>(params->flags) & kCallForm) != 0;
    if (callForm && params->extension == nullptr) return PelorinSystem::kActionNothing;
    PelorinExtensionParam own;
    if (!callForm) {
        own.index = params->p0;
        own.command = params->p1;
        own.value1 = params->p2;
        own.value2 = params->p3;
        own.text = params->s0 != nullptr ? params->s0 : "";
        if (own.command == PelorinExtensionParam::kLoad) own.path = own.text;
    }
    // In the call form this refers to the caller's own record, so the system pointer and index
    // written below reach the caller.
    PelorinExtensionParam& param = callForm ? *params->extension : own;
    if (param.command == PelorinExtensionParam::kLoad && system.extensions() == nullptr) {
        // If the allocation fails, the manager stays null and the load is answered with
        // kLoadRefused below.
        system.setExtensions(std::unique_ptr<SystemServices::Extensions>(new (std::nothrow) PelorinExtensions));
    }
    param.system = &system;
    auto* manager = dynamic_cast<PelorinExtensions*>(system.extensions());
    const int slot = param.index;
    if (manager == nullptr) return param.command == PelorinExtensionParam::kLoad ? kLoadRefused : PelorinSystem::kActionNothing;
    if (!isSlot(slot)) return PelorinSystem::kActionNothing;
    switch (param.command) {
    case PelorinExtensionParam::kLoad:
        if (!manager->load(slot, param.path.getText())) return kLoadRefused;
        break;
    case PelorinExtensionParam::kCall:
        param.index = slot;
        manager->call(slot, param);
        break;
    case PelorinExtensionParam::kUnload:
        manager->unload(slot);
        break;
    default:
        break;
    }
    return PelorinSystem::kActionNothing;
}
