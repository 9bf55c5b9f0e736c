// ScreensStartup: puts screens/' services in place in the folders below:
// the makers and hooks the system object calls for what screens/ owns: the
// dialogs' state (PelorinInfoDialogState), the system sound-effect table
// (UxSystemSE), the select-item containers (SelectItemContainer), the
// select views (PelorinSelectView), the question (UxQuestion), the local
// controls (UxLocalCtrl), the built-in save, configuration and help
// screens, the CG gallery managers (CgModeManager), the backlog's variants
// and its jump state, and the user dialogs.
#pragma once

class ScreensStartup {
public:
    static void install();
};
