/*
 * Moves layers along straight lines by elapsed milliseconds, so a late frame lands further along
 * instead of stretching the movement. addLayer records each start position, exec picks the due
 * frames and measures the time, and moveAll places the layers for it.
 */
#include "effects/AsyncTimeScroll.h"

#include <cstdint>

#include "effects/FrameCountedLayer.h"
#include "platform/kernel/Clock.h"

namespace {

// The point at elapsed of the duration on the way from `from` to `to`.
int timeScrollPoint(int from, int to, pf::DWORD elapsed, pf::DWORD duration) {
    // Widened so that the products outgrow int without overflowing it: from 100 to 200 at 250 of
    // 1000 gives (100000 + 25000) / 1000 = 125. The duration must not be 0.
    const std::int64_t d = duration;
    return static_cast<int>((from * d + (std::int64_t{to} - from) * std::int64_t{elapsed}) / d);
}

}  // namespace

AsyncTimeScroll::AsyncTimeScroll(scobjLayerViewport* view, int layer, int toX, int toY, unsigned long duration,
                                 int interval)
    : duration_(static_cast<pf::DWORD>(duration)), interval_(FrameCountedLayer::atLeastOne(interval)) {
    addLayer(view, layer, toX, toY);
}

void AsyncTimeScroll::addLayer(scobjLayerViewport* view, int layer, int toX, int toY) {
    int x = 0;
    int y = 0;
    if (!FrameCountedLayer::positionOf(view, layer, x, y)) return;
    layers_.append(new AsyncTimeScrollData{layer, x, y, toX, toY}, 1);
}

void AsyncTimeScroll::setMaxLayer() {
    setCmpValue(-1, true);
    FCXListIterator<AsyncTimeScrollData> walk(&layers_);
    while (const AsyncTimeScrollData* record = walk.next()) setCmpValue(record->layer, false);
}

void AsyncTimeScroll::moveAll(scobjLayerViewport* view, pf::DWORD elapsed) {
    // A duration of 0 counts as arrived, which keeps timeScrollPoint from dividing by zero.
    const bool arrived = elapsed >= duration_;
    FCXListIterator<AsyncTimeScrollData> walk(&layers_);
    while (const AsyncTimeScrollData* record = walk.next()) {
        const int x = arrived ? record->toX : timeScrollPoint(record->fromX, record->toX, elapsed, duration_);
        const int y = arrived ? record->toY : timeScrollPoint(record->fromY, record->toY, elapsed, duration_);
        FrameCountedLayer::moveTo(view, record->layer, x, y);
    }
}

void AsyncTimeScroll::exec(scobjLayerViewport* view, pf::DWORD /*now*/) {
    if (duration_ == kFinished) return;
    if (FrameCountedLayer::isDue(getPhase(), interval_)) {
        const pf::DWORD now = pf::timeGetTime();
        if (!started_) {
            started_ = true;
            startTime_ = now;
        } else {
            // The unsigned difference stays right when the millisecond counter wraps between the
            // two readings.
            const pf::DWORD elapsed = now - startTime_;
            moveAll(view, elapsed);
            if (elapsed >= duration_) {
                end();
                // Later calls of exec return at once on this value.
                duration_ = kFinished;
                return;
            }
        }
    }
    setPhase(FrameCountedLayer::nextCount(getPhase(), interval_));
}
