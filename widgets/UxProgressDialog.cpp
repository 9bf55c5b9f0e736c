/*
 * Shows a modeless progress dialog and lets work on the same thread step it and poll for
 * cancelling. The setters only fill fields; create opens the window, and onInitDialog carries the
 * fields over to the controls while CreateDialogParamA is still running, so they must be set
 * before. From then on step, stepBy and setProgress act on the bar at once, and the window
 * procedure turns Cancel into a flag that stepAndPump returns.
 */
#include "widgets/UxProgressDialog.h"

#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "widgets/FCDialog.h"

UxProgressDialog::UxProgressDialog(int templateId) : FCModelessDialog(templateId) {}

UxProgressDialog::~UxProgressDialog() {
    // SendMessageA returns only after procedure has handled WM_CLOSE, so the window is taken down
    // while the members still exist.
    if (open_ && window_ != nullptr && pf::IsWindow(window_) != 0) pf::SendMessageA(window_, pf::WM_CLOSE, 0, 0);
}

void UxProgressDialog::setCaption(const char* text) { caption_ = FCString(text ? text : ""); }

void UxProgressDialog::setMessage(int item, const char* text) {
    messageItem_ = item;
    message_ = FCString(text ? text : "");
}

void UxProgressDialog::setRangeParams(int barItem, bool showBar, int position, int minimum, int maximum) {
    barItem_ = barItem;
    flags_ = showBar ? flags_ | kShowBar : flags_ & ~kShowBar;
    position_ = position;
    minimum_ = minimum;
    maximum_ = maximum;
}

bool UxProgressDialog::setup(const UxProgressDialogParam& record) {
    caption_ = record.caption;
    // The record's flag says hide where the dialog's says show, hence the comparison with 0.
    setRangeParams(record.barItem, (record.flags & UxProgressDialogParam::kHideBar) == 0, record.position,
                   record.minimum, record.maximum);
    setMessage(record.messageItem, record.message.getText());
    return create(record.parent, true);
}

bool UxProgressDialog::create(pf::HWND parent, bool allowCancel) {
    // Leaves before the cancel flag and kNoCancel are touched, which lets begin call create on an
    // open dialog.
    if (open_) return false;
    cancelled_ = false;
    flags_ = allowCancel ? flags_ & ~kNoCancel : flags_ | kNoCancel;
    const pf::HWND window =
        pf::CreateDialogParamA(FCDialog::getResourceModule(), getTemplate(), parent, &UxProgressDialog::procedure,
                               reinterpret_cast<pf::LPARAM>(this));
    if (window != nullptr) pf::ShowWindow(window, pf::SW_SHOWNORMAL);
    open_ = true;
    return true;
}

pf::INT_PTR UxProgressDialog::procedure(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        auto* self = reinterpret_cast<UxProgressDialog*>(lParam);
        pf::SetWindowLongPtrA(window, pf::DWLP_USER, lParam);
        self->onInitDialog(window);
        return 1;
    }
    auto* self = reinterpret_cast<UxProgressDialog*>(pf::GetWindowLongPtrA(window, pf::DWLP_USER));
    // Windows sends some messages, such as WM_SETFONT, before WM_INITDIALOG has stored the object,
    // and others after WM_CLOSE has cleared it.
    if (self == nullptr) return 0;
    if (message == pf::WM_COMMAND && pf::LOWORD(wParam) == pf::IDCANCEL) {
        self->requestCancel(false);
        return 1;
    }
    if (message == pf::WM_CLOSE) {
        // Cleared before DestroyWindow, whose own messages then no longer reach the object.
        pf::SetWindowLongPtrA(window, pf::DWLP_USER, 0);
        if (self->window_ == window) self->window_ = nullptr;
        pf::DestroyWindow(window);
        return 1;
    }
    return 0;
}

void UxProgressDialog::onInitDialog(pf::HWND window) {
    window_ = window;
    parent_ = pf::GetParent(window);
    if (messageItem_ >= 0) setItemText(messageItem_, message_.getText());
    pf::SetWindowTextA(window, caption_.getText());
    if (barItem_ >= 0) {
        bar_.attach(window, barItem_);
        if ((flags_ & kShowBar) != 0) {
            // Must follow attach, which has just set the range to 0 to 100.
            bar_.setRange(minimum_, maximum_);
            bar_.setPos(position_);
        } else {
            hideItem(barItem_);
        }
    }
    // Done without a bar item too, where attach does not run and the step would keep its initial
    // 0.
    bar_.setStep(1);
    if ((flags_ & kNoCancel) != 0) pf::EnableWindow(pf::GetDlgItem(window, pf::IDCANCEL), 0);
    if (x_ == kCentred && y_ == kCentred) {
        centerOnParent(-1, -1, true);
    } else {
        placeAt(x_, y_, 0, 0, false);
    }
}

void UxProgressDialog::begin(const FoundationServices::ProgressSettings& settings, int steps) {
    messageItem_ = settings.messageItem;
    minimum_ = 0;
    position_ = 0;
    maximum_ = steps;
    // Passing the present kNoCancel state back in leaves that flag as it was.
    if (create(settings.parent, (flags_ & kNoCancel) == 0)) return;
    // Already open: the bar starts again for this work.
    setProgress(0, steps, 0);
}

void UxProgressDialog::showText(const char* text) {
    if (messageItem_ >= 0) setItemText(messageItem_, text);
}

void UxProgressDialog::showStep(const char* text) {
    showText(text);
    pumpMessages();
}

bool UxProgressDialog::step() { return bar_.stepIt(); }

// At position 95 of 100 an amount of 10 gives 105, so the bar goes to 100 and the result is true;
// the old step is then put back for step and stepAndPump.
bool UxProgressDialog::stepBy(int amount) {
    const int previous = bar_.setStep(amount);
    const bool end = bar_.stepIt();
    bar_.setStep(previous);
    return end;
}

bool UxProgressDialog::stepAndPump() {
    bar_.stepIt();
    // Pending messages are handled before the flag is read, so a Cancel pressed during the unit
    // just done counts now.
    pumpMessages();
    return cancelled_;
}

void UxProgressDialog::setProgress(int minimum, int maximum, int position) {
    minimum_ = minimum;
    maximum_ = maximum;
    position_ = position;
    // The range goes first, because the bar cuts a position to the range it has at that moment.
    bar_.setRange(minimum, maximum);
    bar_.setPos(position);
}

void UxProgressDialog::moveTo(int x, int y, bool clamp) { placeAt(x, y, 0, 0, clamp); }

void UxProgressDialog::requestCancel(bool force) {
    if (force || (flags_ & kNoCancel) == 0) cancelled_ = true;
}
