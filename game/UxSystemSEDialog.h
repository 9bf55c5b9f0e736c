// UxSystemSEDialog: the game program's dialogs over the system sound-effect
// table: the list of the slots (template 181), in which the player switches
// slots on and off, and the chooser of a slot's sound (template 182).
#pragma once

#include "platform/controls/Dialog.h"

class UxSystemSE;

class UxSystemSEDialog {
public:
    static constexpr int kListTemplate = 181;
    static constexpr int kChooserTemplate = 182;
    static constexpr int kListItem = 1100;
    static constexpr int kMuteAllButton = 1118;
    static constexpr int kUnmuteAllButton = 1119;
    static constexpr int kChooseButton = 1120;

    UxSystemSEDialog() = delete;

    // The list dialog over the table; the button that ended it (-1 when the
    // template is missing).
    static pf::INT_PTR runList(pf::HWND parent, UxSystemSE& table);
    // The chooser of the slot's sound; IDOK when a sound was chosen.
    static pf::INT_PTR runChooser(pf::HWND parent, UxSystemSE& table, int slot);
};
