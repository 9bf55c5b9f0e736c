// ActionsStartup: puts actions/' rows in place in the system object's
// action table (SystemServices::installActionRows): the rows of its table
// (so far action 350, the extension modules of PelorinExtensions) and the
// forwarding ids (ActionForwards); every other id has none and answers
// that there was nothing to do.
#pragma once

class ActionsStartup {
public:
    static void install();
};
