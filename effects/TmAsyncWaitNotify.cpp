/*
 * The first exec copies the strip and starts the delay; once that is over, each exec redraws the
 * strip from the copy, shifted by the elapsed time, and raises the layer's level until it reaches
 * the target. start_ serves both stages in turn.
 */
#include "effects/TmAsyncWaitNotify.h"

#include <utility>

#include "effects/FrameCountedLayer.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface.h"
#include "viewport/FCLayerViewport.h"

TmAsyncWaitNotify::TmAsyncWaitNotify(int layer, pf::DWORD delay, const FCRect* strip, pf::DWORD period, int level,
                                     bool reverse)
    : layer_(layer), delay_(delay), period_(period), level_(level), reverse_(reverse) {
    if (strip != nullptr) {
        // Normalised, so that the width and height used for the copy are not negative.
        strip_ = *strip;
        strip_.normalize();
    }
}

TmAsyncWaitNotify::~TmAsyncWaitNotify() = default;

void TmAsyncWaitNotify::setMaxLayer() {
    setCmpValue(-1, true);
    setCmpValue(layer_, false);
}

void TmAsyncWaitNotify::takeStrip(scobjLayerViewport* view) {
    UxLayerSurface* pixels = view != nullptr ? view->getLayerSurface(layer_) : nullptr;
    // The strip is taken only once, so the layer's picture must be ready by the first frame;
    // otherwise the copy stays empty and turnStrip does nothing.
    if (pixels == nullptr || !isScroll()) return;
    stripCopy_.create(pixels->getKind(), strip_.getWidth(), strip_.getHeight(), nullptr);
    pixels->blt(stripCopy_, 0, 0, strip_.getLeft(), strip_.getTop(), strip_.getWidth(), strip_.getHeight(),
                FCVSurface::kNoKey);
}

void TmAsyncWaitNotify::turnStrip(scobjLayerViewport* view, pf::DWORD elapsed) {
    UxLayerSurface* pixels = view->getLayerSurface(layer_);
    if (pixels == nullptr || stripCopy_.bits() == nullptr) return;
    const int width = strip_.getWidth();
    const int height = strip_.getHeight();
    // The remainder runs from 0 to period_ inclusive, and the + 1 keeps the divisor from being 0
    // for a period of 0.
    int c = static_cast<int>(calc(0, static_cast<pf::DWORD>(width), elapsed % (period_ + 1), period_));
    int g = width - c;
    if (reverse_) std::swap(c, g);
    const int x = strip_.getLeft();
    const int y = strip_.getTop();
    // Width 200 and c = 50: columns 150 to 199 of the copy go to the left end, 0 to 149 follow
    // from 50 on. Reading from the layer itself would pick up columns already overwritten.
    stripCopy_.blt(*pixels, x, y, g, 0, c, height, FCVSurface::kNoKey);
    stripCopy_.blt(*pixels, x + c, y, 0, 0, g, height, FCVSurface::kNoKey);
    if (FCLayerViewport* viewport = view->getViewport()) viewport->invalidateArea(layer_, x, y, width, height);
}

void TmAsyncWaitNotify::fadeIn(scobjLayerViewport* view, pf::DWORD elapsed) {
    const int current = FrameCountedLayer::levelOf(view, layer_);
    // The level itself tells when the fade is over, so a layer already at level_ or above is left
    // alone.
    if (current < 0 || current >= level_) return;
    const int d = static_cast<int>(calc(0, static_cast<pf::DWORD>(level_), elapsed, kFadeIn));
    if (d != current) FrameCountedLayer::applyLevel(view, layer_, d);
}

void TmAsyncWaitNotify::exec(scobjLayerViewport* view, pf::DWORD now) {
    if (getPhase() < 0 || view == nullptr) return;
    if (getPhase() == 0) {
        start_ = now;
        started_ = false;
        takeStrip(view);
        setPhase(1);
    }
    const pf::DWORD elapsed = now - start_;
    if (!started_) {
        if (elapsed >= delay_) {
            started_ = true;
            // Turning and fading count from this frame, not from the first one, so both begin at 0
            // however long the delay was.
            start_ = now;
        }
        return;
    }
    if (isScroll()) turnStrip(view, elapsed);
    fadeIn(view, elapsed);
}
