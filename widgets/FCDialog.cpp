/*
 * Runs a dialog in one of two ways. The doModal forms for a DLGPROC give a template of the
 * resource module to DialogBoxParamA, and the procedure calls attach so that the window leads back
 * to the object through `of`. The form taking a Procedure opens no real window: it sends the init
 * message, lets the installed Person act, delivers the queued commands and ends with IDCANCEL if
 * nothing else has ended it. In that form run_, result_, ended_ and checks_ hold the state of the
 * current run.
 */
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

// Allocated once and never freed, so the hook can still be reached while other statics are
// destroyed at exit. Callers hold personLock.
FCDialog::Person& person() {
    static FCDialog::Person* installed = new FCDialog::Person;
    return *installed;
}

std::atomic<pf::HMODULE> resourceModule{nullptr};

}  // namespace

pf::HMODULE FCDialog::setResourceModule(pf::HMODULE module) { return resourceModule.exchange(module); }

pf::HMODULE FCDialog::getResourceModule() { return resourceModule.load(); }

FCDialog::FCDialog(int templateId, int codePage) : FCDialogBase(templateId, codePage) {}

FCDialog::FCDialog(const char* templateName, int codePage) : FCDialogBase(templateName, codePage) {}

pf::INT_PTR FCDialog::doModal() {
    if (parent_ != nullptr && pf::IsWindow(parent_) == 0) return 0;
    // The object itself travels as the init parameter, so that the procedure can call attach on
    // it; the form with a parent sends userParameter_ instead.
    return pf::DialogBoxParamA(getResourceModule(), getTemplate(), parent_, procedure_, reinterpret_cast<pf::LPARAM>(this));
}

pf::INT_PTR FCDialog::doModal(pf::DLGPROC procedure, void* parameter) {
    setup(parent_, procedure, parameter);
    return doModal();
}

pf::INT_PTR FCDialog::doModal(pf::HWND parent, pf::DLGPROC procedure, void* parameter) {
    setup(parent, procedure, parameter);
    if (parent_ != nullptr && pf::IsWindow(parent_) == 0) return 0;
    return pf::DialogBoxParamA(getResourceModule(), getTemplate(), parent_, procedure_, userParameter_);
}

void FCDialog::attach(pf::HWND window) {
    window_ = window;
    param_ = reinterpret_cast<void*>(userParameter_);
    pf::SetWindowLongPtrA(window, pf::DWLP_USER, reinterpret_cast<pf::LONG_PTR>(this));
}

FCDialog* FCDialog::of(pf::HWND window) {
    return reinterpret_cast<FCDialog*>(pf::GetWindowLongPtrA(window, pf::DWLP_USER));
}

void FCDialog::setItemText(pf::HWND dialog, int item, const char* text, int /*flag*/) {
    pf::SetDlgItemTextA(dialog, item, text ? text : "");
}

FCString FCDialog::getItemText(pf::HWND dialog, int item) {
    const pf::HWND control = pf::GetDlgItem(dialog, item);
    if (!control) return FCString();
    const int length = static_cast<int>(pf::SendMessageA(control, pf::WM_GETTEXTLENGTH, 0, 0));
    // One byte more than the reported length makes room for the terminator. The count really
    // copied then sets the size, since the reported length may be larger than the text.
    std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
    const pf::UINT copied = pf::GetDlgItemTextA(dialog, item, text.data(), static_cast<int>(text.size()));
    text.resize(copied);
    return FCString(text.c_str());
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
        // The hook is copied under the lock and called after its release, so it may call setPerson
        // itself without a deadlock.
        std::lock_guard<std::mutex> guard(personLock);
        stand = person();
    }
    if (!ended_ && stand) stand(*this);
    // Delivers what was queued during the init message and by the hook. If either has ended the
    // dialog, the window flag is down and nothing is delivered.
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
    // A non-zero return means that the procedure has dealt with the command, and the default
    // ending is skipped.
    if (run_ && run_(*this, FCDialog::kCommand, static_cast<pf::WPARAM>(id & 0xFFFF), 0) != 0) return;
    if (id == pf::IDOK || id == pf::IDCANCEL) endDialog(id);
}
