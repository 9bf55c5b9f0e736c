// TmAsyncFirefly: the time-based firefly effect: a list of objects
// (TmAsyncFireflyObject), each a layer that wanders, fades in and out and
// starts again, all bound by one area. It steps every object on each frame
// with the time since its first frame, and ends only when asked (stop) or
// when it holds no object. The scheduler's firefly slots
// (UxAsyncSubsystemParticle.cpp) fill, run and end it.
//
// Threads: objects are appended on the scenario thread before the effect is
// registered (under the viewport lock when it may run); exec runs on the
// render thread under that lock.
#pragma once

#include <memory>
#include <vector>

#include "effects/FCAsyncEffect.h"
#include "effects/TmAsyncFireflyObject.h"
#include "foundation/FCRect.h"
#include "platform/kernel/Types.h"

class scobjLayerViewport;

class TmAsyncFirefly : public FCAsyncEffect {
public:
    static constexpr int kKind = 24;

    TmAsyncFirefly();
    ~TmAsyncFirefly() override;

    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

    // The effect owns the object from here on.
    void append(TmAsyncFireflyObject* object);
    // (x, y) − (x + w, y + h), normalised.
    void area(int x, int y, int w, int h) { area_.setXYWH(x, y, w, h); }
    const FCRect& area() const { return area_; }
    // While executing the end is requested and waited for; then every
    // object's layer released.
    void stop(scobjLayerViewport* view);

    int objectCount() const { return static_cast<int>(objects_.size()); }
    TmAsyncFireflyObject* object(int n) const;

private:
    std::vector<std::unique_ptr<TmAsyncFireflyObject>> objects_;
    FCRect area_;
    pf::DWORD start_ = 0;
};
