/*
 * Stores shows as a flat list of ints and plays both lists in a single tick. addShow appends the
 * layer before its level, and exec relies on that order when it reads the list back two entries at
 * a time.
 */
#include "effects/AsyncShowHide.h"

#include "effects/FrameCountedLayer.h"
#include "host/scobjLayerViewport.h"

void AsyncShowHide::addShow(int layer, int level) {
    shows_.append(layer);
    shows_.append(level);
}

void AsyncShowHide::addHide(int layer) { hides_.append(layer); }

void AsyncShowHide::setMaxLayer() {
    setCmpValue(-1, true);
    setMaxCmpValue(&shows_);
    setMaxCmpValue(&hides_);
}

void AsyncShowHide::exec(scobjLayerViewport* view, pf::DWORD /*now*/) {
    if (view != nullptr) {
        FCNListIterator<int> shows(&shows_);
        while (const int* layer = shows.next()) {
            // This second next call takes the level that belongs to the layer just read.
            const int* level = shows.next();
            view->showLayer(*layer, FrameCountedLayer::kAtOnce, level != nullptr ? *level : -1);
            FrameCountedLayer::updateLayer(view, *layer);
        }
        FCNListIterator<int> hides(&hides_);
        while (const int* layer = hides.next()) {
            view->hideLayer(*layer, FrameCountedLayer::kAtOnce);
            FrameCountedLayer::updateLayer(view, *layer);
        }
    }
    // Outside the view test, so a null view still finishes the effect.
    end();
}
