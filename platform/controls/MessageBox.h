// Message boxes. A box is written to stderr (as UTF-8); its answer comes
// from a replaceable handler (tests), else, while a display is up
// (platform/controls/Dialog.h: interactiveDisplay), from the box drawn as a dialog,
// else it is the answer that gives up. Boxes may be shown from any thread.
#pragma once

#include <functional>
#include <string>

#include "platform/kernel/Types.h"

namespace platform {

struct MessageBoxRecord {
    HWND owner = nullptr;
    std::string text;     // multibyte, active code page
    std::string caption;  // multibyte, active code page
    UINT style = 0;
};

using MessageBoxHandler = std::function<int(const MessageBoxRecord&)>;

// text and caption are multibyte in the active code page; null counts as
// empty. Returns the answer (IDOK, IDCANCEL, ...).
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT style);

// Installs the handler that answers boxes (an empty one restores the
// headless answer) and returns the previous handler.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

// A box whose answer the caller need not wait for (a notice, whose OK
// changes nothing), shown as MessageBoxA shows it; but where the box is
// drawn as a dialog it comes up on a thread of its own, and the caller goes
// on meanwhile (a game draws its first picture under the notice). A
// task-modal box is owned by the active window, which takes no input until
// the box is answered. Returns that thread, which ends with the box: wait
// on it, then close it. Null when the box was answered before the return
// (a handler answers boxes, or there is no display).
HANDLE startMessageBox(HWND owner, const char* text, const char* caption, UINT style);

// The answer that gives up for a box of this style; see the definition.
int giveUpAnswer(UINT style);

// The box as a modal dialog on the calling thread: the text (control
// 0xFFFF) above the buttons of the style (MB_DEFBUTTONn the default one),
// centred on its owner's window (a task-modal box without one is owned by
// the active window), else on the screen; the template is named
// "MessageBox". Escape and the close box answer IDCANCEL where the box
// has Cancel, IDOK for an OK box, and nothing otherwise.
int messageBoxDialog(HWND owner, const char* text, const char* caption, UINT style);

}  // namespace platform
