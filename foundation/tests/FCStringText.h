// What a string holds and where its cursor stands, as the string tests
// compare them.
#pragma once

#include <string>

#include "foundation/FCString.h"

namespace fcstringtest {

// The string's bytes up to its length, NULs included.
inline std::string text(const FCString& s) { return std::string(s.getText(), s.getLength()); }

// The cursor as an offset into the text; -1 without a cursor.
inline int cursorAt(const FCString& s) {
    return s.getCursor() ? static_cast<int>(s.getCursor() - s.getText()) : -1;
}

}  // namespace fcstringtest
