#include "effects/AsyncMoveCursorLayer.h"

#include <cstdint>

#include "effects/EffectsServices.h"
#include "effects/FrameCountedLayer.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// a × b / c in 64 bits, truncating; the caller has made sure c is not 0.
int scaled(std::int64_t a, std::int64_t b, std::int64_t c) { return static_cast<int>(a * b / c); }

bool layerInUse(FCLayerViewport* viewport, int layer) {
    return viewport != nullptr && FrameCountedLayer::isLayer(layer) && viewport->isLayerInUse(layer);
}

}  // namespace

bool AsyncMoveCursorLayer::currentRect(FCLayerViewport* viewport, int target, FCRect& rect) const {
    if (target == kView) return system_ != nullptr && EffectsServices::getClipRect(system_, rect);
    if (!layerInUse(viewport, target)) return false;
    viewport->getLayer(target)->getRects(nullptr, &rect);
    return true;
}

void AsyncMoveCursorLayer::set(FCLayerViewport* viewport, int target, int offsetX, int offsetY, int savedLevel,
                               UxAdvSystem* system, pf::DWORD flags, FCNList<PosInt3>* links) {
    target_ = target;
    offsetX_ = offsetX;
    offsetY_ = offsetY;
    savedLevel_ = savedLevel;
    system_ = system;
    flags_ = flags;
    links_.clear();
    start_.setEmpty();
    width_ = -1;
    height_ = -1;
    if (system_ == nullptr) return;
    const bool viewReady = target == kView && EffectsServices::isPrepareWork24(system_);
    if ((viewReady || target != kView) && currentRect(viewport, target, start_)) {
        width_ = start_.getWidth();
        height_ = start_.getHeight();
    }
    if (links == nullptr) return;
    FCNListIterator<PosInt3> walk(links);
    while (const PosInt3* link = walk.next()) {
        Link made{static_cast<int>(link->first), static_cast<int>(link->second), static_cast<int>(link->third), {}};
        if (!currentRect(viewport, made.layer, made.start)) made.start.setEmpty();
        links_.push_back(made);
    }
}

bool AsyncMoveCursorLayer::isValid(FCLayerViewport* viewport) const {
    return target_ == kView || layerInUse(viewport, target_);
}

void AsyncMoveCursorLayer::setSize(FCLayerViewport* viewport, int width, int height, bool relative) {
    if (relative) {
        FCRect now;
        if (system_ == nullptr || !currentRect(viewport, target_, now)) return;
        width += now.getWidth();
        height += now.getHeight();
    } else if (target_ < kView) {
        return;
    }
    if (width < kSmallestSize || height < kSmallestSize) return;
    width_ = width;
    height_ = height;
}

void AsyncMoveCursorLayer::reset() {
    offsetX_ = 0;
    offsetY_ = 0;
    target_ = kNone;
    links_.clear();
}

bool AsyncMoveCursorLayer::insideWork(FCRect& rect) const {
    const FCVSurface24* work = EffectsServices::workPicture(system_);
    if (work == nullptr) return false;
    const FCRect whole(0, 0, work->getWidth(), work->getHeight());
    if (!rect.moveInside(whole)) rect = whole;
    return true;
}

bool AsyncMoveCursorLayer::dragView(FCLayerViewport* viewport, const FCPoint& cursor, int& moveX, int& moveY) {
    FCRect now;
    if (system_ == nullptr || !EffectsServices::isPrepareWork24(system_) || !currentRect(viewport, kView, now)) {
        return false;
    }
    const int x = isFixedX() ? start_.getLeft() : offsetX_ - cursor.x + start_.getLeft();
    const int y = isFixedY() ? start_.getTop() : offsetY_ - cursor.y + start_.getTop();
    FCRect next;
    next.setXYWH(x, y, isValidSizeChange() ? width_ : now.getWidth(), isValidSizeChange() ? height_ : now.getHeight());
    const int clientWidth = viewport->getClientWidth();
    const int clientHeight = viewport->getClientHeight();
    if (isExFixed() && isFixedX() && clientWidth != 0) {
        next.moveTo(fixedX_.b - scaled(fixedX_.a, next.getWidth(), clientWidth), next.getTop());
    }
    if (isExFixed() && isFixedY() && clientHeight != 0) {
        next.moveTo(next.getLeft(), fixedY_.b - scaled(fixedY_.a, next.getHeight(), clientHeight));
    }
    insideWork(next);
    FCVSurface24* work = EffectsServices::workPicture(system_);
    // The view is the background that the compositor lays under the layers.
    FCVSurface24* back = viewport->getBasePicture();
    if (next != now && work != nullptr && back != nullptr && back->hasBitmap()) {
        work->stretchDraw(*back, 0, 0, back->getWidth(), back->getHeight(), next.getLeft(), next.getTop(),
                          next.getWidth(), next.getHeight(), FCVSurface24::kStretchColor | FCVSurface24::kStretchAlpha);
        EffectsServices::setClipRect(system_, next);
        viewport->invalidateRect(0, 0, back->getWidth(), back->getHeight());
    }
    moveX = next.getLeft() - start_.getLeft();
    moveY = next.getTop() - start_.getTop();
    return true;
}

void AsyncMoveCursorLayer::placeLayer(FCLayerViewport* viewport, int layer, const FCRect& now, const FCRect& next) {
    if (next.getWidth() == now.getWidth() && next.getHeight() == now.getHeight()) {
        if (next.getLeft() == now.getLeft() && next.getTop() == now.getTop()) return;
        FCRect dirty;
        viewport->moveLayer(layer, next.getLeft(), next.getTop(), &dirty);
        viewport->invalidateRect(dirty);
        return;
    }
    viewport->invalidateRect(now);
    viewport->getLayer(layer)->setRect(next);
    viewport->invalidateRect(next);
}

bool AsyncMoveCursorLayer::dragLayer(FCLayerViewport* viewport, const FCPoint& cursor, int& moveX, int& moveY) {
    FCRect now;
    if (!currentRect(viewport, target_, now)) return false;
    const int x = isFixedX() ? now.getLeft() : cursor.x - offsetX_;
    const int y = isFixedY() ? now.getTop() : cursor.y - offsetY_;
    FCRect next;
    next.setXYWH(x, y, isValidSizeChange() ? width_ : now.getWidth(), isValidSizeChange() ? height_ : now.getHeight());
    if (isExFixed() && isFixedX() && start_.getWidth() != 0) {
        next.moveTo(fixedX_.a - scaled(next.getWidth(), fixedX_.b, start_.getWidth()), next.getTop());
    }
    if (isExFixed() && isFixedY() && start_.getHeight() != 0) {
        next.moveTo(next.getLeft(), fixedY_.a - scaled(next.getHeight(), fixedY_.b, start_.getHeight()));
    }
    placeLayer(viewport, target_, now, next);
    moveX = next.getLeft() - start_.getLeft();
    moveY = next.getTop() - start_.getTop();
    return true;
}

void AsyncMoveCursorLayer::followLinks(FCLayerViewport* viewport, int moveX, int moveY) {
    FCRect main;
    if (!currentRect(viewport, target_, main)) return;
    const bool sameSize = main.getWidth() == start_.getWidth() && main.getHeight() == start_.getHeight();
    bool viewPending = false;
    FCRect pending;
    for (const Link& link : links_) {
        FCRect now;
        if (link.layer == target_ || !currentRect(viewport, link.layer, now)) continue;
        const FCRect& from = link.start;
        int dx = 0;
        int dy = 0;
        int width = now.getWidth();
        int height = now.getHeight();
        if (sameSize) {
            dx = scaled(link.ratioX, moveX, kRatioUnit);
            dy = scaled(link.ratioY, moveY, kRatioUnit);
        } else {
            const bool withView = link.layer == kView || target_ == kView;
            const int widthBase = withView ? main.getWidth() : start_.getWidth();
            const int heightBase = withView ? main.getHeight() : start_.getHeight();
            if (now.getWidth() == 0 || now.getHeight() == 0 || widthBase == 0 || heightBase == 0) continue;
            dx = scaled(std::int64_t{from.getWidth()} * link.ratioX, moveX, std::int64_t{now.getWidth()} * kRatioUnit);
            dy = scaled(std::int64_t{from.getHeight()} * link.ratioY, moveY,
                        std::int64_t{now.getHeight()} * kRatioUnit);
            width = withView ? scaled(start_.getWidth(), from.getWidth(), widthBase)
                             : scaled(main.getWidth(), from.getWidth(), widthBase);
            height = withView ? scaled(start_.getHeight(), from.getHeight(), heightBase)
                              : scaled(main.getHeight(), from.getHeight(), heightBase);
        }
        FCRect next;
        next.setXYWH(from.getLeft() + dx, from.getTop() + dy, width, height);
        if (isExFixed() && isFixedX()) {
            if (from.getWidth() == 0) continue;
            next.moveTo(fixedX_.a - scaled(width, fixedX_.a - from.getLeft(), from.getWidth()), next.getTop());
        }
        if (isExFixed() && isFixedY()) {
            if (from.getHeight() == 0) continue;
            next.moveTo(next.getLeft(), fixedY_.a - scaled(height, fixedY_.a - from.getTop(), from.getHeight()));
        }
        if (link.layer == kView) {
            insideWork(next);
            viewPending = next != now;
            pending = next;
        } else {
            placeLayer(viewport, link.layer, now, next);
        }
    }
    if (viewPending) {
        EffectsServices::clip(system_, pending.getLeft(), pending.getTop(), pending.getWidth(), pending.getHeight(),
                              0, 0, 0, true, 0);
    }
}

void AsyncMoveCursorLayer::exec(FCLayerViewport* viewport) {
    if (viewport == nullptr || target_ <= kNone) return;
    FCPoint cursor;
    if (!viewport->getCursorPos(&cursor)) return;
    if (cursor.x < 0 || cursor.y < 0 || cursor.x >= viewport->getClientWidth() ||
        cursor.y >= viewport->getClientHeight())
        return;
    int moveX = 0;
    int moveY = 0;
    const bool dragged =
        target_ == kView ? dragView(viewport, cursor, moveX, moveY) : dragLayer(viewport, cursor, moveX, moveY);
    if (!dragged) {
        reset();
        return;
    }
    if (!links_.empty() && (moveX != 0 || moveY != 0)) followLinks(viewport, moveX, moveY);
}

void AsyncMoveCursorLayer::redrawLink(FCLayerViewport* viewport) {
    for (const Link& link : links_) {
        if (!layerInUse(viewport, link.layer)) continue;
        viewport->getLayer(link.layer)->updateFromSource();
        viewport->updateLayer(link.layer, FrameCountedLayer::kAllLinks);
    }
}

void AsyncMoveCursorLayer::clear(scobjLayerViewport* view) {
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    if (viewport != nullptr && isValid(viewport)) {
        if (target_ == kView) {
            FCRect now;
            FCVSurface24* work = EffectsServices::workPicture(system_);
            FCVSurface24* back = viewport->getBasePicture();
            if (isValidSizeChange() && EffectsServices::isPrepareWork24(system_) && work != nullptr &&
                back != nullptr && back->hasBitmap() && EffectsServices::getClipRect(system_, now) && now != start_) {
                work->resampleInto(*back, now);
                viewport->invalidateRect(0, 0, back->getWidth(), back->getHeight());
            }
        } else {
            FCLayerSurface* layer = viewport->getLayer(target_);
            layer->updateFromSource();
            layer->setAlpha(savedLevel_);
            viewport->updateLayer(target_, FrameCountedLayer::kAllLinks);
        }
        if (!links_.empty()) redrawLink(viewport);
    }
    links_.clear();
    target_ = kNone;
    offsetX_ = 0;
    offsetY_ = 0;
}
