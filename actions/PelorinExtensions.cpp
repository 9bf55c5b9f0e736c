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
    if (length == 0 || length >= sizeof full) return false;
    out = full;
    return true;
}

}  // namespace

bool PelorinExtensions::isBareName(const char* name) {
    if (name == nullptr || *name == '\0') return false;
    if (std::strstr(name, "..") != nullptr) return false;
    for (const char* at = name; *at != '\0'; at = pf::CharNextExA(0, at)) {
        if (*at == '\\' || *at == '/' || *at == ':') return false;
    }
    return true;
}

bool PelorinExtensions::isLoaded(int slot) const { return isSlot(slot) && slots_[slot].entry != nullptr; }

bool PelorinExtensions::load(int slot, const char* name) {
    if (!isSlot(slot)) return false;
    unload(slot);
    if (!isBareName(name)) return false;
    FCString folder;
    if (!extensionsFolder(folder)) return false;
    FCString path(folder);
    path.append(name);
    if (!pf::isModuleInside(path.getText(), folder.getText())) return false;
    Slot& target = slots_[slot];
    if (!target.module.load(path.getText())) return false;
    target.entry = reinterpret_cast<PelorinExtensionEntry>(target.module.getProcAddress(kEntryName));
    if (target.entry == nullptr) target.module.free();
    return target.entry != nullptr;
}

bool PelorinExtensions::call(int slot, PelorinExtensionParam& param) {
    if (!isLoaded(slot)) return false;
    slots_[slot].entry(&param);
    return true;
}

void PelorinExtensions::unload(int slot) {
    if (!isSlot(slot)) return;
    slots_[slot].entry = nullptr;
    slots_[slot].module.free();
}

int PelorinExtensions::action350(PelorinSystem& system, PelorinActionParams* params) {
    const PelorinActionParams& call = *params;
    if (call.p0 < 0) return PelorinSystem::kActionNothing;
    const bool byRecord = (static_cast<pf::ULONG>(call.flags) & PelorinSystem::kActionExtensionRecord) != 0;
    if (byRecord && call.extension == nullptr) return PelorinSystem::kActionNothing;
    PelorinExtensionParam own;
    if (!byRecord) {
        own.slot = call.p0;
        own.kind = call.p1;
        own.value1 = call.p2;
        own.value2 = call.p3;
        own.text = call.s0 != nullptr ? call.s0 : "";
    }
    PelorinExtensionParam& param = byRecord ? *call.extension : own;
    if (param.kind == PelorinExtensionParam::kLoad && system.extensions() == nullptr) {
        system.setExtensions(std::unique_ptr<SystemServices::Extensions>(new (std::nothrow) PelorinExtensions));
    }
    param.system = &system;
    auto* manager = dynamic_cast<PelorinExtensions*>(system.extensions());
    if (manager == nullptr) return param.kind == PelorinExtensionParam::kLoad ? -1 : PelorinSystem::kActionNothing;
    if (!isSlot(param.slot)) return PelorinSystem::kActionNothing;
    switch (param.kind) {
    case PelorinExtensionParam::kLoad:
        if (!manager->load(param.slot, param.text.getText())) return -1;
        break;
    case PelorinExtensionParam::kCall:
        manager->call(param.slot, param);
        break;
    case PelorinExtensionParam::kUnload:
        manager->unload(param.slot);
        break;
    default:
        break;
    }
    return PelorinSystem::kActionNothing;
}
