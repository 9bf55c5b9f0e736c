// AsyncFirefly: the frame-counted firefly effect for scenario modules: a
// list of objects (AsyncFireflyObject and its kinds) bound by one area,
// every object stepped on each interval-th frame with the frame count. It
// ends when asked (stop) or when it holds no object.
//
// Threads: as TmAsyncFirefly.
#pragma once

#include <memory>
#include <vector>

#include "effects/AsyncFireflyObject.h"
#include "effects/FCAsyncEffect.h"
#include "foundation/FCRect.h"
#include "platform/kernel/Types.h"

class scobjLayerViewport;

class AsyncFirefly : public FCAsyncEffect {
public:
    static constexpr int kKind = 24;
    static constexpr int kDefaultInterval = 2;

    AsyncFirefly();
    ~AsyncFirefly() override;

    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }
    // The key: the highest of the objects' layers, -1 without any.
    void setMaxLayer() override;

    // The effect owns the object from here on.
    void append(AsyncFireflyObject* object);
    void area(int x, int y, int w, int h) { area_.setXYWH(x, y, w, h); }
    const FCRect& area() const { return area_; }
    // Frames between two steps (below 1: 1).
    void interval(int frames);
    int interval() const { return interval_; }
    // While executing the end is requested and waited for; then every
    // object's layer released.
    void stop(scobjLayerViewport* view);

    int objectCount() const { return static_cast<int>(objects_.size()); }
    AsyncFireflyObject* object(int n) const;

private:
    std::vector<std::unique_ptr<AsyncFireflyObject>> objects_;
    FCRect area_;
    int interval_ = kDefaultInterval;
};
