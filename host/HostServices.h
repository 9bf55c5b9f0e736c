// HostServices: what host/ needs from the folders above it. The engine
// manager shows popup menus through a hook that widgets/ installs (its
// FCMenu); without one no menu is shown and no command is chosen.
#pragma once

#include "platform/Types.h"

class HostServices {
public:
    // Loads the menu resource `menuId` from the language resource module
    // for the owner window, tracks its first sub-menu at the screen point
    // and answers the command chosen (0 when none), freeing the menu.
    using PopupMenuHook = int (*)(pf::HWND owner, int menuId, int x, int y);

    // Returns the hook that was there.
    static PopupMenuHook installPopupMenu(PopupMenuHook hook);
    // The command chosen through the hook; 0 without one.
    static int trackPopupMenu(pf::HWND owner, int menuId, int x, int y);
};
