#include "host/scobjLayerViewport.h"

#include "host/FCScenario.h"
#include "viewport/FCLayerViewport.h"

scobjLayerViewport::scobjLayerViewport(const char* name) : scobjBase(name, 1) {
    if (currentScenario == nullptr) return;
    FCVWin* window = currentScenario->findWindow(name);
    if (window != nullptr && window->windowKind() == FCVWin::kLayerViewport)
        viewport_ = static_cast<FCLayerViewport*>(window);
}

scobjLayerViewport::~scobjLayerViewport() = default;

bool scobjLayerViewport::isValid() const { return currentScenario != nullptr && viewport_ != nullptr; }
