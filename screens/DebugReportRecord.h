// DebugReportRecord: what the debug report dialog shows and edits: the
// times the report was made and last edited, its texts, check boxes and
// choices, its number and file, and the screenshot taken with it.
#pragma once

#include "foundation/FCString.h"
#include "foundation/UxTime.h"

class FCVSurface24;
class PelorinSystem;

struct DebugReportRecord {
    // The system that keeps the report folder of the run.
    PelorinSystem* owner = nullptr;
    UxTimeCore created;
    UxTimeCore edited;
    // Items 1092, 1093 and 1094.
    FCString texts[3];
    // Item 1141.
    FCString comment;
    // Bits 0 to 4 the check boxes 1113 to 1117, bit 15 the check box 1119.
    unsigned flags = 0;
    // The radio buttons 1021 to 1024 (0 to 3) and 1030 to 1035 (0 to 5).
    int choice = 1;
    int kind = 0;
    // Both in the title (the file by its name); the path in item 1155.
    int number = 0;
    FCString path;
    // Items 1142 and 1143.
    int values[2] = {-1, -1};
    // Items 1144 and 1146.
    FCString notes[2];
    // Shown in item 1002; the caller's, may be null.
    FCVSurface24* screenshot = nullptr;

    // A report of kind 0 without flags: nothing reported yet.
    bool isBlank() const { return kind == 0 && flags == 0; }
};
