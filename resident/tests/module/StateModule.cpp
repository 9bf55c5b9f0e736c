// A module built against the engine, as a scenario module is. Its entries
// read and change state that the engine keeps for the whole process, so that
// the program loading it can tell whether the two share one engine.
#include "foundation/FCResource.h"
#include "foundation/FCString.h"

#define STATE_MODULE_ENTRY extern "C" __attribute__((visibility("default")))

// The active code page (kept by platform/).
STATE_MODULE_ENTRY pf::UINT stateModuleCodePage() { return FCString::getCodePage(); }
STATE_MODULE_ENTRY void stateModuleSetCodePage(pf::UINT codePage) { FCString::setCodePage(codePage); }

// The resource module (kept by foundation/).
STATE_MODULE_ENTRY pf::HMODULE stateModuleResourceModule() { return FCResource::getModule(); }
STATE_MODULE_ENTRY void stateModuleSetResourceModule(pf::HMODULE module) { FCResource::setModule(module); }

// Where the module's code of the engine lives.
STATE_MODULE_ENTRY const void* stateModuleEngineCode() { return reinterpret_cast<const void*>(&FCString::getCodePage); }
