#include "adv/sound/SystemEffectGuard.h"

#include "adv/UxAdvSystem.h"

SystemEffectGuard::SystemEffectGuard(UxAdvSystem& system, int id, bool waitAtEnd)
    : system_(system), id_(id), waitAtEnd_(waitAtEnd) {
    if (id_ < 0) return;
    system_.leaveEffect(-1, SoundChannels::kSystemEffectChannel);
    system_.playSystemEffect(SoundChannels::kSystemEffectChannel, id_, true, UxAdvSystem::kEffectExtension,
                             UxAdvSystem::kMaxVolume, UxAdvSystem::kMaxVolume, false);
}

SystemEffectGuard::~SystemEffectGuard() {
    try {
        finish();
    } catch (...) {
        // A quit ended the wait: the effect is stopped; the quit is raised
        // again by the scenario's next wait.
        system_.leaveEffect(-1, SoundChannels::kSystemEffectChannel);
    }
}

void SystemEffectGuard::finish() {
    if (finished_ || id_ < 0) return;
    finished_ = true;
    system_.leaveEffect(waitAtEnd_ ? 0 : -1, SoundChannels::kSystemEffectChannel);
}
