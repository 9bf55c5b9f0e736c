/*
 * Puts a private copy of the text on the clipboard as CF_TEXT.
 */
#include "foundation/FCClipboardText.h"

#include <cstring>

#include "platform/windows/Clipboard.h"

bool FCClipboardText::setText(const char* text, bool emptyFirst) {
    text_.create(256, text != nullptr ? text : "");
    // Measured on the copy, so a null text counts as empty and gives a block of 2 zero bytes.
    const std::size_t length = std::strlen(text_.getText());
    return clipboard_.putBlock(pf::CF_TEXT, length + 2, emptyFirst,
                               [this, length](pf::BYTE* block) { std::memcpy(block, text_.getText(), length + 1); });
}
