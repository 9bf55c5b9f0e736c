// The system object's environment definitions, which the adventure
// system's environment sounds ask for before its built-in types, and its
// system sound-effect table, which screens/ makes and the engine manager
// hands to the game's sound-effect dialog.
#include <memory>

#include "host/FCScenario.h"
#include "host/FCUlvex.h"
#include "system/PelorinSystem.h"

// The list holds pointers, so a result stays valid when defineEnv later makes the list grow.
PelorinSystem::ENV_DATA_* PelorinSystem::findEnv(int key) {
    for (const std::unique_ptr<ENV_DATA_>& env : services_.envs)
        if (env->key == key) return env.get();
    return nullptr;
}

// An existing key gives back its definition unchanged, which keeps keys unique in the list.
PelorinSystem::ENV_DATA_& PelorinSystem::defineEnv(int key) {
    if (ENV_DATA_* found = findEnv(key)) return *found;
    services_.envs.push_back(std::make_unique<ENV_DATA_>());
    services_.envs.back()->key = key;
    return *services_.envs.back();
}

bool PelorinSystem::playEnvLocal(int type, int fade, int channel, int left, int right) {
    const ENV_DATA_* env = findEnv(type);
    if (env == nullptr) return false;
    for (int k = 0; k < ENV_DATA_::kLayers; ++k) {
        const ENV_DATA_::Layer& layer = env->layers[k];
        if (layer.sound < 0) continue;
        // Only layer 0 follows the caller's fade; the others get 0, and a layer in timed mode uses
        // its own.
        int layerFade = k == 0 ? fade : 0;
        if (layer.mode == ENV_DATA_::kTimedMode) layerFade = layer.fade;
        // The caller's volume replaces layer 0's side by side: left -1 with right 80 keeps the
        // layer's left and takes 80 on the right.
        const int l = k == 0 && left >= 0 ? left : layer.left;
        const int r = k == 0 && right >= 0 ? right : layer.right;
        // Layer k plays on channel + k, so a definition occupies kLayers consecutive channels from
        // the given one.
        playEnvEngine(channel + k, layer.sound, layerFade, static_cast<pf::DWORD>(layer.mode), l, r);
    }
    return true;
}

bool PelorinSystem::stopEnvLocal(int type, int fade, int channel) {
    const ENV_DATA_* env = findEnv(type);
    if (env == nullptr) return false;
    // The upper channels are stopped with 0 whether or not their layer has a sound; layer 0
    // follows with the caller's fade, unless it is timed.
    for (int k = 1; k < ENV_DATA_::kLayers; ++k) stopEnvEngine(channel + k, 0);
    stopEnvEngine(channel, env->layers[0].mode == ENV_DATA_::kTimedMode ? 0 : fade);
    return true;
}

UxSystemSE* PelorinSystem::getSystemSEObject() const {
    return services_.systemSE != nullptr ? services_.systemSE->systemSE() : nullptr;
}

int PelorinSystem::getSystemSE(int slot) const {
    return services_.systemSE != nullptr ? services_.systemSE->getSlotSoundId(slot) : -1;
}

void PelorinSystem::initSystemSE() {
    services_.systemSE = SystemServices::makeSystemSE();
    FCUlvex* owner = scenarioPtr()->getOwner();
    // The owner gets a bare pointer while services_ keeps the object, so exitSystemSE has to
    // withdraw it.
    if (services_.systemSE != nullptr && owner != nullptr) owner->setSystemSE(services_.systemSE->systemSE());
}

void PelorinSystem::exitSystemSE() {
    FCUlvex* owner = scenarioPtr()->getOwner();
    // Withdrawn only if the owner still holds this table, so one set by someone else stays. This
    // comes before the reset, which would leave the owner a dangling pointer.
    if (services_.systemSE != nullptr && owner != nullptr && owner->getSystemSE() == services_.systemSE->systemSE())
        owner->setSystemSE(nullptr);
    services_.systemSE.reset();
}
