/*
 * Holds the platform's caret for one window at a time. A non-null window_ marks a held caret, and
 * moving, showing and hiding do nothing without it.
 */
#include "host/FCCaret.h"

FCCaret::~FCCaret() { destroyCaret(); }

bool FCCaret::create(pf::HWND window, int width, int height, pf::HBITMAP bitmap) {
    destroyCaret();
    if (window_ != nullptr) return false;
    if (pf::CreateCaret(window, bitmap, width, height) == pf::FALSE) return false;
    window_ = window;
    width_ = width;
    height_ = height;
    // The blink time is a system-wide setting, hence the saved copy.
    savedBlinkTime_ = pf::GetCaretBlinkTime();
    return true;
}

int FCCaret::destroyCaret() {
    if (window_ != nullptr && pf::DestroyCaret() != pf::FALSE) {
        // This must precede clear, which zeroes the saved time.
        pf::SetCaretBlinkTime(savedBlinkTime_);
        clear();
    }
    return 0;
}

void FCCaret::clear() {
    window_ = nullptr;
    width_ = 0;
    height_ = 0;
    savedBlinkTime_ = 0;
    position_ = FCPoint(-1, -1);
}

const FCPoint& FCCaret::getPos() {
    // Reset first, so a failed query cannot answer an old position.
    position_ = FCPoint(-1, -1);
    pf::POINT point{};
    if (window_ != nullptr && pf::GetCaretPos(&point) != pf::FALSE) position_ = FCPoint(point.x, point.y);
    return position_;
}

void FCCaret::setPos(int x, int y) {
    if (window_ != nullptr) pf::SetCaretPos(x, y);
}

void FCCaret::show() {
    if (window_ != nullptr) pf::ShowCaret(window_);
}

void FCCaret::hide() {
    // Hides add up: two of them need two shows.
    if (window_ != nullptr) pf::HideCaret(window_);
}
