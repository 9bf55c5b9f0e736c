// The scheduler's particle slots: evaporation (TmAsyncEvaporation), raster
// waves (TmAsyncRaster) and fireflies (TmAsyncFirefly).
#include <algorithm>
#include <memory>
#include <string>

#include "effects/TmAsyncEvaporation.h"
#include "effects/TmAsyncFirefly.h"
#include "effects/TmAsyncFireflyObject.h"
#include "effects/TmAsyncRaster.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/Kernel.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

using Kind = UxAsyncSubsystem::TmKind;

// The largest number of cells the default firefly sequence names, one
// capital letter each.
constexpr int kFireflyLetters = 26;
// The firefly kind tmPrepareFireflyObject makes.
constexpr int kFireflyKind = 0;

}  // namespace

// ---- Evaporation ----

void UxAsyncSubsystem::tmInitEvaporation(int index, int count, const char* picture, int frames, bool shuffle) {
    // The index counts within the evaporation kind; one without a slot is ignored before anything
    // is allocated.
    const int slot = tmSlotIndex(Kind::kEvaporation, index);
    if (slot < 0) return;
    tmInitSlot(slot, new TmAsyncEvaporation(count, picture, frames));
    if (shuffle) {
        // The shared generator is drawn from by running effects.
        FCLockPtr hold(lock_);
        // A static call: it acts on the generator shared by the effects of this kind, not on the
        // effect just created.
        TmAsyncEvaporation::shuffle(-1);
    }
}

void UxAsyncSubsystem::tmCreateEvaporationLayer(int index, int layer, int x, int y, int colourKey, int option,
                                                pf::DWORD flags) {
    // The layer takes its size from the effect, so tmInitEvaporation has to come first. Without an
    // effect or a view no layer is created.
    const auto* effect = static_cast<TmAsyncEvaporation*>(tmSlot(tmSlotIndex(Kind::kEvaporation, index)));
    if (effect == nullptr || view_ == nullptr) return;
    const int w = effect->width();
    const int h = effect->height();
    view_->createLayer(layer, w, h, 0, 0, w, h, x, y, w, h, 0, 0, colourKey, option, -1, 0);
    UxLayerSurface* picture = view_->getLayerSurface(layer);
    // Only bit 0 of flags is looked at, so 1 and 3 both ask for additive drawing. It applies to
    // 8-bit pictures; with any other kind the layer stays as it was created.
    if ((flags & 0x1) == 0 || picture == nullptr || picture->getKind() != UxLayerSurface::k8Bit) return;
    {
        // The inner block ends the lock before the redraw is requested, so the lock covers just
        // the change to the picture.
        FCLockPtr hold(lock_);
        picture->setAdditive();
    }
    view_->getViewport()->redrawLayerArea(layer, false);
}

// The four overloads each give a particle one group of settings: layer and level, animation
// sequence, timing, and area. They are told apart by argument types alone, so check which one a
// call selects when changing the type of an argument.
void UxAsyncSubsystem::tmPrepareEvaporation(int index, int particle, int layer, int level) {
    auto* effect = static_cast<TmAsyncEvaporation*>(tmSlot(tmSlotIndex(Kind::kEvaporation, index)));
    if (effect != nullptr) effect->prepare(particle, layer, level);
}

void UxAsyncSubsystem::tmPrepareEvaporation(int index, int particle, int mode, int frame, const char* sequence,
                                            pf::DWORD interval) {
    auto* effect = static_cast<TmAsyncEvaporation*>(tmSlot(tmSlotIndex(Kind::kEvaporation, index)));
    if (effect != nullptr) effect->prepare(particle, mode, frame, sequence, interval);
}

void UxAsyncSubsystem::tmPrepareEvaporation(int index, int particle, pf::DWORD delay, pf::DWORD fadeIn,
                                            pf::DWORD visible, pf::DWORD fadeOut, pf::DWORD pause,
                                            pf::DWORD visibleRange) {
    auto* effect = static_cast<TmAsyncEvaporation*>(tmSlot(tmSlotIndex(Kind::kEvaporation, index)));
    if (effect != nullptr) effect->prepare(particle, delay, fadeIn, visible, fadeOut, pause, visibleRange);
}

void UxAsyncSubsystem::tmPrepareEvaporation(int index, int particle, const FCRect* area, const FCRect* hole) {
    auto* effect = static_cast<TmAsyncEvaporation*>(tmSlot(tmSlotIndex(Kind::kEvaporation, index)));
    if (effect != nullptr) effect->setPos(particle, area, hole);
}

void UxAsyncSubsystem::tmExecEvaporation(int index, bool async) {
    if (!tmExecSlot(tmSlotIndex(Kind::kEvaporation, index))) return;
    // A synchronous run waits for its end and empties the slot, but keeps the layers and passes a
    // fade time of 0.
    if (!async) tmExitEvaporation(index, true, false, 0);
}

// The order is wait, unregister, fade out, release layers, drop. The effect supplies the layer
// list for both the fade and the release, so it has to live until the last step.
void UxAsyncSubsystem::tmExitEvaporation(int index, bool wait, bool release, pf::DWORD fadeTime) {
    const int slot = tmSlotIndex(Kind::kEvaporation, index);
    auto* effect = static_cast<TmAsyncEvaporation*>(tmSlot(slot));
    if (effect == nullptr) return;
    if (wait) waitSlotUnlimited(slot);
    unregister(effect);
    // The effect is already unregistered at this point, so an exception from the fade must not
    // leave it behind in its slot. The slot is emptied and the exception passed on.
    try {
        // The fade blocks until it is done, so the layers are released only after they have faded
        // out.
        tmFadeOut(effect, fadeTime);
    } catch (...) {
        dropSlot(slot);
        throw;
    }
    if (release && view_ != nullptr) {
        const int count = effect->numberOfLayers();
        // The list is asked for again because tmFadeOut frees its own copy. The loop condition
        // copes with a null array, and negative ids are passed over.
        const std::unique_ptr<int[]> layers(effect->getLayers(nullptr));
        for (int i = 0; layers != nullptr && i < count; ++i) {
            if (layers[i] >= 0) view_->releaseLayer(layers[i], false);
        }
    }
    dropSlot(slot);
}

void UxAsyncSubsystem::tmAllExitEvaporation(bool release) {
    const TmRange range = tmRange(Kind::kEvaporation);
    // No waiting and a fade time of 0, so only the choice of releasing the layers is left to the
    // caller.
    for (int index = 0; index < range.count; ++index) tmExitEvaporation(index, false, release, 0);
}

// ---- Raster waves ----

void UxAsyncSubsystem::tmInitRaster(int index, int layer, pf::DWORD period, int bandHeight, int amplitude,
                                    bool withAlpha) {
    const int slot = tmSlotIndex(Kind::kRaster, index);
    if (slot < 0) return;
    // Declared outside the block so that the pointer outlives the lock. The lock covers the
    // construction and is given up before the effect is put in its slot.
    TmAsyncRaster* raster = nullptr;
    {
        // The layer's picture is copied while no frame draws into it.
        FCLockPtr hold(lock_);
        raster = new TmAsyncRaster(view_.get(), layer, period, bandHeight, amplitude, withAlpha);
    }
    tmInitSlot(slot, raster);
}

// Changes the period and amplitude of the raster in the slot. Band height and alpha use are fixed
// by tmInitRaster.
void UxAsyncSubsystem::tmChangeRasterParam(int index, pf::DWORD period, int amplitude) {
    auto* raster = static_cast<TmAsyncRaster*>(tmSlot(tmSlotIndex(Kind::kRaster, index)));
    if (raster != nullptr) raster->changeParam(period, amplitude);
}

void UxAsyncSubsystem::tmExecRaster(int index) { tmExecSlot(tmSlotIndex(Kind::kRaster, index)); }

// The raster is unregistered before its layer is destroyed, so that no later frame works on a
// layer that is gone. It has to destroy the layer itself, which is why the slot is dropped last.
// There is no wait option, unlike in tmExitEvaporation.
void UxAsyncSubsystem::tmExitRaster(int index, bool release) {
    const int slot = tmSlotIndex(Kind::kRaster, index);
    auto* raster = static_cast<TmAsyncRaster*>(tmSlot(slot));
    if (raster == nullptr) return;
    unregister(raster);
    if (release) raster->destroyLayer(view_.get());
    dropSlot(slot);
}

void UxAsyncSubsystem::tmAllExitRaster() {
    const TmRange range = tmRange(Kind::kRaster);
    // The layers are destroyed along with the effects here; tmExitRaster with false is the way to
    // keep one.
    for (int index = 0; index < range.count; ++index) tmExitRaster(index, true);
}

// ---- Fireflies ----

void UxAsyncSubsystem::tmInitFirefly(int index) {
    const int slot = tmSlotIndex(Kind::kFirefly, index);
    if (slot >= 0) tmInitSlot(slot, new TmAsyncFirefly());
}

void UxAsyncSubsystem::tmPrepareFireflyObject(int index, int kind, int layer, pf::DWORD flags, const char* cells,
                                              int cellCount, const char* sequence, pf::DWORD stepTime, int speed,
                                              int x, int y, int level, pf::DWORD fadeIn, pf::DWORD fadeOut) {
    const int slot = tmSlotIndex(Kind::kFirefly, index);
    if (slot < 0) return;
    // The effect is created on first use, so tmInitFirefly need not be called beforehand. This
    // happens before the kind is tested, so the slot is filled even if no object is added.
    if (tm_[slot] == nullptr) tmInitFirefly(index);
    if (kind != kFireflyKind) return;
    // Declared outside the if block because sequence may point into it until create has returned.
    std::string letters;
    if (sequence == nullptr) {
        // The default sequence names each cell once in order: 3 cells give ABC, 30 cells stop at Z
        // after 26 letters, and a count of 0 or less gives an empty string.
        for (int i = 0; i < std::min(cellCount, kFireflyLetters); ++i) letters += static_cast<char>('A' + i);
        sequence = letters.c_str();
    }
    // The unique_ptr frees the object if create or setFade throws. Building it before the lock is
    // taken also keeps the render thread from waiting for that work.
    auto object = std::make_unique<TmAFO_Firefly>();
    object->create(view_.get(), flags, cells, cellCount, sequence, stepTime, speed, layer, x, y, level);
    object->setFade(fadeIn, fadeOut);
    // The effect may be running: the render thread walks its objects.
    FCLockPtr hold(lock_);
    // Ownership passes to the effect here, under the lock, once the object is complete. The slot
    // cannot be null because an empty one was filled above.
    static_cast<TmAsyncFirefly*>(tm_[slot])->append(object.release());
}

// The area belongs to the effect as a whole, so it can be set only after the effect exists. On an
// empty slot the call is ignored.
void UxAsyncSubsystem::tmSetFireflyArea(int index, int x, int y, int w, int h) {
    auto* firefly = static_cast<TmAsyncFirefly*>(tmSlot(tmSlotIndex(Kind::kFirefly, index)));
    if (firefly == nullptr) return;
    FCLockPtr hold(lock_);
    firefly->area(x, y, w, h);
}

void UxAsyncSubsystem::tmExecFirefly(int index) { tmExecSlot(tmSlotIndex(Kind::kFirefly, index)); }

// Ends in stages: request the end if running, unregister, stop the objects under the lock, then
// drop the slot. The objects are reached through the effect, so the slot has to go last.
void UxAsyncSubsystem::tmExitFirefly(int index) {
    const int slot = tmSlotIndex(Kind::kFirefly, index);
    auto* firefly = static_cast<TmAsyncFirefly*>(tmSlot(slot));
    if (firefly == nullptr) return;
    // The end is requested and waited for without the lock, then the layers
    // go while no frame can step the objects.
    try {
        // Only a started effect has an end to wait for. If this throws, the slot is still emptied
        // before the exception goes on, but the stop below is not reached.
        if (firefly->isExec()) firefly->exit();
    } catch (...) {
        dropSlot(slot);
        throw;
    }
    unregister(firefly);
    {
        FCLockPtr hold(lock_);
        // Execution is switched off before stop takes the layers away, and both happen under one
        // lock, so no frame can fall between the two.
        firefly->disableExec();
        firefly->stop(view_.get());
    }
    dropSlot(slot);
}

void UxAsyncSubsystem::tmAllExitFirefly() {
    const TmRange range = tmRange(Kind::kFirefly);
    // Each running effect is waited for inside tmExitFirefly, so they end one after the other.
    for (int index = 0; index < range.count; ++index) tmExitFirefly(index);
}
