// DebugReportDialog: found from its dialog window.
#include "screens/DebugReportDialog.h"

#include "widgets/FCDialog.h"

DebugReportDialog* DebugReportDialog::of(pf::HWND dialog) {
    FCDialog* box = FCDialog::of(dialog);
    return box != nullptr ? static_cast<DebugReportDialog*>(box->getParam()) : nullptr;
}
