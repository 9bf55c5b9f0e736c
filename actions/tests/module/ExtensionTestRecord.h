// The record the extension tests hand the test module's "entry": the
// system's record with the test's own members behind it.
#pragma once

#include "system/PelorinExtensionParam.h"

struct ExtensionTestRecord : PelorinExtensionParam {
    // Counted by every call of "entry".
    int* calls = nullptr;
    // Counted when the module is unloaded; the module keeps the pointer of
    // the last call.
    int* unloads = nullptr;
    // What the last call saw: the system object, slot, kind and values of
    // the record.
    PelorinSystem* seenSystem = nullptr;
    int seenSlot = -1;
    int seenKind = -1;
    int seenValues[2] = {};
};
