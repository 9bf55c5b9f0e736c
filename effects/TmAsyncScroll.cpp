/*
 * Moves the source position of each listed layer by the time since its last move. exec passes step
 * to pace_, which supplies the speed in percent; step turns the time into pixels, wraps the
 * position and writes it through ScrollLayer.
 */
#include "effects/TmAsyncScroll.h"

#include <cstdint>

#include "effects/FrameCountedLayer.h"
#include "effects/ScrollLayer.h"

TmAsyncScroll::TmAsyncScroll(scobjLayerViewport* view, int layer, int dx, int dy, unsigned long unit) {
    prepare(view, layer, dx, dy, unit);
}

void TmAsyncScroll::prepare(scobjLayerViewport* /*view*/, int layer, int dx, int dy, unsigned long unit) {
    if (!FrameCountedLayer::isLayer(layer)) return;
    // step divides by the unit, so it must not be 0.
    const pf::DWORD ms = unit < 1 ? 1 : static_cast<pf::DWORD>(unit);
    layers_.append(new Data{layer, ms, dx, dy}, 1);
}

void TmAsyncScroll::setMaxLayer() {
    setCmpValue(-1, true);
    FCXListIterator<Data> walk(&layers_);
    while (const Data* record = walk.next()) setCmpValue(record->layer, false);
}

bool TmAsyncScroll::step(scobjLayerViewport* view, Data& record, pf::DWORD now, int percent) {
    if (percent <= 0 || !record.started) {
        record.started = true;
        // Renewing the time while held keeps the layer from jumping when the speed rises again.
        record.lastTime = now;
        return true;
    }
    const std::int64_t elapsed = now - record.lastTime;
    // A dx of 10 at 50 percent is 5 a unit, and 80 ms at a unit of 100 give 400 / 100 = 4 pixels.
    const std::int64_t ox = std::int64_t{record.dx} * percent / 100 * elapsed / record.unit;
    const std::int64_t oy = std::int64_t{record.dy} * percent / 100 * elapsed / record.unit;
    int viewWidth = 0;
    int viewHeight = 0;
    int x = 0;
    int y = 0;
    if (!ScrollLayer::viewSizeOf(view, record.layer, viewWidth, viewHeight) ||
        !ScrollLayer::sourceOf(view, record.layer, x, y))
        return false;
    // A view without width or height has nothing to wrap in.
    if (viewWidth <= 0 || viewHeight <= 0) return false;
    // lastTime stays as it is: at 1 pixel per 100 ms, 80 ms give 0, but 160 ms at the next try
    // give 1.
    if (ox == 0 && oy == 0) return false;
    // The remainder is what the loops subtracting (adding) the view size
    // while the offset is at least it (at most minus it) leave.
    const int newX = static_cast<int>((x + ox) % viewWidth);
    // The remainder keeps its sign: in a size of 320, 310 + 20 gives 10 and -310 - 20 gives -10.
    const int newY = static_cast<int>((y + oy) % viewHeight);
    ScrollLayer::moveSource(view, record.layer, newX, newY);
    record.lastTime = now;
    return true;
}

void TmAsyncScroll::exec(scobjLayerViewport* view, pf::DWORD now) {
    if (getPhase() < 0) return;
    pace_.update(now, layers_, [&](Data& record, int percent) { return step(view, record, now, percent); });
}
