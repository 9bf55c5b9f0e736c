// Inside the layer: the picture of the text an input method is composing,
// drawn with the layer's own fonts, which the platform thread shows at the
// caret: black text on white, underlined, the cursor as a bar.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/Types.h"

namespace platform::detail {

struct CompositionPicture {
    LONG width = 0;
    LONG height = 0;
    std::vector<DWORD> pixels;  // 0x00RRGGBB, top row first; empty for no text
};

// `utf8` is the composed text, `cursor` the cursor's place in characters;
// `height` the line height wanted (the caret's).
CompositionPicture drawComposition(const std::string& utf8, int cursor, LONG height);

}  // namespace platform::detail
