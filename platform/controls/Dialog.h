// The dialog manager: dialogs made from the templates of a module's
// resource bundle (platform/system/Resources.h), run modally on the calling thread
// (any thread) or modelessly, with the Win32 message flow their procedures
// expect: WM_INITDIALOG, WM_COMMAND from the controls, WM_NOTIFY answered
// through DWLP_MSGRESULT, keyboard navigation by IsDialogMessageA.
//
// A dialog is a top-level window of the class "#32770" owned by its owner's
// top-level window; its controls are the child windows of
// platform/controls/Controls.h and platform/controls/CommonControls.h, created in template
// order, which is also their tab order. Sizes come from the template's font
// (else IPAPGothic 9 pt): a dialog unit is a quarter of the font's average
// character width across and an eighth of its height down.
//
// Without a display nobody can answer a modal dialog: once it is idle it
// is cancelled (its procedure gets IDCANCEL as from Escape, and it ends with
// IDCANCEL if the procedure does not end it) with a debug line, unless a
// dialog driver (tests: platform/testing/DialogScript.h) acts on it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/kernel/MessageQueue.h"
#include "platform/system/Module.h"
#include "platform/system/Resources.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"

namespace platform {

using INT_PTR = std::intptr_t;

// A dialog procedure: TRUE when it handled the message (the answer to the
// sender is then DWLP_MSGRESULT, except for WM_INITDIALOG, whose answer
// TRUE asks the manager to give the focus to wParam's control).
using DLGPROC = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Messages of dialogs and controls.
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT WM_HELP = 0x0053;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_ENTERIDLE = 0x0121;
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
constexpr UINT WM_CTLCOLORBTN = 0x0135;
constexpr UINT WM_CTLCOLORDLG = 0x0136;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;

// Answers of WM_GETDLGCODE.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// Dialog styles.
constexpr DWORD DS_ABSALIGN = 0x0001;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_SETFOREGROUND = 0x0200;
constexpr DWORD DS_CONTROL = 0x0400;
constexpr DWORD DS_CENTER = 0x0800;

// Window styles that matter inside dialogs.
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000;

// Items that are never addressed (the button identifiers IDOK ... are in
// platform/kernel/Types.h).
constexpr int IDC_STATIC = -1;

// What lParam of WM_HELP points at.
constexpr int HELPINFO_WINDOW = 1;
struct HELPINFO {
    UINT cbSize;
    int iContextType;
    int iCtrlId;
    HWND hItemHandle;
    DWORD_PTR dwContextId;
    POINT MousePos;
};

// The common header of WM_NOTIFY records.
struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};

constexpr WPARAM MAKEWPARAM(WORD low, WORD high) {
    return static_cast<WPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}

// ---- Running dialogs ----
// `module` is the module whose bundle holds the template (null: the
// program's); `templateName` a MAKEINTRESOURCEA number or a name. Texts of
// the template are converted to the active code page.

// Creates the dialog, disables the owner's top-level window, sends
// WM_INITDIALOG with `param`, shows it and runs its modal loop on the
// calling thread until EndDialog; then enables the owner, destroys the
// dialog and returns the EndDialog result. The loop takes only window
// messages: thread messages stay queued for the caller's own loop, and a
// WM_QUIT ends the dialog (result 0) and stays queued. -1 (last error
// ERROR_RESOURCE_NAME_NOT_FOUND) when the template is missing or a control
// cannot be made; 0 (ERROR_INVALID_WINDOW_HANDLE) for an owner that is not
// a live window.
INT_PTR DialogBoxParamA(HMODULE module, const char* templateName, HWND owner, DLGPROC procedure, LPARAM param);

// The same dialog without a modal loop: returns it after WM_INITDIALOG,
// shown when its template says WS_VISIBLE; the caller's loop feeds it
// through IsDialogMessageA and ends it with DestroyWindow. Null on failure.
HWND CreateDialogParamA(HMODULE module, const char* templateName, HWND owner, DLGPROC procedure, LPARAM param);

// Ends a modal dialog with the result once its procedure returns (a
// modeless dialog is only hidden). FALSE for a window that is no dialog.
BOOL EndDialog(HWND dialog, INT_PTR result);

// Takes a message meant for the dialog or one of its controls and handles
// it as a dialog does: Tab and Shift+Tab move through the WS_TABSTOP
// controls, arrows through a WS_GROUP group (checking an automatic radio
// button), Return presses the focused push button, else the default button
// (DM_GETDEFID), else IDOK; Escape sends IDCANCEL; F1 sends WM_HELP; a
// character (with Alt, or to a control that does not want characters)
// chooses the control whose text marks it with "&". Every other message of
// the dialog is dispatched. FALSE for messages of other windows.
BOOL IsDialogMessageA(HWND dialog, MSG* msg);

// The default processing of dialog windows (what follows when the
// procedure returns FALSE): WM_CLOSE sends IDCANCEL, DM_GETDEFID and
// DM_SETDEFID, WM_GETFONT, WM_NEXTDLGCTL; the rest is DefWindowProcA's.
LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Items ----

HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND window);
// Copies at most size - 1 bytes and a terminator; returns the bytes copied.
UINT GetDlgItemTextA(HWND dialog, int id, char* buffer, int size);
BOOL SetDlgItemTextA(HWND dialog, int id, const char* text);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// The item's text read as a decimal number (leading blanks and, when
// signed, a minus allowed); translated tells whether it was one.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `check` and unchecks the other radio buttons first..last.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
// The next (or previous) WS_TABSTOP control, or control of the same group,
// that is visible and enabled; wraps around. `control` null starts at the
// first.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// Dialog units of the dialog's font to pixels.
BOOL MapDialogRect(HWND dialog, RECT* rect);
// The dialog's base units (average character width, height) in the low and
// high word, for the default font.
LONG GetDialogBaseUnits();

// ---- Drivers (tests; the display thread) ----

// A modal dialog (or pop-up menu, platform/controls/Menu.h) waiting for its user.
struct ShownDialog {
    HWND window = nullptr;  // the dialog; the menu's window for a menu
    HWND owner = nullptr;
    HMODULE module = nullptr;
    std::string templateName;  // "#910" for a number, the name otherwise; "menu" for a pop-up menu
    UINT templateId = 0;       // the number, 0 for a name
    DWORD thread = 0;
};

// Called on the dialog's thread each time its modal loop has nothing left
// to do. Returns true when it acted (the loop looks at its queue again),
// false when it leaves the dialog to its user.
using DialogDriver = std::function<bool(const ShownDialog&)>;

// Installs the driver (empty: none) and returns the previous one.
DialogDriver setDialogDriver(DialogDriver driver);

// Whether a user can see and answer dialogs (the display thread says so).
// Without one, a modal dialog that no driver acts on ends with IDCANCEL.
void setInteractiveDisplay(bool present);
bool interactiveDisplay();

}  // namespace platform
