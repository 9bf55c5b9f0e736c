#include "viewport/FCLayerSurface.h"

#include "viewport/FCLayerViewport.h"

FCLayerSurface::FCLayerSurface() = default;

int FCLayerSurface::attach(FCLayerViewport* owner, int index, int priority, int x, int y, int w, int h, int sx,
                           int sy) {
    if (owner_ != nullptr) return 0;
    index_ = index;
    priority_ = priority;
    setPlacement(x, y, w, h, sx, sy);
    owner_ = owner;
    return 1;
}

void FCLayerSurface::setPlacement(int x, int y, int w, int h, int sx, int sy) {
    if (w <= 0) w = screen_.getWidth();
    if (h <= 0) h = screen_.getHeight();
    source_.setXYWH(sx, sy, w, h);
    source_.normalize();
    screen_.setXYWH(x, y, w, h);
    screen_.normalize();
}

namespace {

// Moves the rectangle to (x, y) with the size given; a negative width or
// height keeps the one it has.
void moveKeepingUnsetSize(FCRect& rect, int x, int y, int w, int h) {
    if (w < 0) w = rect.getWidth();
    if (h < 0) h = rect.getHeight();
    rect.setXYWH(x, y, w, h);
}

}  // namespace

void FCLayerSurface::setRect(int x, int y, int w, int h) { moveKeepingUnsetSize(screen_, x, y, w, h); }

void FCLayerSurface::setRect(const FCRect& rect) {
    setRect(rect.getLeft(), rect.getTop(), rect.getWidth(), rect.getHeight());
}

void FCLayerSurface::setSourceRect(int x, int y, int w, int h) { moveKeepingUnsetSize(source_, x, y, w, h); }

void FCLayerSurface::setSourceRect(const FCRect& rect) {
    setSourceRect(rect.getLeft(), rect.getTop(), rect.getWidth(), rect.getHeight());
}

void FCLayerSurface::getRects(FCRect* source, FCRect* screen) const {
    if (source != nullptr) *source = source_;
    if (screen != nullptr) *screen = screen_;
}

bool FCLayerSurface::surfaceToScreen(FCRect& rect) const {
    rect.offset(placement_.getLeft() + screen_.getLeft() - source_.getLeft(),
                placement_.getTop() + screen_.getTop() - source_.getTop());
    return rect.intersect(screen_);
}

int FCLayerSurface::invalidate(const FCRect* rect) {
    if (visible_ == 0 || level_ <= 0 || owner_ == nullptr) return 0;
    if (rect == nullptr) {
        owner_->invalidateRect(screen_);
        return 1;
    }
    FCRect area = *rect;
    if (!surfaceToScreen(area)) return 0;
    owner_->invalidateRect(area);
    return 1;
}
