#include "platform/windows/internal/TextClipboard.h"

#include <algorithm>
#include <cstring>

#include "platform/windows/Clipboard.h"

namespace platform::detail {

// The controls' text is the clipboard's CF_TEXT, so it reaches the desktop
// while the platform thread runs. While another thread holds the clipboard
// open, nothing is put there and nothing is read.
void setClipboardText(std::string text) {
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
        std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        if (SetClipboardData(CF_TEXT, block) == nullptr) GlobalFree(block);
    }
    CloseClipboard();
}

std::string clipboardText() {
    if (!OpenClipboard(nullptr)) return {};
    std::string text;
    if (HGLOBAL block = GetClipboardData(CF_TEXT)) {
        if (const auto* bytes = static_cast<const char*>(GlobalLock(block))) {
            text.assign(bytes, std::find(bytes, bytes + GlobalSize(block), '\0'));
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    return text;
}

}  // namespace platform::detail
