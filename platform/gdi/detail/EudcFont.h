// The end-user-defined-character font of the process: which file draws the
// code-page 932 codes F040-F9FC (U+E000-U+E757) in place of every font.
#pragma once

#include <string>

#include "platform/kernel/Types.h"

namespace platform::font {

struct EudcSetting {
    unsigned generation = 0;  // grows with every change
    std::string path;         // host path; empty when there is none
};

EudcSetting eudcSetting();
void setEudcPath(const std::string& hostPath);

// Whether a character code of a code page is an end-user-defined character:
// a code-page 932 code with lead byte F0-F9 and a valid trail byte.
bool isEudcCode(UINT codePage, UINT code);

}  // namespace platform::font
