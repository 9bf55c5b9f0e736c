/*
 * Shows the progress of several downloads as thin bars stacked in one layer. The constructor
 * creates and fills the layer; each later exec polls every item through EffectsServices and has
 * drawBar repaint those whose byte count differs from shown_, the counts last drawn. destroyLayer
 * releases the layer and repaints its place.
 */
#include "effects/TmAsyncDownloadView.h"

#include "effects/EffectsServices.h"
#include "effects/FrameCountedLayer.h"
#include "foundation/FCRect.h"
#include "host/scobjLayerViewport.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

TmAsyncDownloadView::TmAsyncDownloadView(scobjLayerViewport* view, int layer, UxDownloadManager* manager)
    : layer_(layer), manager_(manager) {
    initWork(-1);
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    // A layer number outside the valid range or already in use gets no new layer, so existing
    // content is not replaced.
    if (viewport == nullptr || !FrameCountedLayer::isLayer(layer) || viewport->isLayerInUse(layer)) return;
    FCRect client;
    const int w = viewport->getClientRect(client) ? static_cast<int>(client.getWidth()) : 0;
    view->createLayer(layer, w, kViewHeight, 0, 0, w, kViewHeight, 0, kViewTop, w, kViewHeight, 0, 0, -2, kViewLevel,
                      -1, kViewFlags);
    if (UxLayerSurface* pixels = view->getLayerSurface(layer)) pixels->fill(kViewColour, nullptr, nullptr);
    view->showLayer(layer, 1, -1);
}

// Zero stands for nothing drawn. The unsigned comparison also rejects negative items other than
// -1, as they turn into very large numbers.
void TmAsyncDownloadView::initWork(int item) {
    if (item == -1) {
        for (pf::DWORD& value : shown_) value = 0;
    } else if (static_cast<unsigned>(item) < static_cast<unsigned>(kItemCount)) {
        shown_[item] = 0;
    }
}

void TmAsyncDownloadView::destroyLayer(scobjLayerViewport* view) {
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    if (layer_ < 0 || viewport == nullptr) return;
    FCRect screen;
    // The screen rectangle must be read before the release, while the layer still exists; it is
    // invalidated afterwards so that what lay beneath appears.
    if (FrameCountedLayer::isLayer(layer_)) viewport->getLayer(layer_)->getRects(nullptr, &screen);
    view->releaseLayer(layer_, false);
    viewport->invalidateRect(screen);
}

// The caller guarantees a non-zero length and received no greater than it. Bars are 4 pixels high
// and 8 apart, so item 2 starts at y 32.
void TmAsyncDownloadView::drawBar(scobjLayerViewport* view, int item, unsigned received, unsigned length, int w) {
    UxLayerSurface* pixels = view->getLayerSurface(layer_);
    if (pixels == nullptr) return;
    FCRect outer;
    outer.setXYWH(16, 16 + 8 * item, w - 32, 4);
    pixels->fill(kBarColour, &outer, nullptr);
    const int inside = w - 34;
    // The 64-bit product keeps large byte counts from overflowing. At w 234 the inside is 200
    // wide, and 30 of 120 bytes give 50 pixels.
    const int done = static_cast<int>(std::int64_t{inside} * received / length);
    FCRect part;
    part.setXYWH(17, 17 + 8 * item, done, 2);
    pixels->fill(kDoneColour, &part, nullptr);
    if (inside - done > 0) {
        part.setXYWH(17 + done, 17 + 8 * item, inside - done, 2);
        pixels->fill(kToDoColour, &part, nullptr);
    }
    FCLayerViewport* viewport = view->getViewport();
    FCRect screen;
    viewport->getLayer(layer_)->getRects(nullptr, &screen);
    // The bar is in layer coordinates, while invalidation needs its place on screen.
    outer.offset(screen.getLeft(), screen.getTop());
    viewport->invalidateRect(outer);
}

void TmAsyncDownloadView::exec(scobjLayerViewport* view, pf::DWORD /*now*/) {
    if (getPhase() < 0 || manager_ == nullptr || view == nullptr || !FrameCountedLayer::isLayer(layer_)) return;
    // The first step only changes the phase; bars are drawn from the second on.
    if (getPhase() == 0) {
        setPhase(1);
        return;
    }
    const UxLayerSurface* pixels = view->getLayerSurface(layer_);
    if (pixels == nullptr) return;
    const int w = pixels->width();
    for (int i = 0; i < kItemCount; ++i) {
        const int state = EffectsServices::downloadState(manager_, i);
        if (state != kDownloading && state != kFailed) {
            // Forgetting the count makes a later download in this slot draw afresh, even if it
            // reaches the same number.
            initWork(i);
            continue;
        }
        unsigned received = 0;
        unsigned length = 0;
        EffectsServices::downloadProgress(manager_, i, received, length);
        // An item without a known length is passed over, which also keeps drawBar from dividing by
        // zero.
        if (length == 0) continue;
        if (received > length) received = length;
        if (received == shown_[i]) continue;
        drawBar(view, i, received, length, w);
        shown_[i] = received;
    }
}
