// The debug console's reading loop on the console thread.
#include "system/PelorinSystem.h"

void PelorinSystem::consoleProc() {}
