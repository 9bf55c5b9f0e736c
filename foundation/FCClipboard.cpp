/*
 * Moves blocks of bytes between the program and the system clipboard. putBlock and readBlock each
 * open the clipboard, work on one locked global block and close the clipboard again; readText
 * builds on readBlock. opened_ records whether this object holds the clipboard, and open, empty
 * and close go by it, so a repeated open or close has no second effect. Once they have the
 * clipboard, both block calls close it at the end, even when the caller had opened it before.
 */
#include "foundation/FCClipboard.h"

#include <cstring>
#include <string>

#include "platform/kernel/GlobalMemory.h"
#include "platform/windows/Clipboard.h"

namespace {

// A global block locked for the lifetime of the holder.
class ClipboardBlockLock {
public:
    explicit ClipboardBlockLock(pf::HGLOBAL block)
        : block_(block), bytes_(static_cast<pf::BYTE*>(pf::GlobalLock(block))) {}
    ~ClipboardBlockLock() {
        if (bytes_ != nullptr) pf::GlobalUnlock(block_);
    }
    ClipboardBlockLock(const ClipboardBlockLock&) = delete;
    ClipboardBlockLock& operator=(const ClipboardBlockLock&) = delete;

    pf::BYTE* bytes() const { return bytes_; }

private:
    pf::HGLOBAL block_;
    pf::BYTE* bytes_;
};

}  // namespace

FCClipboard::~FCClipboard() { close(); }

bool FCClipboard::open() {
    if (!opened_) opened_ = pf::OpenClipboard(owner_) != 0;
    return opened_;
}

bool FCClipboard::open(pf::HWND owner) {
    if (!opened_) owner_ = owner;
    return open();
}

bool FCClipboard::empty() { return opened_ && pf::EmptyClipboard() != 0; }

bool FCClipboard::close() {
    if (!opened_) return false;
    // Cleared before the system call, so that the destructor does not close a second time when
    // CloseClipboard fails.
    opened_ = false;
    return pf::CloseClipboard() != 0;
}

bool FCClipboard::putBlock(pf::UINT format, std::size_t blockSize, bool emptyFirst,
                           const std::function<void(pf::BYTE* block)>& fill) {
    pf::HGLOBAL block = pf::GlobalAlloc(pf::GMEM_MOVEABLE | pf::GMEM_ZEROINIT | pf::GMEM_DDESHARE, blockSize);
    if (block == nullptr) return false;
    bool put = false;
    if (open()) {
        if (emptyFirst) empty();
        bool filled = false;
        {
            // The inner scope unlocks the block before SetClipboardData takes it over.
            const ClipboardBlockLock lock(block);
            if (lock.bytes() != nullptr) {
                fill(lock.bytes());
                filled = true;
            }
        }
        put = filled && pf::SetClipboardData(format, block) != nullptr;
        close();
    }
    // The clipboard owns a block it took; one it did not is ours to free.
    if (!put) pf::GlobalFree(block);
    return put;
}

bool FCClipboard::readBlock(pf::UINT format,
                            const std::function<void(const pf::BYTE* block, std::size_t size)>& take) {
    if (pf::IsClipboardFormatAvailable(format) == 0 || !open()) return false;
    bool read = false;
    if (pf::HGLOBAL block = pf::GetClipboardData(format)) {
        const ClipboardBlockLock lock(block);
        if (lock.bytes() != nullptr) {
            take(lock.bytes(), pf::GlobalSize(block));
            read = true;
        }
    }
    close();
    return read;
}

bool FCClipboard::readText(pf::UINT format, FCString& out) {
    // Covers the case where readBlock fails and the lambda never runs.
    out.create(256, "");
    return readBlock(format, [&out](const pf::BYTE* block, std::size_t size) {
        const auto* text = reinterpret_cast<const char*>(block);
        const void* zero = std::memchr(text, 0, size);
        // A block of 5 bytes holding abc and two zeros gives 3; a block of 4 bytes without a zero
        // gives 4, and the string copy below then supplies the terminator.
        const std::size_t length =
            zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - text) : size;
        out.create(256, std::string(text, length).c_str());
    });
}
