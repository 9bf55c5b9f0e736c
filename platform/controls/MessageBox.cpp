/*
 * Shows message boxes and settles who answers them. MessageBoxA logs each box to stderr first,
 * then asks the installed handler, then the drawn dialog, and falls back on giveUpAnswer when
 * there is no display. startMessageBox makes the same choice up front: it spawns a thread only
 * where a dialog would be drawn, and otherwise calls MessageBoxA directly. The handler slot is the
 * state shared by all callers.
 */
#include "platform/controls/MessageBox.h"

#include <cstdio>
#include <memory>

#include "platform/kernel/internal/CallbackSlot.h"
#include "platform/text/CodePage.h"
#include "platform/controls/Dialog.h"
#include "platform/kernel/Thread.h"

namespace platform {
namespace {

CallbackSlot<int(const MessageBoxRecord&)>& handlerSlot() {
    static CallbackSlot<int(const MessageBoxRecord&)> slot;
    return slot;
}

std::string forTerminal(const std::string& text) {
    // Text that fails to convert is logged as its original bytes rather than dropped.
    return toUtf8(CP_ACP, text).value_or(text);
}

}  // namespace

// With nobody to ask, a box takes the answer that gives up, so that a
// "retry?" loop cannot spin forever: OK for an OK box, No for Yes/No,
// Abort for Abort/Retry/Ignore, Cancel for every box that has Cancel.
int giveUpAnswer(UINT style) {
    switch (style & MB_TYPEMASK) {
    case MB_OK:
        return IDOK;
    case MB_YESNO:
        return IDNO;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    default:
        return IDCANCEL;
    }
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler) {
    return handlerSlot().replace(std::move(handler));
}

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT style) {
    MessageBoxRecord record{owner, text ? text : "", caption ? caption : "", style};
    std::fprintf(stderr, "[%s] %s\n", forTerminal(record.caption).c_str(),
                 forTerminal(record.text).c_str());
    auto handler = handlerSlot().get();
    if (handler) return (*handler)(record);
    // The raw pointers go on instead of the record's strings, because messageBoxDialog gives a
    // null caption a default title but leaves an empty one empty.
    return interactiveDisplay() ? messageBoxDialog(owner, text, caption, style) : giveUpAnswer(style);
}

HANDLE startMessageBox(HWND owner, const char* text, const char* caption, UINT style) {
    struct Box {
        HWND owner;
        std::string text;
        std::string caption;
        UINT style;
    };
    if (handlerSlot().get() || !interactiveDisplay()) {
        MessageBoxA(owner, text, caption, style);
        return nullptr;
    }
    // The strings are copied because the caller's buffers may be gone before the new thread reads
    // them.
    auto box = std::make_unique<Box>(Box{owner, text != nullptr ? text : "", caption != nullptr ? caption : "", style});
    auto show = [](void* argument) -> DWORD {
        const std::unique_ptr<Box> shown(static_cast<Box*>(argument));
        MessageBoxA(shown->owner, shown->text.c_str(), shown->caption.c_str(), shown->style);
        return 0;
    };
    const HANDLE thread = CreateThread(nullptr, 0, show, box.get(), 0, nullptr);
    if (thread == nullptr) {
        MessageBoxA(owner, box->text.c_str(), box->caption.c_str(), style);
        return nullptr;
    }
    // The running thread now owns the box and deletes it; keeping ownership here would free it
    // twice.
    box.release();
    return thread;
}

}  // namespace platform
