// AsyncFadeScroll: fades one layer in and keeps its source view bouncing
// for as long as it runs. Every fade-interval-th executed tick the level
// rises by 1 up to the maximum and stays there; every scroll-interval-th
// tick the source offset moves by (dx, dy) and turns back at the edges of
// the layer's pixels (0, and the pixel size less the screen size). stop
// turns the fade round: from the next fade tick on the level falls by 1
// every second tick, and at 0 the effect ends.
//
// Set up on the scenario thread before it is registered; exec runs on the
// render thread; stop runs on the scenario thread and waits for the end.
#pragma once

#include <atomic>
#include <cstdint>

#include "effects/FCAsyncEffect.h"

class AsyncFadeScroll : public FCAsyncEffect {
public:
    static constexpr int kKind = 16;
    // The fade interval once stopping.
    static constexpr int kStopInterval = 2;

    // Level 0, rising; the source offset starts where the layer's source
    // view stands now; the pixel size read now. Intervals below 1 count as 1.
    AsyncFadeScroll(scobjLayerViewport* view, int layer, int maxLevel, int dx, int dy, int fadeInterval,
                    int scrollInterval);

    // The fade turned round; waits without a limit until the layer has
    // faded out (at once when the effect does not run).
    void stop();

    int level() const { return level_; }

    void setMaxLayer() override;
    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

private:
    void fadeStep(scobjLayerViewport* view);
    void scrollStep(scobjLayerViewport* view);
    // One axis of the bounce: the offset moved by the step, held at 0 and
    // at the limit, where the step turns.
    static void bounce(int& offset, int& step, int limit);

    int level_ = 0;
    int sourceX_ = 0;
    int sourceY_ = 0;
    int layer_;
    int dx_;
    int dy_;
    int levelStep_ = 1;
    int maxLevel_;
    int fadeInterval_;
    int scrollInterval_;
    int surfaceWidth_ = 0;
    int surfaceHeight_ = 0;
    // Set by stop on the scenario thread, read by exec.
    std::atomic<bool> stopping_{false};
    bool finished_ = false;
    // Executed ticks; the two intervals count on it (64 bits: an endless
    // effect never wraps it).
    std::uint64_t frames_ = 0;
};
