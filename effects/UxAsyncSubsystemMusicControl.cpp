// The scheduler's music-control slot: the one long-lived control that
// ducks the music under voices and brings it back.
#include "effects/UxAsyncSubsystem.h"

#include "effects/TmAsyncMusicControl.h"

namespace {

// Keeps a music control in a scheduler slot and passes volume changes on to it. Setting and
// entering a volume create and start the control on demand through tmInitMusicControl, while
// leaving, waiting, aborting and stopping act only on a control that already exists. The control
// stays in its slot between such calls until tmExitMusicControl ends it.
int musicControlSlot(int index) {
    return UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kMusicControl, index);
}

}  // namespace

void UxAsyncSubsystem::tmInitMusicControl(int index) {
    const int slot = musicControlSlot(index);
    // A filled slot is left alone, which makes repeated calls harmless: the running control keeps
    // its state instead of being replaced. The setters below depend on this, since they call this
    // method each time.
    if (slot < 0 || tm_[slot] != nullptr) return;
    tm_[slot] = new TmAsyncMusicControl(system_);
    tmExecMusicControl(index);
}

void UxAsyncSubsystem::tmExecMusicControl(int index) {
    const int slot = musicControlSlot(index);
    if (slot >= 0) tmExecSlot(slot);
}

void UxAsyncSubsystem::tmSetMusicControl(int index, pf::DWORD duration, int left, int right) {
    tmInitMusicControl(index);
    const int slot = musicControlSlot(index);
    // Once the index is known to be valid, the slot holds a control, because tmInitMusicControl
    // has just filled it if it was empty. That is why the pointer is used without a null test.
    if (slot < 0) return;
    static_cast<TmAsyncMusicControl*>(tm_[slot])
        ->setVolume(0, duration, left, right, TmAsyncMusicControl::kOptionNoRecord);
}

void UxAsyncSubsystem::tmEnterMusicControl(int index, pf::DWORD duration, int left, int right, int percent) {
    tmInitMusicControl(index);
    const int slot = musicControlSlot(index);
    if (slot < 0) return;
    // The duration comes first here and the fixed 0 second, the reverse of the setVolume call
    // above, so the argument lists cannot be copied from one to the other.
    static_cast<TmAsyncMusicControl*>(tm_[slot])->enterVolume(duration, 0, left, right, percent);
}

// Does not create a control: if none was ever entered there is nothing to leave. The same goes for
// the wait, abort and stop methods below.
void UxAsyncSubsystem::tmLeaveMusicControl(int index, pf::DWORD duration, pf::DWORD delay) {
    const int slot = musicControlSlot(index);
    if (auto* control = static_cast<TmAsyncMusicControl*>(tmSlot(slot))) control->leaveVolume(duration, delay);
}

void UxAsyncSubsystem::tmWaitMusicControl(int index, pf::DWORD timeout) {
    const int slot = musicControlSlot(index);
    if (auto* control = static_cast<TmAsyncMusicControl*>(tmSlot(slot))) control->waitVolume(timeout, 1);
}

void UxAsyncSubsystem::tmAbortMusicControl(int index) {
    const int slot = musicControlSlot(index);
    if (auto* control = static_cast<TmAsyncMusicControl*>(tmSlot(slot))) control->abortControl();
}

void UxAsyncSubsystem::tmStopMusicControl(int index) {
    const int slot = musicControlSlot(index);
    if (auto* control = static_cast<TmAsyncMusicControl*>(tmSlot(slot))) control->stopMusic();
}

void UxAsyncSubsystem::tmExitMusicControl(int index, bool wait) {
    const int slot = musicControlSlot(index);
    if (slot >= 0) tmExitSlotUnlimited(slot, wait);
}
