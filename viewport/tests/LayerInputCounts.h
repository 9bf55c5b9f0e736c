// Every layer's input-disable count of a viewport, for the tests that check
// that a screen gives each layer's input back as it found it.
#pragma once

#include <vector>

#include "foundation/FCLock.h"
#include "viewport/FCLayerViewport.h"

namespace viewport::test {

// Every layer's input-disable count (-1 for a free one).
inline std::vector<int> layerInputCounts(FCLayerViewport& view) {
    std::vector<int> counts;
    FCLock hold(view.getViewportLock());
    for (int i = 0; i < FCLayerViewport::kLayerCount; ++i)
        counts.push_back(view.isLayerInUse(i) ? view.getLayer(i)->getInputDisableCount() : -1);
    return counts;
}

}  // namespace viewport::test
