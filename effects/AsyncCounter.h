// AsyncCounter: ends after a number of frames, so that a caller can wait for
// frames to pass. A count of N ends on the effect's (N + 1)-th frame.
#pragma once

#include "effects/FCAsyncEffect.h"

class AsyncCounter : public FCAsyncEffect {
public:
    static constexpr int kKind = 1;

    explicit AsyncCounter(int count) : count_(count) {}

    // Nothing once ended (count -1); ends when the frame counter has
    // reached the count; the frame counter then counts up.
    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }
    int getCount() const { return count_; }

private:
    int count_;
};
