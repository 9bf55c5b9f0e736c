/*
 * Copies a text into a global memory block and hands it to the clipboard under a registered
 * format.
 */
#include "system/PelorinClipboardCommand.h"

#include <atomic>
#include <cstring>

#include "platform/kernel/GlobalMemory.h"
#include "platform/windows/Clipboard.h"

namespace {

std::atomic<pf::UINT> clipboardCommandFormat{0};

}  // namespace

PelorinClipboardCommand::PelorinClipboardCommand(pf::HWND owner) : owner_(owner), text_(256) {
    // Two objects made at once may both register; Windows returns the same number for the same
    // name, so either store leaves the same value.
    if (clipboardCommandFormat.load() == 0)
        clipboardCommandFormat.store(pf::RegisterClipboardFormatA(kFormatName));
}

pf::UINT PelorinClipboardCommand::getFormat() { return clipboardCommandFormat.load(); }

void PelorinClipboardCommand::setText(const char* text, bool emptyFirst) {
    text_ = text != nullptr ? text : "";
    const std::size_t length = std::strlen(text_.getText());
    // SetClipboardData needs movable memory, which GHND gives, zero-filled.
    const pf::HGLOBAL block = pf::GlobalAlloc(pf::GHND | pf::GMEM_DDESHARE, length + 2);
    if (block == nullptr) return;
    if (pf::OpenClipboard(owner_) == 0) {
        pf::GlobalFree(block);
        return;
    }
    if (emptyFirst) pf::EmptyClipboard();
    if (void* bytes = pf::GlobalLock(block)) {
        std::memcpy(bytes, text_.getText(), length + 1);
        pf::GlobalUnlock(block);
    }
    // On success the system owns the block and it must not be freed here; only a refused block is
    // still ours.
    if (pf::SetClipboardData(getFormat(), block) == nullptr) pf::GlobalFree(block);
    pf::CloseClipboard();
}
