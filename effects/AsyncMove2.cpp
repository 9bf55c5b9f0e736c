#include "effects/AsyncMove2.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "effects/FrameCountedLayer.h"
#include "effects/RsMove.h"
#include "platform/kernel/Clock.h"

namespace {

// A random coordinate: from + min + 0..(max - min), then held inside
// [low, high). In 64 bits, so that no extreme range overflows.
int jitterCoordinate(UxStaticRandom& random, int from, const FCRange<int>& range, int low, int high) {
    const std::int64_t span = std::int64_t{range.getMax()} - range.getMin() + 1;
    const int draws = static_cast<int>(std::min<std::int64_t>(span, std::numeric_limits<int>::max()));
    std::int64_t value = std::int64_t{from} + range.getMin() + random.getRandom(draws);
    if (value < low) value = low;
    if (value >= high) value = std::int64_t{high} - 1;
    return static_cast<int>(value);
}

}  // namespace

AsyncMove2::AsyncMove2(scobjLayerViewport* /*view*/, RsMove& params)
    : interval_(FrameCountedLayer::atLeastOne(params.interval)),
      random_(0, -1),
      layer_(params.layer),
      toOrigin_(params.toOrigin != 0),
      bounds_(params.bounds),
      rangeX_(params.rangeX),
      rangeY_(params.rangeY) {
    FCNListIterator<int> walk(&params.values);
    while (const int* value = walk.next()) values_.append(*value);
    random_.skip(static_cast<int>((pf::timeGetTime() >> 4) & 255));
}

void AsyncMove2::setMaxLayer() {
    setCmpValue(-1, true);
    setCmpValue(layer_, false);
}

void AsyncMove2::target(int& x, int& y) {
    if (toOrigin_) {
        x = 0;
        y = 0;
        return;
    }
    x = jitterCoordinate(random_, x, rangeX_, bounds_.getLeft(), bounds_.getRight());
    y = jitterCoordinate(random_, y, rangeY_, bounds_.getTop(), bounds_.getBottom());
}

void AsyncMove2::exec(scobjLayerViewport* view, pf::DWORD /*now*/) {
    if (FrameCountedLayer::isDue(getPhase(), interval_)) {
        int nowX = 0;
        int nowY = 0;
        if (FrameCountedLayer::positionOf(view, layer_, nowX, nowY)) {
            int x = nowX;
            int y = nowY;
            target(x, y);
            if (x != nowX || y != nowY) FrameCountedLayer::moveTo(view, layer_, x, y);
        }
    }
    setPhase(FrameCountedLayer::nextCount(getPhase(), interval_));
}
