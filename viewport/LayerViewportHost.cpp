#include "viewport/LayerViewportHost.h"

#include <atomic>

namespace {

std::atomic<LayerViewportHost*> installedLayerViewportHost{nullptr};

}  // namespace

LayerViewportHost* LayerViewportHost::install(LayerViewportHost* host) {
    return installedLayerViewportHost.exchange(host);
}

LayerViewportHost* LayerViewportHost::get() { return installedLayerViewportHost.load(); }

pf::HANDLE LayerViewportHost::quitEvent(FCLayerViewport& /*viewport*/) { return nullptr; }

pf::HANDLE LayerViewportHost::armInput(FCLayerViewport& /*viewport*/, int /*mode*/) { return nullptr; }

int LayerViewportHost::cancelInput(FCLayerViewport& /*viewport*/) { return 0; }

FCWindow* LayerViewportHost::makeDragPopup(FCLayerViewport& /*viewport*/, pf::HWND /*parent*/, const char* /*name*/,
                                           int /*x*/, int /*y*/, int /*width*/, int /*height*/) {
    return nullptr;
}
