// UxPairItem: a 32-bit key with a value, the entry of a keyed table (the
// save slots' date-time key and memo, a sort list's key and index).
#pragma once

#include "platform/kernel/Types.h"

template <class T>
struct UxPairItem {
    pf::DWORD key = 0;
    T value{};
};
