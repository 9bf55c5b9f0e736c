// The scheduler's layer-copy slots (0..1), its palette slot (0) and its
// colour-filter slots (0..1).
#include "effects/TmAsyncColorFilter.h"
#include "effects/TmAsyncCopy.h"
#include "effects/TmAsyncPalette.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"

namespace {

// Runs layer copies, palette changes and colour filters through the same stages of setup,
// execution and exit. Preparing creates the effect in an empty slot; an effect already there is
// changed under lock_, because the render thread may be using it. A palette or filter executed
// with async false goes straight on to its waiting exit. Those two exits unregister the effect,
// can apply its final state and then drop the slot, while a copy is just dropped.
int copySlot(int index) { return UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kCopy, index); }
int paletteSlot(int index) { return UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kPalette, index); }
int filterSlot(int index) { return UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kColorFilter, index); }

}  // namespace

// ---- Layer copies ----

void UxAsyncSubsystem::tmInitCopy(int index, pf::DWORD flags, int target, int source, FCRect* rect) {
    const int slot = copySlot(index);
    if (slot < 0) return;
    tmInitSlot(slot, new TmAsyncCopy(view_.get(), flags, target, source, rect));
}

void UxAsyncSubsystem::tmPrepareCopy(int index, pf::DWORD flags, int target, int source, FCRect* rect) {
    const int slot = copySlot(index);
    if (slot < 0) return;
    // The slot number has been checked, so tm_ can be read directly and null means only that the
    // slot is empty.
    auto* copy = static_cast<TmAsyncCopy*>(tm_[slot]);
    if (copy == nullptr) {
        tmInitCopy(index, flags, target, source, rect);
        return;
    }
    // The copy may be running: the render thread walks its list.
    FCLockPtr hold(lock_);
    copy->prepare(view_.get(), flags, target, source, rect);
}

void UxAsyncSubsystem::tmGetCopyTargetLids(int index, FCNList<int>& list) const {
    // With no copy in the slot the list is left exactly as the caller passed it.
    if (const auto* copy = static_cast<const TmAsyncCopy*>(tmSlot(copySlot(index)))) copy->getTargetLidList(list);
}

void UxAsyncSubsystem::tmExecCopy(int index) { tmExecSlot(copySlot(index)); }

void UxAsyncSubsystem::tmExitCopy(int index) {
    const int slot = copySlot(index);
    // There is no wait and no closing frame here, unlike the palette and filter exits.
    if (slot >= 0) dropSlot(slot);
}

void UxAsyncSubsystem::tmAllExitCopy() {
    tmExitCopy(0);
    tmExitCopy(1);
}

// ---- Palette ----

void UxAsyncSubsystem::tmInitPalette(int index, int layer, pf::DWORD duration, int colourIndex, pf::DWORD colour) {
    const int slot = paletteSlot(index);
    if (slot < 0) return;
    tmInitSlot(slot, new TmAsyncPalette(view_.get(), duration, layer, colourIndex, colour));
}

void UxAsyncSubsystem::tmPreparePalette(int index, int colourIndex, pf::DWORD colour) {
    auto* palette = static_cast<TmAsyncPalette*>(tmSlot(paletteSlot(index)));
    // This form cannot create the effect, because it has neither a layer nor a duration. Without
    // an effect the colour is dropped.
    if (palette == nullptr) return;
    // The effect may be running: the render thread walks its entries.
    FCLockPtr hold(lock_);
    palette->preparePalette(colourIndex, colour);
}

void UxAsyncSubsystem::tmPreparePalette(int index, int layer, pf::DWORD duration, int colourIndex,
                                        pf::DWORD colour) {
    const int slot = paletteSlot(index);
    if (slot < 0) return;
    if (tm_[slot] == nullptr) {
        tmInitPalette(index, layer, duration, colourIndex, colour);
        return;
    }
    // Only the colour entry reaches an existing effect. If the slot was set up with a duration of
    // 1000, a later call with 500 leaves it at 1000, and the layer stays the same too.
    tmPreparePalette(index, colourIndex, colour);
}

void UxAsyncSubsystem::tmExecPalette(int index, bool async) {
    if (!tmExecSlot(paletteSlot(index))) return;
    if (!async) tmExitPalette(index, true);
}

void UxAsyncSubsystem::tmExitPalette(int index, bool wait) {
    const int slot = paletteSlot(index);
    auto* palette = static_cast<TmAsyncPalette*>(tmSlot(slot));
    if (palette == nullptr) return;
    if (wait) {
        try {
            // The result is not needed: the final colours are applied whether the wait ran to the
            // end or was cut short by a key. If the wait throws, the slot is dropped without them.
            waitWithKeyWait(palette, kExitKeyInterval);
        } catch (...) {
            dropSlot(slot);
            throw;
        }
    }
    {
        // Unregistered before the final colours, under the lock: no frame
        // of the effect comes after them.
        FCLockPtr hold(lock_);
        unregister(palette);
        palette->renderLast(view_.get(), true);
    }
    dropSlot(slot);
}

// There is no wait, but the exit still applies the final colours before the slot is dropped.
void UxAsyncSubsystem::tmAllExitPalette() { tmExitPalette(0, false); }

// ---- Colour filters ----

void UxAsyncSubsystem::tmInitColorFilter(int index, int layer, pf::DWORD colour, int level, pf::DWORD duration) {
    const int slot = filterSlot(index);
    if (slot < 0) return;
    tmInitSlot(slot, new TmAsyncColorFilter(layer, colour, level, duration));
}

void UxAsyncSubsystem::tmPrepareColorFilter(int index, int layer, pf::DWORD colour, int level, pf::DWORD duration) {
    const int slot = filterSlot(index);
    if (slot < 0) return;
    auto* filter = static_cast<TmAsyncColorFilter*>(tm_[slot]);
    if (filter == nullptr) {
        // kNoFilterColour matters only for an empty slot, where it means that no filter is
        // created. A slot that has one takes the layer whatever the colour is.
        if (colour != kNoFilterColour) tmInitColorFilter(index, layer, colour, level, duration);
        return;
    }
    FCLockPtr hold(lock_);
    // Only the layer is added to the call. The filter keeps the colour, level and duration it was
    // created with.
    filter->prepare(layer);
}

void UxAsyncSubsystem::tmExecColorFilter(int index, bool async) {
    if (!tmExecSlot(filterSlot(index))) return;
    if (!async) tmExitColorFilter(index, true, true);
}

void UxAsyncSubsystem::tmExitColorFilter(int index, bool wait, bool finish) {
    const int slot = filterSlot(index);
    auto* filter = static_cast<TmAsyncColorFilter*>(tmSlot(slot));
    if (filter == nullptr) return;
    if (wait) waitSlotUnlimited(slot);
    {
        // As the palette's exit: no frame after the final tables.
        FCLockPtr hold(lock_);
        unregister(filter);
        // With finish false the filter ends without its final tables. The blocking execution and
        // tmAllExitColorFilter both ask for them.
        if (finish) filter->renderLast(view_.get());
    }
    dropSlot(slot);
}

void UxAsyncSubsystem::tmAllExitColorFilter() {
    const TmRange range = tmRange(TmKind::kColorFilter);
    // Filters still running are not waited for; they go straight to their final tables.
    for (int index = 0; index < range.count; ++index) tmExitColorFilter(index, false, true);
}
