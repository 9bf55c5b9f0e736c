/*
 * Drives a dialog's progress bar through PBM messages and keeps its own copy of the step and
 * range. attach finds the bar window and gives it defaults; later changes go into the copy first
 * and then to the bar. stepIt decides from that copy, so range and step must be changed through
 * setRange and setStep.
 */
#include "widgets/UxProgressCtrl.h"

#include <cstdint>

#include "platform/controls/CommonControls.h"
#include "platform/controls/Dialog.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"

void UxProgressCtrl::attach(pf::HWND dialog, int item) {
    dialog_ = dialog;
    bar_ = pf::GetDlgItem(dialog, item);
    // Comes after bar_ is set, so that both values reach the window; a range or step given before
    // attach is replaced here.
    setRange(0, 100);
    setStep(1);
}

void UxProgressCtrl::setRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
    if (bar_ != nullptr)
        pf::SendMessageA(bar_, pf::PBM_SETRANGE32, static_cast<pf::WPARAM>(minimum), static_cast<pf::LPARAM>(maximum));
}

void UxProgressCtrl::getRange(int& minimum, int& maximum) const {
    if (bar_ == nullptr) {
        minimum = minimum_;
        maximum = maximum_;
        return;
    }
    pf::PBRANGE range{};
    pf::SendMessageA(bar_, pf::PBM_GETRANGE, 0, reinterpret_cast<pf::LPARAM>(&range));
    minimum = range.iLow;
    maximum = range.iHigh;
}

int UxProgressCtrl::setStep(int step) {
    const int previous = step_;
    step_ = step;
    if (bar_ != nullptr) pf::SendMessageA(bar_, pf::PBM_SETSTEP, static_cast<pf::WPARAM>(step), 0);
    return previous;
}

void UxProgressCtrl::setPos(int position) {
    if (bar_ != nullptr) pf::SendMessageA(bar_, pf::PBM_SETPOS, static_cast<pf::WPARAM>(position), 0);
}

void UxProgressCtrl::deltaPos(int delta) {
    if (bar_ != nullptr) pf::SendMessageA(bar_, pf::PBM_DELTAPOS, static_cast<pf::WPARAM>(delta), 0);
}

int UxProgressCtrl::getPos() const {
    return bar_ != nullptr ? static_cast<int>(pf::SendMessageA(bar_, pf::PBM_GETPOS, 0, 0)) : 0;
}

// With maximum 100 and step 30, position 60 gives 90: PBM_STEPIT is sent and the result is false.
// The next call gives 120, so the position is set to 100. PBM_STEPIT alone would start over from
// the minimum.
bool UxProgressCtrl::stepIt() {
    // Widened, so that a step near the integer limits cannot overflow.
    if (static_cast<std::int64_t>(getPos()) + step_ < maximum_) {
        if (bar_ != nullptr) pf::SendMessageA(bar_, pf::PBM_STEPIT, 0, 0);
        return false;
    }
    setPos(maximum_);
    return true;
}

void UxProgressCtrl::fitToParent() {
    if (bar_ == nullptr || dialog_ == nullptr) return;
    pf::RECT client{};
    pf::GetClientRect(dialog_, &client);
    // The flags make Windows ignore the zero position and the null insert-after window.
    pf::SetWindowPos(bar_, nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
                     pf::SWP_NOMOVE | pf::SWP_NOZORDER);
}
