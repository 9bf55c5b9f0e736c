/*
 * Turns scroll commands into one pending command and a step count for the frame procedure. The
 * pending command stays until initCommand clears it or a newer one overwrites it. In a continuous
 * scroll getScrollUnit counts steps from a common start time, which setScrollUnitTime renews when
 * it changes the unit time.
 */
#include "effects/TmAsyncPrintHistory.h"

#include "foundation/FCLock.h"
#include "platform/kernel/Clock.h"

TmAsyncPrintHistory::TmAsyncPrintHistory(Procedure procedure, std::intptr_t data)
    : procedure_(procedure), data_(data) {}

void TmAsyncPrintHistory::exec(scobjLayerViewport* view, pf::DWORD now) {
    if ((mode_ != kIdle || command_ != 0) && procedure_ != nullptr) procedure_(this, view, now, data_);
}

int TmAsyncPrintHistory::command(int code, int value, FCCriticalSection* lock, void* data) {
    const pf::DWORD now = pf::timeGetTime();
    const pf::DWORD since = now - lastCommandTime_;
    FCLockPtr hold(lock);
    if (code == kQueryIdleAtEnd) {
        return mode_ == kIdle && data != nullptr && *static_cast<const int*>(data) == 0 ? 1 : 0;
    }
    if (code > kQueryIdleAtEnd) return 0;
    if (code == kScrollBy && mode_ == kModeContinuous) {
        // A value or amount of 0 matches neither direction and so stops the scroll.
        const bool sameWay = (value > 0 && amount_ > 0) || (value < 0 && amount_ < 0);
        code = sameWay ? kAccelerate : kStop;
        value = sameWay ? kAcceleration : 0;
    } else if (code == kScrollBy && since < kRepeatWindow) {
        code = kContinuous;
        value = value >= 0 ? 1 : -1;
        unitTime_ = kUnitTime;
    }
    command_ = code;
    value_ = value;
    lastCommandTime_ = now;
    return 0;
}

bool TmAsyncPrintHistory::isReverse() const {
    if (mode_ != 2 && mode_ != kModeContinuous) return false;
    return (amount_ > 0 && value_ < 0) || (amount_ < 0 && value_ > 0);
}

void TmAsyncPrintHistory::initScrollUnit() {
    scrollStart_ = 0;
    lastStepTime_ = 0;
    unitTime_ = kUnitTime;
}

int TmAsyncPrintHistory::getScrollUnit(pf::DWORD now) {
    if (unitTime_ == 0) return kMostSteps;
    // With a start of 1000, a last report at 1350 and a unit of 200, a now of 1650 gives 3 - 1 = 2
    // steps. Steps over the cap are dropped, as the report time moves to now.
    const pf::DWORD due = (now - scrollStart_) / unitTime_;
    const pf::DWORD done = (lastStepTime_ - scrollStart_) / unitTime_;
    const pf::DWORD n = due - done;
    if (n == 0) return 0;
    lastStepTime_ = now;
    const int steps = n > static_cast<pf::DWORD>(kMostSteps) ? kMostSteps : static_cast<int>(n);
    return amount_ < 0 ? -steps : steps;
}

void TmAsyncPrintHistory::setStartScrollTime(pf::DWORD now) {
    // Dating the start one unit back makes one step due at now.
    scrollStart_ = now - unitTime_;
    lastStepTime_ = scrollStart_;
}

void TmAsyncPrintHistory::setScrollUnitTime(pf::DWORD now) {
    if (command_ != kAccelerate) return;
    const pf::DWORD before = unitTime_;
    const auto by = static_cast<pf::DWORD>(value_);
    // Steps of 50 give 200, 150, 100, 50 and then stay there; comparing first keeps the unsigned
    // difference from wrapping.
    unitTime_ = unitTime_ > by ? unitTime_ - by : kShortestUnit;
    // getScrollUnit divides both its counts by the unit time, so a new unit needs a new start.
    if (unitTime_ != before) setStartScrollTime(now);
}
