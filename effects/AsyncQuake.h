// AsyncQuake: shakes its layers, or a picture shown over the whole
// background surface, around their home positions: on every interval-th
// executed tick each record goes to home + (dx, dy) on odd steps and home -
// (dx, dy) on even ones, and after count shakes a last step brings it home
// and ends the effect. A negative count shakes until an exit request, which
// brings everything home on the next tick and ends the effect; an interval
// below 1 never acts (but still answers an exit request).
//
// Set up on the scenario thread before it is registered; exec runs on the
// render thread.
#pragma once

#include <memory>

#include "effects/FCAsyncEffect.h"
#include "foundation/FCRect.h"
#include "foundation/FCXList.h"

class FCVSurface24;

class AsyncQuake : public FCAsyncEffect {
public:
    static constexpr int kKind = 13;

    // One shaken layer (picture null), or the picture record (layer -1):
    // the home position, the shake, and for the picture the part of it that
    // is shown.
    struct AsyncQuakeData {
        AsyncQuakeData(int layer, int homeX, int homeY, int dx, int dy);
        AsyncQuakeData(std::unique_ptr<FCVSurface24> picture, const FCRect& pictureRect, int dx, int dy);
        ~AsyncQuakeData();
        AsyncQuakeData(const AsyncQuakeData&) = delete;
        AsyncQuakeData& operator=(const AsyncQuakeData&) = delete;
        bool operator==(const AsyncQuakeData& other) const { return this == &other; }

        int layer;
        int homeX;
        int homeY;
        int dx;
        int dy;
        FCVSurface24* picture = nullptr;
        FCRect pictureRect;
        bool ownsPicture = false;
    };

    // count + 1 steps (a negative count: endless); then addLayer (view,
    // layer, dx, dy).
    AsyncQuake(scobjLayerViewport* view, int layer, int dx, int dy, int count, int interval);
    // The picture form: the picture loaded from the file at the byte offset
    // (the file's errors pass on) and shaken around rect's top-left, rect's
    // size of it shown over the background surface.
    AsyncQuake(scobjLayerViewport* view, const char* file, unsigned long offset, const FCRect& rect, int dx, int dy,
               int count, int interval);
    ~AsyncQuake() override;

    // Appends {layer, home = its position now, (dx, dy)}; an index outside
    // 0..223 is not added.
    virtual void addLayer(scobjLayerViewport* view, int layer, int dx, int dy);
    int numberOfLayers() const { return layers_.getCount(); }

    void setMaxLayer() override;
    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

private:
    // Every record at step s of n.
    void stepAll(scobjLayerViewport* view, int s, int n);
    static void stepLayer(scobjLayerViewport* view, const AsyncQuakeData& record, int x, int y);
    static void stepPicture(scobjLayerViewport* view, const AsyncQuakeData& record, int x, int y, bool last);

    // count + 1, or -1 for endless.
    int steps_;
    int step_ = 0;
    // 0 once stopped (or never started).
    int interval_;
    // Owning.
    FCXList<AsyncQuakeData> layers_;
};
