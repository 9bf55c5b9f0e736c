// DebugReportDialog: what one debug report dialog (template 218) works
// on while it is open: the report and the picture item that shows its
// snapshot of the screen.
#pragma once

#include "platform/windows/Window.h"
#include "widgets/FCPictureControl.h"

class DebugReportData;

struct DebugReportDialog {
    DebugReportData* report = nullptr;
    FCPictureControl picture;

    // The record of an open report dialog; null for another window.
    static DebugReportDialog* of(pf::HWND dialog);
};
