// AdvStartup: puts adv/'s hooks in place in the folders below it: the
// effects' system link, answered by the UxAdvSystem the effect scheduler
// was made with.
#pragma once

class AdvStartup {
public:
    static void install();
};
