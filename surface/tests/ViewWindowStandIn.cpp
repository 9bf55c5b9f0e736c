/*
 * Gives tests a viewport window and a frame timer whose work can be read back. A repaint request
 * marks part of the window invalid; the window's callback turns the resulting WM_PAINT into
 * paint(), which records the area and its corner pixel before drawing the picture there. The timer
 * sleeps for what is left of a frame since its last mark and logs the request and the sleep.
 * ScopedFrameTimers passes its log through a file-level pointer, because the factory it installs
 * takes no arguments.
 */
#include "surface/tests/ViewWindowStandIn.h"

#include "platform/kernel/Clock.h"
#include "platform/windows/Painting.h"
#include "platform/windows/WindowMessages.h"
#include "platform/testing/WindowFrames.h"
#include "surface/FCDeviceContext.h"

namespace surface::test {

StandInViewport::StandInViewport(int kind, int width, int height) : kind_(kind) {
    if (kind == kViewport) picture8_ = std::make_unique<FCVSurface>(width, height, 0);
    if (kind == kViewport24) {
        picture24_ = std::make_unique<FCVSurface24>(width, height);
        picture24_->fill(0);
    }
    if (kind == kPopupViewport) inner_ = std::make_unique<StandInViewport>(kViewport, width, height);
    // Created after the pictures, because the callback captures this and paint() reads them as
    // soon as a WM_PAINT arrives.
    window_ = std::make_unique<platform::testing::TestWindow>(
        pf::WS_POPUP | pf::WS_VISIBLE, pf::RECT{0, 0, width, height}, nullptr,
        [this](pf::HWND, pf::UINT message, pf::WPARAM, pf::LPARAM) -> std::optional<pf::LRESULT> {
            if (message != pf::WM_PAINT) return std::nullopt;
            paint();
            return 0;
        });
    // Forces the first paint now, so that clearPainted() drops it and the records start with what
    // the test itself causes.
    pf::UpdateWindow(window_->handle());
    clearPainted();
}

StandInViewport::~StandInViewport() = default;

void StandInViewport::paint() {
    pf::PAINTSTRUCT ps{};
    pf::HDC dc = pf::BeginPaint(window_->handle(), &ps);
    const FCRect area(ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom);
    painted_.push_back(area);
    FCDeviceContext target(dc, FCDeviceContext::kBorrowed);
    const int w = area.getWidth();
    const int h = area.getHeight();
    // Stays 0 for an empty area or a viewport without a picture; it is pushed regardless, so
    // painted_ and corners_ keep matching indexes.
    pf::DWORD corner = 0;
    if (w > 0 && h > 0 && picture8_) corner = picture8_->getPixel(area.getLeft(), area.getTop());
    if (w > 0 && h > 0 && picture24_) corner = *picture24_->pixelAddress(area.getLeft(), area.getTop()) & 0xFFFFFF;
    corners_.push_back(corner);
    if (w > 0 && h > 0) {
        if (picture8_) picture8_->draw(target, area.getLeft(), area.getTop(), w, h, area.getLeft(), area.getTop());
        if (picture24_) picture24_->draw(target, area.getLeft(), area.getTop(), w, h, area.getLeft(), area.getTop());
    }
    // The device context belongs to the BeginPaint/EndPaint pair, so the wrapper lets go of it
    // before EndPaint.
    target.release();
    pf::EndPaint(window_->handle(), &ps);
}

void StandInViewport::redraw(const FCRect* rect, bool erase) {
    if (!pf::IsWindow(handle())) return;
    invalidate(rect, erase);
    update();
}

void StandInViewport::invalidate(const FCRect* rect, bool erase) {
    if (!pf::IsWindow(handle())) return;
    // A null rectangle invalidates the whole client area.
    pf::InvalidateRect(handle(), rect != nullptr ? &rect->getRect() : nullptr, erase);
}

void StandInViewport::update() {
    if (pf::IsWindow(handle())) pf::UpdateWindow(handle());
}

void StandInViewport::updateMagnify(const FCRect& rect) { magnified_.push_back(rect); }

// Pixel (x, y) lands at y * width + x; the result is empty when the window cannot be read.
std::vector<pf::DWORD> StandInViewport::frame() const {
    platform::testing::WindowFrame frame(handle());
    std::vector<pf::DWORD> pixels;
    if (!frame.read()) return pixels;
    for (pf::LONG y = 0; y < frame.height(); ++y)
        for (pf::LONG x = 0; x < frame.width(); ++x) pixels.push_back(frame.at(x, y));
    return pixels;
}

StandInFrameTimer::StandInFrameTimer(std::shared_ptr<Log> log) : log_(std::move(log)) { setMarks(); }

void StandInFrameTimer::setMarks() { mark_ = pf::timeGetTime(); }

// With the mark at 1000, the clock at 1010 and ms = 33, 10 ms have passed and it sleeps 23; after
// 40 ms it would not sleep.
pf::DWORD StandInFrameTimer::waitFrame(pf::DWORD ms) {
    const pf::DWORD now = pf::timeGetTime();
    const pf::DWORD passed = now < mark_ ? 0 : now - mark_;
    const pf::DWORD rest = passed < ms ? ms - passed : 0;
    if (rest > 0) pf::Sleep(rest);
    log_->waits.push_back(ms);
    log_->slept.push_back(rest);
    // Marked again after the sleep, so the next wait counts from the end of this one.
    mark_ = pf::timeGetTime();
    return mark_;
}

namespace {

// The log that the timers of the live ScopedFrameTimers share.
std::shared_ptr<StandInFrameTimer::Log> scopedTimersLog;

std::unique_ptr<SurfaceServices::FrameTimer> makeStandInFrameTimer() {
    return std::make_unique<StandInFrameTimer>(scopedTimersLog);
}

}  // namespace

ScopedFrameTimers::ScopedFrameTimers() : log_(std::make_shared<StandInFrameTimer::Log>()) {
    pf::installFakeClock(1000);
    // Set before the factory goes in, since each timer takes its log from here when it is made.
    scopedTimersLog = log_;
    previous_ = SurfaceServices::installFrameTimerFactory(makeStandInFrameTimer);
}

ScopedFrameTimers::~ScopedFrameTimers() {
    // The factory goes first, so it cannot make a timer once the shared log is gone.
    SurfaceServices::installFrameTimerFactory(previous_);
    scopedTimersLog.reset();
    pf::removeFakeClock();
}

}  // namespace surface::test
