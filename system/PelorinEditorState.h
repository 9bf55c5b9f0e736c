// PelorinEditorState: the state of the system object's editing tools: the
// editor mode the engine manager runs in, the position editor's history,
// zoom snap and viewer program (devtools/PelorinSystemEd*.cpp,
// devtools/PelorinSystemPosEdit*.cpp), the part of its picture the event
// viewer showed last (PelorinSystemViewers.cpp) and the depth of the
// extended command interpreter's runs inside runs (PelorinSystemVantrel.cpp).
#pragma once

#include <memory>

#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "system/SystemServices.h"

class PelorinEditorState {
public:
    // The zoom snap view's values: flags (bit 0 shown), the cross, the
    // zoom and base, the steps and the mode.
    struct EdZoomSnap {
        int flags = 0;
        int crossX = 0;
        int crossY = 0;
        int zoom = 24;
        int base = 0;
        int steps = 24;
        int mode = 1;
    };

    // The editor mode (0 none).
    int editMode = 0;
    std::unique_ptr<SystemServices::EdHistoryStore> history;
    EdZoomSnap zoomSnap;
    // The viewer program and its argument template, as the editor program
    // gave them at the start.
    FCString viewerPath;
    FCString viewerTemplate;
    FCRect eventViewerPart;
    int vantrelDepth = 0;
};
