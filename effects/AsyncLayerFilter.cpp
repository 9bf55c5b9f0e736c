#include "effects/AsyncLayerFilter.h"

#include "effects/EffectsServices.h"
#include "effects/FrameCountedLayer.h"
#include "foundation/FCRect.h"
#include "host/scobjLayerViewport.h"
#include "viewport/FCLayerViewport.h"

bool AsyncLayerFilter::isShownLayer(scobjLayerViewport* view, int layer) {
    if (layer == -1) return true;
    return FrameCountedLayer::isVisible(view, layer) && FrameCountedLayer::levelOf(view, layer) > 0;
}

void AsyncLayerFilter::exec(scobjLayerViewport* view, pf::DWORD /*now*/) {
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    if (system_ != nullptr && filters_ != nullptr) {
        FCXListIterator<UxFilterParams> walk(filters_);
        while (UxFilterParams* filter = walk.next()) {
            FCRect changed;
            EffectsServices::layerFilter(system_, filter, &changed);
            if (viewport != nullptr && isShownLayer(view, EffectsServices::filterLayer(*filter)))
                viewport->invalidateRect(changed);
        }
    }
    end();
}
