// WebStartup: puts web/'s services in place in the folders below: the form
// poster through which the adventure system calls its servers, and the
// makers of the system object's social posting clients and state, the
// download manager, and the rows of web/'s actions (351, 354, 355, 358), which
// come before the rows installed earlier and hand them every other id.
#pragma once

class WebStartup {
public:
    static void install();
};
