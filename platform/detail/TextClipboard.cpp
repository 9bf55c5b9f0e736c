/*
 * Keeps one text for the whole process, taken in and handed out by value under a mutex, so callers
 * on different threads never share a reference into it.
 */
#include "platform/detail/TextClipboard.h"

#include <mutex>
#include <utility>

namespace platform::detail {
namespace {

struct Clipboard {
    std::mutex lock;
    std::string text;
};

Clipboard& clipboard() {
    static Clipboard instance;
    return instance;
}

}  // namespace

void setClipboardText(std::string text) {
    Clipboard& c = clipboard();
    std::lock_guard<std::mutex> guard(c.lock);
    c.text = std::move(text);
}

std::string clipboardText() {
    Clipboard& c = clipboard();
    std::lock_guard<std::mutex> guard(c.lock);
    return c.text;
}

}  // namespace platform::detail
