// FCModelessDialog: a dialog that lives beside the caller's own work, made
// from its template once created, and kept responsive by pumping its
// pending messages after every step of that work.
#pragma once

#include "widgets/FCDialogBase.h"

class FCModelessDialog : public FCDialogBase {
public:
    explicit FCModelessDialog(int templateId);
    ~FCModelessDialog() override;

    // Makes the dialog's window unless it exists; false when it already did.
    bool create(pf::HWND parent);
    void destroy();
    // Processes the pending messages (the queued commands) while the dialog
    // window exists.
    void pumpMessages();
};
