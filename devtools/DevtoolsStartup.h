// DevtoolsStartup: puts devtools/' services in place in the folders below:
// the rows of the debug commands (SystemServices' tool command rows) and
// of the debug report's action (its tool action rows), the debug console's
// reading loop, which the system object's console
// thread runs, its command handlers, which the scenario thread runs, the
// zoom snap of ZOOMSNAP and the maker of the dramatic HTML recording's page
// writer.
// The position editor (action 352) runs only in an editor mode.
#pragma once

class DevtoolsStartup {
public:
    // The rows devtools/ adds: CMD_DEBUGMESSAGE, CMD_DEFDEBUG, the HTML
    // debug report's action and the position editor's.
    static constexpr int kCommandDebugMessage = 68;
    static constexpr int kCommandDefDebug = 71;
    static constexpr int kActionDebugReport = 239;
    static constexpr int kActionPositionEditor = 352;

    static void install();
};
