// The scheduler's fireworks slot (TmAsyncFireworks, id 0).
#include "effects/UxAsyncSubsystem.h"

#include "effects/TmAsyncFireworks.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"

namespace {

// The slot of a fireworks id, or -1.
int fireworksSlot(int id) { return UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kFireworks, id); }

}  // namespace

// Null stands both for an id without a slot and for an empty slot. The methods below that use it
// are silent in either case, so tmInitFireworks has to run before any of them has an effect.
TmAsyncFireworks* UxAsyncSubsystem::fireworksAt(int id) const {
    const int slot = fireworksSlot(id);
    return slot < 0 ? nullptr : static_cast<TmAsyncFireworks*>(tm_[slot]);
}

void UxAsyncSubsystem::tmInitFireworks(int id, int lid, int count, int x, int y, int width, int height,
                                       int firstChannel, int channelCount, const char* sound0, const char* sound1,
                                       const char* sound2, const char* sound3, const char* sound4,
                                       const char* sound5, const char* sound6, const char* sound7) {
    const int slot = fireworksSlot(id);
    if (slot < 0) return;
    auto* fireworks = new TmAsyncFireworks(count, lid, x, y, width, height);
    // The first name decides for all eight: if sound0 is null no sounds are prepared, whatever the
    // other names hold.
    if (sound0 != nullptr) {
        fireworks->prepareSound(system_, firstChannel, channelCount, sound0, sound1, sound2, sound3, sound4, sound5,
                                sound6, sound7);
    }
    // The effect enters its slot only after its sounds have been prepared, so it is complete by
    // the time the scheduler knows of it.
    tmInitSlot(slot, fireworks);
}

// Unlike the prepare methods for fires and moves, this one does not create a missing effect. The
// layer, area and sounds are known only to tmInitFireworks.
void UxAsyncSubsystem::tmPrepareFireworks(int id, int index, int count, int x, int y, int angle, int sound) {
    if (TmAsyncFireworks* fireworks = fireworksAt(id)) fireworks->prepare(view_.get(), index, count, x, y, angle, sound);
}

// All values go to the effect unchanged; index selects what the chips belong to and first and
// count select which chips are meant. tmPrepareFireworksChipsEnd takes the same index once they
// have been given.
void UxAsyncSubsystem::tmPrepareFireworksChips(int id, int index, int first, int count, int colour, int life,
                                               int lifeRandom, int points, int x0, int y0, float speed,
                                               float speedRandom, float angle, float spread, pf::DWORD flags,
                                               int sequence) {
    if (TmAsyncFireworks* fireworks = fireworksAt(id)) {
        fireworks->prepareChips(index, first, count, colour, life, lifeRandom, points, x0, y0, speed, speedRandom,
                                angle, spread, flags, sequence);
    }
}

void UxAsyncSubsystem::tmPrepareFireworksChipsEnd(int id, int index) {
    if (TmAsyncFireworks* fireworks = fireworksAt(id)) fireworks->endPrepareChips(index);
}

void UxAsyncSubsystem::tmPrepareFireworksSeq(int id, int sequence, const char* text, bool flush) {
    if (TmAsyncFireworks* fireworks = fireworksAt(id)) fireworks->prepareSeq(sequence, text, flush);
}

void UxAsyncSubsystem::tmFlushFireworksSeq(int id) {
    if (TmAsyncFireworks* fireworks = fireworksAt(id)) fireworks->flushSeq();
}

void UxAsyncSubsystem::tmRemoveFireworks(int id, int index) {
    if (TmAsyncFireworks* fireworks = fireworksAt(id)) fireworks->remove(index);
}

void UxAsyncSubsystem::tmStopFireworks(int id) {
    if (TmAsyncFireworks* fireworks = fireworksAt(id)) fireworks->stop();
}

// The result tells whether out was written. On false it still holds what the caller put there.
bool UxAsyncSubsystem::tmGetAreaFireworks(int id, FCRect& out) const {
    const TmAsyncFireworks* fireworks = fireworksAt(id);
    if (fireworks == nullptr) return false;
    out = fireworks->getArea();
    return true;
}

// The result is also 0 when there is no effect, so a caller that has to tell the two apart should
// ask tmGetAreaFireworks, which reports a missing effect.
int UxAsyncSubsystem::tmGetLidFireworks(int id) const {
    const TmAsyncFireworks* fireworks = fireworksAt(id);
    return fireworks != nullptr ? fireworks->getLid() : 0;
}

void UxAsyncSubsystem::tmExecFireworks(int id, bool async) {
    const int slot = fireworksSlot(id);
    if (slot < 0 || !tmExecSlot(slot)) return;
    // A synchronous run waits for the end and then empties the slot, but keeps the layers. To have
    // them released, start it asynchronously and call tmExitFireworks with releaseLayers set.
    if (!async) tmExitFireworks(id, true, false);
}

// The order is wait, unregister, release layers, drop. The effect is asked for its layers near the
// end, so the slot must not be dropped before that.
void UxAsyncSubsystem::tmExitFireworks(int id, bool wait, bool releaseLayers) {
    const int slot = fireworksSlot(id);
    TmAsyncFireworks* fireworks = fireworksAt(id);
    if (fireworks == nullptr) return;
    // The wait comes first, while the effect is still registered and can be carried to its end.
    // After unregistering there would be nothing left to wait for.
    if (wait) waitSlotUnlimited(slot);
    unregister(fireworks);
    if (releaseLayers && view_ != nullptr) {
        int lid = 0;
        int count = 0;
        fireworks->getLayerData(lid, count);
        // The layers form one unbroken run. With lid 10 and count 3, layers 10, 11 and 12 are
        // released; with count 0 the loop does not run.
        for (int layer = lid; layer < lid + count; ++layer) view_->releaseLayer(layer, false);
    }
    dropSlot(slot);
}

// One fixed id is enough because the kind has a single slot. It neither waits nor releases the
// layers.
void UxAsyncSubsystem::tmAllExitFireworks() { tmExitFireworks(0, false, false); }
