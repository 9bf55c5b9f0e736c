#include "game/UxCgView.h"

UxCgView::UxCgView(pf::HWND parent) : FCWindow(parent) {}

int UxCgView::windowKind() {
    return 23;
}

const char* UxCgView::className() {
    return "UxCgView";
}

const char* UxCgView::windowTitle() {
    return "UxCgView";
}

pf::DWORD UxCgView::style() {
    return 0x80C50000;
}

void UxCgView::show(const char* /*fileName*/, long /*offset*/) {}

void UxCgView::setClientSize(int width, int height) {
    if (!isLive()) return;
    pf::RECT window{};
    pf::RECT client{};
    pf::GetWindowRect(hwnd_, &window);
    pf::GetClientRect(hwnd_, &client);
    const int dx = (window.right - window.left) - client.right;
    const int dy = (window.bottom - window.top) - client.bottom;
    pf::SetWindowPos(hwnd_, nullptr, 0, 0, width + dx, height + dy, pf::SWP_NOZORDER | pf::SWP_NOMOVE);
}
