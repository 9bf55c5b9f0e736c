// PelorinExtensionParam: the record an extension module's "entry" gets, a
// pointer to it being its one argument (the entry answers an int, which
// the engine does not use: results travel in the record). Modules are
// built against this layout, so the members keep this order, and a game
// may add its own behind them by deriving from it: the system object
// (filled in before every request), the slot 0 to 9, the request, two
// values of the caller's, the module's file of a load, the caller's text,
// and two numbers and two texts that the module fills in for its caller.
#pragma once

#include "foundation/FCString.h"

class PelorinSystem;

class PelorinExtensionParam {
public:
    // The requests.
    static constexpr int kLoad = 0;
    static constexpr int kCall = 1;
    static constexpr int kUnload = 2;

    PelorinSystem* system = nullptr;
    int index = -1;
    int command = -1;
    int value1 = 0;
    int value2 = 0;
    FCString path;
    FCString text;
    int result1 = -1;
    int result2 = -1;
    FCString text2;
    FCString text3;
};

// The type of an extension module's "entry".
using PelorinExtensionEntry = int (*)(PelorinExtensionParam* param);
