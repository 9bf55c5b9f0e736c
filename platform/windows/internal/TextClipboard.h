// Inside the layer: the text that the edit controls cut, copy and paste
// (CF_TEXT, multibyte in the active code page), kept on the clipboard
// (platform/windows/Clipboard.h).
#pragma once

#include <string>

namespace platform::detail {

void setClipboardText(std::string text);
// Empty when nothing was put there.
std::string clipboardText();

}  // namespace platform::detail
