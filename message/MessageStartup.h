// MessageStartup: puts message/'s makers in place in adv/: the print
// manager and the character manager that every adventure system owns.
#pragma once

class MessageStartup {
public:
    static void install();
};
