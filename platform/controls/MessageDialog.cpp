// Message boxes drawn as dialogs: the text above a row of buttons, made of
// the layer's controls from a template built for each box.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/text/CodePage.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/MessageBox.h"
#include "platform/gdi/Text.h"
#include "platform/kernel/Thread.h"
#include "platform/windows/Window.h"
#include "platform/controls/internal/ControlSupport.h"

namespace platform {
namespace {

struct Button {
    int id;
    const char* japanese;
    const char* chinese;
    const char* english;
};

constexpr Button kOk{IDOK, "OK", "确定", "OK"};
constexpr Button kCancel{IDCANCEL, "キャンセル", "取消", "Cancel"};
constexpr Button kAbort{IDABORT, "中止(&A)", "中止(&A)", "&Abort"};
constexpr Button kRetry{IDRETRY, "再試行(&R)", "重试(&R)", "&Retry"};
constexpr Button kIgnore{IDIGNORE, "無視(&I)", "忽略(&I)", "&Ignore"};
constexpr Button kYes{IDYES, "はい(&Y)", "是(&Y)", "&Yes"};
constexpr Button kNo{IDNO, "いいえ(&N)", "否(&N)", "&No"};

std::vector<Button> buttonsOf(UINT style) {
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {kOk, kCancel};
    case MB_ABORTRETRYIGNORE: return {kAbort, kRetry, kIgnore};
    case MB_YESNOCANCEL: return {kYes, kNo, kCancel};
    case MB_YESNO: return {kYes, kNo};
    case MB_RETRYCANCEL: return {kRetry, kCancel};
    default: return {kOk};
    }
}

// A label in the active code page's language.
std::string labelOf(const Button& button) {
    const UINT codePage = GetACP();
    const char* utf8 = codePage == CP_JAPANESE ? button.japanese : codePage == CP_CHINESE_SIMPLIFIED ? button.chinese
                                                                                                     : button.english;
    return fromUtf8(CP_ACP, utf8).value_or(button.english);
}

constexpr int kTextId = 0xFFFF;

struct BoxState {
    UINT style;
};

// Escape and the close box answer Cancel where there is one; an OK box
// takes OK; the others stay open.
INT_PTR boxProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        return 1;
    case WM_COMMAND: {
        const auto* state = reinterpret_cast<const BoxState*>(GetWindowLongPtrA(dialog, DWLP_USER));
        int id = LOWORD(wParam);
        if (id == IDCANCEL && GetDlgItem(dialog, IDCANCEL) == nullptr) {
            if (state == nullptr || (state->style & MB_TYPEMASK) != MB_OK) return 1;
            id = IDOK;
        }
        if (GetDlgItem(dialog, id) != nullptr) EndDialog(dialog, id);
        return 1;
    }
    default:
        return 0;
    }
}

// A task-modal box without an owner blocks the game: the active window,
// when it is shown, owns it as a modal dialog's owner does, so that the box
// stays above it, centred on it, and takes the input meanwhile, also a box
// of a thread without windows of its own (the scenario's, a notice's).
// Any other box keeps the owner it was given.
HWND boxOwner(HWND owner, UINT style) {
    if (owner != nullptr || (style & MB_TASKMODAL) == 0) return owner;
    HWND active = GetActiveWindow();
    if (active == nullptr || !IsWindowVisible(active)) return nullptr;
    return active;
}

// Each thread shows its boxes from a module of its own, so that two boxes
// made at once never share a template.
HMODULE boxModule() {
    thread_local char tag;
    return reinterpret_cast<HMODULE>(&tag);
}

}  // namespace

int messageBoxDialog(HWND owner, const char* text, const char* caption, UINT style) {
    const std::string message = text != nullptr ? text : "";
    std::string title = caption != nullptr ? caption : fromUtf8(CP_ACP, GetACP() == CP_JAPANESE ? "エラー" : "Error").value_or("Error");
    HFONT font = detail::defaultDialogFont();
    const LONG units = GetDialogBaseUnits();
    const LONG baseX = LOWORD(static_cast<std::uintptr_t>(units));
    const LONG baseY = HIWORD(static_cast<std::uintptr_t>(units));
    // The text's size, wrapped at about 400 pixels.
    RECT textRect{0, 0, 400, 0};
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, font);
    DrawTextA(dc, message.c_str(), static_cast<int>(message.size()), &textRect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    DeleteDC(dc);
    auto du = [](LONG pixels, LONG base, LONG per) { return static_cast<short>((pixels * per + base - 1) / base); };
    const short textWidth = std::max<short>(du(textRect.right, baseX, 4), 60);
    const short textHeight = std::max<short>(du(textRect.bottom, baseY, 8), 8);
    const std::vector<Button> buttons = buttonsOf(style);
    const short buttonWidth = 50;
    const short buttonsWidth = static_cast<short>(buttons.size() * (buttonWidth + 6) - 6);
    const short width = static_cast<short>(std::max(textWidth, buttonsWidth) + 24);

    DialogTemplate box;
    box.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    box.caption = toUtf8(CP_ACP, title).value_or(title);
    box.cx = width;
    box.cy = static_cast<short>(textHeight + 14 + 14 + 14);
    DialogItemTemplate label;
    label.id = kTextId;
    label.className = WC_STATICA;
    label.style = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
    label.x = 12;
    label.y = 10;
    label.cx = textWidth;
    label.cy = textHeight;
    label.text = toUtf8(CP_ACP, message).value_or(message);
    box.items.push_back(label);
    // The default button: the first unless MB_DEFBUTTON2 or 3 says another.
    const std::size_t defaultIndex =
        std::min<std::size_t>((style & 0x300) >> 8, buttons.size() - 1);
    short x = static_cast<short>(width - 12 - buttonsWidth);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        DialogItemTemplate button;
        button.id = buttons[i].id;
        button.className = WC_BUTTONA;
        button.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) |
                       (i == 0 ? WS_GROUP : 0);
        button.x = x;
        button.y = static_cast<short>(textHeight + 22);
        button.cx = buttonWidth;
        button.cy = 14;
        button.text = toUtf8(CP_ACP, labelOf(buttons[i])).value_or(buttons[i].english);
        box.items.push_back(button);
        x = static_cast<short>(x + buttonWidth + 6);
    }
    HMODULE module = boxModule();
    addDialogTemplate(module, "MessageBox", box);
    BoxState state{style};
    // The default button has the focus when the box opens.
    struct Opening {
        static INT_PTR procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
            if (message == WM_INITDIALOG) {
                boxProcedure(dialog, message, wParam, lParam);
                const auto defaultId = static_cast<std::uintptr_t>(SendMessageA(dialog, DM_GETDEFID, 0, 0));
                if (HWND button = GetDlgItem(dialog, LOWORD(defaultId))) SetFocus(button);
                return 0;
            }
            return boxProcedure(dialog, message, wParam, lParam);
        }
    };
    const INT_PTR answer = DialogBoxParamA(module, "MessageBox", boxOwner(owner, style), Opening::procedure,
                                           reinterpret_cast<LPARAM>(&state));
    removeResources(module);
    return answer > 0 ? static_cast<int>(answer) : giveUpAnswer(style);
}

}  // namespace platform
