// DebugReportRecord: what the debug report dialog is given: the report's
// data, and the system that keeps the report folder of the run.
#pragma once

#include "adv/host/DebugReportData.h"

class PelorinSystem;

struct DebugReportRecord {
    PelorinSystem* owner = nullptr;
    DebugReportData data;

    // A report of category 0 without options: nothing reported yet.
    bool isBlank() const { return data.category == 0 && data.options == 0; }
};
