// The module that dialog templates, menus, cursors, bitmaps and strings are
// loaded from: the language resource module once one is set, else the
// program's own module. One process-wide handle behind a process-wide lock.
#pragma once

#include "foundation/FCString.h"
#include "platform/system/Module.h"

// The program's own module (GetModuleHandle of null).
pf::HMODULE getProcessModule();

class FCResource {
public:
    // Null returns to the program's own module.
    static void setModule(pf::HMODULE module);
    static pf::HMODULE getModule();
    // The engine's own messages: string `id` of the module (in the active
    // code page), else the built-in text, which is Japanese in code page
    // 932 and stands when no language module holds the string.
    static FCString loadString(pf::UINT id, const char* builtIn);
};
