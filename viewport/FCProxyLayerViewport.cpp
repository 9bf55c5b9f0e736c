/*
 * Relays mouse input from this window to target_ and converts points between the two. Each mouse
 * handler hands its message code to forwardPointer, which rescales the packed position and posts
 * the message on. The scaling rests on both client sizes, read afresh for each conversion, so
 * resizing either window needs no update here. The screen conversions join one scaling step with
 * one Windows call on hwnd_, and their order matters because the scaling works on client
 * coordinates, not screen ones.
 */
#include "viewport/FCProxyLayerViewport.h"

#include <cstdint>

#include "platform/windows/InputRouter.h"

namespace {

// value × numerator / denominator in 64 bits, cut back to 32 bits.
int scaleAxis(int value, int numerator, int denominator) {
    // The product is formed before the division to keep precision: 300 from a width of 640 to one
    // of 1280 gives 384000 / 640 = 600. Division truncates toward zero, so -3 from 640 to 320
    // gives -1. The denominator must not be zero; callers test that.
    return static_cast<int>(static_cast<std::int64_t>(value) * numerator / denominator);
}

}  // namespace

FCProxyLayerViewport::FCProxyLayerViewport(pf::HWND parent, int x, int y, int width, int height)
    : FCChildWindow(parent, FCString(), x, y, width, height) {}

pf::HBRUSH FCProxyLayerViewport::classBackground() {
    return nullptr;
}

pf::LRESULT FCProxyLayerViewport::onLButtonDown(pf::WPARAM wParam, pf::LPARAM lParam) {
    return forwardPointer(pf::WM_LBUTTONDOWN, wParam, lParam);
}

pf::LRESULT FCProxyLayerViewport::onLButtonUp(pf::WPARAM wParam, pf::LPARAM lParam) {
    return forwardPointer(pf::WM_LBUTTONUP, wParam, lParam);
}

pf::LRESULT FCProxyLayerViewport::onRButtonDown(pf::WPARAM wParam, pf::LPARAM lParam) {
    return forwardPointer(pf::WM_RBUTTONDOWN, wParam, lParam);
}

pf::LRESULT FCProxyLayerViewport::onRButtonUp(pf::WPARAM wParam, pf::LPARAM lParam) {
    return forwardPointer(pf::WM_RBUTTONUP, wParam, lParam);
}

pf::LRESULT FCProxyLayerViewport::onMouseMove(pf::WPARAM wParam, pf::LPARAM lParam) {
    return forwardPointer(pf::WM_MOUSEMOVE, wParam, lParam);
}

pf::LRESULT FCProxyLayerViewport::onDropFiles(pf::WPARAM wParam, pf::LPARAM lParam) {
    if (target_ == nullptr) return defaultProc(pf::WM_DROPFILES, wParam, lParam);
    pf::PostMessageA(target_, pf::WM_DROPFILES, wParam, lParam);
    return 0;
}

pf::LRESULT FCProxyLayerViewport::forwardPointer(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (target_ == nullptr) return defaultProc(message, wParam, lParam);
    // Posting returns without waiting for the target to handle the message, so the 0 below says
    // nothing about its result.
    pf::PostMessageA(target_, message, wParam, toTarget(lParam));
    return 0;
}

pf::SIZE FCProxyLayerViewport::clientSize(pf::HWND window) {
    pf::RECT client{0, 0, 0, 0};
    // A null or vanished window counts as size 0 by 0. As the source of a conversion that leaves
    // the point unchanged; as the destination it turns the coordinate into 0.
    if (window == nullptr || !pf::GetClientRect(window, &client)) return pf::SIZE{0, 0};
    return pf::SIZE{client.right - client.left, client.bottom - client.top};
}

void FCProxyLayerViewport::toTarget(int& x, int& y, pf::HWND handle) const {
    const pf::SIZE own = clientSize(hwnd_);
    const pf::SIZE target = clientSize(handle == nullptr ? target_ : handle);
    if (own.cx > 0) x = scaleAxis(x, target.cx, own.cx);
    if (own.cy > 0) y = scaleAxis(y, target.cy, own.cy);
}

pf::LPARAM FCProxyLayerViewport::toTarget(pf::LPARAM position, pf::HWND handle) const {
    int x = pf::GET_X_LPARAM(position);
    int y = pf::GET_Y_LPARAM(position);
    toTarget(x, y, handle);
    // Keeps the low 16 bits of each coordinate, so -5 is packed as 0xFFFB and GET_X_LPARAM reads
    // it back as -5.
    return pf::MAKELPARAM(static_cast<pf::WORD>(static_cast<short>(x)), static_cast<pf::WORD>(static_cast<short>(y)));
}

void FCProxyLayerViewport::fromTarget(int& x, int& y, pf::HWND handle) const {
    const pf::SIZE own = clientSize(hwnd_);
    const pf::SIZE target = clientSize(handle == nullptr ? target_ : handle);
    if (target.cx > 0) x = scaleAxis(x, own.cx, target.cx);
    if (target.cy > 0) y = scaleAxis(y, own.cy, target.cy);
}

void FCProxyLayerViewport::targetToScreen(pf::POINT& point) const {
    int x = point.x;
    int y = point.y;
    targetToScreen(x, y);
    point = pf::POINT{x, y};
}

void FCProxyLayerViewport::targetToScreen(int& x, int& y) const {
    // Scale first, then move to the screen: with this window 640 wide, the target 1280 and the
    // client area starting at screen x 100, target x 500 becomes 250, then 350.
    fromTarget(x, y);
    pf::POINT screen{x, y};
    pf::ClientToScreen(hwnd_, &screen);
    x = screen.x;
    y = screen.y;
}

void FCProxyLayerViewport::screenToTarget(pf::POINT& point) const {
    int x = point.x;
    int y = point.y;
    screenToTarget(x, y);
    point = pf::POINT{x, y};
}

void FCProxyLayerViewport::screenToTarget(int& x, int& y) const {
    pf::POINT client{x, y};
    pf::ScreenToClient(hwnd_, &client);
    x = client.x;
    y = client.y;
    toTarget(x, y);
}

void FCProxyLayerViewport::setCursorFromTarget(const pf::POINT& point) const {
    pf::POINT screen = point;
    targetToScreen(screen);
    pf::SetCursorPos(screen.x, screen.y);
}

bool FCProxyLayerViewport::cursorInTarget(pf::POINT& point, pf::HWND handle) const {
    pf::HWND other = handle == nullptr ? target_ : handle;
    pf::POINT pointer{0, 0};
    pf::GetCursorPos(&pointer);
    pf::POINT client = pointer;
    pf::ScreenToClient(hwnd_, &client);
    const pf::SIZE own = clientSize(hwnd_);
    // The right and bottom edges are exclusive: in a window 640 wide, x 639 is inside and 640 is
    // not.
    if (client.x < 0 || client.y < 0 || client.x >= own.cx || client.y >= own.cy) {
        // Outside, no scaling applies: the point is relative to where the other window really
        // stands on the screen.
        point = pointer;
        pf::ScreenToClient(other, &point);
        return false;
    }
    int x = client.x;
    int y = client.y;
    toTarget(x, y, other);
    point = pf::POINT{x, y};
    return true;
}
