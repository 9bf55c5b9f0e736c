// AsyncUpdate: adds one rectangle to the viewport's dirty set and ends, on
// its first frame; the scheduler's update carries a redraw request of the
// scenario thread into a frame this way.
#pragma once

#include "effects/FCAsyncEffect.h"
#include "foundation/FCRect.h"

class AsyncUpdate : public FCAsyncEffect {
public:
    static constexpr int kKind = 2;

    explicit AsyncUpdate(const FCRect& rect) : rect_(rect) {}
    // (x, y)-(x + w, y + h), normalised.
    AsyncUpdate(int x, int y, int w, int h);

    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }
    const FCRect& getRect() const { return rect_; }

private:
    FCRect rect_;
};
