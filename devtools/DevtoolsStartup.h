// DevtoolsStartup: puts devtools/' services in place in the folders below:
// the debug console's reading loop, which the system object's console
// thread runs, its command handlers, which the scenario thread runs, the
// zoom snap of ZOOMSNAP and the maker of the dramatic HTML recording's page
// writer.
#pragma once

class DevtoolsStartup {
public:
    static void install();
};
