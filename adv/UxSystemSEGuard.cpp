#include "adv/UxSystemSEGuard.h"

#include "adv/UxAdvSystem.h"
#include "adv/sound/SoundChannels.h"

UxSystemSEGuard::UxSystemSEGuard(UxAdvSystem& system, int soundId, bool wait) : system_(system), wait_(wait) {
    if (soundId < 0) return;
    system_.playSystemEffect(SoundChannels::kSystemEffectChannel, soundId, true, UxAdvSystem::kEffectExtension,
                             UxAdvSystem::kMaxVolume, UxAdvSystem::kMaxVolume, false);
    playing_ = true;
}

UxSystemSEGuard::~UxSystemSEGuard() {
    if (!playing_) return;
    if (!wait_) {
        system_.stopEffect(SoundChannels::kSystemEffectChannel, -1);
        return;
    }
    try {
        system_.waitEffect(SoundChannels::kSystemEffectChannel);
    } catch (...) {
        // A quit ended the wait (also while a quit unwinds the step): the
        // effect is stopped; the quit is raised again by the scenario's
        // next wait.
        system_.stopEffect(SoundChannels::kSystemEffectChannel, -1);
    }
}
