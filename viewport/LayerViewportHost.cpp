#include "viewport/LayerViewportHost.h"

pf::HANDLE LayerViewportHost::quitEvent(FCLayerViewport& /*viewport*/) { return nullptr; }

pf::HANDLE LayerViewportHost::armInput(FCLayerViewport& /*viewport*/, int /*mode*/, bool /*keepTaken*/) {
    return nullptr;
}

int LayerViewportHost::cancelInput(FCLayerViewport& /*viewport*/) { return 0; }

FCWindow* LayerViewportHost::makeDragPopup(FCLayerViewport& /*viewport*/, pf::HWND /*parent*/, const char* /*name*/,
                                           int /*x*/, int /*y*/, int /*width*/, int /*height*/) {
    return nullptr;
}
