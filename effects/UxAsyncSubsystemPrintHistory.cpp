// The scheduler's backlog slot: the scroll state of the backlog screen,
// whose frame procedure moves the text on the render thread.
#include "effects/UxAsyncSubsystem.h"

#include "effects/TmAsyncPrintHistory.h"

namespace {

// Keeps one effect in slot 84, the only index being 0: init stores it with its frame procedure and
// data, exec registers it for the tick, commands reach it in between, and exit deletes it. Any
// other index gives -1 and the call does nothing.
int printHistorySlot(int index) {
    return UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kPrintHistory, index);
}

}  // namespace

void UxAsyncSubsystem::tmInitPrintHistory(int index,
                                          void (*procedure)(TmAsyncPrintHistory*, scobjLayerViewport*, pf::DWORD,
                                                            std::intptr_t),
                                          std::intptr_t data) {
    const int slot = printHistorySlot(index);
    if (slot >= 0) tmInitSlot(slot, new TmAsyncPrintHistory(procedure, data));
}

void UxAsyncSubsystem::tmExecPrintHistory(int index) {
    const int slot = printHistorySlot(index);
    if (slot >= 0) tmExecSlot(slot);
}

int UxAsyncSubsystem::tmCommandPrintHistory(int index, int code, int value, void* data) {
    auto* history = static_cast<TmAsyncPrintHistory*>(tmSlot(printHistorySlot(index)));
    // The effect is handed lock_ itself, as no lock is taken here. An empty slot answers 0.
    return history != nullptr ? history->command(code, value, lock_, data) : 0;
}

void UxAsyncSubsystem::tmExitPrintHistory(int index, bool /*wait*/) {
    const int slot = printHistorySlot(index);
    // The wait argument is ignored: the effect is dropped at once, even in the middle of a scroll.
    if (slot >= 0) tmExitSlotUnlimited(slot, false);
}
