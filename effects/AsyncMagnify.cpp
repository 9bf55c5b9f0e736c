#include "effects/AsyncMagnify.h"

#include <cstdint>

#include "effects/FrameCountedLayer.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerViewport.h"

namespace {

FCRect magnifyRect(int x, int y, int w, int h) {
    FCRect r;
    r.setXYWH(x, y, w, h);
    r.normalize();
    return r;
}

// (r × a + s × b) / n in 64 bits, truncating towards zero.
int magnifyMix(int r, int a, int s, int b, int n) {
    return static_cast<int>((std::int64_t{r} * a + std::int64_t{s} * b) / n);
}

FCVSurface24* magnifyBackground(scobjLayerViewport* view) {
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    return viewport != nullptr ? viewport->getBasePicture() : nullptr;
}

}  // namespace

AsyncMagnify::AsyncMagnify(scobjLayerViewport* view, int x0, int y0, int w0, int h0, int x1, int y1, int w1, int h1,
                           int steps, int interval, FCVSurface24* source)
    : steps_(FrameCountedLayer::atLeastOne(steps)),
      interval_(FrameCountedLayer::atLeastOne(interval)),
      source_(source),
      startRect_(magnifyRect(x0, y0, w0, h0)),
      endRect_(magnifyRect(x1, y1, w1, h1)),
      nowRect_(startRect_),
      work_(std::make_unique<FCVSurface24>(kIdleWorkSize, kIdleWorkSize)) {
    if (source_ == nullptr) {
        if (const FCVSurface24* background = magnifyBackground(view)) {
            source_ = new FCVSurface24(*background);
            ownsSource_ = true;
        }
    }
}

AsyncMagnify::~AsyncMagnify() {
    if (ownsSource_) delete source_;
}

void AsyncMagnify::setBlur(int level) {
    if (level == blur_ || source_ == nullptr) return;
    if (level == 0) {
        blur_ = 0;
        work_->create(kIdleWorkSize, kIdleWorkSize);
        return;
    }
    blur_ = level;
}

void AsyncMagnify::resampling(FCVSurface24& dest) {
    if (source_ == nullptr || nowRect_.getWidth() == 0 || nowRect_.getHeight() == 0) return;
    source_->stretchFast(dest, nowRect_);
}

void AsyncMagnify::resampling(scobjLayerViewport& view, bool redraw) {
    FCVSurface24* background = magnifyBackground(&view);
    if (background == nullptr) return;
    resampling(*background);
    if (redraw) view.getViewport()->invalidateRect(0, 0, background->getWidth(), background->getHeight());
}

void AsyncMagnify::drawRect(FCVSurface24& target, const FCRect& r) {
    source_->stretchDraw(target, 0, 0, target.getWidth(), target.getHeight(), r.getLeft(), r.getTop(), r.getWidth(),
                         r.getHeight(), FCVSurface24::kStretchColor | FCVSurface24::kStretchAlpha);
}

FCRect AsyncMagnify::stepRect(int s, int n) const {
    const int r = n - s;
    FCRect rect;
    rect.setXYWH(magnifyMix(r, startRect_.getLeft(), s, endRect_.getLeft(), n),
                 magnifyMix(r, startRect_.getTop(), s, endRect_.getTop(), n),
                 magnifyMix(s, endRect_.getWidth(), r, startRect_.getWidth(), n),
                 magnifyMix(s, endRect_.getHeight(), r, startRect_.getHeight(), n));
    return rect;
}

bool AsyncMagnify::fitWork(const FCVSurface24& background) {
    if (work_->getWidth() == background.getWidth() && work_->getHeight() == background.getHeight()) return false;
    work_->create(background.getWidth(), background.getHeight());
    return true;
}

void AsyncMagnify::trailToEnd(FCVSurface24& background) {
    FCRect half;
    half.setXYWH(nowRect_.getLeft() + (endRect_.getLeft() - nowRect_.getLeft()) / 2,
                 nowRect_.getTop() + (endRect_.getTop() - nowRect_.getTop()) / 2,
                 (endRect_.getWidth() + nowRect_.getWidth()) / 2, (endRect_.getHeight() + nowRect_.getHeight()) / 2);
    drawRect(*work_, half);
    drawRect(background, endRect_);
    work_->blend(background, 0, 0, 0, 0, background.getWidth(), background.getHeight(), blur_);
    nowRect_ = endRect_;
}

void AsyncMagnify::exec(scobjLayerViewport* view, pf::DWORD /*now*/) {
    if (step_ < 0) return;
    const int frame = getPhase();
    setPhase(FrameCountedLayer::nextCount(frame, interval_));
    if (!FrameCountedLayer::isDue(frame, interval_)) return;
    FCVSurface24* background = magnifyBackground(view);
    const int s = ++step_;
    const int n = steps_;
    const bool last = s > n || (s == n && blur_ == 0);
    if (background != nullptr && source_ != nullptr) {
        const bool freshWork = blur_ != 0 && fitWork(*background);
        if (last) {
            drawRect(*background, endRect_);
            nowRect_ = endRect_;
        } else if (s == n) {
            trailToEnd(*background);
        } else {
            nowRect_ = stepRect(s, n);
            drawRect(*background, nowRect_);
            if (blur_ != 0) {
                if (s >= 2 && !freshWork) {
                    work_->blend(*background, 0, 0, 0, 0, background->getWidth(), background->getHeight(), blur_);
                }
                background->bltAll(*work_);
            }
        }
        view->getViewport()->invalidateRect(0, 0, background->getWidth(), background->getHeight());
    } else if (last) {
        nowRect_ = endRect_;
    }
    if (last) {
        end();
        step_ = -1;
    }
}
