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

void UxCgView::keepProportions(int edge, int width, int height, pf::RECT& rect) {
    const long w = rect.right - rect.left;
    const long h = rect.bottom - rect.top;
    // The picture counts as wider when its truncated quotient exceeds the
    // rectangle's exact one: W / H > w / h, that is (W / H) * h > w.
    const bool wider = static_cast<long long>(width / height) * h > w;
    const long heightForWidth = w * height / width;
    const long widthForHeight = h * width / height;
    switch (edge) {
    case kEdgeLeft:
    case kEdgeRight:
        rect.bottom = rect.top + heightForWidth;
        break;
    case kEdgeTop:
    case kEdgeBottom:
        rect.right = rect.left + widthForHeight;
        break;
    case kEdgeTopLeft:
        if (wider) rect.left = rect.right - widthForHeight; else rect.top = rect.bottom - heightForWidth;
        break;
    case kEdgeTopRight:
        if (wider) rect.right = rect.left + widthForHeight; else rect.top = rect.bottom - heightForWidth;
        break;
    case kEdgeBottomLeft:
        if (wider) rect.left = rect.right - widthForHeight; else rect.bottom = rect.top + heightForWidth;
        break;
    case kEdgeBottomRight:
        if (wider) rect.right = rect.left + widthForHeight; else rect.bottom = rect.top + heightForWidth;
        break;
    default:
        break;
    }
}

pf::LRESULT UxCgView::onSizing(pf::WPARAM wParam, pf::LPARAM lParam) {
    auto* rect = reinterpret_cast<pf::RECT*>(lParam);
    if ((flags_ & kKeepProportions) == 0 || pictureWidth_ <= 0 || pictureHeight_ <= 0 || rect == nullptr ||
        rect->right <= rect->left || rect->bottom <= rect->top)
        return FCWindow::onSizing(wParam, lParam);
    keepProportions(static_cast<int>(wParam), pictureWidth_, pictureHeight_, *rect);
    return 0;
}
