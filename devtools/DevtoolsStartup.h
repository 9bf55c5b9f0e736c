// DevtoolsStartup: puts devtools/' services in place in the folders below:
// the debug console's reading loop, which the system object's console
// thread runs.
#pragma once

class DevtoolsStartup {
public:
    static void install();
};
