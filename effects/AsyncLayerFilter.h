// AsyncLayerFilter: applies the adventure system's filters, one record
// after the other, on its first executed tick and ends there. The area a
// filter changed is redrawn when it lies on the background surface (layer
// -1) or on a layer that is visible with a level above 0; a filter on a
// hidden layer changes its pixels only. The scheduler's layerFilter runs
// one. Neither the system nor the list is owned.
#pragma once

#include "effects/FCAsyncEffect.h"
#include "foundation/FCXList.h"

class UxAdvSystem;
class UxFilterParams;

class AsyncLayerFilter : public FCAsyncEffect {
public:
    static constexpr int kKind = 50;

    AsyncLayerFilter(UxAdvSystem* system, FCXList<UxFilterParams>* filters) : system_(system), filters_(filters) {}

    // The key stays the base's (-1).
    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

private:
    // Whether the area a filter changed on the layer is to be redrawn.
    static bool isShownLayer(scobjLayerViewport* view, int layer);

    UxAdvSystem* system_;
    FCXList<UxFilterParams>* filters_;
};
