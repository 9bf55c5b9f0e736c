/*
 * Ties one registered format number to an FCClipboard and keeps the last text read; format_ has to
 * be set before getText, setText or isAvailable can do anything.
 */
#include "foundation/FCClipboardLocalText.h"

#include <cstring>

#include "platform/windows/Clipboard.h"

FCClipboardLocalText::FCClipboardLocalText(pf::HWND owner, const char* formatName) : clipboard_(owner) {
    format_ = pf::RegisterClipboardFormatA(formatName);
    getText();
}

bool FCClipboardLocalText::isAvailable() const {
    return format_ != 0 && pf::IsClipboardFormatAvailable(format_) != 0;
}

const FCString& FCClipboardLocalText::getText() {
    present_ = format_ != 0 && clipboard_.readText(format_, text_);
    if (!present_) text_.create(256, "");
    return text_;
}

bool FCClipboardLocalText::setText(const char* text, bool emptyFirst) {
    if (format_ == 0) return false;
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    // The two bytes past the text stay zero from the allocation: ab fills a block of 4 bytes, and
    // a null text leaves 2 zero bytes.
    return clipboard_.putBlock(format_, length + 2, emptyFirst, [text, length](pf::BYTE* block) {
        if (length > 0) std::memcpy(block, text, length);
    });
}

bool FCClipboardLocalText::clear() {
    if (!clipboard_.open()) return false;
    clipboard_.empty();
    clipboard_.close();
    return true;
}
