#include "widgets/UxViewControl.h"

#include "platform/controls/Dialog.h"
#include "platform/windows/Window.h"

UxViewControl::~UxViewControl() = default;

void UxViewControl::attach(pf::HWND dialog, int item) {
    dialog_ = dialog;
    window_ = dialog ? pf::GetDlgItem(dialog, item) : nullptr;
    if (!window_) return;
    pf::RECT client{};
    pf::GetClientRect(dialog, &client);
    client_ = pf::SIZE{client.right - client.left, client.bottom - client.top};
    pf::GetWindowRect(window_, &placed_);
    pf::POINT corners[2] = {{placed_.left, placed_.top}, {placed_.right, placed_.bottom}};
    pf::MapWindowPoints(nullptr, dialog, corners, 2);
    placed_ = pf::RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void UxViewControl::layout(int code) {
    if (!window_ || !dialog_) return;
    pf::RECT client{};
    pf::GetClientRect(dialog_, &client);
    const int dx = (client.right - client.left) - client_.cx;
    const int dy = (client.bottom - client.top) - client_.cy;
    int width = placed_.right - placed_.left;
    int height = placed_.bottom - placed_.top;
    if (code & kStretchWidth) width += dx;
    if (code & kStretchHeight) height += dy;
    pf::MoveWindow(window_, placed_.left, placed_.top, width > 0 ? width : 0, height > 0 ? height : 0, 1);
}
