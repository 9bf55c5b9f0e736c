// WebStartup: puts web/'s services in place in the folders below: the form
// poster through which the adventure system calls its servers, and the
// makers of the system object's social posting clients and state.
#pragma once

class WebStartup {
public:
    static void install();
};
