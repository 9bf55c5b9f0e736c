// AsyncMagnify: zooms a source picture over the whole background surface
// in steps, one on every interval-th executed tick: each step shows the
// rectangle of the source on the straight way from the start rectangle to
// the end rectangle, stretched by nearest neighbour; the last step shows
// the end rectangle and ends the effect. With a blur level each frame is
// overlaid with the previous one at that level (a trail), and the end
// takes one tick more: a half-way frame between the last two rectangles is
// blended over the end rectangle first. The effect keeps its last
// rectangle and its source after it has ended, so resampling can redraw
// the final view smoothly.
//
// Set up on the scenario thread before it is registered; exec runs on the
// render thread; setBlur and resampling run on the scenario thread before
// the effect is registered or under the viewport lock.
#pragma once

#include <memory>

#include "effects/FCAsyncEffect.h"
#include "foundation/FCRect.h"

class FCVSurface24;

class AsyncMagnify : public FCAsyncEffect {
public:
    static constexpr int kKind = 10;
    // The size of the work surface while there is no blur.
    static constexpr int kIdleWorkSize = 16;

    // The start and end rectangles (normalised) in source coordinates;
    // steps and interval below 1 count as 1. The source is the caller's
    // picture, or with none a copy of the background surface taken now
    // (owned; none without a background surface).
    AsyncMagnify(scobjLayerViewport* view, int x0, int y0, int w0, int h0, int x1, int y1, int w1, int h1, int steps,
                 int interval, FCVSurface24* source);
    ~AsyncMagnify() override;

    // The trail's level 0..16 (0: none); nothing without a source.
    void setBlur(int level);
    void clearBlur() { setBlur(0); }
    int blur() const { return blur_; }
    const FCRect& nowRect() const { return nowRect_; }
    // The source's area of the last rectangle scaled smoothly over the
    // whole destination; nothing without a source or an empty rectangle.
    void resampling(FCVSurface24& dest);
    // The same into the view's background surface; with redraw the whole
    // background is redrawn.
    void resampling(scobjLayerViewport& view, bool redraw);

    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

private:
    // The rectangle r of the source stretched over the whole target.
    void drawRect(FCVSurface24& target, const FCRect& r);
    // The rectangle of step s of n.
    FCRect stepRect(int s, int n) const;
    // The work surface at the background's size; true when it had to be
    // made again (it then holds no previous frame).
    bool fitWork(const FCVSurface24& background);
    // The last step with a trail: the half-way frame blended over the end.
    void trailToEnd(FCVSurface24& background);

    int steps_;
    // 0 before the first step, -1 once finished.
    int step_ = 0;
    int interval_;
    bool ownsSource_ = false;
    FCVSurface24* source_ = nullptr;
    FCRect startRect_;
    FCRect endRect_;
    FCRect nowRect_;
    int blur_ = 0;
    std::unique_ptr<FCVSurface24> work_;
};
