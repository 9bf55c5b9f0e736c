// The record the extension tests hand the test module's "entry": the
// system's record with the test's own members behind it. The module knows
// it by kMark in result1 (a plain record, as the script form makes, starts
// with -1 there).
#pragma once

#include "system/PelorinExtensionParam.h"

struct ExtensionTestRecord : PelorinExtensionParam {
    static constexpr int kMark = 0x7E57;
    static constexpr int kTextSize = 32;

    ExtensionTestRecord() { result1 = kMark; }

    // Counted by every call of "entry".
    int* calls = nullptr;
    // Counted when the module is unloaded; the module keeps the pointer of
    // the last call.
    int* unloads = nullptr;
    // The record's members lie where the module's own struct has them.
    bool layoutMatches = false;
    // What the last call saw of the record.
    PelorinSystem* seenSystem = nullptr;
    int seenIndex = -1;
    int seenCommand = -1;
    int seenValues[2] = {};
    char seenPath[kTextSize] = {};
    char seenText[kTextSize] = {};
    // The calls with a plain record since the module was loaded, and the
    // index, values and text of the last of them.
    int plainCalls = 0;
    int plainIndex = -1;
    int plainValues[2] = {};
    char plainText[kTextSize] = {};
};
