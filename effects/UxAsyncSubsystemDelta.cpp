// The scheduler's delta-animation slots (0..9).
#include "effects/TmAsyncDelta.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "foundation/UxPairInt.h"

namespace {

// tmPauseDelta looks at the effect this often.
constexpr pf::DWORD kPausePoll = 100;

// The closing step that tmExitDelta hands to tmExitSlotKeyWait. The cast is unchecked and relies
// on the slot being of kind kDelta, which tmInitDelta fills with this type.
void drawDeltaProxy(FCAsyncEffect& effect) { static_cast<TmAsyncDelta&>(effect).drawProxy(); }

}  // namespace

// The lookup shared by the methods below. They test its result for null once, instead of checking
// the slot number and the slot's contents separately.
TmAsyncDelta* UxAsyncSubsystem::deltaAt(int index) const {
    return static_cast<TmAsyncDelta*>(tmSlot(tmSlotIndex(TmKind::kDelta, index)));
}

void UxAsyncSubsystem::tmInitDelta(int index, int layer, const char* file, int id, pf::DWORD wait, int x, int y,
                                   pf::DWORD stopTime, const char* proxy, pf::DWORD flags) {
    const int slot = tmSlotIndex(TmKind::kDelta, index);
    if (slot < 0) return;
    auto* delta = new TmAsyncDelta(view_.get(), layer, file, id, wait, x, y, stopTime, flags);
    // The system and the proxy picture are set up before the slot receives the effect, so the
    // scheduler gets it complete and no lock is needed yet.
    delta->prepareSystem(system_);
    // The proxy mode is packed into flags: the shift brings it down to bit 0 and the mask removes
    // the flags above it.
    const int mode = static_cast<int>((flags >> TmAsyncDelta::kProxyModeShift) & TmAsyncDelta::kProxyModeBits);
    // Either a mode or a file name is enough to ask for a proxy, so prepareProxyImage can be given
    // a null name together with a nonzero mode.
    if (mode != 0 || proxy != nullptr) delta->prepareProxyImage(proxy, mode);
    tmInitSlot(slot, delta);
}

void UxAsyncSubsystem::tmPrepareDelta(int index, const char* file, int id, pf::DWORD wait, pf::DWORD flags) {
    TmAsyncDelta* delta = deltaAt(index);
    if (delta == nullptr) return;
    FCLockPtr hold(lock_);
    delta->prepare(file, id, wait, 0, flags);
}

void UxAsyncSubsystem::tmPrepareLinkDelta(int index, int layer, const char* file, int id, pf::DWORD wait, int x,
                                          int y, pf::DWORD stopTime, const char* name, pf::DWORD flags) {
    TmAsyncDelta* delta = deltaAt(index);
    if (delta == nullptr) return;
    FCLockPtr hold(lock_);
    delta->prepareLink(layer, file, id, wait, x, y, stopTime, flags, name);
}

void UxAsyncSubsystem::tmExecDelta(int index, bool async, int frame) {
    TmAsyncDelta* delta = deltaAt(index);
    if (delta == nullptr) return;
    // A frame of 0 or more is rendered before the slot is executed, after pause has been called
    // with -1. A negative frame skips both, and the effect is executed as it stands.
    if (frame >= 0) {
        delta->pause(-1);
        delta->render(frame);
    }
    tmExecSlot(tmSlotIndex(TmKind::kDelta, index));
    if (!async) tmExitDelta(index, true);
}

int UxAsyncSubsystem::tmExitDelta(int index, bool wait) {
    const int slot = tmSlotIndex(TmKind::kDelta, index);
    if (slot < 0) return -1;
    // An index without a slot has already given -1; otherwise the result is that of the shared
    // exit, which receives drawDeltaProxy as its closing step.
    return tmExitSlotKeyWait(slot, wait, false, drawDeltaProxy);
}

void UxAsyncSubsystem::tmAllExitDelta() {
    const TmRange range = tmRange(TmKind::kDelta);
    for (int index = 0; index < range.count; ++index) tmExitDelta(index, false);
}

void UxAsyncSubsystem::tmGCDelta() {
    const TmRange range = tmRange(TmKind::kDelta);
    for (int index = 0; index < range.count; ++index) {
        TmAsyncDelta* delta = deltaAt(index);
        // A wait of 0 only asks whether the effect has ended and does not block. Effects still
        // running keep their slots, unlike in tmAllExitDelta.
        if (delta != nullptr && delta->wait(0) == 0) tmExitDelta(index, false);
    }
}

void UxAsyncSubsystem::tmSpeedDelta(int index, pf::DWORD wait, pf::DWORD duration) {
    TmAsyncDelta* delta = deltaAt(index);
    if (delta == nullptr) return;
    FCLockPtr hold(lock_);
    delta->setSpeed(wait, duration);
}

void UxAsyncSubsystem::tmRenderDelta(int index, int frame) {
    TmAsyncDelta* delta = deltaAt(index);
    if (delta == nullptr) return;
    FCLockPtr hold(lock_);
    delta->render(frame);
}

void UxAsyncSubsystem::tmPauseDelta(int index, int page) {
    TmAsyncDelta* delta = deltaAt(index);
    if (delta == nullptr) return;
    {
        // The block releases the lock before the polling below. Held any longer, it would stop the
        // render thread from reaching the page.
        FCLockPtr hold(lock_);
        delta->pause(page);
    }
    // A negative page names no page to be reached, so there is nothing to wait for.
    if (page < 0) return;
    // The slot belongs to this thread: the effect stays while it is polled.
    // It ends when the effect paused at the page or ended.
    while (delta->isPausePageRequest()) {
        // The effect's event can end a turn before the interval is over, and the request is then
        // looked at again. A true result leaves at once, without another look.
        if (waitOrQuit(delta->getEvent().getHandle(), kPausePoll)) return;
    }
}

void UxAsyncSubsystem::tmRestartDelta(int index) {
    TmAsyncDelta* delta = deltaAt(index);
    if (delta == nullptr) return;
    FCLockPtr hold(lock_);
    delta->restart();
}

void UxAsyncSubsystem::tmNextDelta(int index) {
    TmAsyncDelta* delta = deltaAt(index);
    if (delta == nullptr) return;
    FCLockPtr hold(lock_);
    delta->nextRequest();
}

int UxAsyncSubsystem::tmStartNotifyDelta(int index, int id) {
    TmAsyncDelta* delta = deltaAt(index);
    // The lock is handed to the effect and not taken here, so startNotify itself settles when it
    // is held. Without an effect the result is 0.
    return delta != nullptr ? delta->startNotify(id, lock_) : 0;
}

bool UxAsyncSubsystem::tmIsTargetLayer(int index) const {
    const TmAsyncDelta* delta = deltaAt(index);
    return delta != nullptr && delta->isTargetLayer();
}

int UxAsyncSubsystem::tmGetLayerDelta(int index) const {
    const TmAsyncDelta* delta = deltaAt(index);
    return delta != nullptr ? delta->layer() : -1;
}

int UxAsyncSubsystem::tmGetMaskModeDelta(int index) const {
    const TmAsyncDelta* delta = deltaAt(index);
    return delta != nullptr ? delta->maskMode() : -1;
}

void UxAsyncSubsystem::tmGetDeltaOutputList(int index, FCNList<UxPairInt>* list) const {
    const TmAsyncDelta* delta = deltaAt(index);
    // With an empty slot the list is not touched, so old entries in it remain.
    if (delta != nullptr) delta->getOutputList(list);
}

// True as soon as tmInitDelta has filled the slot, and still true after the animation has ended,
// until tmExitDelta or tmGCDelta empties it.
bool UxAsyncSubsystem::tmIsExecDelta(int index) const { return deltaAt(index) != nullptr; }
