// WinMain: the start of the program the player starts. It reads the command
// line and "Vantrel.ini", fixes the launch settings, chooses the language,
// keeps to one running copy per class name, checks the user folder, makes
// the manager window and runs the main loop; afterwards it undoes what it
// changed, in reverse order.
#pragma once

#include "platform/kernel/Types.h"
#include "platform/windows/Window.h"

// The exit code: that of the WM_QUIT that ended the main loop, 0 for a
// second copy that handed over to the first, 1 when the start failed (the
// user folder refused, the manager window not made, the game window not
// shown, the scenario module or its entry missing: see StartReport).
int WinMain(pf::HINSTANCE instance, pf::HINSTANCE previous, const char* commandLine, int showCommand);
