/*
 * Wraps a child window: attach records where the control and its parent stand and puts
 * dispatchProc in place of the control's window procedure. Each message then goes from
 * dispatchProc, through the wrapper pointer in the control's user data, to the virtual windowProc
 * and on to the saved procedure. layout works out new edges from the recorded rectangles and the
 * parent's present size. The user data must stay the wrapper's for as long as the control is
 * subclassed.
 */
#include "widgets/UxViewControl.h"

#include <algorithm>

#include "platform/controls/Dialog.h"
#include "platform/windows/Painting.h"
#include "platform/windows/WindowMessages.h"

namespace {

// Code 0x0011 gives 0 for shifts 12 and 8 (left and top kept) and 1 for shifts 4 and 0 (right and
// bottom follow).
int viewEdgeMode(int code, int shift) { return (code >> shift) & 0xF; }

// (value - from) scaled from the old span to the new one, from the new origin;
// a parent that had no extent at attach keeps the edge.
pf::LONG viewScaled(pf::LONG value, pf::LONG from, pf::LONG oldSpan, pf::LONG origin, pf::LONG newSpan, pf::LONG kept) {
    if (oldSpan == 0) return kept;
    // The product is formed in 64 bits, as two pixel values multiplied may exceed a LONG. An edge
    // at 50 in a parent that grew from 200 to 300 lands at 50 * 300 / 200 = 75; the division drops
    // any fraction.
    return static_cast<pf::LONG>(static_cast<long long>(value - from) * newSpan / oldSpan) + origin;
}

}  // namespace

UxViewControl::~UxViewControl() { unsubclass(); }

void UxViewControl::attach(pf::HWND dialog, int item) {
    // Must run while control_ still names the old window, or that window would keep dispatchProc
    // and a pointer to this wrapper.
    unsubclass();
    parent_ = dialog;
    itemId_ = item;
    control_ = dialog ? pf::GetDlgItem(dialog, item) : nullptr;
    // Needs parent_ and control_ already set, as the control's rectangle is converted to the
    // parent's coordinates.
    takeAreas();
    subclass();
}

void UxViewControl::attach(pf::HWND parent, pf::HWND control) {
    unsubclass();
    parent_ = parent;
    itemId_ = -1;
    control_ = control;
    takeAreas();
    subclass();
}

// Both rectangles are emptied first, so that a missing window leaves zeros and not the values of
// an earlier attach.
void UxViewControl::takeAreas() {
    parentArea_ = pf::RECT{};
    controlArea_ = pf::RECT{};
    if (parent_) pf::GetClientRect(parent_, &parentArea_);
    if (control_) getControlRect(controlArea_);
}

pf::LRESULT UxViewControl::windowProc(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    // CallWindowProcA is required here, since the value SetWindowLongPtrA returned may be a handle
    // and not a plain function address.
    if (savedProc_) return pf::CallWindowProcA(savedProc_, window, message, wParam, lParam);
    return pf::DefWindowProcA(window, message, wParam, lParam);
}

void UxViewControl::subclass() {
    // A second pass would save dispatchProc itself as the control's procedure, and windowProc
    // would then call itself without end.
    if (subclassed_ || !control_) return;
    // The user data is stored before the procedure is replaced, so dispatchProc finds the wrapper
    // from its first message on.
    savedUserData_ = pf::SetWindowLongPtrA(control_, pf::GWLP_USERDATA, reinterpret_cast<pf::LONG_PTR>(this));
    savedProc_ = reinterpret_cast<pf::WNDPROC>(
        pf::SetWindowLongPtrA(control_, pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(&UxViewControl::dispatchProc)));
    subclassed_ = true;
}

void UxViewControl::unsubclass() {
    // The control may have been destroyed before the wrapper; then only the fields are reset.
    if (savedProc_ && control_ && pf::IsWindow(control_)) {
        // The reverse order of subclass: once the control's procedure is back, dispatchProc can no
        // longer read the restored user data as a wrapper.
        pf::SetWindowLongPtrA(control_, pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(savedProc_));
        pf::SetWindowLongPtrA(control_, pf::GWLP_USERDATA, savedUserData_);
    }
    savedProc_ = nullptr;
    savedUserData_ = 0;
    subclassed_ = false;
}

pf::LRESULT UxViewControl::dispatchProc(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    auto* wrapper = reinterpret_cast<UxViewControl*>(pf::GetWindowLongPtrA(window, pf::GWLP_USERDATA));
    if (!wrapper) return pf::DefWindowProcA(window, message, wParam, lParam);
    return wrapper->windowProc(window, message, wParam, lParam);
}

// Edges are measured from the rectangles of attach time and not from the last layout, so rounding
// does not add up over many resizes. With code 0x0011, a parent that has grown from 400 to 500
// wide moves the right edge by 100 while the left stays, and the control becomes 100 wider.
void UxViewControl::layout(int code, pf::HWND reference, pf::DWORD margins, pf::DWORD limits) {
    if (!control_) return;
    pf::RECT p{};
    getParentClientRect(p);
    const pf::RECT& p0 = parentArea_;
    const pf::RECT& c0 = controlArea_;
    pf::RECT r{};
    // Without a readable reference rectangle, the reference and beside modes keep the recorded
    // edge.
    const bool hasReference = reference && getRectInParent(reference, r);
    // The default 0x04040808 splits into 8 vertical, 8 horizontal, 4 below and 4 beside.
    const pf::LONG vertical = static_cast<pf::LONG>(margins & 0xFF);
    const pf::LONG horizontal = static_cast<pf::LONG>((margins >> 8) & 0xFF);
    const pf::LONG gapBelow = static_cast<pf::LONG>((margins >> 16) & 0xFF);
    const pf::LONG gapBeside = static_cast<pf::LONG>((margins >> 24) & 0xFF);
    const pf::LONG mostHeight = static_cast<pf::LONG>(limits & 0xFFFF);
    const pf::LONG mostWidth = static_cast<pf::LONG>((limits >> 16) & 0xFFFF);
    const pf::LONG oldWidth = p0.right - p0.left;
    const pf::LONG oldHeight = p0.bottom - p0.top;
    const pf::LONG width = p.right - p.left;
    const pf::LONG height = p.bottom - p.top;

    pf::LONG left = c0.left;
    switch (viewEdgeMode(code, 12)) {
    case kEdgeFollow: left = c0.left + p.right - p0.right; break;
    case kEdgeProportional: left = viewScaled(c0.left, p0.left, oldWidth, p.left, width, c0.left); break;
    case kEdgeReference: if (hasReference) left = r.left; break;
    case kEdgeBeside: if (hasReference) left = r.right + gapBeside; break;
    case kEdgeMargin: left = p.left + horizontal; break;
    default: break;
    }
    pf::LONG top = c0.top;
    switch (viewEdgeMode(code, 8)) {
    case kEdgeFollow: top = c0.top + p.bottom - p0.bottom; break;
    case kEdgeProportional: top = viewScaled(c0.top, p0.top, oldHeight, p.top, height, c0.top); break;
    case kEdgeReference: if (hasReference) top = r.top; break;
    case kEdgeBeside: if (hasReference) top = r.bottom + gapBelow; break;
    case kEdgeMargin: top = p.top + vertical; break;
    default: break;
    }
    pf::LONG right = c0.right;
    // Right and bottom have no beside case: kEdgeBeside falls to the default and keeps the
    // recorded edge.
    switch (viewEdgeMode(code, 4)) {
    case kEdgeFollow: right = c0.right + p.right - p0.right; break;
    case kEdgeProportional:
        right = viewScaled(c0.right, p0.left, oldWidth, p.left, width, c0.right);
        // Measured from the new left, which must therefore be known by now: left 20 and a most
        // width of 100 hold right at 120. The limit acts in the proportional mode only.
        if (mostWidth != 0) right = std::min(right, left + mostWidth);
        break;
    case kEdgeReference: if (hasReference) right = r.right; break;
    case kEdgeMargin: right = p.right - horizontal; break;
    default: break;
    }
    pf::LONG bottom = c0.bottom;
    switch (viewEdgeMode(code, 0)) {
    case kEdgeFollow: bottom = c0.bottom + p.bottom - p0.bottom; break;
    case kEdgeProportional:
        bottom = viewScaled(c0.bottom, p0.top, oldHeight, p.top, height, c0.bottom);
        if (mostHeight != 0) bottom = std::min(bottom, top + mostHeight);
        break;
    case kEdgeReference: if (hasReference) bottom = r.bottom; break;
    case kEdgeMargin: bottom = p.bottom - vertical; break;
    default: break;
    }
    pf::LONG sideX = right - left;
    pf::LONG sideY = bottom - top;
    // Edges that have crossed are caught too: left 20 and right 10 give -10, which becomes 4.
    if (sideX <= 3) sideX = kLeastSide;
    if (sideY <= 3) sideY = kLeastSide;
    pf::SetWindowPos(control_, nullptr, left, top, sideX, sideY, pf::SWP_NOZORDER);
}

void UxViewControl::suspendRedraw() {
    if (control_) pf::SendMessageA(control_, pf::WM_SETREDRAW, 0, 0);
}

void UxViewControl::resumeRedraw() {
    if (control_) pf::SendMessageA(control_, pf::WM_SETREDRAW, 1, 0);
}

int UxViewControl::getWidth() const {
    pf::RECT area{};
    return control_ && pf::GetWindowRect(control_, &area) ? area.right - area.left : 0;
}

int UxViewControl::getHeight() const {
    pf::RECT area{};
    return control_ && pf::GetWindowRect(control_, &area) ? area.bottom - area.top : 0;
}

int UxViewControl::getClientWidth() const {
    pf::RECT area{};
    return control_ && pf::GetClientRect(control_, &area) ? area.right - area.left : 0;
}

int UxViewControl::getClientHeight() const {
    pf::RECT area{};
    return control_ && pf::GetClientRect(control_, &area) ? area.bottom - area.top : 0;
}

bool UxViewControl::getParentClientRect(pf::RECT& out) const {
    if (!control_ || !parent_) return false;
    return pf::GetClientRect(parent_, &out) != 0;
}

bool UxViewControl::getControlRect(pf::RECT& out) const { return control_ && getRectInParent(control_, out); }

// Only the corner is converted and the size is added to it. A window at screen (110, 220), 50 by
// 20, over a parent whose client area starts at (100, 200) gives 10, 20, 60, 40. Without a parent
// the result stays in screen coordinates.
bool UxViewControl::getRectInParent(pf::HWND window, pf::RECT& out) const {
    pf::RECT area{};
    if (!control_ || !window || !pf::GetWindowRect(window, &area)) return false;
    pf::POINT corner{area.left, area.top};
    if (parent_) pf::MapWindowPoints(nullptr, parent_, &corner, 1);
    out = pf::RECT{corner.x, corner.y, corner.x + area.right - area.left, corner.y + area.bottom - area.top};
    return true;
}

bool UxViewControl::getClientRectInParent(pf::HWND window, pf::RECT& out) const {
    pf::RECT area{};
    if (!control_ || !window || !pf::GetClientRect(window, &area)) return false;
    // A client area starts at (0, 0) in its own coordinates, so mapping that point gives its place
    // in the parent.
    pf::POINT corner{0, 0};
    pf::MapWindowPoints(window, parent_, &corner, 1);
    out = pf::RECT{corner.x, corner.y, corner.x + area.right - area.left, corner.y + area.bottom - area.top};
    return true;
}
