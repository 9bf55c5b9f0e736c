#include "adv/sound/UxSystemSEGuard.h"

#include "adv/UxAdvSystem.h"

UxSystemSEGuard::UxSystemSEGuard(UxAdvSystem& system, int id, bool waitAtEnd)
    : system_(system), id_(id), waitAtEnd_(waitAtEnd) {
    if (id_ < 0) return;
    system_.leaveEffect(-1, SoundChannels::kSystemEffectChannel);
    system_.playSystemEffect(SoundChannels::kSystemEffectChannel, id_, true, UxAdvSystem::kEffectExtension,
                             UxAdvSystem::kMaxVolume, UxAdvSystem::kMaxVolume, false);
}

UxSystemSEGuard::~UxSystemSEGuard() {
    try {
        finish();
    } catch (...) {
        // A quit ended the wait: finish() stopped the effect; the quit is
        // raised again by the scenario's next wait.
    }
}

void UxSystemSEGuard::finish() {
    if (finished_ || id_ < 0) return;
    finished_ = true;
    try {
        system_.leaveEffect(waitAtEnd_ ? 0 : -1, SoundChannels::kSystemEffectChannel);
    } catch (...) {
        // A quit ended the wait: the effect does not outlive the step.
        system_.leaveEffect(-1, SoundChannels::kSystemEffectChannel);
        throw;
    }
}
