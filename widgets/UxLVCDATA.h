// UxLVCDATA: one cell of a list-view row, as the list wrapper keeps it: its
// kind (text or progress bar), image, colours, progress and the owner's
// value. A row's cells live in one UxLVCRow, which knows its own length.
#pragma once

#include <vector>

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"
#include "platform/windows/Window.h"

struct UxLVCDATA {
    static constexpr int kNone = 0;
    static constexpr int kText = 1;
    static constexpr int kReserved = 2;  // not supported
    static constexpr int kProgress = 3;

    // A default cell in the system's window-text and window colours.
    UxLVCDATA();

    int kind = kNone;
    int image = -1;  // shown in column 0 only; -1: none
    // The text handed to the control when the cell is written. Only the
    // writer's own copy points anywhere: the row keeps null here, since the
    // control holds the text itself.
    const char* text = nullptr;
    pf::COLORREF textColour = 0;
    pf::COLORREF backColour = 0;
    bool progressFlag = false;
    bool showText = true;
    int progress = 0;      // 0-100; negative hides bar and text
    FCString format;       // one int argument; empty: "%d%%"
    FCString zeroText;     // shown instead while the progress is 0
    int userData = 0;
};

using UxLVCRow = std::vector<UxLVCDATA>;
