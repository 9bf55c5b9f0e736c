/*
 * Hands each non-negative layer to the view with level -1 and redraws it, then ends on that tick
 * even when the view is null.
 */
#include "effects/AsyncShow.h"

#include "effects/FrameCountedLayer.h"
#include "host/scobjLayerViewport.h"

void AsyncShow::setMaxLayer() {
    setCmpValue(-1, true);
    setMaxCmpValue(layer_, kPlaces);
}

void AsyncShow::exec(scobjLayerViewport* view, pf::DWORD /*now*/) {
    for (int layer : layer_) {
        if (layer < 0 || view == nullptr) continue;
        view->showLayer(layer, FrameCountedLayer::kAtOnce, -1);
        FrameCountedLayer::updateLayer(view, layer);
    }
    end();
}
