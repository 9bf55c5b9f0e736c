// The scheduler's print slots: timed printing of print jobs (the print
// manager's pages in slot 0, the select views' loop prints in slot 1).
#include "effects/TmAsyncPrint.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "viewport/UxPrintData.h"

namespace {

// The key-skip delay of a print that tmPreparePrint makes.
constexpr pf::DWORD kPreparedPrintKeySkipDelay = 200;

}  // namespace

// Each print passes through one of slots 78 and 79: an init stores it, tmExecPrint registers it
// for the render thread's tick, and tmExitPrint removes it and returns its key-skip flag. An index
// other than 0 or 1 becomes slot -1, for which nothing is done. Settings of a stored print change
// under lock_, since it may already be running.
void UxAsyncSubsystem::tmInitPrint(int index, UxPrintData* job, pf::DWORD charWait, pf::DWORD keySkipDelay) {
    const int slot = tmSlotIndex(TmKind::kPrint, index);
    if (slot < 0) return;
    tmInitSlot(slot, new TmAsyncPrint(job, isSkip(false) ? 0 : charWait, keySkipDelay, 0));
}

void UxAsyncSubsystem::tmInitLoopPrint(int index, FCPrintArea* area, const char* text, pf::DWORD charWait) {
    const int slot = tmSlotIndex(TmKind::kPrint, index);
    if (slot < 0) return;
    // The old print goes before the new job is prepared; tmInitSlot below then finds the slot
    // empty.
    dropSlot(slot);
    auto* job = new UxPrintData(area);
    job->setText(text);
    job->prepare();
    job->updatePalette();
    auto* print = new TmAsyncPrint(job, charWait, TmAsyncPrint::kNoSkip, TmAsyncPrint::kEndless);
    // No other pointer to the job is kept here, so the print has to own it.
    print->notify(TmAsyncPrint::kOwnsJob);
    tmInitSlot(slot, print);
}

void UxAsyncSubsystem::tmPreparePrint(int index, UxPrintData* job) {
    const int slot = tmSlotIndex(TmKind::kPrint, index);
    if (slot < 0) return;
    auto* print = static_cast<TmAsyncPrint*>(tm_[slot]);
    if (print == nullptr) {
        // With a null job the empty slot stays empty; a print made here still needs tmExecPrint.
        if (job != nullptr) tmInitPrint(index, job, 0, kPreparedPrintKeySkipDelay);
        return;
    }
    FCLockPtr hold(lock_);
    print->prepare(job);
}

void UxAsyncSubsystem::tmSetCharWait(int index, pf::DWORD wait) {
    const int slot = tmSlotIndex(TmKind::kPrint, index);
    auto* print = static_cast<TmAsyncPrint*>(tmSlot(slot));
    if (print == nullptr) return;
    FCLockPtr hold(lock_);
    print->setCharWait(wait);
}

bool UxAsyncSubsystem::tmExecPrint(int index, bool async) {
    if (!tmExecSlot(tmSlotIndex(TmKind::kPrint, index))) return false;
    // An asynchronous start returns false whatever happens later; a synchronous one waits and
    // empties the slot.
    return async ? false : tmExitPrint(index, true);
}

bool UxAsyncSubsystem::tmExitPrint(int index, bool wait) {
    const int slot = tmSlotIndex(TmKind::kPrint, index);
    auto* print = static_cast<TmAsyncPrint*>(tmSlot(slot));
    if (print == nullptr) return false;
    // If the wait throws, it has already emptied the slot, and the exception leaves before the
    // deleted print is read.
    if (wait) waitSlotUnlimited(slot);
    // Unregistered first: the render thread no longer touches the flag.
    unregister(print);
    const bool skipped = print->isKeySkip();
    dropSlot(slot);
    return skipped;
}

void UxAsyncSubsystem::tmAllExitPrint() {
    tmExitPrint(0, false);
    tmExitPrint(1, false);
}
