#include "foundation/FCResource.h"

#include "foundation/FCCriticalSection.h"
#include "foundation/FCLock.h"

namespace {

FCCriticalSection& moduleLock() {
    static FCCriticalSection lock;
    return lock;
}

pf::HMODULE& storedModule() {
    static pf::HMODULE module = nullptr;
    return module;
}

}  // namespace

pf::HMODULE getProcessModule() { return pf::programModule(); }

void FCResource::setModule(pf::HMODULE module) {
    FCLock hold(moduleLock());
    storedModule() = module;
}

pf::HMODULE FCResource::getModule() {
    FCLock hold(moduleLock());
    return storedModule() ? storedModule() : getProcessModule();
}
