/*
 * Drives one viewport layer together with the effect that plays on it. set and setAnimation only
 * store values; show turns them into a loaded or blank layer, starts the effect through the owner
 * and raises kShown, and hide undoes this, giving the layer back last. Both test kShown, so a
 * repeated show or hide does nothing. The owner must be set before show, and since clear drops the
 * owner and kShown without touching the viewport, a shown object has to be hidden before it is
 * cleared.
 */
#include "screens/UxLayerObject.h"

#include "adv/UxAdvSystem.h"
#include "effects/TmAsyncAnimation.h"
#include "effects/UxAsyncSubsystem.h"
#include "host/scobjLayerViewport.h"

namespace {

// Loading and showing: no colour key, the layer's own priority, no
// transition, the full and the empty level.
constexpr int kNoKey = -2;
constexpr int kOwnPriority = -1;
constexpr int kNoTransition = 255;
constexpr int kFullLevel = 16;
// The load flags of a layer: shown with the picture's depth, full colour.
constexpr int kLoadFlags = 1;
constexpr int kLoadFullColour = 129;
// The fade slot of the object's fades, the animation's unit time.
constexpr int kFadeSlot = 8;
constexpr int kAnimationUnit = 50;

}  // namespace

UxLayerObject::~UxLayerObject() {
    // hide needs the owner, the layer number and the slot, which clear wipes, so it must run
    // first.
    hide(0);
    clear();
}

void UxLayerObject::clear() {
    owner_ = nullptr;
    kind_ = kNone;
    layer_ = -1;
    rect_ = FCRect();
    image_ = "";
    value_ = 0;
    effectFile_ = "";
    value2_ = 0;
    flags_ = 0;
    slot_ = 0;
    value3_ = 0;
    file2_ = "";
}

void UxLayerObject::set(int layer, std::uint32_t flags, int x, int y, const char* image, int value) {
    layer_ = layer;
    // Only bit 0 of the argument counts, and it is moved to kFullColour. The other bits of flags_
    // stay, so a shown object remains shown: flags_ 0x1 with argument 0x1 gives 0x101.
    flags_ = (flags_ & ~kFullColour) | ((flags & 0x1) != 0 ? kFullColour : 0);
    rect_ = FCRect(x, y, x + kSize, y + kSize);
    image_ = image != nullptr ? image : "";
    value_ = value;
}

void UxLayerObject::setAnimation(int kind, int slot, const char* file, int value2, int value3, const char* file2) {
    kind_ = kind;
    slot_ = slot;
    effectFile_ = file != nullptr ? file : "";
    value2_ = value2;
    value3_ = value3;
    file2_ = file2 != nullptr ? file2 : "";
}

void UxLayerObject::show(int time) {
    if (owner_ == nullptr || kind_ == kNone || isShown()) return;
    scobjLayerViewport* view = owner_->view();
    UxAsyncSubsystem& scheduler = owner_->asyncSubsystem();
    // With a negative layer or no view only the layer work is left out; the effect still starts
    // and kShown is still set.
    const bool layered = layer_ >= 0 && view != nullptr;
    if (layered) {
        // A faded layer starts at level 0, so that the picture is not seen at full strength before
        // the fade engine raises it to 16.
        const int level = time == 0 ? kFullLevel : 0;
        const int flags = (flags_ & kFullColour) != 0 ? kLoadFullColour : kLoadFlags;
        if (!image_.isEmpty()) {
            view->loadLayer(layer_, image_.getText(), rect_.getLeft(), rect_.getTop(), kNoKey, level, kOwnPriority,
                            flags, value_, 0);
        } else {
            const int w = rect_.getWidth();
            const int h = rect_.getHeight();
            view->createLayer(layer_, w, h, 0, 0, w, h, rect_.getLeft(), rect_.getTop(), w, h, 0, 0, kNoKey, level,
                              kOwnPriority, 0);
        }
    }
    if (kind_ == kAnimation) {
        scheduler.tmInitAnimation(slot_, layer_, kAnimationUnit);
        // The effect file, its cell count (the third value) and its
        // sequence (the second file).
        TmAsyncAnimation_PrepareParams params;
        params.file = effectFile_.getText();
        params.cells = value3_;
        params.sequence = file2_.getText();
        params.flags = (flags_ & kFullColour) != 0 ? TmAsyncAnimation_PrepareParams::kFullColour : 0;
        scheduler.tmPrepareAnimation(slot_, params);
        scheduler.tmExecAnimation(slot_, true);
    } else if (kind_ == kDelta) {
        scheduler.tmInitDelta(slot_, layer_, effectFile_.getText(), 0, static_cast<pf::DWORD>(-1), 0, 0, 0, nullptr,
                              0);
        scheduler.tmExecDelta(slot_, true, -1);
    } else if (kind_ == kMovie) {
        owner_->enterMovie(slot_, effectFile_.getText(), -1, layer_, true, 0, 0, -1, -1, 0);
    }
    if (layered) {
        if (time != 0) {
            // The layer is made visible while still at level 0; the fade then only has to raise
            // its level.
            view->showLayer(layer_, kNoTransition, -1);
            scheduler.tmFadeEngine(kFadeSlot, static_cast<pf::DWORD>(time), layer_, kFullLevel, -1, 0, -1, 0, -1, 0);
        } else {
            scheduler.showLayer(layer_, -1, -1, -1, -1, -1);
        }
    }
    flags_ |= kShown;
}

void UxLayerObject::hide(int time) {
    if (owner_ == nullptr || kind_ == kNone || !isShown()) return;
    scobjLayerViewport* view = owner_->view();
    UxAsyncSubsystem& scheduler = owner_->asyncSubsystem();
    const bool layered = layer_ >= 0 && view != nullptr;
    if (layered) {
        if (time != 0) {
            scheduler.tmFadeEngine(kFadeSlot, static_cast<pf::DWORD>(time), layer_, 0, -1, 0, -1, 0, -1, 0);
            view->hideLayer(layer_, kNoTransition);
        } else {
            scheduler.hideLayer(layer_, -1, -1, -1, -1, -1);
        }
    }
    if (kind_ == kAnimation) {
        scheduler.tmExitAnimation(slot_, false);
    } else if (kind_ == kDelta) {
        scheduler.tmExitDelta(slot_, false);
    } else if (kind_ == kMovie) {
        owner_->leaveMovie(slot_, 0, -1, true);
    }
    // The effect was started on this layer number, so the layer is released only after the
    // effect's exit call.
    if (layered) view->releaseLayer(layer_, false);
    flags_ &= ~kShown;
}
