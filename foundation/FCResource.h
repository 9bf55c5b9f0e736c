// The module that dialog templates, menus, cursors, bitmaps and strings are
// loaded from: the language resource module once one is set, else the
// program's own module. One process-wide handle behind a process-wide lock.
#pragma once

#include "platform/system/Module.h"

// The program's own module (GetModuleHandle of null).
pf::HMODULE getProcessModule();

class FCResource {
public:
    // Null returns to the program's own module.
    static void setModule(pf::HMODULE module);
    static pf::HMODULE getModule();
};
