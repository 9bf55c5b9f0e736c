// WebStartup: puts web/'s services in place in the folders below: the form
// poster through which the adventure system calls its servers, and the
// maker of the system object's social posting clients.
#pragma once

class WebStartup {
public:
    static void install();
};
