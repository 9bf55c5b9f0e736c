#include "widgets/FCDialog.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

#include "platform/windows/Monitor.h"
#include "platform/system/Resources.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"

namespace {

std::mutex personLock;

FCDialog::Person& person() {
    static FCDialog::Person* installed = new FCDialog::Person;
    return *installed;
}

std::atomic<pf::HMODULE> resourceModule{nullptr};

// An item's rectangle in its dialog's client coordinates.
pf::RECT itemPlace(pf::HWND dialog, pf::HWND item) {
    pf::RECT place{};
    pf::GetWindowRect(item, &place);
    pf::POINT corners[2] = {{place.left, place.top}, {place.right, place.bottom}};
    pf::MapWindowPoints(nullptr, dialog, corners, 2);
    return pf::RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

pf::SIZE clientSize(pf::HWND window) {
    pf::RECT client{};
    pf::GetClientRect(window, &client);
    return pf::SIZE{client.right - client.left, client.bottom - client.top};
}

}  // namespace

pf::HMODULE FCDialog::setResourceModule(pf::HMODULE module) { return resourceModule.exchange(module); }

pf::HMODULE FCDialog::getResourceModule() { return resourceModule.load(); }

FCDialog::FCDialog(int templateId, int codePage) : FCDialogBase(templateId), owner_(nullptr), codePage_(codePage) {}

pf::INT_PTR FCDialog::doModal(pf::HWND parent, pf::DLGPROC procedure, void* parameter) {
    parent_ = parent;
    placedAnchors_.clear();
    const pf::INT_PTR result =
        pf::DialogBoxParamA(getResourceModule(), pf::MAKEINTRESOURCEA(static_cast<pf::WORD>(templateId_)), parent,
                            procedure, reinterpret_cast<pf::LPARAM>(parameter));
    window_ = nullptr;
    placedAnchors_.clear();
    return result;
}

void FCDialog::attach(pf::HWND window, pf::LPARAM parameter) {
    window_ = window;
    userParameter_ = parameter;
}

void FCDialog::setItemText(pf::HWND dialog, int item, const char* text, int /*flag*/) {
    pf::SetDlgItemTextA(dialog, item, text ? text : "");
}

FCString FCDialog::getItemText(pf::HWND dialog, int item) {
    const pf::HWND control = pf::GetDlgItem(dialog, item);
    if (!control) return FCString();
    const int length = static_cast<int>(pf::SendMessageA(control, pf::WM_GETTEXTLENGTH, 0, 0));
    std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
    const pf::UINT copied = pf::GetDlgItemTextA(dialog, item, text.data(), static_cast<int>(text.size()));
    text.resize(copied);
    return FCString(text.c_str());
}

void FCDialog::addAnchor(int item, int flags) {
    const pf::HWND control = window_ ? pf::GetDlgItem(window_, item) : nullptr;
    if (!control) return;
    placedAnchors_.push_back(Anchor{item, flags, itemPlace(window_, control), clientSize(window_)});
}

void FCDialog::layoutAnchors() {
    if (!window_) return;
    const pf::SIZE now = clientSize(window_);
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

void FCDialog::centerOnParent(int x, int y, bool clamp) {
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

void FCDialog::setItemCharFormat(int item, const pf::CHARFORMATA& format) {
    if (!window_) return;
    pf::CHARFORMATA copy = format;
    copy.cbSize = sizeof(copy);
    pf::SendDlgItemMessageA(window_, item, pf::EM_SETCHARFORMAT, pf::SCF_ALL, reinterpret_cast<pf::LPARAM>(&copy));
}

FCDialog::Person FCDialog::setPerson(Person next) {
    std::lock_guard<std::mutex> guard(personLock);
    return std::exchange(person(), std::move(next));
}

FCDialog::FCDialog(int templateId, pf::HWND owner) : FCDialogBase(templateId), owner_(owner) {}

FCDialog::~FCDialog() = default;

pf::LRESULT FCDialog::doModal(Procedure procedure, pf::LPARAM user) {
    run_ = procedure;
    userParameter_ = user;
    result_ = pf::IDCANCEL;
    ended_ = false;
    checks_.clear();
    openWindow(owner_);
    if (run_) run_(*this, FCDialog::kInitDialog, 0, user);
    Person stand;
    {
        std::lock_guard<std::mutex> guard(personLock);
        stand = person();
    }
    if (!ended_ && stand) stand(*this);
    deliverCommands();
    if (!ended_) endDialog(pf::IDCANCEL);
    run_ = nullptr;
    return result_;
}

void FCDialog::endDialog(pf::LRESULT result) {
    result_ = result;
    ended_ = true;
    closeWindow();
    checks_.clear();
}

void FCDialog::checkItem(int item, bool checked) {
    if (hasWindow()) checks_[item] = checked;
}

bool FCDialog::isItemChecked(int item) const {
    const auto it = checks_.find(item);
    return it != checks_.end() && it->second;
}

void FCDialog::checkRadioButton(int first, int last, int item) {
    for (int id = first; id <= last; ++id) checkItem(id, id == item);
}

void FCDialog::onCommand(int id) {
    if (run_ && run_(*this, FCDialog::kCommand, static_cast<pf::WPARAM>(id & 0xFFFF), 0) != 0) return;
    if (id == pf::IDOK || id == pf::IDCANCEL) endDialog(id);
}
