/*
 * Carries out window requests through a stored handle: sizing, invalidating, showing and posting
 * to the parent. Requests that reach the window check isLive first, so an empty or destroyed
 * handle is passed over. The area forms build an FCRect and go through the rectangle forms, which
 * are virtual, so an override of invalidate or update affects them too.
 */
#include "viewport/FCVWin.h"

#include "platform/windows/Painting.h"
#include "platform/windows/WindowMessages.h"

int FCVWin::windowKind() {
    return kVWin;
}

pf::BOOL FCVWin::resize(int width, int height, bool repaint) {
    if (!isLive()) return pf::FALSE;
    pf::RECT outer;
    if (!pf::GetWindowRect(hwnd_, &outer)) return pf::FALSE;
    // The window rectangle is on the screen; a child moves in its parent's
    // client coordinates.
    pf::POINT corner{outer.left, outer.top};
    const auto style = static_cast<pf::DWORD>(pf::GetWindowLongPtrA(hwnd_, pf::GWL_STYLE));
    // With the parent's client origin at screen (250, 120), a child at screen (300, 200) moves to
    // (50, 80), which is where it already stands.
    if ((style & pf::WS_CHILD) != 0) pf::ScreenToClient(pf::GetParent(hwnd_), &corner);
    return pf::MoveWindow(hwnd_, corner.x, corner.y, width, height, repaint ? pf::TRUE : pf::FALSE);
}

void FCVWin::redrawArea(int x, int y, int width, int height, bool erase) {
    FCRect rect;
    rect.setXYWH(x, y, width, height);
    redraw(&rect, erase);
}

void FCVWin::redraw(const FCRect* rect, bool erase) {
    // Invalidating comes first because UpdateWindow sends WM_PAINT only when there is an area to
    // update.
    invalidate(rect, erase);
    update();
}

pf::BOOL FCVWin::postToParent(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) const {
    if (!isLive()) return pf::FALSE;
    const pf::HWND parent = pf::GetParent(hwnd_);
    if (parent == nullptr) return pf::FALSE;
    return pf::PostMessageA(parent, message, wParam, lParam);
}

void FCVWin::update() {
    if (isLive()) pf::UpdateWindow(hwnd_);
}

void FCVWin::invalidateArea(int x, int y, int width, int height, bool erase) {
    FCRect rect;
    rect.setXYWH(x, y, width, height);
    invalidate(&rect, erase);
}

void FCVWin::invalidate(const FCRect* rect, bool erase) {
    if (!isLive()) return;
    pf::InvalidateRect(hwnd_, rect == nullptr ? nullptr : &rect->getRect(), erase ? pf::TRUE : pf::FALSE);
}

bool FCVWin::operator==(const FCVWin& other) const {
    // The right-hand side alone decides between names and handles, so the order of the operands
    // matters.
    if (!other.name_.isEmpty()) return name_ == other.name_;
    return hwnd_ == other.hwnd_;
}

void FCVWin::show(int command) {
    if (isLive()) pf::ShowWindow(hwnd_, command);
}
