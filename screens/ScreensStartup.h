// ScreensStartup: puts screens/' services in place in the folders below:
// the makers the system object calls for what screens/ owns (the control
// panel, the system sound-effect table, the help and backlog screens, the
// state of the don't-show-again dialogs, the select-item containers, the
// select views).
// Each hook is installed here once screens/ builds what it makes; so far
// the system sound-effect table (UxSystemSE), the dialogs' state, the
// select-item containers (SelectItemContainer), the select views'
// least form (PelorinSelectView) and the CG gallery managers
// (CgModeManager).
#pragma once

class ScreensStartup {
public:
    static void install();
};
