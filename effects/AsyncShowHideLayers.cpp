// The scheduler's shows, hides, batches of both and layer filters.
#include "effects/AsyncShowHideLayers.h"

#include "effects/AsyncHide.h"
#include "effects/AsyncLayerFilter.h"
#include "effects/AsyncShow.h"
#include "effects/UxAsyncSubsystem.h"

void AsyncShowHideLayers::showLayer(int l0, int l1, int l2, int l3, int l4, int l5) {
    AsyncShow effect(l0, l1, l2, l3, l4, l5);
    context_.scheduler.runOneTick(effect, 0);
}

void AsyncShowHideLayers::hideLayer(int l0, int l1, int l2, int l3, int l4, int l5) {
    AsyncHide effect(l0, l1, l2, l3, l4, l5);
    context_.scheduler.runOneTick(effect, 0);
}

void AsyncShowHideLayers::addShow(int layer, int level) {
    if (batch_ != nullptr) batch_->addShow(layer, level);
}

void AsyncShowHideLayers::addHide(int layer) {
    if (batch_ != nullptr) batch_->addHide(layer);
}

void AsyncShowHideLayers::execShowHide() {
    // Taken over first: the batch is gone afterwards also when the wait
    // ends in a quit.
    std::unique_ptr<AsyncShowHide> batch = std::move(batch_);
    if (batch != nullptr) context_.scheduler.runOneTick(*batch, 0);
}

void AsyncShowHideLayers::layerFilter(UxAdvSystem* system, FCXList<UxFilterParams>* filters) {
    AsyncLayerFilter effect(system, filters);
    context_.scheduler.runOneTick(effect, 0);
}
