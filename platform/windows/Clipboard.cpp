// The clipboard: formats kept in the process, text shared with the desktop.
#include "platform/windows/Clipboard.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/CodePage.h"
#include "platform/kernel/LastError.h"
#include "platform/kernel/Thread.h"
#include "platform/windows/detail/PlatformThread.h"

namespace platform {
namespace {

constexpr UINT kFirstRegistered = 0xC000;

// The mutex guards all fields. The map owns its blocks, and the position of a name in names is its
// format number minus 0xC000, so entries must never be removed or reordered.
struct Clipboard {
    std::mutex mutex;
    DWORD openedBy = 0;  // thread id, 0 when closed
    std::map<UINT, HGLOBAL> formats;
    // The desktop's text as this process last put it there or took it.
    std::optional<std::string> desktopText;
    std::vector<std::string> names;  // registered formats from 0xC000
};

Clipboard& clipboard() {
    static auto* instance = new Clipboard;
    return *instance;
}

bool sameName(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter: tolower is undefined for negative char values, which bytes from 0x80
        // up can be.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The text of a block up to its first zero; lock held.
std::string textOf(HGLOBAL block) {
    const auto* bytes = static_cast<const char*>(GlobalLock(block));
    if (bytes == nullptr) return {};
    // Bounding the search by the block size copes with text that has no terminating zero.
    const std::size_t size = GlobalSize(block);
    const std::string text(bytes, std::find(bytes, bytes + size, '\0'));
    GlobalUnlock(block);
    return text;
}

// The extra byte holds the terminating zero. The caller owns the returned block.
HGLOBAL blockOf(const std::string& text) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (block == nullptr) return nullptr;
    if (void* bytes = GlobalLock(block)) {
        std::memcpy(bytes, text.c_str(), text.size() + 1);
        GlobalUnlock(block);
    }
    return block;
}

// Takes ownership of block and frees the one it displaces, except when the same handle is set
// again, which would otherwise be freed while stored. A null block removes the format.
void replace(Clipboard& c, UINT format, HGLOBAL block) {
    auto it = c.formats.find(format);
    if (it != c.formats.end() && it->second != block) GlobalFree(it->second);
    if (block == nullptr)
        c.formats.erase(format);
    else
        c.formats[format] = block;
}

// Takes the desktop's text when another program changed it; lock held.
void takeDesktopText(Clipboard& c) {
    const std::optional<std::string> utf8 = detail::desktopClipboardText();
    // Unchanged text returns early, so the stored block and handles already given out for it stay
    // valid.
    if (!utf8 || utf8 == c.desktopText) return;
    c.desktopText = utf8;
    const std::optional<std::string> text = fromUtf8(GetACP(), *utf8);
    // Text that is empty after conversion removes CF_TEXT, so the format counts as not available.
    replace(c, CF_TEXT, text && !text->empty() ? blockOf(*text) : nullptr);
}

bool isOpenHere(const Clipboard& c) { return c.openedBy != 0 && c.openedBy == GetCurrentThreadId(); }

}  // namespace

BOOL OpenClipboard(HWND) {
    Clipboard& c = clipboard();
    std::lock_guard<std::mutex> guard(c.mutex);
    const DWORD me = GetCurrentThreadId();
    // The same thread may open again, but openings are not counted: one CloseClipboard ends them
    // all.
    if (c.openedBy != 0 && c.openedBy != me) return failWith(ERROR_ACCESS_DENIED, FALSE);
    c.openedBy = me;
    return TRUE;
}

BOOL CloseClipboard() {
    Clipboard& c = clipboard();
    std::lock_guard<std::mutex> guard(c.mutex);
    if (!isOpenHere(c)) return failWith(ERROR_CLIPBOARD_NOT_OPEN, FALSE);
    c.openedBy = 0;
    return TRUE;
}

BOOL EmptyClipboard() {
    Clipboard& c = clipboard();
    std::lock_guard<std::mutex> guard(c.mutex);
    if (!isOpenHere(c)) return failWith(ERROR_CLIPBOARD_NOT_OPEN, FALSE);
    // Handles obtained earlier from GetClipboardData are dead after this.
    for (auto& [format, block] : c.formats) GlobalFree(block);
    c.formats.clear();
    // Recorded only when the desktop accepted the change, so the next takeDesktopText does not
    // mistake it for another program's.
    if (detail::setDesktopClipboardText("")) c.desktopText = std::string();
    return TRUE;
}

// On success the clipboard owns data and the caller must no longer free it; on failure it stays
// with the caller.
HGLOBAL SetClipboardData(UINT format, HGLOBAL data) {
    Clipboard& c = clipboard();
    std::lock_guard<std::mutex> guard(c.mutex);
    if (!isOpenHere(c)) return failWith(ERROR_CLIPBOARD_NOT_OPEN, HGLOBAL{nullptr});
    if (format == 0 || GlobalSize(data) == 0) return failWith(ERROR_INVALID_PARAMETER, HGLOBAL{nullptr});
    replace(c, format, data);
    if (format == CF_TEXT) {
        const std::optional<std::string> utf8 = toUtf8(GetACP(), textOf(data));
        // Remembering the text sent lets takeDesktopText recognise it and keep the caller's block
        // instead of replacing it with a converted copy.
        if (utf8 && detail::setDesktopClipboardText(*utf8)) c.desktopText = utf8;
    }
    return data;
}

HGLOBAL GetClipboardData(UINT format) {
    Clipboard& c = clipboard();
    std::lock_guard<std::mutex> guard(c.mutex);
    if (!isOpenHere(c)) return failWith(ERROR_CLIPBOARD_NOT_OPEN, HGLOBAL{nullptr});
    if (format == CF_TEXT) takeDesktopText(c);
    auto it = c.formats.find(format);
    // The clipboard keeps ownership: the caller must not free the handle, and replacing the format
    // or emptying the clipboard ends its life.
    return it == c.formats.end() ? nullptr : it->second;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    Clipboard& c = clipboard();
    std::lock_guard<std::mutex> guard(c.mutex);
    // Needs no open clipboard. The desktop is asked first, so text copied in another program
    // counts.
    if (format == CF_TEXT) takeDesktopText(c);
    return c.formats.count(format) != 0 ? TRUE : FALSE;
}

UINT RegisterClipboardFormatA(const char* name) {
    if (name == nullptr || *name == '\0') return failWith(ERROR_INVALID_PARAMETER, UINT{0});
    Clipboard& c = clipboard();
    std::lock_guard<std::mutex> guard(c.mutex);
    for (std::size_t i = 0; i < c.names.size(); ++i) {
        // Registering a known name again, in whatever case, returns its first number.
        if (sameName(c.names[i], name)) return kFirstRegistered + static_cast<UINT>(i);
    }
    // The last name allowed has index 0x3FFE and so gets 0xFFFE, which keeps the numbers within 16
    // bits.
    if (c.names.size() >= 0x3FFF) return failWith(ERROR_NOT_ENOUGH_MEMORY, UINT{0});
    c.names.emplace_back(name);
    return kFirstRegistered + static_cast<UINT>(c.names.size() - 1);
}

}  // namespace platform
