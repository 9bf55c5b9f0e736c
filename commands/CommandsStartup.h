// CommandsStartup: puts commands/' services in place in the folders below:
// the rows of the command handlers, which the system object's command
// table takes when it is built.
#pragma once

class CommandsStartup {
public:
    static void install();
};
