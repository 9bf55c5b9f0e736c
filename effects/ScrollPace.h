// ScrollPace: the pace of the timed scrolls (TmAsyncScroll,
// TmAsyncInfiniteScroll), a part each of them owns: the speed in percent,
// which can move linearly to a target over a time, and the minimum
// interval between two updates that moved something.
//
// Threads: set on the scenario thread before the scroll is registered, or
// under the viewport lock; used by exec on the render thread under the
// viewport lock.
#pragma once

#include "animation/UxTimeInt.h"
#include "platform/kernel/Types.h"

class ScrollPace {
public:
    // The minimum interval and the speed at construction.
    static constexpr pf::DWORD kMinInterval = 80;
    static constexpr int kFullSpeed = 100;

    ScrollPace() { speed_.set(kFullSpeed); }

    void setMinInterval(pf::DWORD ms) { minInterval_ = ms; }
    // The speed moves linearly to percent within ms (at once for 0).
    void moveSpeed(int percent, pf::DWORD ms) { speed_.moveTo(percent, static_cast<int>(ms)); }
    int speedPercent() const { return speed_.getValue(); }

    // At the clock now: the speed brought up to date, then true, with the
    // speed, when the minimum interval since the last update that moved
    // has passed (the difference taken signed).
    bool due(pf::DWORD now, int& percent);
    // An update at now moved something.
    void moved(pf::DWORD now) { lastUpdate_ = now; }

private:
    pf::DWORD minInterval_ = kMinInterval;
    pf::DWORD lastUpdate_ = 0;
    UxTimeInt speed_;
};
