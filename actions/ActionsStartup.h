// ActionsStartup: puts actions/' rows in place in the system object's
// action table (SystemServices::installActionRows). So far the row of
// action 350, the extension modules (PelorinExtensions); every other id
// has none and answers that there was nothing to do.
#pragma once

class ActionsStartup {
public:
    static void install();
};
