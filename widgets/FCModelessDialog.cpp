#include "widgets/FCModelessDialog.h"

FCModelessDialog::FCModelessDialog(int templateId) : FCDialogBase(templateId) {}

FCModelessDialog::~FCModelessDialog() { destroy(); }

bool FCModelessDialog::create(pf::HWND parent) {
    if (hasWindow()) return false;
    openWindow(parent);
    return true;
}

void FCModelessDialog::destroy() { closeWindow(); }

void FCModelessDialog::pumpMessages() { deliverCommands(); }
