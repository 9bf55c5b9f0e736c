// File names compared the way Windows compares them: without regard to case.
#pragma once

#include "platform/Types.h"

#include <string_view>

namespace platform {

// Whether two UTF-8 file names are equal when each character is taken in
// upper case. Case follows the simple Unicode mapping (ASCII, accented Latin,
// Greek, Cyrillic, full-width Latin letters ...); kana and kanji have no
// case. Bytes that are not valid UTF-8 only match themselves.
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace platform
