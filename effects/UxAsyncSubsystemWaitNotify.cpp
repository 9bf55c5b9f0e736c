// The scheduler's two wait-indicator slots: the turning, fading sign that
// the system shows around slow operations.
#include "effects/UxAsyncSubsystem.h"

#include "effects/TmAsyncWaitNotify.h"
#include "host/scobjLayerViewport.h"

namespace {

int waitNotifySlot(int index) {
    return UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kWaitNotify, index);
}

}  // namespace

// An index without a slot is ignored, and no indicator is created for it.
void UxAsyncSubsystem::tmInitWaitNotify(int index, int layer, pf::DWORD delay, const FCRect* strip,
                                        pf::DWORD period, int level, bool reverse) {
    const int slot = waitNotifySlot(index);
    if (slot >= 0) tmInitSlot(slot, new TmAsyncWaitNotify(layer, delay, strip, period, level, reverse));
}

// With async the indicator is left running. Otherwise the call blocks until it has finished, then
// hides its layer and frees the slot.
void UxAsyncSubsystem::tmExecWaitNotify(int index, bool async) {
    const int slot = waitNotifySlot(index);
    if (slot < 0 || !tmExecSlot(slot)) return;
    if (!async) tmExitWaitNotify(index, true);
}

// With wait it first lets the indicator finish; without, it stops it at once. An empty slot does
// nothing.
void UxAsyncSubsystem::tmExitWaitNotify(int index, bool wait) {
    const int slot = waitNotifySlot(index);
    auto* indicator = static_cast<TmAsyncWaitNotify*>(tmSlot(slot));
    if (indicator == nullptr) return;
    if (wait) waitSlotUnlimited(slot);
    // The layer number is read while the indicator still exists, as it is needed after the slot is
    // dropped. Unregistering comes before hiding, so that no later tick draws the sign again.
    const int layer = indicator->lid();
    unregister(indicator);
    hideLayer(layer, -1, -1, -1, -1, -1);
    dropSlot(slot);
    if (view_ != nullptr) view_->releaseLayer(layer, false);
}

// Nothing is waited for, and empty slots pass through harmlessly.
void UxAsyncSubsystem::tmAllExitWaitNotify() {
    const TmRange range = tmRange(TmKind::kWaitNotify);
    for (int index = 0; index < range.count; ++index) tmExitWaitNotify(index, false);
}
