// AsyncScroll: scrolls the source views of its layers, or a picture shown
// in the background surface, to their targets in a fixed number of steps,
// one step on every interval-th executed tick; the last step puts each on
// its target and ends the effect. A layer keeps its place on the screen;
// only the part of its pixels it shows moves. A picture record shows the
// picture's area at the step's point, of the background surface's size,
// over the whole background surface.
//
// Set up on the scenario thread before it is registered; exec runs on the
// render thread.
#pragma once

#include <memory>

#include "effects/FCAsyncEffect.h"
#include "foundation/FCXList.h"

class FCVSurface24;

class AsyncScroll : public FCAsyncEffect {
public:
    static constexpr int kKind = 14;
    // The layer of a picture record.
    static constexpr int kPicture = -1;

    // One scrolled layer (no picture) or a picture record (layer -1): where
    // it starts and where it ends.
    struct AsyncScrollData {
        AsyncScrollData(int layer, int fromX, int fromY, int toX, int toY, std::unique_ptr<FCVSurface24> picture);
        ~AsyncScrollData();
        AsyncScrollData(const AsyncScrollData&) = delete;
        AsyncScrollData& operator=(const AsyncScrollData&) = delete;
        bool operator==(const AsyncScrollData& other) const { return this == &other; }

        int layer;
        int fromX;
        int fromY;
        int toX;
        int toY;
        std::unique_ptr<FCVSurface24> picture;
    };

    // steps and interval below 1 count as 1; then addLayer with the rest.
    AsyncScroll(scobjLayerViewport* view, int layer, int toX, int toY, int steps, int interval, const char* file,
                int fromX, int fromY, unsigned long offset);
    ~AsyncScroll() override;

    // A layer (0..223) starts from its source offset now; file, from and
    // offset are not used. Layer -1 starts from (fromX, fromY) and shows the
    // picture loaded from the file at the byte offset (the file's errors
    // pass on). Other indices add nothing.
    void addLayer(scobjLayerViewport* view, int layer, int toX, int toY, const char* file, int fromX, int fromY,
                  unsigned long offset);
    int numberOfLayers() const { return layers_.getCount(); }

    void setMaxLayer() override;
    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

private:
    // The picture's area at (x, y) over the whole background surface.
    static void showPicture(scobjLayerViewport* view, const AsyncScrollData& record, int x, int y);

    int steps_;
    // 0 before the first step, 1..steps_ while running, -1 once finished.
    int step_ = 0;
    int interval_;
    // Owning.
    FCXList<AsyncScrollData> layers_;
};
