// AsyncAnimation: plays a frame sequence of a strip picture into one layer,
// one sequence step per work tick: each frame step draws that frame of the
// strip at the effect's place in the layer. A sequence made "once" ends
// the effect on the tick after its last frame; a repeating one runs until
// the effect is asked to exit. Scenario modules make and register it
// themselves.
//
// Threads: exec runs on the render thread under the viewport lock.
#pragma once

#include "animation/FCAnimationSequence.h"
#include "effects/FCAsyncEffect.h"
#include "surface/FCAnimationSurface.h"

class AsyncAnimation : public FCAsyncEffect {
public:
    static constexpr int kKind = 20;

    // The strip file cut into frameCount frames (FCFile's errors when it
    // cannot be read); the sequence stops at its end when once, else it
    // starts again.
    AsyncAnimation(int layer, const char* file, int frameCount, const char* sequence, int x, int y, bool once);
    ~AsyncAnimation() override;

    int who() const override { return kKind; }
    void setMaxLayer() override;
    void exec(scobjLayerViewport* view, pf::DWORD now) override;

    int layer() const { return layer_; }

private:
    int layer_;
    FCAnimationSurface frames_;
    FCAnimationSequence sequence_;
    int x_;
    int y_;
};
