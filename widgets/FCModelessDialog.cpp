/*
 * Keeps a dialog in either of two forms: a headless one, opened and closed through the base class,
 * or a real window held in window_. Making a real window is refused while window_ names a live
 * one, but a handle whose window is gone does not block it. Closing covers both forms, and pumping
 * delivers queued commands first, then the real window's messages.
 */
#include "widgets/FCModelessDialog.h"

#include <vector>

#include "platform/system/Resources.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "widgets/FCDialog.h"

FCModelessDialog::FCModelessDialog(int templateId) : FCDialogBase(templateId) {}

FCModelessDialog::~FCModelessDialog() { destroy(); }

bool FCModelessDialog::create(pf::HWND parent) {
    if (hasWindow()) return false;
    openWindow(parent);
    return true;
}

pf::HWND FCModelessDialog::createFromTemplate(pf::HWND owner, pf::DLGPROC procedure, void* parameter) {
    if (window_ != nullptr && pf::IsWindow(window_) != 0) return nullptr;
    parent_ = owner;
    window_ = pf::CreateDialogParamA(FCDialog::getResourceModule(), getTemplate(), owner, procedure,
                                     reinterpret_cast<pf::LPARAM>(parameter));
    return window_;
}

pf::HWND FCModelessDialog::create() {
    if (window_ != nullptr && pf::IsWindow(window_) != 0) return nullptr;
    // window_ is assigned after this call returns, so a procedure handling WM_INITDIALOG must use
    // its own window argument.
    const pf::HWND window = pf::CreateDialogParamA(FCDialog::getResourceModule(), getTemplate(), parent_, procedure_,
                                                   reinterpret_cast<pf::LPARAM>(this));
    if (window == nullptr) return nullptr;
    window_ = window;
    pf::ShowWindow(window, pf::SW_SHOWNORMAL);
    return window;
}

void FCModelessDialog::destroy() {
    if (window_ != nullptr) {
        const pf::HWND window = window_;
        // Forgotten first, because DestroyWindow runs the procedure before it returns and a nested
        // destroy must not find the handle again.
        window_ = nullptr;
        if (pf::IsWindow(window) != 0) pf::DestroyWindow(window);
    }
    closeWindow();
}

namespace {

pf::BOOL modelessCollectWindow(pf::HWND window, pf::LPARAM list) {
    reinterpret_cast<std::vector<pf::HWND>*>(list)->push_back(window);
    return 1;
}

}  // namespace

int FCModelessDialog::pumpMessages() {
    deliverCommands();
    // Only the messages of the dialog and its items: the thread's own
    // messages (a quit request among them) and those of other windows stay
    // queued for the owner's loop.
    bool handled = true;
    // Passes repeat, with the child list taken anew, until one finds nothing, since handling a
    // message can post more.
    while (handled && window_ != nullptr && pf::IsWindow(window_) != 0) {
        handled = false;
        std::vector<pf::HWND> windows{window_};
        pf::EnumChildWindows(window_, &modelessCollectWindow, reinterpret_cast<pf::LPARAM>(&windows));
        for (pf::HWND window : windows) {
            pf::MSG message{};
            while (window_ != nullptr && pf::IsWindow(window_) != 0 &&
                   pf::PeekMessageA(&message, window, 0, 0, pf::PM_REMOVE) != 0) {
                handled = true;
                // A nonzero result means the message was already processed; dispatching it too
                // would handle it twice.
                if (pf::IsDialogMessageA(window_, &message) != 0) continue;
                pf::TranslateMessage(&message);
                pf::DispatchMessageA(&message);
            }
        }
    }
    return 0;
}
