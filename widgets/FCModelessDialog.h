// FCModelessDialog: a dialog that lives beside the caller's own work.
// Headless, it is made from its template once created and kept responsive
// by pumping its pending messages after every step of that work. Real, it
// is a window of its own made from a template of the language resource
// module, whose procedure the caller's message loop serves.
#pragma once

#include "platform/controls/Dialog.h"
#include "widgets/FCDialogBase.h"

class FCModelessDialog : public FCDialogBase {
public:
    explicit FCModelessDialog(int templateId);
    // Destroys the dialog's window.
    ~FCModelessDialog() override;

    // Makes the dialog's window unless it exists; false when it already did.
    bool create(pf::HWND parent);
    // Makes the real dialog of the template (FCDialog::getResourceModule)
    // over the owner; the procedure gets the parameter with WM_INITDIALOG.
    // Its window, null when it cannot be made (or exists already).
    pf::HWND createFromTemplate(pf::HWND owner, pf::DLGPROC procedure, void* parameter);
    // Makes the real dialog of the template over the parent set up
    // (setup), its procedure getting this object with WM_INITDIALOG, and
    // shows it. Its window, null when it cannot be made (or exists already).
    pf::HWND create();
    // The window goes (a real one is destroyed unless it is gone already).
    void destroy();
    // Processes the pending messages (the queued commands of a headless
    // dialog; the waiting messages of a real dialog's window and its items,
    // dialog keys through IsDialogMessageA). Thread messages and other
    // windows' messages stay queued for the owner's loop. Never waits; 0.
    int pumpMessages();
};
