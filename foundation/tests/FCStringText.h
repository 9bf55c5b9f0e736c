// What a string holds and where its cursor stands, as the string tests
// compare them, and the double-byte character they split on.
#pragma once

#include <string>

#include "foundation/FCString.h"

namespace fcstringtest {

// "表" in code page 932: its trail byte is the backslash 0x5C.
inline const std::string kHyo = "\x95\x5C";

// The string's bytes up to its length, NULs included.
inline std::string text(const FCString& s) { return std::string(s.getText(), s.getLength()); }

// The cursor as an offset into the text; -1 without a cursor.
inline int cursorAt(const FCString& s) {
    return s.getCursor() ? static_cast<int>(s.getCursor() - s.getText()) : -1;
}

}  // namespace fcstringtest
