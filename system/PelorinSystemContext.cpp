// PelorinSystemContext: the main viewport through the adventure system
// base.
#include "system/PelorinSystemContext.h"

#include "adv/UxAdvSystem.h"
#include "host/scobjLayerViewport.h"
#include "viewport/FCLayerViewport.h"

FCLayerViewport* PelorinSystemContext::mainViewport() const {
    const scobjLayerViewport* main = system.view();
    return main != nullptr ? main->getViewport() : nullptr;
}
