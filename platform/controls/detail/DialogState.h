// Inside the layer: what the dialog manager keeps for each dialog window,
// in the window's extra bytes after the three that procedures use.
#pragma once

#include <vector>

#include "platform/controls/Dialog.h"
#include "platform/gdi/Gdi.h"

namespace platform::detail {

struct DialogState {
    bool modal = false;
    bool visible = false;        // the template asks for WS_VISIBLE
    bool reenableOwner = false;  // the modal loop disabled the owner
    bool ended = false;
    INT_PTR result = 0;
    HFONT font = nullptr;
    bool ownsFont = false;
    LONG baseX = 0;  // dialog base units of the font
    LONG baseY = 0;
    WORD defaultId = 0;          // DM_SETDEFID; 0 for none
    std::vector<HWND> controls;  // made from the template, in its order
    HWND savedFocus = nullptr;   // the control that gets the focus back
    ShownDialog shown;
};

constexpr int kDialogStateOffset = 3 * static_cast<int>(sizeof(void*));

// The state of a dialog window; null for any other window.
DialogState* dialogState(HWND dialog);

// The dialog's controls in tab order: those of its template, then children
// added since, in the order they were made.
std::vector<HWND> dialogControls(HWND dialog);

// The control under the dialog that holds `window` (the window itself or
// the child of the dialog it lies in); null when it is not inside.
HWND dialogChildOf(HWND dialog, HWND window);

}  // namespace platform::detail
