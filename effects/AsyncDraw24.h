// AsyncDraw24: draws a full-colour picture into the viewport's background
// surface at once, as a cross-fade or as a push, one step on every
// interval-th executed tick. The cross-fade (mode 9) blends the picture
// over what the background holds at a level that grows by the amount each
// step and ends at 16. The pushes slide the picture in over the given
// number of steps while a copy of the old picture is shoved out: 31 enters
// from the left, 33 from the bottom, 35 from the right, 37 from the top.
// Mode 255 draws at once without asking for a redraw; any other mode draws
// at once.
//
// Set up on the scenario thread before it is registered; exec runs on the
// render thread.
#pragma once

#include <memory>

#include "effects/FCAsyncEffect.h"
#include "foundation/FCRect.h"

class FCVSurface24;

class AsyncDraw24 : public FCAsyncEffect {
public:
    static constexpr int kKind = 18;
    // Modes.
    static constexpr int kCrossFade = 9;
    static constexpr int kPushRight = 31;
    static constexpr int kPushUp = 33;
    static constexpr int kPushLeft = 35;
    static constexpr int kPushDown = 37;
    static constexpr int kWithoutRedraw = 255;
    static constexpr int kOpaque = 16;

    // The picture is the caller's (not owned); a push with an amount above
    // 0 and an old picture takes a copy of the old picture, one without
    // draws at once. An amount or interval below 1 counts as 1.
    AsyncDraw24(FCVSurface24* picture, FCVSurface24* oldPicture, int x, int y, int mode, int amount, int interval);
    ~AsyncDraw24() override;

    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

    const FCRect& area() const { return area_; }

private:
    static bool isPush(int mode);
    void fadeStep(FCVSurface24& background);
    // One push step of counter_ of amount_, the picture w × h.
    void pushStep(FCVSurface24& background);

    FCVSurface24* picture_;
    std::unique_ptr<FCVSurface24> oldPicture_;
    int mode_;
    int x_;
    int y_;
    int amount_;
    int interval_;
    int counter_ = 0;
    FCRect area_;
};
