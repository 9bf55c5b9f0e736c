#include "foundation/FCClipboardLocalText.h"

#include <cstring>
#include <string>

#include "platform/windows/Clipboard.h"
#include "platform/kernel/GlobalMemory.h"

FCClipboardLocalText::FCClipboardLocalText(pf::HWND owner, const char* formatName) {
    owner_ = owner;
    format_ = pf::RegisterClipboardFormatA(formatName);
    if (format_ == 0 || pf::OpenClipboard(owner) == 0) return;
    if (pf::HGLOBAL block = pf::GetClipboardData(format_)) {
        if (const auto* bytes = static_cast<const char*>(pf::GlobalLock(block))) {
            // A block without a terminating zero ends at its size.
            const std::size_t size = pf::GlobalSize(block);
            const void* end = std::memchr(bytes, 0, size);
            const std::size_t length = end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - bytes)
                                                      : size;
            text_.create(256, std::string(bytes, length).c_str());
            present_ = true;
            pf::GlobalUnlock(block);
        }
    }
    pf::CloseClipboard();
}

bool FCClipboardLocalText::setText(const char* text, bool emptyFirst) {
    if (format_ == 0 || pf::OpenClipboard(owner_) == 0) return false;
    if (emptyFirst) pf::EmptyClipboard();
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    pf::HGLOBAL block = pf::GlobalAlloc(pf::GHND, length + 1);
    bool put = false;
    if (block != nullptr) {
        if (auto* bytes = static_cast<char*>(pf::GlobalLock(block))) {
            if (length > 0) std::memcpy(bytes, text, length);
            pf::GlobalUnlock(block);
            put = pf::SetClipboardData(format_, block) != nullptr;
        }
        // The clipboard owns a block it took.
        if (!put) pf::GlobalFree(block);
    }
    pf::CloseClipboard();
    return put;
}

bool FCClipboardLocalText::clear() {
    if (pf::OpenClipboard(owner_) == 0) return false;
    pf::EmptyClipboard();
    pf::CloseClipboard();
    return true;
}
