// HostServices: what host/ needs from the folders above it. The engine
// manager shows popup menus, and the scenario object its modal dialogs,
// through hooks that widgets/ installs (its FCMenu and FCDialog); without
// them no menu or dialog is shown: no command is chosen and a dialog ends
// as cancelled.
#pragma once

#include "platform/controls/Dialog.h"
#include "platform/kernel/Types.h"

class HostServices {
public:
    // Loads the menu resource `menuId` from the language resource module
    // for the owner window, tracks its first sub-menu at the screen point
    // and answers the command chosen (0 when none), freeing the menu.
    using PopupMenuHook = int (*)(pf::HWND owner, int menuId, int x, int y);
    // Runs dialog `templateId` of the language resource module modally over
    // the parent window with the dialog procedure, which gets `parameter`
    // with WM_INITDIALOG; answers the dialog's end result (-1 when the
    // template is missing).
    using ModalDialogHook = pf::INT_PTR (*)(int templateId, pf::HWND parent, pf::DLGPROC procedure,
                                            pf::LPARAM parameter);

    // Each returns the hook that was there.
    static PopupMenuHook installPopupMenu(PopupMenuHook hook);
    static ModalDialogHook installModalDialog(ModalDialogHook hook);
    // The command chosen through the hook; 0 without one.
    static int trackPopupMenu(pf::HWND owner, int menuId, int x, int y);
    // The dialog's end result through the hook; IDCANCEL without one.
    static pf::INT_PTR runModalDialog(int templateId, pf::HWND parent, pf::DLGPROC procedure, pf::LPARAM parameter);
};
