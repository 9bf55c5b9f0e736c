#include "commands/CommandsStartup.h"

#include "commands/CommandRows.h"
#include "system/SystemServices.h"

namespace {

// Installs the services when the engine is loaded (`resident` takes every
// object in whole, this one with them).
struct CommandsRegistrar {
    CommandsRegistrar() { CommandsStartup::install(); }
} commandsRegistrar;

}  // namespace

void CommandsStartup::install() { SystemServices::installCommandRowsFiller(&CommandRows::fill); }
