/*
 * Draws a full-colour picture on the viewport's base picture, in one go or spread over the due
 * ticks. The constructor settles the odd cases first, so that exec only has to choose a branch by
 * mode. counter_ carries the progress between ticks: it is the blend level of a cross-fade and the
 * step number of a push. The step methods draw, while exec asks for the redraw of area_ and ends
 * the effect.
 */
#include "effects/AsyncDraw24.h"

#include <algorithm>
#include <cstdint>

#include "effects/FrameCountedLayer.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The part b of the side of n steps at step c: c × side / n.
int pushedPart(int c, int side, int n) { return static_cast<int>(std::int64_t{c} * side / n); }

}  // namespace

AsyncDraw24::AsyncDraw24(FCVSurface24* picture, FCVSurface24* oldPicture, int x, int y, int mode, int amount,
                         int interval)
    : picture_(picture),
      mode_(mode),
      x_(x),
      y_(y),
      amount_(amount),
      interval_(FrameCountedLayer::atLeastOne(interval)) {
    // A picture without a bitmap is treated as none: area_ is not set from it, and the first exec
    // ends the effect without drawing.
    if (picture_ != nullptr && !picture_->hasBitmap()) picture_ = nullptr;
    if (picture_ != nullptr) {
        area_.setXYWH(x, y, picture_->getWidth(), picture_->getHeight());
        area_.normalize();
    }
    if (isPush(mode_)) {
        if (amount_ > 0 && oldPicture != nullptr) {
            oldPicture_ = std::make_unique<FCVSurface24>(*oldPicture);
        } else {
            // Mode 0 matches neither the cross-fade nor a push, so exec takes its last branch and
            // draws the whole picture at once with a redraw.
            amount_ = 0;
            mode_ = 0;
        }
    }
    // At least 1, because a cross-fade with amount 0 would never reach kOpaque and pushedPart
    // divides by the amount.
    amount_ = FrameCountedLayer::atLeastOne(amount_);
}

AsyncDraw24::~AsyncDraw24() = default;

bool AsyncDraw24::isPush(int mode) {
    return mode == kPushRight || mode == kPushUp || mode == kPushLeft || mode == kPushDown;
}

void AsyncDraw24::fadeStep(FCVSurface24& background) {
    // The cap makes the last level exactly 16, which exec tests for equality: an amount of 5 gives
    // 5, 10, 15, 16.
    counter_ = std::min(counter_ + amount_, kOpaque);
    picture_->blend(background, x_, y_, 0, 0, picture_->getWidth(), picture_->getHeight(), counter_);
}

void AsyncDraw24::pushStep(FCVSurface24& background) {
    const int w = picture_->getWidth();
    const int h = picture_->getHeight();
    const int c = counter_;
    const int n = amount_;
    switch (mode_) {
    case kPushRight: {
        // b is the width already entered and the old picture keeps w - b, so the two strips always
        // fill the side without gap or overlap. With w 640, n 8 and c 3, b is 240: the picture's
        // columns from 400 on land at x_, and the old picture's first 400 columns at x_ + 240.
        const int b = pushedPart(c, w, n);
        picture_->blt(background, x_, y_, w - b, 0, b, h);
        oldPicture_->blt(background, x_ + b, y_, 0, 0, w - b, h);
        break;
    }
    case kPushUp: {
        const int b = pushedPart(c, h, n);
        picture_->blt(background, x_, y_ + h - b, 0, 0, w, b);
        oldPicture_->blt(background, x_, y_, 0, b, w, h - b);
        break;
    }
    case kPushLeft: {
        const int b = pushedPart(c, w, n);
        picture_->blt(background, x_ + w - b, y_, 0, 0, b, h);
        oldPicture_->blt(background, x_, y_, b, 0, w - b, h);
        break;
    }
    default: {
        const int b = pushedPart(c, h, n);
        picture_->blt(background, x_, y_, 0, h - b, w, b);
        oldPicture_->blt(background, x_, y_ + b, 0, 0, w, h - b);
        break;
    }
    }
}

void AsyncDraw24::exec(scobjLayerViewport* view, pf::DWORD /*now*/) {
    const int frame = getPhase();
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    FCVSurface24* background = viewport != nullptr ? viewport->getBasePicture() : nullptr;
    if (picture_ == nullptr || background == nullptr) {
        end();
        setPhase(frame + 1);
        return;
    }
    const bool due = FrameCountedLayer::isDue(frame, interval_);
    if (mode_ == kCrossFade) {
        if (due) {
            fadeStep(*background);
            viewport->invalidateRect(area_);
            if (counter_ == kOpaque) end();
        }
    } else if (isPush(mode_)) {
        if (due) {
            ++counter_;
            // The last step draws the whole picture and not a pair of strips, so pushStep only
            // sees counts from 1 to amount_ - 1.
            if (counter_ == amount_) {
                picture_->blt(*background, x_, y_, 0, 0, picture_->getWidth(), picture_->getHeight());
                end();
            } else {
                pushStep(*background);
            }
            viewport->invalidateRect(area_);
        }
    } else {
        picture_->blt(*background, x_, y_, 0, 0, picture_->getWidth(), picture_->getHeight());
        if (mode_ != kWithoutRedraw) viewport->invalidateRect(area_);
        end();
    }
    setPhase(FrameCountedLayer::nextCount(frame, interval_));
}
