// PelorinExtensionParam: the record an extension module's "entry" gets, a
// pointer to it being its one argument (the entry answers an int). The
// members come in this order, and a game may add its own behind them by
// deriving from it: the system object (filled in before every call), the
// slot 0 to 9, the kind of request, two values of the caller's and the
// module's name of a load.
#pragma once

#include "foundation/FCString.h"

class PelorinSystem;

class PelorinExtensionParam {
public:
    // The kinds of request.
    static constexpr int kLoad = 0;
    static constexpr int kCall = 1;
    static constexpr int kUnload = 2;

    PelorinSystem* system = nullptr;
    int slot = 0;
    int kind = kLoad;
    int value1 = 0;
    int value2 = 0;
    FCString text;
};

// The type of an extension module's "entry".
using PelorinExtensionEntry = int (*)(PelorinExtensionParam* param);
