// FCLayerViewport: painting the back surface (plainly, scaled onto the
// attached display window, or through the installed renderer), the
// mappings between the back surface and the display, and the developer
// overlay of updated regions.
#include "foundation/FCLock.h"
#include "platform/windows/Desktop.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Kernel.h"
#include "platform/windows/Window.h"
#include "surface/FCDeviceContext.h"
#include "viewport/FCFlagGuard.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCProxyLayerViewport.h"
#include "viewport/LayerViewportHost.h"
#include "viewport/ViewportServices.h"

namespace {

// The paint rectangle grows by this much before it is mapped to the
// display, so that partial repaints join without seams.
constexpr int kResampleMargin = 4;
constexpr int kStretchMargin = 2;

// The window's device context for the length of a scope.
class WindowDC {
public:
    explicit WindowDC(pf::HWND window) : window_(window), dc_(pf::GetDC(window)) {}
    ~WindowDC() {
        if (dc_ != nullptr) pf::ReleaseDC(window_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    pf::HDC get() const { return dc_; }

private:
    pf::HWND window_;
    pf::HDC dc_;
};

}  // namespace

// exchange raises the suspension and remembers the earlier state in one step, so pauses can nest.
// The constructor waits without a time limit for a running paint, which may itself be waiting for
// pixelLock_: do not create a pause from inside paint or while holding pixelLock_, or neither side
// gets on.
FCLayerViewport::PaintPause::PaintPause(FCLayerViewport& viewport)
    : viewport_(viewport), before_(viewport.paintSuspended_.exchange(true)) {
    // A paint that has begun ends before anything it reads changes; one
    // that begins from now on sees the suspension and draws nothing.
    if (viewport_.painting_.load()) viewport_.paintIdle_.wait(pf::INFINITE);
}

// Restores the state found, not false: the end of an inner pause leaves the outer one in force.
FCLayerViewport::PaintPause::~PaintPause() { viewport_.paintSuspended_.store(before_); }

// Gives 0 × 0 when there is no proxy, no proxy window or GetClientRect fails, as the rectangle
// starts out zeroed.
pf::SIZE FCLayerViewport::proxyClientSize() const {
    pf::RECT client{0, 0, 0, 0};
    if (proxy_ != nullptr && proxy_->getHwnd() != nullptr) pf::GetClientRect(proxy_->getHwnd(), &client);
    return pf::SIZE{client.right - client.left, client.bottom - client.top};
}

int FCLayerViewport::getDisplayWidth() {
    if (proxy_ != nullptr) return proxyClientSize().cx;
    pf::RECT client{0, 0, 0, 0};
    if (getHwnd() != nullptr) pf::GetClientRect(getHwnd(), &client);
    return client.right - client.left;
}

int FCLayerViewport::getDisplayHeight() {
    if (proxy_ != nullptr) return proxyClientSize().cy;
    pf::RECT client{0, 0, 0, 0};
    if (getHwnd() != nullptr) pf::GetClientRect(getHwnd(), &client);
    return client.bottom - client.top;
}

// Keeps scaledSurface_ at exactly the proxy's client size and reports that size through rect. With
// no proxy or an empty client area both stay as they were, so the caller must check scaledSurface_
// for null.
void FCLayerViewport::ensureScaledSurface(FCRect* rect) {
    if (proxy_ == nullptr) return;
    const pf::SIZE display = proxyClientSize();
    if (display.cx <= 0 || display.cy <= 0) return;
    if (scaledSurface_ == nullptr) {
        scaledSurface_ = std::make_unique<FCVSurface24>(display.cx, display.cy);
    } else if (scaledSurface_->getWidth() != display.cx || scaledSurface_->getHeight() != display.cy) {
        scaledSurface_->create(display.cx, display.cy);
    }
    if (rect != nullptr) *rect = FCRect(0, 0, display.cx, display.cy);
}

// Rounds each edge to the nearest display pixel, an exact half downwards for positive coordinates.
// From 800 to 1000 pixels, 33 gives 33000 / 800 = 41 remainder 200, so 41; 35 gives 43 remainder
// 600, which exceeds 400, so 44.
void FCLayerViewport::scaleRectToDisplay(FCRect& rect, bool clip) {
    if (proxy_ == nullptr) return;
    const pf::SIZE display = proxyClientSize();
    const std::int64_t w = surface_.getWidth();
    const std::int64_t h = surface_.getHeight();
    if (w <= 0 || h <= 0) return;
    auto scale = [](std::int64_t c, std::int64_t to, std::int64_t from) {
        const std::int64_t product = to * c;
        return static_cast<pf::LONG>(product / from + (product % from > from / 2 ? 1 : 0));
    };
    rect.set(scale(rect.getLeft(), display.cx, w), scale(rect.getTop(), display.cy, h),
             scale(rect.getRight(), display.cx, w), scale(rect.getBottom(), display.cy, h));
    rect.normalize();
    if (clip) rect.intersect(FCRect(0, 0, display.cx, display.cy));
}

// Widens source until its edges fall on whole display pixels, then computes display from it, so
// both rectangles change. From 800 to 1000 only multiples of 4 are exact: 33 to 50 becomes 32 to
// 52, which maps to left 40 and width 25. Source must already lie inside the surface, or a search
// can return its edge unchanged.
void FCLayerViewport::mapRectToDisplay(FCRect& source, FCRect& display) {
    if (proxy_ == nullptr) return;
    const pf::SIZE size = proxyClientSize();
    const std::int64_t w = surface_.getWidth();
    const std::int64_t h = surface_.getHeight();
    if (w <= 0 || h <= 0) return;
    // Coordinates whose display position is exact: to × n a multiple of
    // from. Searched down (left, top) or up (right, bottom) from the value.
    auto down = [](pf::LONG c, std::int64_t to, std::int64_t from) {
        for (pf::LONG n = c; n >= 0; --n) {
            if (to * n % from == 0) return n;
        }
        return c;
    };
    // Both searches are bound to end: 0 is exact downwards, and limit, which equals from, upwards.
    auto up = [](pf::LONG c, std::int64_t to, std::int64_t from, pf::LONG limit) {
        for (pf::LONG n = c; n <= limit; ++n) {
            if (to * n % from == 0) return n;
        }
        return c;
    };
    source.set(down(source.getLeft(), size.cx, w), down(source.getTop(), size.cy, h),
               up(source.getRight(), size.cx, w, static_cast<pf::LONG>(w)),
               up(source.getBottom(), size.cy, h, static_cast<pf::LONG>(h)));
    source.normalize();
    const pf::LONG width = source.getWidth() == w ? size.cx : static_cast<pf::LONG>(source.getWidth() * size.cx / w);
    const pf::LONG height =
        source.getHeight() == h ? size.cy : static_cast<pf::LONG>(source.getHeight() * size.cy / h);
    display.setXYWH(static_cast<pf::LONG>(size.cx * source.getLeft() / w),
                    static_cast<pf::LONG>(size.cy * source.getTop() / h), width, height);
    display.intersect(FCRect(0, 0, size.cx, size.cy));
}

// Holds pixelLock_ while drawing and takes one of three routes: paintDisplay when a proxy is
// attached, the base class when there is no update overlay, otherwise a mix of surface and
// overlay.
void FCLayerViewport::paint(pf::PAINTSTRUCT& ps) {
    if (paintSuspended_.load()) return;
    // Announced first, then the suspension looked at again: a change that
    // suspends painting either sees this paint running and waits for its
    // end, or this paint sees the suspension.
    paintIdle_.reset();
    // The flag falls before the event is set, so a waiter that wakes finds this paint ended.
    // Declared ahead of the pixel lock, this object is destroyed after it, and this paint has
    // given up pixelLock_ by then.
    struct Running {
        FCLayerViewport& viewport;
        FCFlagGuard flag;
        explicit Running(FCLayerViewport& v) : viewport(v), flag(&v.painting_) {}
        ~Running() {
            flag.release();
            viewport.paintIdle_.set();
        }
    } running(*this);
    if (paintSuspended_.load()) return;
    // The pixels as the last composition left them; one that runs now
    // finishes first.
    FCLock pixels(pixelLock_);

    const int w = surface_.getWidth();
    const int h = surface_.getHeight();
    FCRect area;
    area.set(ps.rcPaint);
    if (proxy_ != nullptr) {
        const pf::SIZE display = proxyClientSize();
        if (display.cx > 0 && display.cy > 0 && area.intersect(FCRect(0, 0, w, h))) paintDisplay(area);
        return;
    }
    if (updateOverlay_[0] == nullptr) {
        FCViewport24::paint(ps);
        return;
    }
    if (!area.intersect(FCRect(0, 0, w, h))) return;
    // The mix is built in overlay surface 1, so that the back surface keeps its pixels free of the
    // overlay.
    FCVSurface24& shown = *updateOverlay_[1];
    surface_.copyTo(shown, area.getLeft(), area.getTop(), area.getLeft(), area.getTop(), area.getWidth(),
                    area.getHeight());
    updateOverlay_[0]->blend(shown, area.getLeft(), area.getTop(), area.getLeft(), area.getTop(), area.getWidth(),
                             area.getHeight(), 8);
    FCDeviceContext target(ps.hdc, FCDeviceContext::kBorrowed);
    shown.draw(target, area.getLeft(), area.getTop(), area.getWidth(), area.getHeight(), area.getLeft(),
               area.getTop());
}

// Needs proxy_ set. The renderer modes are tested as bits and go first; resample and stretch scale
// in memory and draw the result; whatever else remains goes through StretchBlt. With kWholeSurface
// set, the area does not limit what is drawn.
void FCLayerViewport::paintDisplay(const FCRect& area) {
    const bool whole = (displayOptions_ & kWholeSurface) != 0;
    if ((screenMode_ & (kScreenModeDirect3D | kScreenModeDirect3DLast)) != 0) {
        if (LayerViewportHost* host = ViewportServices::layerViewportHost()) {
            host->present(*this, surface_, whole ? nullptr : &area,
                          (screenMode_ & kScreenModeDirect3DLast) != 0 ? 1 : 0);
        }
        return;
    }
    const int w = surface_.getWidth();
    const int h = surface_.getHeight();
    const FCRect all(0, 0, w, h);
    WindowDC dc(proxy_->getHwnd());
    if (dc.get() == nullptr) return;
    FCDeviceContext target(dc.get(), FCDeviceContext::kBorrowed);
    if (screenMode_ == kScreenModeResample || screenMode_ == kScreenModeStretch) {
        FCRect display;
        ensureScaledSurface(&display);
        if (scaledSurface_ == nullptr) return;
        if (whole) {
            if (screenMode_ == kScreenModeResample) {
                surface_.resampleInto(*scaledSurface_, all);
            } else {
                surface_.stretchFast(*scaledSurface_, all);
            }
            scaledSurface_->draw(target, 0, 0, display.getWidth(), display.getHeight(), 0, 0);
            return;
        }
        FCRect source = area;
        FCRect mapped;
        // Rounded mapping scales the area as it is. The other branch grows it first and must clip
        // before mapRectToDisplay, whose searches rely on coordinates inside the surface.
        if ((displayOptions_ & kRoundedMapping) != 0) {
            mapped = source;
            scaleRectToDisplay(mapped, true);
        } else {
            source.inflate(kResampleMargin, kResampleMargin);
            source.intersect(all);
            mapRectToDisplay(source, mapped);
        }
        mapped.intersect(display);
        // A small area can round away: shrunk from 800 to 200, the span 1 to 2 maps to 0 to 0.
        if (source.isEmpty() || mapped.isEmpty()) return;
        if (screenMode_ == kScreenModeResample) {
            surface_.resample(*scaledSurface_, mapped, source);
        } else {
            // stretchFast is given no target rectangle, so a partial piece is scaled into a work
            // surface of exactly its size and then copied into place. That surface is reused while
            // the size stays the same.
            if (scaleWork_.getWidth() != mapped.getWidth() || scaleWork_.getHeight() != mapped.getHeight()) {
                scaleWork_.create(mapped.getWidth(), mapped.getHeight());
            }
            surface_.stretchFast(scaleWork_, source);
            scaleWork_.copyTo(*scaledSurface_, mapped.getLeft(), mapped.getTop(), 0, 0, mapped.getWidth(),
                              mapped.getHeight());
        }
        scaledSurface_->draw(target, mapped.getLeft(), mapped.getTop(), mapped.getWidth(), mapped.getHeight(),
                             mapped.getLeft(), mapped.getTop());
        return;
    }
    // Any other mode: GDI's stretch, colour on colour.
    const pf::SIZE display = proxyClientSize();
    FCRect source = all;
    FCRect mapped(0, 0, display.cx, display.cy);
    if (!whole) {
        source = area;
        source.inflate(kStretchMargin, kStretchMargin);
        source.intersect(all);
        mapRectToDisplay(source, mapped);
        if (source.isEmpty() || mapped.isEmpty()) return;
    }
    // Taken after the last early return, so that getDC is matched by the releaseDC below.
    FCDeviceContext& from = surface_.getDC();
    pf::SetStretchBltMode(dc.get(), pf::COLORONCOLOR);
    pf::StretchBlt(dc.get(), mapped.getLeft(), mapped.getTop(), mapped.getWidth(), mapped.getHeight(), from.getDC(),
                   source.getLeft(), source.getTop(), source.getWidth(), source.getHeight(), pf::SRCCOPY);
    surface_.releaseDC();
}

// Surface 0 is the picture paint shows, 1 its mixing buffer, 2 the trace of earlier updates. A
// second call does nothing while they exist.
void FCLayerViewport::createUpdateOverlay() {
    FCLock hold(viewportLock_);
    if (updateOverlay_[0] != nullptr) return;
    // paint tests surface 0 and then uses 1 without a check; the pause keeps it from running while
    // only some of them exist.
    PaintPause quiet(*this);
    for (auto& overlay : updateOverlay_) {
        overlay = std::make_unique<FCVSurface24>(getClientWidth(), getClientHeight());
        overlay->fill(0, nullptr);
    }
}

void FCLayerViewport::releaseUpdateOverlay() {
    FCLock hold(viewportLock_);
    // A running paint holds references to the surfaces, so it has to end before they are freed.
    PaintPause quiet(*this);
    for (auto& overlay : updateOverlay_) overlay.reset();
}

// Needs the overlay to exist. As in paint, blend goes from its object into its argument: the trace
// of earlier updates is mixed into the new picture, and at the end the picture is mixed into the
// trace for the next call. The trace is not cleared here, so older updates carry over.
void FCLayerViewport::updateUpdateOverlay() {
    FCVSurface24& current = *updateOverlay_[0];
    FCVSurface24& trace = *updateOverlay_[2];
    const int w = current.getWidth();
    const int h = current.getHeight();
    const FCRect client(0, 0, w, h);
    current.fill(0, &client);
    FCRect bounds = dirtyRects_.getBounds(true);
    if (bounds.intersect(client)) current.fill(0xE04040, &bounds);
    trace.blend(current, 0, 0, 0, 0, w, h, 12);
    {
        // The frames are drawn after the trace is mixed in, so they lie over it unmixed, yet
        // before the last blend, so that the trace takes them up too.
        FCDeviceContext& dc = current.getDC();
        client.drawFrame(dc.getDC(), 240, 2, 0, pf::R2_COPYPEN, -1);
        dirtyRects_.beginIterate();
        while (FCRect* dirty = dirtyRects_.next()) {
            if (client.contains(*dirty)) dirty->drawFrame(dc.getDC(), 61440, 2, 0, pf::R2_COPYPEN, -1);
        }
        dirtyRects_.endIterate();
        current.releaseDC();
    }
    current.blend(trace, 0, 0, 0, 0, w, h, 8);
}
