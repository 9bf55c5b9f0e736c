// The scheduler's two fire slots: flames in 8-bit layers (TmAsyncFire).
#include "effects/UxAsyncSubsystem.h"

#include "effects/TmAsyncFire.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "surface/UxLayerSurface.h"

namespace {

// The slot of a fire id, or -1.
int fireSlot(int id) { return UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kFire, id); }

}  // namespace

// Null covers two cases, an id without a slot and a slot that is still empty, so callers need only
// one test. The cast relies on fire slots holding nothing but TmAsyncFire objects.
TmAsyncFire* UxAsyncSubsystem::fireAt(int id) const {
    const int slot = fireSlot(id);
    return slot < 0 ? nullptr : static_cast<TmAsyncFire*>(tm_[slot]);
}

// Puts a new effect with its first layer in the slot. Use tmPrepareFire to add a layer to an
// effect that should be kept.
void UxAsyncSubsystem::tmInitFire(int id, int layer, pf::DWORD unitTime, int seeds, int cellWidth, int cellHeight,
                                  pf::DWORD flags) {
    const int slot = fireSlot(id);
    if (slot < 0) return;
    tmInitSlot(slot, new TmAsyncFire(view_.get(), layer, unitTime, seeds, cellWidth, cellHeight, flags));
}

void UxAsyncSubsystem::tmPrepareFire(int id, int layer, pf::DWORD unitTime, int seeds, int cellWidth,
                                     int cellHeight, pf::DWORD flags) {
    // The first call for an id creates the effect and later calls add to it. Callers can therefore
    // use this method for every layer without calling tmInitFire first.
    TmAsyncFire* fire = fireAt(id);
    if (fire == nullptr) {
        tmInitFire(id, layer, unitTime, seeds, cellWidth, cellHeight, flags);
        return;
    }
    // The effect may already burn on the render thread.
    FCLockPtr hold(lock_);
    fire->prepare(view_.get(), layer, unitTime, seeds, cellWidth, cellHeight, flags);
}

namespace {

// A palette built from the fire's present one, outside the lock, then
// stored under it: the render thread reads it when a request is pending.
template <class Build>
void buildFirePalette(TmAsyncFire* fire, FCCriticalSection* lock, int layer, Build build) {
    // The null test sits here so that the three tmPreparePaletteFire overloads can pass the result
    // of fireAt straight on.
    if (fire == nullptr) return;
    pf::RGBQUAD table[FCMDFire::kPaletteSize];
    // Without a present palette for the layer there is nothing to start from, so build is not
    // called and nothing is stored.
    if (!fire->getFirePalette(layer, table)) return;
    // The table is a local copy filled with the present colours, so entries that build leaves
    // alone are stored back unchanged. Slow work such as reading a palette file happens here,
    // before the lock is taken, and does not hold up the render thread.
    build(table);
    FCLockPtr hold(lock);
    fire->setFirePalette(layer, table);
}

}  // namespace

// The lambda captures its arguments by reference, which is sound because buildFirePalette calls it
// before returning and does not keep it. The same holds for the two overloads below.
void UxAsyncSubsystem::tmPreparePaletteFire(int id, int layer, pf::DWORD from, pf::DWORD to, int start, int end) {
    buildFirePalette(fireAt(id), lock_, layer,
                     [&](pf::RGBQUAD* table) { FCMDFire::gradientPalette(table, from, to, start, end); });
}

void UxAsyncSubsystem::tmPreparePaletteFire(int id, int layer, const char* file, bool raw) {
    buildFirePalette(fireAt(id), lock_, layer,
                     [&](pf::RGBQUAD* table) { FCMDFire::paletteFromFile(table, file, raw); });
}

void UxAsyncSubsystem::tmPreparePaletteFire(int id, int layer, int scheme) {
    buildFirePalette(fireAt(id), lock_, layer, [&](pf::RGBQUAD* table) { buildPalette(scheme, table); });
}

void UxAsyncSubsystem::tmExecFire(int id) {
    const int slot = fireSlot(id);
    if (slot >= 0) tmExecSlot(slot);
}

// Ends the fire without waiting for it, as there is no wait argument to pass on.
void UxAsyncSubsystem::tmExitFire(int id) {
    const int slot = fireSlot(id);
    if (slot >= 0) tmExitSlotUnlimited(slot, false);
}

void UxAsyncSubsystem::tmAllExitFire() {
    for (int id = 0; id < tmRange(TmKind::kFire).count; ++id) tmExitFire(id);
}

// The list is filled under the lock, so the set of layers cannot change halfway through. If the id
// has no effect, the list is left as the caller passed it.
void UxAsyncSubsystem::tmGetLayerFire(int id, FCNList<int>& out) {
    TmAsyncFire* fire = fireAt(id);
    if (fire == nullptr) return;
    FCLockPtr hold(lock_);
    fire->getLayer(out);
}

// This setter and the ones below share a pattern: look up the effect, do nothing if there is none,
// then change the setting under the lock so that a frame never sees it half changed.
void UxAsyncSubsystem::tmSetNumberOfFire(int id, int layer, int seeds) {
    TmAsyncFire* fire = fireAt(id);
    if (fire == nullptr) return;
    FCLockPtr hold(lock_);
    fire->setNumberOfFire(layer, seeds);
}

void UxAsyncSubsystem::tmSetUnitTimeFire(int id, int layer, pf::DWORD ms) {
    TmAsyncFire* fire = fireAt(id);
    if (fire == nullptr) return;
    FCLockPtr hold(lock_);
    fire->setUnitTime(layer, ms);
}

void UxAsyncSubsystem::tmSetModeFire(int id, int layer, int mode) {
    TmAsyncFire* fire = fireAt(id);
    if (fire == nullptr) return;
    FCLockPtr hold(lock_);
    fire->setMode(layer, mode);
}

// The 9 in the parameter is not enforced by the language, since an array parameter is only a
// pointer. The caller has to supply nine weights; a null pointer is ignored.
void UxAsyncSubsystem::tmSetMatrixFire(int id, int layer, const int weights[9]) {
    TmAsyncFire* fire = fireAt(id);
    if (fire == nullptr || weights == nullptr) return;
    FCLockPtr hold(lock_);
    fire->setMatrix(layer, weights);
}

// The request is raised under the same lock that guards palette storing, so it cannot fall into
// the middle of a store by tmPreparePaletteFire.
void UxAsyncSubsystem::tmSetPaletteRequestFire(int id, int layer) {
    TmAsyncFire* fire = fireAt(id);
    if (fire == nullptr) return;
    FCLockPtr hold(lock_);
    fire->setPaletteRequest(layer);
}

// Writes straight into the palette of the layer's surface, while the tmPreparePaletteFire
// overloads store theirs in the effect. The effect is only checked for existence. As with the
// weights above, the array size is not enforced, so the caller must supply the full table.
void UxAsyncSubsystem::tmSetPaletteFire(int id, int layer, const pf::RGBQUAD palette[256]) {
    if (fireAt(id) == nullptr || palette == nullptr) return;
    FCLockPtr hold(lock_);
    UxLayerSurface* surface = view_ != nullptr ? view_->getLayerSurface(layer) : nullptr;
    // Only an 8-bit surface has a palette to set, so a missing layer or one of another kind is
    // passed over silently.
    if (surface != nullptr && surface->getKind() == UxLayerSurface::k8Bit && surface->surface8() != nullptr) {
        surface->surface8()->setPalette(palette, 0, FCMDFire::kPaletteSize);
    }
}
