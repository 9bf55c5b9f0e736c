// ScreensStartup: puts screens/' services in place in the folders below:
// the makers the system object calls for what screens/ owns (the control
// panel, the system sound-effect table, the help and backlog screens, the
// state of the don't-show-again dialogs).
// Each hook is installed here once screens/ builds what it makes; so far
// the system sound-effect table (UxSystemSE) and the dialogs' state.
#pragma once

class ScreensStartup {
public:
    static void install();
};
