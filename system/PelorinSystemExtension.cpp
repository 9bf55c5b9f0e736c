// The system object's extension modules: the entry points that scenario
// modules call, both through action 350 (actions/' PelorinExtensions does
// the work), and the manager's life within the system object.
#include "system/PelorinExtensionParam.h"
#include "system/PelorinSystem.h"

int PelorinSystem::loadExtension(int slot, const char* path) {
    return action(kActionExtension, 0, slot, PelorinExtensionParam::kLoad, 0, 0, path, nullptr, nullptr, nullptr);
}

int PelorinSystem::callExtension(int slot, PelorinExtensionParam* param) {
    ActionParams params;
    params.flags = static_cast<int>(kActionExtensionRecord);
    params.p0 = slot;
    params.extension = param;
    return action(kActionExtension, &params);
}

int PelorinSystem::action350_innerCall(ActionParams*) { return kActionNothing; }

void PelorinSystem::initExtension() { services_.extensions.reset(); }

// The manager goes with every module it holds.
void PelorinSystem::exitExtension() { services_.extensions.reset(); }
