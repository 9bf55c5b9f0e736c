// Message boxes. There is no display yet: a box is written to stderr (as
// UTF-8) and its answer comes from a replaceable handler. Boxes may be shown
// from any thread.
#pragma once

#include <functional>
#include <string>

#include "platform/Types.h"

namespace platform {

struct MessageBoxRecord {
    HWND owner = nullptr;
    std::string text;     // multibyte, active code page
    std::string caption;  // multibyte, active code page
    UINT style = 0;
};

using MessageBoxHandler = std::function<int(const MessageBoxRecord&)>;

// text and caption are multibyte in the active code page; null counts as
// empty. Returns the answer (IDOK, IDCANCEL, ...).
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT style);

// Installs the handler that answers boxes (an empty one restores the
// headless answer) and returns the previous handler.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

// The answer that gives up for a box of this style; see the definition.
int giveUpAnswer(UINT style);

}  // namespace platform
