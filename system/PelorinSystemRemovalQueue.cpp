// The system object's removal queue: layers that a layout or a scene
// leaves behind, released together when it ends.
#include "host/scobjLayerViewport.h"
#include "system/PelorinSystem.h"

void PelorinSystem::delayRemoveLayer() {
    std::vector<int> queued;
    queued.swap(removalQueue_);
    scobjLayerViewport* main = view();
    if (main == nullptr) return;
    // The release skips a slot that is not in use.
    for (int layer : queued) {
        if (scobjLayerViewport::isLayerIndex(layer)) main->releaseLayer(layer, false);
    }
}
