#include "host/FCCaret.h"

FCCaret::~FCCaret() { destroyCaret(); }

bool FCCaret::create(pf::HWND window, int width, int height, pf::HBITMAP bitmap) {
    destroyCaret();
    if (pf::CreateCaret(window, bitmap, width, height) == pf::FALSE) return false;
    window_ = window;
    return true;
}

void FCCaret::destroyCaret() {
    if (window_ == nullptr) return;
    pf::DestroyCaret();
    window_ = nullptr;
}

pf::POINT FCCaret::getPos() const {
    pf::POINT point{-1, -1};
    if (window_ == nullptr || pf::GetCaretPos(&point) == pf::FALSE) return pf::POINT{-1, -1};
    return point;
}

void FCCaret::setPos(int x, int y) {
    if (window_ != nullptr) pf::SetCaretPos(x, y);
}

void FCCaret::show() {
    if (window_ != nullptr) pf::ShowCaret(window_);
}

void FCCaret::hide() {
    if (window_ != nullptr) pf::HideCaret(window_);
}
