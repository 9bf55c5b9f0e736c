// The scheduler's fade slots (0..10) and delay-fade slots (0..2), and the
// shorthands over fade slots 0 and 3.
#include <memory>

#include "effects/TmAsyncDelayFade.h"
#include "effects/TmAsyncEffect.h"
#include "effects/TmAsyncFade.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"

namespace {

// The fade slot of tmFadeOut.
constexpr int kFadeOutIndex = 3;

// The shared key-wait exit hands over a plain FCAsyncEffect. The static cast is unchecked, so this
// function may only be passed along with a fade slot, as tmExitFade does.
void renderFadeLast(FCAsyncEffect& effect) { static_cast<TmAsyncFade&>(effect).renderLast(); }

}  // namespace

// ---- Fades ----

TmAsyncFadeData* UxAsyncSubsystem::tmInitFade(int index, pf::DWORD duration, int layer, int level,
                                              pf::DWORD delay) {
    // The index counts within the fade kind and tmSlotIndex turns it into a position in tm_. A
    // negative result means the index has no slot, and the caller gets a null pointer instead of
    // entry data.
    const int slot = tmSlotIndex(TmKind::kFade, index);
    if (slot < 0) return nullptr;
    auto* fade = new TmAsyncFade();
    tmInitSlot(slot, fade);
    return fade->prepare(view_.get(), correctTime(duration, false), layer, level, delay);
}

// Adds a layer to the fade in the slot, or starts a new fade if the slot is empty. The duration
// goes to tmInitFade as it came in, because that method calls correctTime itself; correcting it
// here as well would apply the correction twice. The delay is passed on uncorrected on both paths.
TmAsyncFadeData* UxAsyncSubsystem::tmPrepareFade(int index, pf::DWORD duration, int layer, int level,
                                                 pf::DWORD delay) {
    const int slot = tmSlotIndex(TmKind::kFade, index);
    if (slot < 0) return nullptr;
    auto* fade = static_cast<TmAsyncFade*>(tm_[slot]);
    if (fade == nullptr) return tmInitFade(index, duration, layer, level, delay);
    // The fade may be running: the render thread walks its entries.
    FCLockPtr hold(lock_);
    return fade->prepare(view_.get(), correctTime(duration, false), layer, level, delay);
}

// Works only on a fade that is already in the slot. Unlike tmPrepareFade it creates nothing, so on
// an empty slot the call has no effect.
void UxAsyncSubsystem::tmPrepareFadeDelayTime(int index, pf::DWORD delay) {
    auto* fade = static_cast<TmAsyncFade*>(tmSlot(tmSlotIndex(TmKind::kFade, index)));
    if (fade == nullptr) return;
    FCLockPtr hold(lock_);
    fade->prepareDelay(delay);
}

void UxAsyncSubsystem::tmExecFade(int index, bool async) {
    if (!tmExecSlot(tmSlotIndex(TmKind::kFade, index))) return;
    // A synchronous fade is started like any other and then waited for through its exit, so the
    // caller comes back only after the slot's exit has run. If the start failed, the method has
    // already returned and nothing is waited for.
    if (!async) tmExitFade(index, true, false);
}

// Returns -1 for an index without a slot, otherwise the result of the shared key-wait exit.
// renderFadeLast is handed over as the way to bring a fade to its final state.
int UxAsyncSubsystem::tmExitFade(int index, bool wait, bool render) {
    const int slot = tmSlotIndex(TmKind::kFade, index);
    if (slot < 0) return -1;
    return tmExitSlotKeyWait(slot, wait, render, renderFadeLast);
}

void UxAsyncSubsystem::tmAllExitFade() {
    const TmRange range = tmRange(TmKind::kFade);
    // Passing wait as false keeps one running fade from holding up the exit of the next.
    for (int index = 0; index < range.count; ++index) tmExitFade(index, false, false);
}

// Fades up to four layers together and returns when they are done. The first pair goes through
// tmInitFade and so begins a new effect in the slot; the others join that effect through
// tmPrepareFade, which is why the order matters.
void UxAsyncSubsystem::tmFadeEngine(int index, pf::DWORD duration, int layer1, int level1, int layer2, int level2,
                                    int layer3, int level3, int layer4, int level4) {
    tmInitFade(index, duration, layer1, level1, 0);
    const int more[][2] = {{layer2, level2}, {layer3, level3}, {layer4, level4}};
    for (const auto& pair : more) {
        // A negative layer skips its own pair and the loop goes on. With layers 5, -1, 7, -1 both
        // 5 and 7 fade, whereas tmMoveEngine would stop at the first -1.
        if (pair[0] >= 0) tmPrepareFade(index, duration, pair[0], pair[1], 0);
    }
    tmExecFade(index, false);
}

void UxAsyncSubsystem::tmFade(pf::DWORD duration, int layer1, int level1, int layer2, int level2, int layer3,
                              int level3, int layer4, int level4) {
    tmFadeEngine(0, duration, layer1, level1, layer2, level2, layer3, level3, layer4, level4);
}

// The incoming layer goes to the given level while the outgoing one goes to 0 over the same
// duration. For example tmCrossFade(500, 2, 1, 255) takes layer 2 to 255 and layer 1 to 0; the two
// pairs with layer -1 are skipped.
void UxAsyncSubsystem::tmCrossFade(pf::DWORD duration, int layerIn, int layerOut, int level) {
    tmFadeEngine(0, duration, layerIn, level, layerOut, 0, -1, 0, -1, 0);
}

// Takes the layers of another effect to level 0 with a fade of its own and blocks until that fade
// has been exited. The effect passed in must stay alive during the call, and it is neither stopped
// nor freed here.
void UxAsyncSubsystem::tmFadeOut(TmAsyncEffect* effect, pf::DWORD duration) {
    if (effect == nullptr) return;
    const int count = effect->numberOfLayers();
    if (count <= 0) return;
    // Called with a null pointer, getLayers returns an array that this method has to free, hence
    // the unique_ptr. count is read first because the array does not carry its own length.
    const std::unique_ptr<int[]> layers(effect->getLayers(nullptr));
    if (layers == nullptr) return;
    for (int i = 0; i < count; ++i) {
        // The layers gather in one effect: with an empty slot the first call creates the fade and
        // the later ones add to it, so a single start below runs them all.
        if (layers[i] >= 0) tmPrepareFade(kFadeOutIndex, duration, layers[i], 0, 0);
    }
    tmExecFade(kFadeOutIndex, false);
}

// ---- Delay fades ----

void UxAsyncSubsystem::tmInitDelayFade(int index, int lid, pf::DWORD hold, int level, pf::DWORD fadeIn, int efade,
                                       pf::DWORD fadeOut) {
    const int slot = tmSlotIndex(TmKind::kDelayFade, index);
    if (slot < 0) return;
    // A delay fade that is still running is exited properly before it is replaced, so its layer is
    // set to its final level instead of staying at whatever level it had reached.
    if (tm_[slot] != nullptr && tm_[slot]->isExec()) tmExitDelayFade(index, false);
    tmInitSlot(slot, new TmAsyncDelayFade(lid, hold, level, fadeIn, efade, fadeOut));
}

void UxAsyncSubsystem::tmExecDelayFade(int index, bool async) {
    if (!tmExecSlot(tmSlotIndex(TmKind::kDelayFade, index))) return;
    if (!async) tmExitDelayFade(index, true);
}

// Ends the delay fade and then sets its layer to the final level. That level is set whether or not
// the fade was waited for, so ending early still leaves the layer where the full run would.
void UxAsyncSubsystem::tmExitDelayFade(int index, bool wait) {
    const int slot = tmSlotIndex(TmKind::kDelayFade, index);
    const auto* fade = static_cast<const TmAsyncDelayFade*>(tmSlot(slot));
    if (fade == nullptr) return;
    // Both values are copied before the exit, because the fade object is not to be used once its
    // slot has been exited.
    const int lid = fade->lid();
    const int efade = fade->efade();
    tmExitSlotUnlimited(slot, wait);
    // The final level, the layer shown with display effect 1.
    if (view_ != nullptr) view_->setLayerAlpha(lid, efade, 1);
}

void UxAsyncSubsystem::tmAllExitDelayFade() {
    const TmRange range = tmRange(TmKind::kDelayFade);
    for (int index = 0; index < range.count; ++index) tmExitDelayFade(index, false);
}
