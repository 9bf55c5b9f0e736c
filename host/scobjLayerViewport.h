// scobjLayerViewport: the scenario-side handle of a layer viewport window,
// found by name through the running scenario object.
#pragma once

#include "viewport/scobjBase.h"

class FCLayerViewport;

class scobjLayerViewport : public scobjBase {
public:
    // Binds to the window of that name when the running scenario object has
    // one of the layer-viewport kind; otherwise holds no viewport.
    explicit scobjLayerViewport(const char* name);
    ~scobjLayerViewport() override;

    FCLayerViewport* getViewport() const { return viewport_; }
    // Whether a scenario object runs and a viewport is held.
    bool isValid() const;
    void forget() { viewport_ = nullptr; }

private:
    FCLayerViewport* viewport_ = nullptr;
};
