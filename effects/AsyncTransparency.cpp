/*
 * Applies one level to a few layers in a single tick, or nothing when the tested layer already has
 * it. set only fills the fields, while renew changes them under the scheduler's lock and enables
 * another run.
 */
#include "effects/AsyncTransparency.h"

#include "effects/FrameCountedLayer.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"

AsyncTransparency::AsyncTransparency() = default;

AsyncTransparency::AsyncTransparency(int layer, int level) : level_(level) { layer_[0] = layer; }

void AsyncTransparency::set(int level, int layer0, int layer1, int layer2, int layer3) {
    level_ = level;
    layer_[0] = layer0;
    layer_[1] = layer1;
    layer_[2] = layer2;
    layer_[3] = layer3;
}

void AsyncTransparency::renew(int layer, int level) {
    UxAsyncSubsystem* scheduler = getScheduler();
    FCLockPtr hold(scheduler != nullptr ? scheduler->lockPtr() : nullptr);
    // Places {3, 4, -1, -1} become {7, 4, -1, -1} after a renew with layer 7.
    layer_[0] = layer;
    level_ = level;
    getEvent().reset();
    enableExec();
}

void AsyncTransparency::setMaxLayer() {
    setCmpValue(-1, true);
    setMaxCmpValue(layer_, kPlaces);
}

void AsyncTransparency::exec(scobjLayerViewport* view, pf::DWORD /*now*/) {
    // The test looks at the first layer given, never at an empty place.
    const int* tested = nullptr;
    for (const int& layer : layer_) {
        if (layer >= 0) {
            tested = &layer;
            break;
        }
    }
    // One layer stands for the rest: if it has the level, the others keep theirs, whatever they
    // are.
    if (tested != nullptr && FrameCountedLayer::levelOf(view, *tested) != level_) {
        for (int layer : layer_) {
            if (layer >= 0) FrameCountedLayer::applyLevel(view, layer, level_);
        }
    }
    end();
}
