/*
 * Shakes layers, or one loaded picture, by moving them alternately to either side of a home
 * position. Both constructors turn the shake count into a step count, and exec counts ticks with
 * the effect's phase, raises the step when one is due and hands it to stepAll. stepAll works out
 * the position for every record and moves the layer or redraws the picture. The step that equals
 * the step count is the one that goes home, so a finished quake leaves nothing displaced.
 */
#include "effects/AsyncQuake.h"

#include "effects/FrameCountedLayer.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerViewport.h"

namespace {

// A count of 3 gives 4 steps, three shakes and the way home; a count of 0 gives just the step
// home.
int quakeSteps(int count) { return count < 0 ? -1 : count + 1; }
// An interval below 1 leaves the quake inert.
int quakeInterval(int interval) { return interval < 1 ? 0 : interval; }

}  // namespace

AsyncQuake::AsyncQuakeData::AsyncQuakeData(int layer, int homeX, int homeY, int dx, int dy)
    : layer(layer), homeX(homeX), homeY(homeY), dx(dx), dy(dy) {}

// Layer -1 marks the picture record, and stepAll branches on it. The record takes the picture over
// from the unique_ptr, and ownsPicture makes the destructor delete it.
AsyncQuake::AsyncQuakeData::AsyncQuakeData(std::unique_ptr<FCVSurface24> picture, const FCRect& pictureRect, int dx,
                                           int dy)
    : layer(-1),
      homeX(pictureRect.getLeft()),
      homeY(pictureRect.getTop()),
      dx(dx),
      dy(dy),
      picture(picture.release()),
      pictureRect(pictureRect),
      ownsPicture(true) {}

AsyncQuake::AsyncQuakeData::~AsyncQuakeData() {
    if (ownsPicture) delete picture;
}

AsyncQuake::AsyncQuake(scobjLayerViewport* view, int layer, int dx, int dy, int count, int interval)
    : steps_(quakeSteps(count)), interval_(quakeInterval(interval)) {
    addLayer(view, layer, dx, dy);
}

AsyncQuake::AsyncQuake(scobjLayerViewport* /*view*/, const char* file, unsigned long offset, const FCRect& rect,
                       int dx, int dy, int count, int interval)
    : steps_(quakeSteps(count)), interval_(quakeInterval(interval)) {
    layers_.append(new AsyncQuakeData(FrameCountedLayer::loadPicture(file, offset), rect, dx, dy), 1);
}

AsyncQuake::~AsyncQuake() = default;

void AsyncQuake::addLayer(scobjLayerViewport* view, int layer, int dx, int dy) {
    int homeX = 0;
    int homeY = 0;
    // The home position is read once, here; a layer without a position gets no record.
    if (!FrameCountedLayer::positionOf(view, layer, homeX, homeY)) return;
    layers_.append(new AsyncQuakeData(layer, homeX, homeY, dx, dy), 1);
}

void AsyncQuake::setMaxLayer() {
    setCmpValue(-1, true);
    FCXListIterator<AsyncQuakeData> walk(&layers_);
    while (const AsyncQuakeData* record = walk.next()) setCmpValue(record->layer, false);
}

void AsyncQuake::stepLayer(scobjLayerViewport* view, const AsyncQuakeData& record, int x, int y) {
    FrameCountedLayer::moveTo(view, record.layer, x, y);
}

void AsyncQuake::stepPicture(scobjLayerViewport* view, const AsyncQuakeData& record, int x, int y, bool last) {
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    FCVSurface24* background = viewport != nullptr ? viewport->getBasePicture() : nullptr;
    if (record.picture == nullptr || background == nullptr) return;
    FCRect window;
    // The shake moves the window over the picture, while the destination remains the whole
    // background surface.
    window.setXYWH(x, y, record.pictureRect.getWidth(), record.pictureRect.getHeight());
    const int width = background->getWidth();
    const int height = background->getHeight();
    if (last) {
        record.picture->stretchFast(*background, window);
    } else {
        record.picture->stretchDraw(*background, 0, 0, width, height, window.getLeft(), window.getTop(),
                                    window.getWidth(), window.getHeight(),
                                    FCVSurface24::kStretchColor | FCVSurface24::kStretchAlpha);
    }
    viewport->invalidateRect(0, 0, width, height);
}

void AsyncQuake::stepAll(scobjLayerViewport* view, int s, int n) {
    // The test for n >= 0 keeps an endless quake, whose n is -1, from ever counting as home.
    const bool home = n >= 0 && s == n;
    // With homeX 100 and dx 5, step 1 goes to 105 and step 2 to 95.
    const int sign = (s & 1) != 0 ? 1 : -1;
    FCXListIterator<AsyncQuakeData> walk(&layers_);
    while (const AsyncQuakeData* record = walk.next()) {
        const int x = home ? record->homeX : record->homeX + sign * record->dx;
        const int y = home ? record->homeY : record->homeY + sign * record->dy;
        if (record->layer < 0) {
            stepPicture(view, *record, x, y, home);
        } else {
            stepLayer(view, *record, x, y);
        }
    }
}

void AsyncQuake::exec(scobjLayerViewport* view, pf::DWORD /*now*/) {
    if (isRequestExit()) {
        // Equal step and count select the home position whatever step the quake had reached. The
        // exit request is tested before the interval, so a quake with interval 0 answers it as
        // well.
        stepAll(view, 1, 1);
        end();
        interval_ = 0;
        return;
    }
    if (interval_ == 0) return;
    if (FrameCountedLayer::isDue(getPhase(), interval_)) {
        // An endless quake only needs the parity of its step: 1, 2, 1, ...
        step_ = steps_ < 0 ? step_ % 2 + 1 : step_ + 1;
        stepAll(view, step_, steps_);
        if (steps_ >= 0 && step_ == steps_) {
            end();
            // Interval 0 makes later calls of exec return before they move anything.
            interval_ = 0;
            return;
        }
    }
    setPhase(FrameCountedLayer::nextCount(getPhase(), interval_));
}
