/*
 * Drives the background zoom from frame to frame. The first exec call only starts the clock and
 * sets phase 1; later calls pass the elapsed time to execRunning, which works out a rectangle and
 * stretches that part of the picture over the whole base picture. nowRect_ links the frames: a
 * rectangle equal to it is not drawn again, and the resampling methods redraw from it. A path that
 * finishes the zoom sets phase -1 and calls end.
 */
#include "effects/TmAsyncMagnify.h"

#include <atomic>

#include "effects/EffectsServices.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerViewport.h"

namespace {

constexpr int kMagnifyStretchFlags = FCVSurface24::kStretchColor | FCVSurface24::kStretchAlpha;
// isEventClipper's index for any of the clippers.
constexpr int kMagnifyAnyClipper = -1;

std::atomic<unsigned long> hqResizeFrameCount{0};

}  // namespace

TmAsyncMagnify::TmAsyncMagnify(UxAdvSystem* owner, scobjLayerViewport* view, int sx, int sy, int sw, int sh,
                               int ex, int ey, int ew, int eh, pf::DWORD duration, FCVSurface24* source,
                               pf::DWORD flags)
    : owner_(owner), duration_(duration), source_(view, source), flags_(flags) {
    startRect_.setXYWH(sx, sy, sw, sh);
    endRect_.setXYWH(ex, ey, ew, eh);
    if (isClip() && source_.get() != nullptr) {
        // The cut is made once, here, and leaves the start rectangle as given. With a 640x480
        // picture, an end rectangle at (600, 0) of 100x100 becomes 40x100. A later setClip changes
        // only the flag.
        endRect_.intersect(0, 0, source_.get()->getWidth(), source_.get()->getHeight());
    }
    // Running frames that still give the start rectangle count as unchanged and draw nothing.
    nowRect_ = startRect_;
}

TmAsyncMagnify::~TmAsyncMagnify() = default;

unsigned long TmAsyncMagnify::hqResizeFrames() { return hqResizeFrameCount.load(); }

void TmAsyncMagnify::resampleHQ(FCVSurface24& background, const FCRect& rect) {
    source_.get()->resampleInto(background, rect);
    ++hqResizeFrameCount;
}

void TmAsyncMagnify::setAlwaysHQ(bool on) {
    if (on) {
        flags_ |= kAlwaysHQ;
    } else {
        flags_ &= ~kAlwaysHQ;
    }
}

void TmAsyncMagnify::setClip(bool on) {
    if (on) {
        flags_ |= kClip;
    } else {
        flags_ &= ~kClip;
    }
}

void TmAsyncMagnify::stretchNearest(FCVSurface24& background, const FCRect& rect) {
    source_.get()->stretchDraw(background, 0, 0, background.getWidth(), background.getHeight(), rect.getLeft(),
                               rect.getTop(), rect.getWidth(), rect.getHeight(), kMagnifyStretchFlags);
}

void TmAsyncMagnify::followClippers(const FCRect& rect) {
    // The flag is the answer exec got from the owner in phase 0, so the owner is not asked again
    // on each frame.
    if (isEventClipper()) EffectsServices::resizeClipper(owner_, rect);
}

void TmAsyncMagnify::markDirty(FCLayerViewport& viewport, const FCVSurface24& background) {
    viewport.invalidateRect(0, 0, background.getWidth(), background.getHeight());
}

void TmAsyncMagnify::resampling(FCVSurface24& destination, bool toEnd) {
    FCVSurface24* picture = source_.get();
    if (picture == nullptr || nowRect_.isEmpty()) return;
    // The end rectangle is stored, not just drawn, so nowRect() and the next frame's comparison
    // take it as the one shown.
    if (toEnd) nowRect_ = endRect_;
    if (hqResize_) {
        resampleHQ(destination, nowRect_);
    } else {
        picture->stretchFast(destination, nowRect_);
    }
    followClippers(nowRect_);
}

void TmAsyncMagnify::resampling(scobjLayerViewport& view, bool invalidate, bool toEnd) {
    FCLayerViewport* viewport = view.getViewport();
    FCVSurface24* background = viewport != nullptr ? viewport->getBasePicture() : nullptr;
    if (background == nullptr || source_.get() == nullptr) return;
    resampling(*background, toEnd);
    if (invalidate) markDirty(*viewport, *background);
}

void TmAsyncMagnify::exec(scobjLayerViewport* view, pf::DWORD now) {
    const int phase = getPhase();
    if (phase < 0) return;
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    FCVSurface24* background = viewport != nullptr ? viewport->getBasePicture() : nullptr;
    if (phase == 0) {
        blur_.restart();
        start_ = now;
        if (EffectsServices::isEventClipper(owner_, kMagnifyAnyClipper)) setEventClipper();
        // Nothing to zoom: the zoom is over before it starts.
        if (background == nullptr || !background->hasBitmap() || source_.get() == nullptr) {
            setPhase(-1);
            end();
            return;
        }
        // This frame draws nothing; the elapsed time counts from it.
        setPhase(1);
        return;
    }
    if (background == nullptr) {
        setPhase(-1);
        end();
        return;
    }
    if (phase == kPhaseHQ) {
        resampleHQ(*background, endRect_);
        followClippers(endRect_);
        nowRect_ = endRect_;
        setPhase(-1);
        end();
        markDirty(*viewport, *background);
        return;
    }
    execRunning(*viewport, *background, now - start_);
}

void TmAsyncMagnify::execRunning(FCLayerViewport& viewport, FCVSurface24& background, pf::DWORD t) {
    // A duration of 0 never enters this branch, so calcRect is not asked to divide the time by
    // zero and the end rectangle is drawn at once.
    if (t < duration_) {
        const FCRect c = calcRect(mode_, startRect_, endRect_, t, duration_);
        if (c == nowRect_) return;
        if (isAlwaysHQ()) {
            // Calls the resampler directly, not through resampleHQ, so these frames stay out of
            // hqResizeFrames.
            source_.get()->resampleInto(background, c);
        } else {
            stretchNearest(background, c);
        }
        followClippers(c);
        // The blur must follow the stretch, which overwrites the whole background.
        blur_.apply(background);
        nowRect_ = c;
        markDirty(viewport, background);
        return;
    }
    stretchNearest(background, endRect_);
    if (hqResize_) {
        // The nearest-neighbour frame is shown first and the effect stays alive for one more exec
        // call, which resamples the end rectangle, moves the clippers and finishes.
        setPhase(kPhaseHQ);
    } else {
        nowRect_ = endRect_;
        followClippers(endRect_);
        setPhase(-1);
        end();
    }
    markDirty(viewport, background);
}
