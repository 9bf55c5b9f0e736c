/*
 * Passes the file name check on to PelorinSystem::isRelativeScriptFile, which holds the rule.
 */
#include "commands/CommandBounds.h"

#include "system/PelorinSystem.h"

bool CommandBounds::isRelativeFile(const char* name) { return PelorinSystem::isRelativeScriptFile(name); }
