/*
 * Moves the source offsets of layers, or the visible area of a background picture, from start
 * points to targets over a fixed number of steps. addLayer settles a record's start when it is
 * added; exec then advances one step count shared by the records, so they arrive together.
 */
#include "effects/AsyncScroll.h"

#include "effects/FrameCountedLayer.h"
#include "effects/ScrollLayer.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerViewport.h"

AsyncScroll::AsyncScrollData::AsyncScrollData(int layer, int fromX, int fromY, int toX, int toY,
                                              std::unique_ptr<FCVSurface24> picture)
    : layer(layer), fromX(fromX), fromY(fromY), toX(toX), toY(toY), picture(std::move(picture)) {}

AsyncScroll::AsyncScrollData::~AsyncScrollData() = default;

// Both counts are raised to at least 1 because exec increments step_ before comparing it with
// steps_: with 0 steps the first comparison would be 1 against 0 and the effect would never end.
AsyncScroll::AsyncScroll(scobjLayerViewport* view, int layer, int toX, int toY, int steps, int interval,
                         const char* file, int fromX, int fromY, unsigned long offset)
    : steps_(FrameCountedLayer::atLeastOne(steps)), interval_(FrameCountedLayer::atLeastOne(interval)) {
    addLayer(view, layer, toX, toY, file, fromX, fromY, offset);
}

AsyncScroll::~AsyncScroll() = default;

void AsyncScroll::addLayer(scobjLayerViewport* view, int layer, int toX, int toY, const char* file, int fromX,
                           int fromY, unsigned long offset) {
    if (layer == kPicture) {
        layers_.append(
            new AsyncScrollData(layer, fromX, fromY, toX, toY, FrameCountedLayer::loadPicture(file, offset)), 1);
        return;
    }
    int x = 0;
    int y = 0;
    // The start is read here, not at the first step, so a layer whose source moves between this
    // call and exec still starts from the older offset.
    if (!ScrollLayer::sourceOf(view, layer, x, y)) return;
    layers_.append(new AsyncScrollData(layer, x, y, toX, toY, nullptr), 1);
}

void AsyncScroll::setMaxLayer() {
    setCmpValue(-1, true);
    FCXListIterator<AsyncScrollData> walk(&layers_);
    while (const AsyncScrollData* record = walk.next()) setCmpValue(record->layer, false);
}

void AsyncScroll::showPicture(scobjLayerViewport* view, const AsyncScrollData& record, int x, int y) {
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    FCVSurface24* background = viewport != nullptr ? viewport->getBasePicture() : nullptr;
    if (background == nullptr || record.picture == nullptr) return;
    const int width = background->getWidth();
    const int height = background->getHeight();
    // A picture or background without pixels shows nothing.
    if (width <= 0 || height <= 0 || record.picture->getWidth() <= 0 || record.picture->getHeight() <= 0) return;
    // The step's point is the source corner and the target corner stays at (0, 0), so raising x
    // moves the picture's content to the left.
    record.picture->blt(*background, 0, 0, x, y, width, height);
    viewport->invalidateRect(0, 0, width, height);
}

void AsyncScroll::exec(scobjLayerViewport* view, pf::DWORD /*now*/) {
    if (step_ < 0) return;
    if (FrameCountedLayer::isDue(getPhase(), interval_)) {
        ++step_;
        FCXListIterator<AsyncScrollData> walk(&layers_);
        while (const AsyncScrollData* record = walk.next()) {
            const bool last = step_ == steps_;
            // The last step takes the target itself, so arrival is exact whatever stepPoint
            // rounds. With 3 steps, steps 1 and 2 are computed and step 3 is toX.
            const int x = last ? record->toX : FrameCountedLayer::stepPoint(record->fromX, record->toX, step_, steps_);
            const int y = last ? record->toY : FrameCountedLayer::stepPoint(record->fromY, record->toY, step_, steps_);
            if (record->layer == kPicture) {
                showPicture(view, *record, x, y);
            } else {
                ScrollLayer::placeSource(view, record->layer, x, y);
            }
        }
        if (step_ == steps_) {
            end();
            // From here on the check at the top of exec returns at once, so a further call neither
            // moves anything nor calls end again.
            step_ = -1;
        }
    }
    setPhase(FrameCountedLayer::nextCount(getPhase(), interval_));
}
