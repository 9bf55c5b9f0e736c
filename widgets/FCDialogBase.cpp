#include "widgets/FCDialogBase.h"

#include <algorithm>
#include <cstdint>

#include "platform/controls/Dialog.h"
#include "platform/windows/Monitor.h"
#include "platform/windows/Window.h"

namespace {

// An item's rectangle in its dialog's client coordinates.
pf::RECT anchoredItemPlace(pf::HWND dialog, pf::HWND item) {
    pf::RECT place{};
    pf::GetWindowRect(item, &place);
    pf::POINT corners[2] = {{place.left, place.top}, {place.right, place.bottom}};
    pf::MapWindowPoints(nullptr, dialog, corners, 2);
    return pf::RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

pf::SIZE dialogClientSize(pf::HWND window) {
    pf::RECT client{};
    pf::GetClientRect(window, &client);
    return pf::SIZE{client.right - client.left, client.bottom - client.top};
}

}  // namespace

FCDialogBase::FCDialogBase(int templateId) : templateId_(templateId) {}

FCDialogBase::~FCDialogBase() = default;

void FCDialogBase::setItemText(int item, const char* text) {
    if (!hasWindow_) return;
    items_[item] = FCString(text ? text : "");
}

FCString FCDialogBase::getItemText(int item) const {
    const auto it = items_.find(item);
    return it == items_.end() ? FCString() : it->second;
}

void FCDialogBase::postCommand(int id) { commands_.push_back(id); }

void FCDialogBase::openWindow(pf::HWND parent) {
    parent_ = parent;
    hasWindow_ = true;
}

void FCDialogBase::closeWindow() {
    hasWindow_ = false;
    items_.clear();
}

void FCDialogBase::deliverCommands() {
    while (hasWindow_ && !commands_.empty()) {
        const int id = commands_.front();
        commands_.pop_front();
        onCommand(id);
    }
}

void FCDialogBase::onCommand(int /*id*/) {}

void FCDialogBase::attach(pf::HWND window, pf::LPARAM parameter) {
    window_ = window;
    userParameter_ = parameter;
}

void FCDialogBase::addAnchor(int item, int flags) {
    const pf::HWND control = window_ ? pf::GetDlgItem(window_, item) : nullptr;
    if (!control) return;
    placedAnchors_.push_back(Anchor{item, flags, anchoredItemPlace(window_, control), dialogClientSize(window_)});
}

void FCDialogBase::layoutAnchors() {
    if (!window_) return;
    const pf::SIZE now = dialogClientSize(window_);
    for (const Anchor& anchor : placedAnchors_) {
        const pf::HWND control = pf::GetDlgItem(window_, anchor.item);
        if (!control) continue;
        const int dx = now.cx - anchor.client.cx;
        const int dy = now.cy - anchor.client.cy;
        pf::RECT place = anchor.placed;
        if (anchor.flags & kKeepRight) {
            place.right += dx;
            if (!(anchor.flags & kStretchWidth)) place.left += dx;
        }
        if (anchor.flags & kKeepBottom) {
            place.bottom += dy;
            if (!(anchor.flags & kStretchHeight)) place.top += dy;
        }
        pf::MoveWindow(control, place.left, place.top, std::max<pf::LONG>(place.right - place.left, 0),
                       std::max<pf::LONG>(place.bottom - place.top, 0), 1);
    }
}

bool FCDialogBase::focusDefaultButton() {
    if (!window_) return false;
    const auto defaultId = static_cast<std::uintptr_t>(pf::SendMessageA(window_, pf::DM_GETDEFID, 0, 0));
    if (pf::HIWORD(defaultId) != pf::DC_HASDEFID) return false;
    const pf::HWND button = pf::GetDlgItem(window_, pf::LOWORD(defaultId));
    if (button == nullptr) return false;
    pf::SetFocus(button);
    return true;
}

void FCDialogBase::centerOnParent(int x, int y, bool clamp) {
    if (!window_) return;
    pf::RECT own{};
    pf::GetWindowRect(window_, &own);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    pf::RECT area{};
    pf::MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    const bool onMonitor = pf::GetMonitorInfoA(pf::MonitorFromWindow(window_, pf::MONITOR_DEFAULTTONEAREST), &monitor) != 0;
    const pf::HWND parent = parent_ ? parent_ : pf::GetParent(window_);
    if (parent) {
        pf::GetWindowRect(parent, &area);
    } else if (onMonitor) {
        area = monitor.rcWork;
    }
    int left = x >= 0 ? area.left + x : area.left + ((area.right - area.left) - width) / 2;
    int top = y >= 0 ? area.top + y : area.top + ((area.bottom - area.top) - height) / 2;
    if (clamp && onMonitor) {
        const pf::RECT& work = monitor.rcWork;
        left = std::max<int>(work.left, std::min<int>(left, work.right - width));
        top = std::max<int>(work.top, std::min<int>(top, work.bottom - height));
    }
    pf::SetWindowPos(window_, nullptr, left, top, 0, 0, pf::SWP_NOSIZE | pf::SWP_NOZORDER);
}
