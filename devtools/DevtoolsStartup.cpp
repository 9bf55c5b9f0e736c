#include "devtools/DevtoolsStartup.h"

#include "system/PelorinSystem.h"
#include "system/SystemServices.h"

namespace {

// Installs the services when the engine is loaded (`resident` takes every
// object in whole, this one with them).
struct DevtoolsRegistrar {
    DevtoolsRegistrar() { DevtoolsStartup::install(); }
} devtoolsRegistrar;

void runDevtoolsConsoleLoop(PelorinSystem& system) { system.consoleProc(); }

}  // namespace

void DevtoolsStartup::install() { SystemServices::installConsoleLoop(&runDevtoolsConsoleLoop); }
