// FCDialogBase: where the dialog stands (by flags, centred on its parent,
// at a place, at the cursor) and the items anchored to its edges.
#include "platform/controls/Dialog.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Monitor.h"
#include "platform/windows/Painting.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "widgets/FCDialogBase.h"

namespace {

pf::MONITORINFO placementMonitorOf(const pf::RECT& rect) {
    pf::MONITORINFO info{};
    // GetMonitorInfo fails unless the size is filled in first. A rectangle that touches no display
    // is given the primary one.
    info.cbSize = sizeof info;
    pf::GetMonitorInfoA(pf::MonitorFromRect(&rect, pf::MONITOR_DEFAULTTOPRIMARY), &info);
    return info;
}

// A window's rectangle; the primary display's for none (the desktop).
pf::RECT placementReferenceRect(pf::HWND window) {
    pf::RECT rect{};
    if (window != nullptr && pf::GetWindowRect(window, &rect) != 0) return rect;
    // The primary display has its top left corner at 0, 0, so one pixel there finds it. This also
    // serves when GetWindowRect fails.
    const pf::RECT origin{0, 0, 1, 1};
    return placementMonitorOf(origin).rcMonitor;
}

// The rectangle moved inside the bounds: its right and bottom edges first,
// then its left and top edges, which win when it is the larger.
void placementMoveInside(pf::RECT& rect, const pf::RECT& bounds) {
    // The size is taken first, as the steps below shift just the left and top edges and rebuild
    // the others from it. In bounds of 0 to 1000, a span of 900 to 1100 becomes 800 to 1000.
    const pf::LONG width = rect.right - rect.left;
    const pf::LONG height = rect.bottom - rect.top;
    if (rect.right > bounds.right) rect.left = bounds.right - width;
    if (rect.bottom > bounds.bottom) rect.top = bounds.bottom - height;
    if (rect.left < bounds.left) rect.left = bounds.left;
    if (rect.top < bounds.top) rect.top = bounds.top;
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
}

// One axis of moveByFlags, the bits of the x axis given.
int placementAxis(int bits, int value, int size, int cursor, int referenceStart, int referenceEnd) {
    // The value is in 256ths of the dialog's own size: -128 with a size of 300 gives -150, which
    // centres the dialog on the point it is measured from.
    if ((bits & FCDialogBase::kMoveProportional) != 0) value = value * size / 256;
    // The tests run in order of precedence, so the cursor wins over the reference window.
    if ((bits & FCDialogBase::kMoveFromCursor) != 0) return value + cursor;
    // Puts the dialog wholly before the reference, with the value as the gap: start 500, size 200
    // and value 10 give 290. It has to come before the plain kMoveFromStart test, which would
    // match as well.
    if ((bits & FCDialogBase::kMoveBefore) != 0 && (bits & FCDialogBase::kMoveFromStart) != 0)
        return referenceStart - size - value;
    if ((bits & FCDialogBase::kMoveFromStart) != 0) return value + referenceStart;
    if ((bits & FCDialogBase::kMoveFromEnd) != 0) return value + referenceEnd;
    // With no origin bit the value is a screen coordinate.
    return value;
}

}  // namespace

void FCDialogBase::moveByFlags(int flags, int x, int y, pf::HWND reference) {
    if (window_ == nullptr) return;
    pf::RECT own{};
    pf::GetWindowRect(window_, &own);
    const pf::RECT area = placementReferenceRect(reference);
    pf::POINT cursor{};
    pf::GetCursorPos(&cursor);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    pf::RECT target{};
    // The low byte of the flags describes x and the next byte holds the same bits for y, so one
    // function serves both axes.
    target.left = placementAxis(flags & 0xFF, x, width, cursor.x, area.left, area.right);
    target.top = placementAxis((flags >> 8) & 0xFF, y, height, cursor.y, area.top, area.bottom);
    target.right = target.left + width;
    target.bottom = target.top + height;
    if ((flags & (kMoveInsideReference | kMoveInsideOwn)) != 0) {
        // The reference wins if both bits are set. The dialog's own rectangle is the one from
        // before the move, so kMoveInsideOwn keeps it on the display where it stood.
        const pf::RECT& chooser = (flags & kMoveInsideReference) != 0 ? area : own;
        placementMoveInside(target, placementMonitorOf(chooser).rcMonitor);
    }
    pf::MoveWindow(window_, target.left, target.top, width, height, 1);
}

// A coordinate of -1 means centred on that axis; other values are offsets from the parent's top
// left corner.
void FCDialogBase::centerOnParent(int x, int y, bool clamp) {
    if (window_ == nullptr) return;
    pf::RECT own{};
    pf::GetWindowRect(window_, &own);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    const pf::RECT area = placementReferenceRect(pf::GetParent(window_));
    // Adding 4 and then rounding down to a multiple of 8 gives the nearest multiple. A parent from
    // 100 to 900 and a width of 301 give 353, then 352.
    int left = x == -1 ? area.left + (area.right - area.left - width) / 2 + 4 : area.left + x + 4;
    // The second modulo keeps the remainder positive left of the primary display: -3 goes to -8,
    // where a single one would give 0.
    left -= ((left % 8) + 8) % 8;
    const int top = y == -1 ? area.top + (area.bottom - area.top - height) / 2 : area.top + y;
    pf::RECT target{left, top, left + width, top + height};
    // The work area leaves out the taskbar. Moving inside it may undo the rounding to 8.
    if (clamp) placementMoveInside(target, placementMonitorOf(target).rcWork);
    pf::MoveWindow(window_, target.left, target.top, width, height, 1);
}

// A width or height of zero or less keeps the present one. The offsets count from the corner of
// the parent's whole window, not of its client area, or from the primary display's if there is no
// parent.
void FCDialogBase::placeAt(int x, int y, int width, int height, bool clamp) {
    if (window_ == nullptr) return;
    pf::RECT own{};
    pf::GetWindowRect(window_, &own);
    if (width <= 0) width = own.right - own.left;
    if (height <= 0) height = own.bottom - own.top;
    const pf::RECT area = placementReferenceRect(pf::GetParent(window_));
    pf::RECT target{area.left + x, area.top + y, area.left + x + width, area.top + y + height};
    if (clamp) placementMoveInside(target, placementMonitorOf(target).rcMonitor);
    pf::MoveWindow(window_, target.left, target.top, width, height, 1);
}

void FCDialogBase::moveToCursor(bool clamp, int dx, int dy) {
    if (window_ == nullptr) return;
    pf::RECT own{};
    pf::GetWindowRect(window_, &own);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    pf::POINT cursor{};
    pf::GetCursorPos(&cursor);
    pf::RECT target{cursor.x + dx, cursor.y + dy, cursor.x + dx + width, cursor.y + dy + height};
    // The bounds here are the parent's window, not the display; without a parent they are the
    // primary display.
    if (clamp) placementMoveInside(target, placementReferenceRect(parent_));
    pf::MoveWindow(window_, target.left, target.top, width, height, 1);
}

bool FCDialogBase::focusDefaultButton() {
    if (window_ == nullptr) return false;
    const auto defaultId = static_cast<std::uintptr_t>(pf::SendMessageA(window_, pf::DM_GETDEFID, 0, 0));
    // The answer holds DC_HASDEFID in its high word and the button's id in its low word, and the
    // id means nothing without that mark.
    if (pf::HIWORD(defaultId) != pf::DC_HASDEFID) return false;
    const pf::HWND button = pf::GetDlgItem(window_, pf::LOWORD(defaultId));
    if (button == nullptr) return false;
    pf::SetFocus(button);
    return true;
}

// Returns true just when a new record is added. An updated record and a missing control both give
// false.
bool FCDialogBase::addAnchor(int item, int flags) {
    POS_ key;
    key.item = item;
    auto* node = anchors_.findNode(key);
    POS_* found = anchors_.isValidNode(node) ? node->getElement() : nullptr;
    // With kChangeFlags a known item keeps its measured distances and takes just the new flags.
    // Without it the item is measured again at its present place.
    if (found != nullptr && (flags & kChangeFlags) != 0) {
        found->flags = flags;
        return false;
    }
    const pf::HWND control = this->item(item);
    if (control == nullptr) return false;
    pf::RECT client{};
    pf::GetClientRect(window_, &client);
    pf::RECT place{};
    pf::GetWindowRect(control, &place);
    pf::POINT corners[2] = {{place.left, place.top}, {place.right, place.bottom}};
    // Turns the control's screen corners into client coordinates, which MoveWindow expects for a
    // child.
    pf::MapWindowPoints(nullptr, window_, corners, 2);
    POS_* record = found != nullptr ? found : new POS_;
    record->item = item;
    record->flags = flags;
    // Each edge is stored as its distance from the same edge of the client area. In a client 400
    // wide, a button from 300 to 380 gets left 300, right -20 and width 80.
    record->left = corners[0].x - client.left;
    record->top = corners[0].y - client.top;
    record->right = corners[1].x - client.right;
    record->bottom = corners[1].y - client.bottom;
    record->width = corners[1].x - corners[0].x;
    record->height = corners[1].y - corners[0].y;
    if (found != nullptr) return false;
    anchors_.append(record, 1);
    return true;
}

// Places are worked out from the stored distances, not from where the controls stand now, so
// repeated resizing adds up no rounding or drift.
void FCDialogBase::layoutAnchors() {
    if (window_ == nullptr || anchors_.isEmpty()) return;
    pf::RECT client{};
    pf::GetClientRect(window_, &client);
    FCXListIterator<POS_> walk(&anchors_);
    while (const POS_* record = walk.next()) {
        int x = client.left + record->left;
        int y = client.top + record->top;
        int width = record->width;
        int height = record->height;
        if ((record->flags & kKeepBottom) != 0) {
            if ((record->flags & kStretchHeight) != 0) height = record->bottom + client.bottom - y;
            else y = record->bottom + client.bottom - height;
        }
        // The stretch flag counts only together with the keep flag. If that client grows to 500,
        // the button moves to 420, or with kStretchWidth stays at 300 and becomes 180 wide.
        if ((record->flags & kKeepRight) != 0) {
            if ((record->flags & kStretchWidth) != 0) width = record->right + client.right - x;
            else x = record->right + client.right - width;
        }
        if (const pf::HWND control = this->item(record->item)) pf::MoveWindow(control, x, y, width, height, 1);
    }
    pf::InvalidateRect(window_, nullptr, 0);
}
