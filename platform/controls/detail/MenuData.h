// Inside the layer: what a menu handle stands for, kept under one lock.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/controls/Menu.h"

namespace platform::detail {

struct MenuItem {
    UINT id = 0;
    UINT type = 0;   // MFT_SEPARATOR, MFT_BITMAP ...
    UINT state = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_DEFAULT
    std::string text;
    HMENU submenu = nullptr;
    ULONG_PTR data = 0;
    HBITMAP bitmap = nullptr;

    bool separator() const { return (type & MFT_SEPARATOR) != 0; }
    bool enabled() const { return (state & (MF_GRAYED | MF_DISABLED)) == 0 && !separator(); }
};

// A copy of a menu's items (the pop-ups' handles, not their items).
// False for a handle that is not a menu.
bool copyMenuItems(HMENU menu, std::vector<MenuItem>& items);

}  // namespace platform::detail
