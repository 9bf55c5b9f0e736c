#include "effects/AsyncMove.h"

#include <cstdint>

#include "effects/FrameCountedLayer.h"

namespace {

// The braking distances of the third, second and last but one step before
// the end.
constexpr int kBrakeDistances[] = {2, 4, 8};

// The braked coordinate: b short of the target on the side it comes from,
// or the target when the whole way is not longer than b.
int brakedCoordinate(int from, int to, int b) {
    const std::int64_t way = std::int64_t{to} - from;
    if (way > b) return to - b;
    if (way < -b) return to + b;
    return to;
}

}  // namespace

AsyncMove::AsyncMove(scobjLayerViewport* view, int layer, int x, int y, int steps, int interval, bool brake)
    : steps_(FrameCountedLayer::atLeastOne(steps)), interval_(FrameCountedLayer::atLeastOne(interval)) {
    addLayer(view, layer, x, y, brake);
}

void AsyncMove::addLayer(scobjLayerViewport* view, int layer, int x, int y, bool brake) {
    int fromX = 0;
    int fromY = 0;
    if (!FrameCountedLayer::positionOf(view, layer, fromX, fromY)) return;
    layers_.append(new AsyncMoveData{layer, fromX, fromY, x, y, brake}, 1);
}

void AsyncMove::setMaxLayer() {
    setCmpValue(-1, true);
    FCXListIterator<AsyncMoveData> walk(&layers_);
    while (const AsyncMoveData* record = walk.next()) setCmpValue(record->layer, false);
}

void AsyncMove::positionAt(const AsyncMoveData& record, int s, int n, int& x, int& y) {
    x = record.toX;
    y = record.toY;
    const int left = n - s;
    if (record.brake && left >= 1 && left <= 3) {
        const int b = kBrakeDistances[left - 1];
        x = brakedCoordinate(record.fromX, record.toX, b);
        y = brakedCoordinate(record.fromY, record.toY, b);
    } else if (s < n) {
        x = FrameCountedLayer::stepPoint(record.fromX, record.toX, s, n);
        y = FrameCountedLayer::stepPoint(record.fromY, record.toY, s, n);
    }
}

void AsyncMove::exec(scobjLayerViewport* view, pf::DWORD /*now*/) {
    if (step_ < 0) return;
    if (FrameCountedLayer::isDue(getPhase(), interval_)) {
        ++step_;
        FCXListIterator<AsyncMoveData> walk(&layers_);
        while (const AsyncMoveData* record = walk.next()) {
            int x = 0;
            int y = 0;
            positionAt(*record, step_, steps_, x, y);
            int nowX = 0;
            int nowY = 0;
            if (FrameCountedLayer::positionOf(view, record->layer, nowX, nowY) && (x != nowX || y != nowY))
                FrameCountedLayer::moveTo(view, record->layer, x, y);
        }
        if (step_ == steps_) {
            end();
            step_ = -1;
        }
    }
    setPhase(FrameCountedLayer::nextCount(getPhase(), interval_));
}
