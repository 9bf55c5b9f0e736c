// The scheduler's download-view slot: the progress bars of the running
// downloads in a layer of their own.
#include "effects/UxAsyncSubsystem.h"

#include "effects/EffectsServices.h"
#include "effects/TmAsyncDownloadView.h"

namespace {

// Shows the progress of downloads through an effect that draws into its own layer. Setup chooses
// the download manager and fills the slot, and execution starts the effect. The exit works in a
// fixed order: unregister, destroy the layer, drop the slot.
int downloadViewSlot(int index) {
    return UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kDownloadView, index);
}

}  // namespace

void UxAsyncSubsystem::tmInitDownloadView(int index, int layer, UxDownloadManager* manager) {
    const int slot = downloadViewSlot(index);
    if (slot < 0) return;
    // A null manager selects the one belonging to the system.
    if (manager == nullptr) manager = EffectsServices::downloadManager(system_);
    tmInitSlot(slot, new TmAsyncDownloadView(view_.get(), layer, manager));
}

void UxAsyncSubsystem::tmExecDownloadView(int index) {
    const int slot = downloadViewSlot(index);
    if (slot >= 0) tmExecSlot(slot);
}

void UxAsyncSubsystem::tmExitDownloadView(int index) {
    const int slot = downloadViewSlot(index);
    auto* view = static_cast<TmAsyncDownloadView*>(tmSlot(slot));
    if (view == nullptr) return;
    // Unregistered while the layer still exists, so that the scheduler does not draw into a
    // destroyed one.
    unregister(view);
    view->destroyLayer(view_.get());
    dropSlot(slot);
}

bool UxAsyncSubsystem::isValidTmDownloadView(int index) const { return tmSlot(downloadViewSlot(index)) != nullptr; }
