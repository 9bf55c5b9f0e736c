#include "platform/controls/MessageBox.h"

#include <cstdio>

#include "platform/kernel/internal/CallbackSlot.h"
#include "platform/text/CodePage.h"
#include "platform/controls/Dialog.h"

namespace platform {
namespace {

CallbackSlot<int(const MessageBoxRecord&)>& handlerSlot() {
    static CallbackSlot<int(const MessageBoxRecord&)> slot;
    return slot;
}

std::string forTerminal(const std::string& text) {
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
    return interactiveDisplay() ? messageBoxDialog(owner, text, caption, style) : giveUpAnswer(style);
}

}  // namespace platform
