// UxAdvSystem's progress bars: up to eight bars, each drawn from a picture
// of a filled and an empty bar into a billboard that shows its background.
#include <memory>

#include "adv/UxAdvSystem.h"
#include "surface/UxLayerSurface.h"

namespace {

// The background billboard fades in over this long, to full level.
constexpr pf::ULONG kProgressFadeIn = 400;
constexpr int kProgressLevel = 16;
// The billboard is faded out over this long when the bar goes.
constexpr pf::ULONG kProgressFadeOut = 250;

}  // namespace

int AdvSystemHost::initProgress(int billboard, int x, int y, const char* background, int barX, int barY,
                              const char* bar) {
    for (int slot = 0; slot < UxAdvSystem::kProgressSlots; ++slot) {
        if (progress_[slot].isBusy()) continue;
        auto picture = std::make_unique<UxLayerSurface>();
        // Bar pictures load without a key; one that gives no picture takes
        // no slot.
        if (bar == nullptr || !picture->load(UxLayerSurface::kAutomatic, bar, 0, 0, nullptr)) return -1;
        context_.system.billboard(billboard, background, x, y, kProgressFadeIn, UxAdvSystem::kBillboardFadeIn,
                                  kProgressLevel, 0, 0, 0, 0, 0, 0, -1, -1, 0, 0);
        progress_[slot].start(std::move(picture), billboard, barX, barY);
        return slot;
    }
    return -1;
}

void AdvSystemHost::execProgress(int slot, int position, int total) {
    if (slot < 0 || slot >= UxAdvSystem::kProgressSlots) return;
    progress_[slot].draw(context_.scheduler, position, total);
}

void AdvSystemHost::exitProgress(int slot) {
    if (slot < 0 || slot >= UxAdvSystem::kProgressSlots || !progress_[slot].isBusy()) return;
    context_.system.removeBillboardEx(progress_[slot].billboard(), UxAdvSystem::kRemoveHideByScheduler,
                                      kProgressFadeOut, nullptr);
    progress_[slot].stop();
}
