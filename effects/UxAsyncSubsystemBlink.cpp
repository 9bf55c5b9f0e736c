// The scheduler's two blink slots: layers pulsing by the clock
// (TmAsyncBlink).
#include "effects/TmAsyncBlink.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "viewport/FCLayerSurface.h"

namespace {

// Pulses layers from two scheduler slots, taking each effect from preparing through executing to
// ending. An index is first turned into a slot number, and a negative number marks an index that
// has no slot. Preparing creates the effect when the slot is empty, and later calls for the same
// index go to that same effect. Ending unregisters the effect, destroys its layers if asked to,
// and then drops the slot.
int blinkSlot(int index) { return UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kBlink, index); }

}  // namespace

void UxAsyncSubsystem::tmInitBlink(int index) {
    const int slot = blinkSlot(index);
    if (slot < 0) return;
    tmInitSlot(slot, new TmAsyncBlink());
}

void UxAsyncSubsystem::tmPrepareBlink(int index, int layer, int high, int low, pf::DWORD up, pf::DWORD down,
                                      pf::DWORD riseLimit, pf::DWORD fallLimit, pf::DWORD delay) {
    const int slot = blinkSlot(index);
    if (slot < 0) return;
    // Only an empty slot gets a new effect. An effect found here may already be running, which is
    // why prepare is called under the lock.
    if (tm_[slot] == nullptr) tmInitBlink(index);
    FCLockPtr hold(lock_);
    static_cast<TmAsyncBlink*>(tm_[slot])->prepare(view_.get(), layer, high, low, up, down, riseLimit, fallLimit,
                                                   delay);
}

void UxAsyncSubsystem::tmPrepareBlink(int index, int layer, pf::DWORD shown, pf::DWORD hidden) {
    // A plain on and off blink: opaque for the shown time and level 0 for the hidden time, with
    // both limits and the delay at 0.
    tmPrepareBlink(index, layer, FCLayerSurface::kOpaqueLevel, 0, shown, hidden, 0, 0, 0);
}

void UxAsyncSubsystem::tmCreateBlinkLayer(int index, int layer, const char* file, int x, int y, int colour,
                                          int level) {
    // The slot number serves only as a range check here. The layer can be loaded before the slot
    // has an effect.
    if (blinkSlot(index) < 0 || view_ == nullptr) return;
    // Priority -1: the layer's own index.
    view_->loadLayer(layer, file, x, y, colour, level, -1, 0, 0, 0);
}

void UxAsyncSubsystem::tmExecBlink(int index) { tmExecSlot(blinkSlot(index)); }

void UxAsyncSubsystem::tmExitBlink(int index, bool releaseLayers) {
    const int slot = blinkSlot(index);
    auto* blink = static_cast<TmAsyncBlink*>(tmSlot(slot));
    if (blink == nullptr) return;
    // Unregistered before the layers go, so that the scheduler does not run the effect on layers
    // that are being destroyed.
    unregister(blink);
    if (releaseLayers) blink->destroyLayers(view_.get());
    dropSlot(slot);
}

void UxAsyncSubsystem::tmAllExitBlink() {
    tmExitBlink(0, true);
    tmExitBlink(1, true);
}
