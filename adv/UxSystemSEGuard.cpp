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
    if (wait_)
        system_.waitEffect(SoundChannels::kSystemEffectChannel);
    else
        system_.stopEffect(SoundChannels::kSystemEffectChannel, -1);
}
