// The small operations of the layer viewport that the rest of the engine
// calls directly: the input state words, the decide and cancel polls, the
// window, cursor and proxy operations, and two drawing helpers.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/Diagnostic.h"
#include "platform/kernel/Clock.h"
#include "platform/windows/InputRouter.h"
#include "platform/kernel/Kernel.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/Window.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCProxyLayerViewport.h"
#include "viewport/LayerViewportHost.h"
#include "viewport/TransitionFrames.h"
#include "viewport/ViewportServices.h"

namespace {

// Answers the engine's direct calls on the viewport: polls of the keys and joystick, window and
// cursor operations, flip frames and the progress curves. The polls read the present state of a
// key from the high bit of GetAsyncKeyState, not from the input queue. When a proxy window is set,
// cursor and coordinate calls go through it, so callers work in view coordinates either way;
// without one they use the viewport's own window. calcCurve stands apart and uses no viewport
// state.
bool isKeyDown(int key) { return (pf::GetAsyncKeyState(key) & 0x8000) != 0; }

}  // namespace

// ---- Input state ----

void FCLayerViewport::setNoticeFlag(bool on) {
    if (on) {
        setNoticeFlags(kExchangeArrived);
    } else {
        clearNoticeFlags(kExchangeArrived);
    }
}

void FCLayerViewport::setRoundedScaling(bool on) {
    if (on) {
        displayOptions_ |= kRoundedScaling;
    } else {
        displayOptions_ &= ~kRoundedScaling;
    }
}

void FCLayerViewport::setWholeBackSurface(bool on) {
    if (on) {
        displayOptions_ |= kWholeBackSurface;
    } else {
        displayOptions_ &= ~kWholeBackSurface;
    }
}

// ---- Decide, cancel and joystick ----

bool FCLayerViewport::isDecideDown() {
    if (isKeyDown(pf::VK_LBUTTON) || isKeyDown(pf::VK_RETURN) || isKeyDown(pf::VK_SPACE)) return true;
    // The keys are tested first, so the joystick is only read when none of them is down and the
    // device is open.
    if (!joystick_.isOpen()) return false;
    LayerViewportHost* host = ViewportServices::layerViewportHost();
    // The host decides which buttons count. Without a host the mask is 0 and the joystick can't
    // report a decide.
    const std::int32_t mask = host != nullptr ? host->joystickDecideMask(*this) : 0;
    return (waitJoystickState(0, 0) & mask) != 0;
}

bool FCLayerViewport::isCancelDown() {
    // Mirrors isDecideDown with the right button, Escape and the host's cancel mask.
    if (isKeyDown(pf::VK_RBUTTON) || isKeyDown(pf::VK_ESCAPE)) return true;
    if (!joystick_.isOpen()) return false;
    LayerViewportHost* host = ViewportServices::layerViewportHost();
    const std::int32_t mask = host != nullptr ? host->joystickCancelMask(*this) : 0;
    return (waitJoystickState(0, 0) & mask) != 0;
}

// ---- Window, cursor and proxy ----

void FCLayerViewport::hideWindows() {
    if (isLive()) pf::ShowWindow(getHwnd(), pf::SW_HIDE);
    if (proxy_ != nullptr && proxy_->isLive()) pf::ShowWindow(proxy_->getHwnd(), pf::SW_HIDE);
}

// The reverse order of hideWindows: the proxy is shown first and the viewport's own window last.
void FCLayerViewport::showWindows() {
    if (proxy_ != nullptr && proxy_->isLive()) pf::ShowWindow(proxy_->getHwnd(), pf::SW_SHOWNORMAL);
    if (isLive()) pf::ShowWindow(getHwnd(), pf::SW_SHOWNORMAL);
}

// Set on both windows, since the pointer may be over either one.
void FCLayerViewport::setMouseCursor(const char* name) {
    setCursor(name);
    if (proxy_ != nullptr) proxy_->setCursor(name);
}

// Gives the pointer in view coordinates. On failure it returns false and leaves the caller's point
// unchanged, as the work is done on a local copy.
bool FCLayerViewport::getCursorPos(FCPoint* point) {
    if (point == nullptr) return false;
    pf::POINT cursor{0, 0};
    if (pf::GetCursorPos(&cursor) == 0) return false;
    if (proxy_ != nullptr) {
        proxy_->screenToTarget(cursor);
    } else if (pf::ScreenToClient(getHwnd(), &cursor) == 0) {
        return false;
    }
    *point = FCPoint(cursor.x, cursor.y);
    return true;
}

bool FCLayerViewport::setCursorPos(const FCPoint& point) {
    pf::POINT cursor{point.x, point.y};
    if (proxy_ != nullptr) {
        proxy_->setCursorFromTarget(cursor);
        // The proxy call gives no result to check, so this path reports success regardless.
        return true;
    }
    if (pf::ClientToScreen(getHwnd(), &cursor) == 0) return false;
    return pf::SetCursorPos(cursor.x, cursor.y) != 0;
}

bool FCLayerViewport::screenToClient(FCPoint* point) {
    if (point == nullptr) return false;
    pf::POINT converted{point->x, point->y};
    // The proxy does its own conversion to view coordinates, so the plain window offset applies
    // only without one.
    if (proxy_ != nullptr) {
        proxy_->screenToTarget(converted);
    } else if (pf::ScreenToClient(getHwnd(), &converted) == 0) {
        return false;
    }
    *point = FCPoint(converted.x, converted.y);
    return true;
}

bool FCLayerViewport::clientToScreen(FCPoint* point) {
    if (point == nullptr) return false;
    pf::POINT converted{point->x, point->y};
    if (proxy_ != nullptr) {
        proxy_->targetToScreen(converted);
    } else if (pf::ClientToScreen(getHwnd(), &converted) == 0) {
        return false;
    }
    *point = FCPoint(converted.x, converted.y);
    return true;
}

pf::HWND FCLayerViewport::getDisplayHwnd() const { return proxy_ != nullptr ? proxy_->getHwnd() : getHwnd(); }

namespace {

// value × to / from rounded to the nearest integer, halves up (towards
// plus infinity, negative values too).
pf::LONG scaleHalfUp(pf::LONG value, pf::LONG to, pf::LONG from) {
    // Adding from to the doubled product and dividing by twice from adds one half before rounding
    // down: 5 * 3 / 10 is 1.5, and (30 + 10) / 20 gives 2. The callers make sure that from is
    // positive.
    const long long numerator = 2LL * value * to + from;
    const long long denominator = 2LL * from;
    long long quotient = numerator / denominator;
    // C++ division cuts towards zero, so a negative quotient with a remainder is one too high. For
    // -7 * 3 / 10 the sum is -32, -32 / 20 gives -1, and this makes it -2.
    if (numerator % denominator != 0 && numerator < 0) --quotient;
    return static_cast<pf::LONG>(quotient);
}

}  // namespace

// Scales the edges, not the width, so rectangles that touch in the view still touch in the proxy.
// From 800 to 600 wide, edges 101 and 103 become 76 and 77. Without a proxy window or a view size
// the rectangle stays as it is.
void FCLayerViewport::viewToProxyRect(FCRect& rect, bool clip) const {
    if (proxy_ == nullptr || proxy_->getHwnd() == nullptr) return;
    const pf::SIZE client = proxyClientSize();
    const pf::LONG viewWidth = getClientWidth();
    const pf::LONG viewHeight = getClientHeight();
    if (viewWidth <= 0 || viewHeight <= 0) return;
    pf::LONG left = scaleHalfUp(rect.getLeft(), client.cx, viewWidth);
    pf::LONG right = scaleHalfUp(rect.getRight(), client.cx, viewWidth);
    pf::LONG top = scaleHalfUp(rect.getTop(), client.cy, viewHeight);
    pf::LONG bottom = scaleHalfUp(rect.getBottom(), client.cy, viewHeight);
    // A reversed rectangle is put in order before the clamping. One that lies wholly outside then
    // shrinks to zero width or height at the border.
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (clip) {
        left = std::clamp<pf::LONG>(left, 0, client.cx);
        right = std::clamp<pf::LONG>(right, 0, client.cx);
        top = std::clamp<pf::LONG>(top, 0, client.cy);
        bottom = std::clamp<pf::LONG>(bottom, 0, client.cy);
    }
    rect.set(left, top, right, bottom);
}

void FCLayerViewport::resizeProxy(int width, int height, bool repaint) {
    if (proxy_ != nullptr) proxy_->moveTo(0, 0, width, height, repaint, false);
}

void FCLayerViewport::clearProxyState() {
    scaledSurface_.reset();
    proxy_ = nullptr;
    targetMonitor_ = 0;
    screenMode_ = 0;
    // This also clears the rounded scaling and whole back surface options, so they have to be set
    // again afterwards.
    displayOptions_ = 0;
}

// ---- Drawing helpers ----

namespace {

// The rows of a flip frame.
void drawFlipRows(FCVSurface& target, const FCVSurface& source, int angle, int colourKey) {
    // Each pair moves one source row to one target row. Target rows that no pair names keep what
    // was there, which is why both callers paint the background first.
    TransitionFrames::forEachFlipLine(source.getHeight(), angle, [&](int from, int to) {
        source.blt(target, 0, to, 0, from, source.getWidth(), 1, colourKey);
    });
}

}  // namespace

void FCLayerViewport::drawFlipFrame(FCVSurface& target, const FCVSurface& source, int angle, int backgroundIndex,
                                    int colourKey) {
    target.fill(backgroundIndex);
    drawFlipRows(target, source, angle, colourKey);
}

void FCLayerViewport::drawFlipFrame(FCVSurface& target, const FCVSurface& source, int angle,
                                    const FCVSurface& background, int colourKey) {
    // Copied without a colour key, so the background replaces the old frame's pixels, including
    // those in the key colour.
    background.blt(target, 0, 0, 0, 0, background.getWidth(), background.getHeight(), FCVSurface::kNoKey);
    drawFlipRows(target, source, angle, colourKey);
}

namespace {

// a × b × c when it fits 64 bits.
bool product64(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t& out) {
    std::int64_t ab = 0;
    // The builtin returns true on overflow, so the second product is tried only if the first fits.
    // out is usable only when the result is true.
    return !__builtin_mul_overflow(a, b, &ab) && !__builtin_mul_overflow(ab, c, &out);
}

// For v = 100 halfway through a total of 100, type 1 gives 25 (square), type 2 about 70.7 (square
// root), type 3 about 84.9 (logarithm) and the others 50 (linear).
double curveOf(int type, std::int64_t v, std::int64_t t, std::int64_t total) {
    std::int64_t product = 0;
    switch (type) {
    case 1:
        if (product64(v, t, t, product)) return static_cast<double>(product / (total * total));
        // Reached only when the product overflows 64 bits; the floating form then trades exact
        // integer division for range.
        return static_cast<double>(static_cast<long double>(v) * t * t / (static_cast<long double>(total) * total));
    case 2:
        if (product64(v, v, t, product)) return std::sqrt(static_cast<double>(product / total));
        return static_cast<double>(std::sqrt(static_cast<long double>(v) * v * t / total));
    case 3:
        // The logarithm of a time not yet begun is no progress.
        if (t <= 0) return 0.0;
        // Here t is at least 1 and calcCurve has already returned for t >= total, so total is at
        // least 2 and its logarithm is above zero.
        return static_cast<double>(v) * std::log(static_cast<double>(t)) / std::log(static_cast<double>(total));
    default:
        return static_cast<double>(v * t / total);
    }
}

}  // namespace

// Works on the magnitude and puts the sign back at the end, so -100 follows the same curve as 100.
// The end of the curve returns value itself, free of rounding.
int calcCurve(int type, int value, int t, int total) {
    if (value == 0) return 0;
    if (t >= total) return value;
    // Only a negative t gets here with a total of 0, because any other was caught by the line
    // above.
    if (total == 0) return 0;
    // Widened before the absolute value, since that of the smallest int doesn't fit an int.
    const std::int64_t v = std::llabs(static_cast<std::int64_t>(value));
    double result = curveOf(type, v, t, total);
    // Kept between 0 and v before the conversion (a NaN counts as 0).
    if (!(result >= 0.0)) result = 0.0;
    if (result > static_cast<double>(v)) result = static_cast<double>(v);
    const auto magnitude = static_cast<std::int64_t>(result);
    return static_cast<int>(value < 0 ? -magnitude : magnitude);
}
