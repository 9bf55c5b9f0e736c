/*
 * Eases a rectangle from start to end by the time since the first exec, which only takes the
 * clock, and hands each changed one to the viewport.
 */
#include "effects/TmAsyncViewClip.h"

#include "host/scobjLayerViewport.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The view clip becomes the rectangle (no redraw of its own) and the whole
// client area is marked dirty.
void setViewClipTo(FCLayerViewport* viewport, const FCRect& rect) {
    if (viewport == nullptr) return;
    viewport->setViewClip(rect.getLeft(), rect.getTop(), rect.getWidth(), rect.getHeight(), 0);
    viewport->invalidateRect(0, 0, viewport->getClientWidth(), viewport->getClientHeight());
}

}  // namespace

TmAsyncViewClip::TmAsyncViewClip(pf::DWORD duration, int sx, int sy, int sw, int sh, int ex, int ey, int ew, int eh)
    : duration_(duration) {
    startRect_.setXYWH(sx, sy, sw, sh);
    endRect_.setXYWH(ex, ey, ew, eh);
    // The start rectangle is not set on the viewport; exec acts only once the eased one differs
    // from it.
    nowRect_ = startRect_;
}

void TmAsyncViewClip::exec(scobjLayerViewport* view, pf::DWORD now) {
    if (getPhase() < 0) return;
    if (getPhase() == 0) {
        start_ = now;
        setPhase(1);
        return;
    }
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    const pf::DWORD t = now - start_;
    // Comes before calcRect, which thus never gets a duration of 0. Without a viewport the effect
    // still runs its time and ends.
    if (t >= duration_) {
        setViewClipTo(viewport, endRect_);
        nowRect_ = endRect_;
        setPhase(-1);
        end();
        return;
    }
    const FCRect c = calcRect(mode_, startRect_, endRect_, t, duration_);
    if (c == nowRect_) return;
    setViewClipTo(viewport, c);
    nowRect_ = c;
}
