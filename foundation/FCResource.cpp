/*
 * Keeps one process-wide module handle behind a lock and loads message texts from it, falling back
 * to the caller's built-in text.
 */
#include "foundation/FCResource.h"

#include "foundation/FCCriticalSection.h"
#include "foundation/FCLock.h"
#include "platform/system/Resources.h"

namespace {

// The longest message a language module gives, terminator included.
constexpr int kResourceStringBytes = 2048;

// A function-local static is built on first use, so the lock works even when called during static
// initialisation.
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

FCString FCResource::loadString(pf::UINT id, const char* builtIn) {
    char text[kResourceStringBytes] = {};
    // The lock is already released here, so the module must stay loaded during the call. A result
    // of 0 selects the built-in text.
    if (pf::LoadStringA(getModule(), id, text, kResourceStringBytes) > 0) return FCString(text);
    return FCString(builtIn != nullptr ? builtIn : "");
}
