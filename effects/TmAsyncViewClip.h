// TmAsyncViewClip: moves the layer viewport's view clip (the rectangle of
// the composed picture that the window shows scaled to its size) from a
// start to an end rectangle over the duration on an easing curve, which
// zooms and pans the whole screen, layers included. The clip is changed
// only when the rectangle changed, and the whole client area is then
// marked dirty. The clip stays where the effect leaves it.
//
// Threads: exec runs on the render thread under the viewport lock, so no
// work tick composes with a half-changed clip.
#pragma once

#include "effects/FCAsyncEffect.h"
#include "foundation/FCRect.h"

class TmAsyncViewClip : public FCAsyncEffect {
public:
    static constexpr int kKind = 45;

    // startRect (sx, sy, sx + sw, sy + sh) and endRect likewise, both
    // normalised; the clip shown is taken to be the start rectangle.
    TmAsyncViewClip(pf::DWORD duration, int sx, int sy, int sw, int sh, int ex, int ey, int ew, int eh);
    ~TmAsyncViewClip() override = default;

    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

    void setMode(int curve) { mode_ = curve; }
    int mode() const { return mode_; }
    pf::DWORD duration() const { return duration_; }
    const FCRect& nowRect() const { return nowRect_; }
    const FCRect& startRect() const { return startRect_; }
    const FCRect& endRect() const { return endRect_; }

private:
    pf::DWORD duration_;
    int mode_ = 0;
    FCRect startRect_;
    FCRect endRect_;
    pf::DWORD start_ = 0;
    FCRect nowRect_;
};
