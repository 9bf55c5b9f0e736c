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
#include "foundation/FCXList.h"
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
    // When due at now, every record stepped with the speed (step (record,
    // percent) tells whether it moved), and the update noted when one did.
    template <class Record, class Step>
    void update(pf::DWORD now, FCXList<Record>& records, Step step) {
        int percent = 0;
        if (!due(now, percent)) return;
        bool any = false;
        FCXListIterator<Record> walk(&records);
        while (Record* record = walk.next()) any = step(*record, percent) || any;
        if (any) moved(now);
    }

private:
    pf::DWORD minInterval_ = kMinInterval;
    pf::DWORD lastUpdate_ = 0;
    UxTimeInt speed_;
};
