// WebStartup: puts web/'s services in place in the folders below: the form
// poster through which the adventure system calls its servers.
#pragma once

class WebStartup {
public:
    static void install();
};
