// AsyncLayerAnimation: shows one of a run of layers per sequence step, the
// frame number choosing the layer, moved along the sequence's path plus
// the frame's own offset. In plain mode the layer shown before is hidden;
// in trail mode (blur) it stays at half level for one more step before it
// goes, leaving a half-transparent trail. Scenario modules make and
// register it themselves.
//
// Threads: exec runs on the render thread under the viewport lock.
#pragma once

#include <vector>

#include "animation/FCAnimationSequence.h"
#include "effects/FCAsyncEffect.h"

class AsyncLayerAnimation : public FCAsyncEffect {
public:
    static constexpr int kKind = 21;

    // The layers firstLayer .. firstLayer + count - 1, each frame's offset
    // (0, 0), shown at level; no layers for a count of 0 or less. Trail
    // off, start position (0, 0).
    AsyncLayerAnimation(int firstLayer, int count, int level);
    ~AsyncLayerAnimation() override;

    int who() const override { return kKind; }
    // The last layer of the run.
    void setMaxLayer() override;
    void exec(scobjLayerViewport* view, pf::DWORD now) override;

    // The offset of frame index (0 .. count - 1; others ignored).
    void addLayer(int index, int x, int y);
    // The sequence repeats at its end when loop, else the effect ends there.
    void setSequence(const char* text, bool loop);
    void setStartPos(int x, int y);
    void enableBlur() { trail_ = true; }
    void disableBlur() { trail_ = false; }
    // firstLayer + index for 0 .. count - 1, else -1.
    int index2Layer(int index) const;

private:
    struct Offset {
        int x = 0;
        int y = 0;
    };

    // The layer moved to the place, set to level, shown and redrawn.
    void showAt(scobjLayerViewport& view, int layer, int x, int y, int level) const;
    void hide(scobjLayerViewport& view, int layer) const;

    int firstLayer_ = 0;
    int count_ = 0;
    int level_;
    bool trail_ = false;
    int startX_ = 0;
    int startY_ = 0;
    std::vector<Offset> offsets_;
    FCAnimationSequence sequence_;
    int older_ = -1;
    int previous_ = -1;
};
