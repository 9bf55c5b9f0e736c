// The scheduler's scroll slot and its two endless-scroll slots: scrolls of
// layers' source views and the tiled pictures of the weather, which run
// until they are exited.
#include "effects/UxAsyncSubsystem.h"

#include "effects/TmAsyncInfiniteScroll.h"
#include "effects/TmAsyncScroll.h"
#include "foundation/FCLock.h"

namespace {

// Runs layer scrolls in slot 71 and endless scrolls in slots 72 and 73. Init replaces what the
// slot holds, prepare changes a stored scroll in place or falls back to init, exec registers it
// for the render thread's tick, and exit deletes it without waiting. A bad index becomes -1 and is
// turned away before tm_ is indexed.
int scrollSlot(int index) { return UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kScroll, index); }

// Index 1 gives 72 + 1 = slot 73; index 2 is past the count of 2 and gives -1.
int infiniteScrollSlot(int index) {
    return UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kInfiniteScroll, index);
}

}  // namespace

void UxAsyncSubsystem::tmInitScroll(int index, int layer, int dx, int dy, pf::DWORD unit) {
    const int slot = scrollSlot(index);
    if (slot < 0) return;
    // Only stored here: the scroll does not move until tmExecScroll registers it. A scroll already
    // in the slot is unregistered and deleted first.
    tmInitSlot(slot, new TmAsyncScroll(view_.get(), layer, dx, dy, unit));
}

void UxAsyncSubsystem::tmPrepareScroll(int index, int layer, int dx, int dy, pf::DWORD unit) {
    const int slot = scrollSlot(index);
    if (slot < 0) return;
    auto* scroll = static_cast<TmAsyncScroll*>(tm_[slot]);
    if (scroll == nullptr) {
        // The new scroll is not registered yet, so this path needs no lock.
        tmInitScroll(index, layer, dx, dy, unit);
        return;
    }
    // The scroll may already run on the render thread.
    FCLockPtr hold(lock_);
    // Changed in place, so a registered scroll stays registered and goes on with the new values.
    scroll->prepare(view_.get(), layer, dx, dy, unit);
}

void UxAsyncSubsystem::tmExecScroll(int index) {
    const int slot = scrollSlot(index);
    if (slot >= 0) tmExecSlot(slot);
}

void UxAsyncSubsystem::tmExitScroll(int index) {
    const int slot = scrollSlot(index);
    // No wait, because a scroll that runs until it is exited would never end one.
    if (slot >= 0) tmExitSlotUnlimited(slot, false);
}

void UxAsyncSubsystem::tmInitInfiniteScroll(int index, int layer, int dx, int dy, pf::DWORD unit, const char* file,
                                            int x, int y, pf::DWORD reserved) {
    const int slot = infiniteScrollSlot(index);
    if (slot < 0) return;
    tmInitSlot(slot, new TmAsyncInfiniteScroll(view_.get(), layer, dx, dy, unit, file, x, y, reserved));
}

void UxAsyncSubsystem::tmPrepareInfiniteScroll(int index, int layer, int dx, int dy, pf::DWORD unit,
                                               const char* file, int x, int y, pf::DWORD reserved) {
    const int slot = infiniteScrollSlot(index);
    if (slot < 0) return;
    auto* scroll = static_cast<TmAsyncInfiniteScroll*>(tm_[slot]);
    if (scroll == nullptr) {
        // Makes the scroll but does not start it; tmExecInfiniteScroll has to follow.
        tmInitInfiniteScroll(index, layer, dx, dy, unit, file, x, y, reserved);
        return;
    }
    // The scroll takes the viewport lock itself once the file is read.
    scroll->prepare(view_.get(), layer, dx, dy, unit, file, x, y, reserved);
}

void UxAsyncSubsystem::tmExecInfiniteScroll(int index) {
    const int slot = infiniteScrollSlot(index);
    if (slot >= 0) tmExecSlot(slot);
}

void UxAsyncSubsystem::tmExitInfiniteScroll(int index) {
    const int slot = infiniteScrollSlot(index);
    if (slot >= 0) tmExitSlotUnlimited(slot, false);
}

void UxAsyncSubsystem::tmAllExitInfiniteScroll() {
    const TmRange range = tmRange(TmKind::kInfiniteScroll);
    // Goes by index, not by slot: 0 and 1 here stand for slots 72 and 73. Empty slots are passed
    // over.
    for (int index = 0; index < range.count; ++index) tmExitInfiniteScroll(index);
}

bool UxAsyncSubsystem::tmIsExecInfiniteScroll(int index) const {
    const int slot = infiniteScrollSlot(index);
    const FCAsyncEffect* scroll = slot >= 0 ? tm_[slot] : nullptr;
    // A scroll that sits in the slot but is not executing answers false.
    return scroll != nullptr && scroll->isExec();
}

void UxAsyncSubsystem::tmInfiniteScrollSpeed(int index, int percent, pf::DWORD ms) {
    const int slot = infiniteScrollSlot(index);
    if (slot < 0 || tm_[slot] == nullptr) return;
    // The tick holds the same lock while it runs the effects, so the speed cannot change in the
    // middle of a step.
    FCLockPtr hold(lock_);
    static_cast<TmAsyncInfiniteScroll*>(tm_[slot])->speed(percent, ms);
}
