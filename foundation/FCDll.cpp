/*
 * Holds at most one module and keeps its handle and name in step: a successful load sets both and
 * free resets both.
 */
#include "foundation/FCDll.h"

FCDll::FCDll() : name_(256) {}

FCDll::FCDll(const char* name) : name_(256) { load(name, 0); }

FCDll::~FCDll() { free(); }

bool FCDll::load(const char* name, pf::DWORD flags) {
    // Empties name_ before name is read, so name must not point into this object's own name.
    free();
    module_ = pf::LoadLibraryExA(name, flags);
    if (module_) name_.create(256, name);
    return module_ != nullptr;
}

bool FCDll::loadData(const char* name) { return load(name, pf::LOAD_LIBRARY_AS_DATAFILE); }

pf::FARPROC FCDll::getProcAddress(const char* entry) const {
    if (!module_) return nullptr;
    return pf::GetProcAddress(module_, entry);
}

void FCDll::free() {
    if (module_) pf::FreeLibrary(module_);
    module_ = nullptr;
    name_.clear();
}
