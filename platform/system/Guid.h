// GUIDs: creation from the host's random source and the braced text form.
#pragma once

#include "platform/kernel/Types.h"

namespace platform {

// The in-memory layout: a 32-bit value, two 16-bit values and eight bytes.
// As bytes, the three numbers are little-endian.
struct GUID {
    DWORD Data1 = 0;
    WORD Data2 = 0;
    WORD Data3 = 0;
    BYTE Data4[8] = {};
};

// The braced text: "{" 8-4-4-4-12 upper-case hexadecimal digits "}" and
// the terminator.
constexpr int kGuidTextSize = 39;

// CoCreateGuid: a random (version 4) GUID. FALSE, *out untouched, when the
// host's random source fails.
BOOL CoCreateGuid(GUID* out);

// StringFromIID: the braced text of the GUID into text.
void StringFromIID(const GUID& guid, char (&text)[kGuidTextSize]);

// IIDFromString: reads exactly the braced form (hexadecimal digits of either
// case, nothing after the closing brace). FALSE, *out untouched, otherwise.
BOOL IIDFromString(const char* text, GUID* out);

}  // namespace platform
