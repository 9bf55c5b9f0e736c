#include "viewport/LayerViewportHost.h"

#include <atomic>

namespace {

std::atomic<LayerViewportHost*> installedLayerViewportHost{nullptr};

}  // namespace

LayerViewportHost* LayerViewportHost::install(LayerViewportHost* host) {
    return installedLayerViewportHost.exchange(host);
}

LayerViewportHost* LayerViewportHost::get() { return installedLayerViewportHost.load(); }
