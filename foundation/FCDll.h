// A module loaded by name: scenario modules, the engine module and
// resource-only modules. A failed load leaves the object empty and throws
// nothing; callers test getModule().
#pragma once

#include "foundation/FCString.h"
#include "platform/system/Module.h"
#include "platform/kernel/Types.h"

class FCDll {
public:
    FCDll();
    // Loads the module with flags 0.
    explicit FCDll(const char* name);
    // Frees the module.
    virtual ~FCDll();

    FCDll(const FCDll&) = delete;
    FCDll& operator=(const FCDll&) = delete;

    // Frees what is loaded, then loads the module; the name is kept only on
    // success. Returns whether a module is loaded.
    bool load(const char* name, pf::DWORD flags = 0);
    // load with LOAD_LIBRARY_AS_DATAFILE: a module for its resources only.
    bool loadData(const char* name);
    // The entry's address; null when nothing is loaded (the system is not
    // asked) or the entry is missing.
    pf::FARPROC getProcAddress(const char* entry) const;
    // Unloads the module and empties the name.
    void free();

    // The same object: a list of modules finds each one as itself.
    bool operator==(const FCDll& other) const { return this == &other; }

    pf::HMODULE getModule() const { return module_; }
    const FCString& getName() const { return name_; }

private:
    pf::HMODULE module_ = nullptr;
    FCString name_;
};
