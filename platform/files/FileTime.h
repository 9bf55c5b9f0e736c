// File times: 100-nanosecond intervals since 1601-01-01 00:00 UTC, held as
// two 32-bit halves.
#pragma once

#include "platform/kernel/Types.h"

namespace platform {

struct FILETIME {
    DWORD dwLowDateTime = 0;
    DWORD dwHighDateTime = 0;
};

// The two halves as one count, and back.
inline UINT64 fileTimeValue(const FILETIME& t) { return (UINT64{t.dwHighDateTime} << 32) | t.dwLowDateTime; }
inline FILETIME fileTimeOf(UINT64 value) {
    return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

}  // namespace platform
