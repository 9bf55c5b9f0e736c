// AsyncShowHideLayers: the effect scheduler's shows, hides, batches of both
// and layer filters. Each runs as a one-tick effect of the scheduler, so
// that the change lands between two compositions, and returns once it is
// in place. The part keeps the batch being collected. Scenario thread.
#pragma once

#include <memory>

#include "effects/AsyncShowHide.h"
#include "effects/AsyncSubsystemContext.h"
#include "foundation/FCXList.h"

class UxAdvSystem;
class UxFilterParams;

class AsyncShowHideLayers {
public:
    explicit AsyncShowHideLayers(const AsyncSubsystemContext& context) : context_(context) {}

    AsyncShowHideLayers(const AsyncShowHideLayers&) = delete;
    AsyncShowHideLayers& operator=(const AsyncShowHideLayers&) = delete;

    // The scheduler's members of the same names answer from here (see
    // UxAsyncSubsystem.h for what each does).
    void showLayer(int l0, int l1, int l2, int l3, int l4, int l5);
    void hideLayer(int l0, int l1, int l2, int l3, int l4, int l5);
    void initShowHide() { batch_ = std::make_unique<AsyncShowHide>(); }
    void addShow(int layer, int level);
    void addHide(int layer);
    void execShowHide();
    void layerFilter(UxAdvSystem* system, FCXList<UxFilterParams>* filters);

private:
    AsyncSubsystemContext context_;
    // The batch of shows and hides being collected; null when none.
    std::unique_ptr<AsyncShowHide> batch_;
};
