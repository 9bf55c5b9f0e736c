/*
 * Saves each layer's input-disable count on construction and restores it on destruction.
 */
#include "viewport/FCInputCountSnapshot.h"

#include "viewport/FCLayerViewport.h"

FCInputCountSnapshot::FCInputCountSnapshot(FCLayerViewport* viewport) : viewport_(viewport) {
    if (viewport_ == nullptr) return;
    for (int i = 0; i < kLayerCount; ++i) counts_[i] = viewport_->getLayer(i)->getInputDisableCount();
}

FCInputCountSnapshot::~FCInputCountSnapshot() {
    if (viewport_ == nullptr) return;
    // Uses the stored pointer, so the viewport must outlive this snapshot.
    for (int i = 0; i < kLayerCount; ++i) viewport_->getLayer(i)->setInputDisableCount(counts_[i]);
}
