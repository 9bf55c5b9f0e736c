#include "effects/AsyncHide.h"

#include "effects/FrameCountedLayer.h"
#include "host/scobjLayerViewport.h"

void AsyncHide::setMaxLayer() {
    setCmpValue(-1, true);
    setMaxCmpValue(layer_, kPlaces);
}

void AsyncHide::exec(scobjLayerViewport* view, pf::DWORD /*now*/) {
    for (int layer : layer_) {
        if (layer < 0 || view == nullptr) continue;
        view->hideLayer(layer, FrameCountedLayer::kAtOnce);
        FrameCountedLayer::updateLayer(view, layer);
    }
    end();
}
