// The scheduler's shows, hides, batches of both and layer filters: each
// runs as a one-tick effect, so that the change lands between two
// compositions, and returns once it is in place.
#include <memory>

#include "effects/AsyncHide.h"
#include "effects/AsyncLayerFilter.h"
#include "effects/AsyncShow.h"
#include "effects/AsyncShowHide.h"
#include "effects/UxAsyncSubsystem.h"

void UxAsyncSubsystem::showLayer(int l0, int l1, int l2, int l3, int l4, int l5) {
    AsyncShow effect(l0, l1, l2, l3, l4, l5);
    runOneTick(effect, 0);
}

void UxAsyncSubsystem::hideLayer(int l0, int l1, int l2, int l3, int l4, int l5) {
    AsyncHide effect(l0, l1, l2, l3, l4, l5);
    runOneTick(effect, 0);
}

void UxAsyncSubsystem::dropShowHide() {
    delete showHide_;
    showHide_ = nullptr;
}

void UxAsyncSubsystem::initShowHide() {
    dropShowHide();
    showHide_ = new AsyncShowHide();
}

void UxAsyncSubsystem::addShow(int layer, int level) {
    if (showHide_ != nullptr) showHide_->addShow(layer, level);
}

void UxAsyncSubsystem::addHide(int layer) {
    if (showHide_ != nullptr) showHide_->addHide(layer);
}

void UxAsyncSubsystem::execShowHide() {
    // Taken over first: the batch is gone afterwards also when the wait
    // ends in a quit.
    std::unique_ptr<AsyncShowHide> batch(showHide_);
    showHide_ = nullptr;
    if (batch != nullptr) runOneTick(*batch, 0);
}

void UxAsyncSubsystem::layerFilter(UxAdvSystem* system, FCXList<UxFilterParams>* filters) {
    AsyncLayerFilter effect(system, filters);
    runOneTick(effect, 0);
}
