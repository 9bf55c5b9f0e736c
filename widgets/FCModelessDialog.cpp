#include "widgets/FCModelessDialog.h"

#include "platform/system/Resources.h"
#include "platform/windows/Window.h"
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
    placedAnchors_.clear();
    window_ = pf::CreateDialogParamA(FCDialog::getResourceModule(),
                                     pf::MAKEINTRESOURCEA(static_cast<pf::WORD>(templateId_)), owner, procedure,
                                     reinterpret_cast<pf::LPARAM>(parameter));
    return window_;
}

void FCModelessDialog::destroy() {
    if (window_ != nullptr) {
        const pf::HWND window = window_;
        window_ = nullptr;
        if (pf::IsWindow(window) != 0) pf::DestroyWindow(window);
    }
    placedAnchors_.clear();
    closeWindow();
}

void FCModelessDialog::pumpMessages() { deliverCommands(); }
