// Keyboard handling of dialogs: IsDialogMessageA, the tab and group order,
// default buttons and mnemonics.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/text/CodePage.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Dialog.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Keyboard.h"
#include "platform/controls/internal/ControlSupport.h"
#include "platform/controls/detail/DialogState.h"

namespace platform {
namespace {

// Turns keyboard messages into dialog actions. IsDialogMessageA first checks that the message
// belongs to the dialog, then asks the target window through WM_GETDLGCODE which input it keeps
// for itself. Key presses go on to handleKey and characters to chooseMnemonic; what neither
// consumes is translated and dispatched as usual. Return and Escape reach the dialog as
// WM_COMMAND, while focus moves rely on GetNextDlgTabItem and GetNextDlgGroupItem. Nothing is kept
// between calls: the control list is fetched anew for each search.
DWORD styleOf(HWND window) { return static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)); }

bool usable(HWND window) { return IsWindowVisible(window) && IsWindowEnabled(window); }

// With `msg` the control can decide about that very key; without it the answer describes the
// control in general. A null window yields 0, so callers may pass a missing focus.
LRESULT dialogCode(HWND window, WPARAM key = 0, MSG* msg = nullptr) {
    return window != nullptr ? SendMessageA(window, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(msg)) : 0;
}

// Moves the focus as Tab does: an edit control gets its text selected.
void moveFocus(HWND control) {
    if (control == nullptr) return;
    if ((dialogCode(control) & DLGC_HASSETSEL) != 0) SendMessageA(control, EM_SETSEL, 0, -1);
    SetFocus(control);
}

void pressButton(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    // A disabled button swallows the press. An id without a control is still sent, with a null
    // lParam, so a dialog lacking a Cancel button hears IDCANCEL all the same.
    if (button != nullptr && !IsWindowEnabled(button)) return;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// Return: the focused push button, else the default button, else IDOK.
void pressDefault(HWND dialog, HWND focus) {
    const LRESULT code = dialogCode(focus);
    if (focus != nullptr && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0) {
        // A disabled focused button ends the matter here; the press does not fall through to the
        // default button.
        if (IsWindowEnabled(focus)) pressButton(dialog, GetDlgCtrlID(focus));
        return;
    }
    const auto defaultId = static_cast<std::uintptr_t>(SendMessageA(dialog, DM_GETDEFID, 0, 0));
    // The answer carries the id in its low word and DC_HASDEFID in its high word; without that
    // mark the id means nothing and IDOK is used.
    pressButton(dialog, HIWORD(defaultId) == DC_HASDEFID ? LOWORD(defaultId) : IDOK);
}

// The character that "&" marks in a text, lower-cased; 0 when none.
char mnemonicOf(const std::string& text) {
    for (const char* p = text.c_str(); *p != '\0'; p = CharNextExA(CP_ACP, p)) {
        if (*p != '&') continue;
        const char next = p[1];
        // A doubled "&" stands for a literal one and both are stepped over, so "Save && E&xit"
        // yields 'x'.
        if (next == '&') {
            ++p;
            continue;
        }
        // A double-byte character does not fit the single char returned, so it counts as no
        // mnemonic.
        if (next == '\0' || IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(next))) return 0;
        return static_cast<char>(std::tolower(static_cast<unsigned char>(next)));
    }
    return 0;
}

// Acts on the control whose label marks the character: a label or group
// box gives the focus to the control after it, a button is pressed.
bool chooseMnemonic(HWND dialog, HWND focus, char character) {
    const char wanted = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    const std::vector<HWND> controls = detail::dialogControls(dialog);
    if (controls.empty() || wanted == 0) return false;
    const auto start = std::find(controls.begin(), controls.end(), focus);
    // The search begins behind the focused control and tries that one last, so repeating a key
    // cycles through controls that share a letter. With 5 controls and the focus on index 3 the
    // order is 4, 0, 1, 2, 3.
    const std::size_t first = start == controls.end() ? 0 : static_cast<std::size_t>(start - controls.begin()) + 1;
    for (std::size_t n = 0; n < controls.size(); ++n) {
        HWND control = controls[(first + n) % controls.size()];
        if (!usable(control)) continue;
        const LRESULT code = dialogCode(control);
        // Only labels and buttons are matched; in other controls an "&" may be plain content.
        if ((code & (DLGC_STATIC | DLGC_BUTTON)) == 0) continue;
        if ((code & DLGC_STATIC) != 0 && (styleOf(control) & SS_NOPREFIX) != 0) continue;
        if (mnemonicOf(detail::windowText(control)) != wanted) continue;
        const bool groupBox = (code & DLGC_BUTTON) != 0 && (styleOf(control) & BS_TYPEMASK) == BS_GROUPBOX;
        if ((code & DLGC_STATIC) != 0 || groupBox) {
            // The next control that takes the focus.
            const auto at = std::find(controls.begin(), controls.end(), control);
            for (auto it = at + 1; it != controls.end(); ++it) {
                if (usable(*it) && (dialogCode(*it) & DLGC_STATIC) == 0 &&
                    !((dialogCode(*it) & DLGC_BUTTON) != 0 && (styleOf(*it) & BS_TYPEMASK) == BS_GROUPBOX)) {
                    moveFocus(*it);
                    break;
                }
            }
            // The key counts as used even when no focusable control follows the label; the search
            // for one does not wrap.
            return true;
        }
        // Check boxes and radio buttons take the focus before the click, whereas push buttons are
        // clicked and the focus stays where it was.
        if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) == 0) SetFocus(control);
        SendMessageA(control, BM_CLICK, 0, 0);
        return true;
    }
    return false;
}

bool shiftDown() { return (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0; }

bool handleKey(HWND dialog, MSG* msg) {
    HWND focus = msg->hwnd;
    const auto key = static_cast<int>(msg->wParam);
    const LRESULT code = dialogCode(focus, msg->wParam, msg);
    // The same bit is also DLGC_WANTALLKEYS. Returning false lets the caller dispatch the key to
    // the control.
    if ((code & DLGC_WANTMESSAGE) != 0) return false;
    switch (key) {
    case VK_TAB:
        if ((code & DLGC_WANTTAB) != 0) return false;
        moveFocus(GetNextDlgTabItem(dialog, detail::dialogChildOf(dialog, focus), shiftDown() ? 1 : 0));
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        if ((code & DLGC_WANTARROWS) != 0) return false;
        HWND control = detail::dialogChildOf(dialog, focus);
        HWND next = GetNextDlgGroupItem(dialog, control, key == VK_LEFT || key == VK_UP ? 1 : 0);
        // The only usable member of a group gets itself back; stopping here keeps an arrow from
        // clicking it again.
        if (next == nullptr || next == control) return true;
        moveFocus(next);
        if ((dialogCode(next) & DLGC_RADIOBUTTON) != 0) SendMessageA(next, BM_CLICK, 0, 0);
        return true;
    }
    case VK_RETURN:
        pressDefault(dialog, focus);
        return true;
    case VK_ESCAPE:
        pressButton(dialog, IDCANCEL);
        return true;
    case VK_F1: {
        HWND control = detail::dialogChildOf(dialog, focus);
        // The record lives on the stack, so its address is good only while WM_HELP is being
        // handled. Without a control the id is 0 and the handle is the dialog's.
        HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, control != nullptr ? GetDlgCtrlID(control) : 0,
                      control != nullptr ? control : dialog, 0, msg->pt};
        SendMessageA(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        return true;
    }
    default:
        return false;
    }
}

}  // namespace

BOOL IsDialogMessageA(HWND dialog, MSG* msg) {
    if (msg == nullptr || dialog == nullptr || msg->hwnd == nullptr) return 0;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return 0;
    switch (msg->message) {
    case WM_KEYDOWN:
        if (handleKey(dialog, msg)) return 1;
        break;
    case WM_CHAR: {
        const auto character = static_cast<unsigned>(msg->wParam);
        const LRESULT code = dialogCode(msg->hwnd, msg->wParam, msg);
        // Letters typed into such a control are its input and must not act as mnemonics.
        if ((code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) != 0) break;
        // Tab, Return and Escape did their work as keys.
        if (character == '\t' || character == '\r' || character == '\n' || character == 0x1B) {
            if ((code & DLGC_WANTTAB) != 0 && character == '\t') break;
            return 1;
        }
        if (character < 0x80 && chooseMnemonic(dialog, detail::dialogChildOf(dialog, msg->hwnd),
                                                static_cast<char>(character)))
            return 1;
        break;
    }
    case WM_SYSCHAR:
        // Unlike WM_CHAR, this does not ask the control first, so Alt with a letter works from
        // inside an edit control too.
        if (msg->wParam < 0x80 &&
            chooseMnemonic(dialog, detail::dialogChildOf(dialog, msg->hwnd), static_cast<char>(msg->wParam)))
            return 1;
        break;
    default:
        break;
    }
    TranslateMessage(msg);
    DispatchMessageA(msg);
    return 1;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    const std::vector<HWND> controls = detail::dialogControls(dialog);
    if (controls.empty()) return nullptr;
    const auto at = std::find(controls.begin(), controls.end(), control);
    const auto count = static_cast<long>(controls.size());
    // An unknown control starts just outside the list: forward from -1 reaches index 0, backward
    // from 0 wraps to the last.
    long index = at == controls.end() ? (previous != 0 ? 0 : -1) : static_cast<long>(at - controls.begin());
    for (long n = 0; n < count; ++n) {
        // The remainder keeps the sign of its left operand, hence the added count: from 0 backward
        // among 5, -1 becomes 4.
        index = ((previous != 0 ? index - 1 : index + 1) % count + count) % count;
        HWND candidate = controls[static_cast<std::size_t>(index)];
        if ((styleOf(candidate) & WS_TABSTOP) != 0 && usable(candidate)) return candidate;
    }
    // Reached when no control qualifies; a null `control` then comes back as null.
    return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    const std::vector<HWND> controls = detail::dialogControls(dialog);
    const auto at = std::find(controls.begin(), controls.end(), control);
    if (at == controls.end()) return GetNextDlgTabItem(dialog, nullptr, previous);
    // The group runs from the last WS_GROUP control at or before this one
    // to the control before the next WS_GROUP control.
    auto begin = at;
    while (begin != controls.begin() && (styleOf(*begin) & WS_GROUP) == 0) --begin;
    auto end = at + 1;
    while (end != controls.end() && (styleOf(*end) & WS_GROUP) == 0) ++end;
    // With A (WS_GROUP), B, C, D (WS_GROUP) and `control` at C, the group is A to C and count is
    // 3; forward from C tries A, then B.
    const auto count = static_cast<long>(end - begin);
    long index = static_cast<long>(at - begin);
    for (long n = 1; n < count; ++n) {
        index = ((previous != 0 ? index - 1 : index + 1) % count + count) % count;
        HWND candidate = *(begin + index);
        if (usable(candidate)) return candidate;
    }
    return control;
}

}  // namespace platform
