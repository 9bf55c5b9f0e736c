// AsyncRaster: the frame-counted raster wave for scenario modules. It copies
// a source layer's 8-bit picture, makes a target layer of its size at its
// place, and every interval frames draws the copy into the target with its
// bands shifted from the sine table's cursor on, the cursor moving two
// entries each time and starting over at the table's end. Its kind is left
// to a subclass (the kind list keeps 25 for it).
//
// Threads: exec runs on the render thread under the viewport lock; the
// construction, initRaster and changeParam run on the scenario thread
// under the same lock.
#pragma once

#include <memory>
#include <vector>

#include "effects/FCAsyncEffect.h"
#include "platform/kernel/Types.h"

class FCVSurface;
class scobjLayerViewport;

class AsyncRaster : public FCAsyncEffect {
public:
    // The duration of changeParam that keeps the duration.
    static constexpr pf::DWORD kKeepDuration = 0xFFFFFFFF;

    // The copy of source's 8-bit picture (none for another kind), the
    // target made from it (shown, its colours and pixels); band 8,
    // amplitude 8, interval 2, endless, no table yet.
    AsyncRaster(scobjLayerViewport* view, int source, int target, int level);
    ~AsyncRaster() override;

    // The table from the copy's height; the cursor at its start and the
    // clock started. A band or interval below 1 is 1.
    void initRaster(int bandHeight, int amplitude, int interval, pf::DWORD duration);
    // The table rebuilt from the amplitude, the band kept; the amplitude and
    // interval stored when above 0, the duration unless kKeepDuration; the
    // cursor stays, the clock restarts.
    void changeParam(int amplitude, int interval, pf::DWORD duration);
    // Ended (exit), then the target layer released.
    void stop(scobjLayerViewport* view);

    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    void setMaxLayer() override;

    int cursor() const { return cursor_; }
    int target() const { return target_; }

private:
    int source_;
    int target_;
    int level_;
    std::unique_ptr<FCVSurface> copy_;
    int band_ = 8;
    int amplitude_ = 8;
    int interval_ = 2;
    pf::DWORD duration_ = 0;
    int tableSize_ = 0;
    std::vector<int> table_;
    int cursor_ = 0;
    pf::DWORD startTick_ = 0;
    // The target took its level on the first frame.
    bool levelSet_ = false;
};
