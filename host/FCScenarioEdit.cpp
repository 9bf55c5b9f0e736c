// The scenario object's two edit dialogs: one text, and a name over four
// string registers. Each dialog kind keeps its window and its package in a
// pair of process-wide variables while it is open.
#include <string>

#include "foundation/FCStrReg.h"
#include "foundation/FCString.h"
#include "host/FCScenario.h"
#include "host/FCScenarioEditStringsPackage.h"
#include "host/FCScenarioRegisterNamePackage.h"
#include "host/FCUlvex.h"
#include "host/HostServices.h"
#include "platform/controls/Dialog.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"

namespace {

// Passed to runModalDialog as the dialog's number; the item numbers below are looked up inside the
// open dialog.
constexpr int kEditStringDialog = 922;
constexpr int kEditStringItem = 937;
constexpr int kNameDialog = 923;
// The items run C, D, A, B from 938 on, so a field cannot be found by adding the register's letter
// position to the first number.
constexpr int kNameItemC = 938;
constexpr int kNameItemD = 939;
constexpr int kNameItemA = 940;
constexpr int kNameItemB = 941;

// The open text dialog and its package.
pf::HWND editStringDialog = nullptr;
// Points at a package on editString's stack frame, so it holds only while that call waits in its
// modal dialog.
FCScenarioEditStringsPackage* editStringPackage = nullptr;
// The open name dialog and its package.
pf::HWND nameDialog = nullptr;
// Likewise borrowed from the stack frame of editNameRegisters.
FCScenarioRegisterNamePackage* namePackage = nullptr;

// Gives null for a scenario without an owner, so the owner is not dereferenced before one is set.
pf::HWND hostWindowOf(const FCScenario& scenario) {
    return scenario.getOwner() != nullptr ? scenario.getOwner()->getHost().getHwnd() : nullptr;
}

// Asks for the length first and then copies into a buffer of that size. A missing control reads
// the same as an empty field.
FCString editItemText(pf::HWND dialog, int item) {
    const pf::HWND control = pf::GetDlgItem(dialog, item);
    if (control == nullptr) return FCString();
    const int length = pf::GetWindowTextLengthA(control);
    // One byte more than the length for the terminating null: a text of 5 bytes gets a buffer of
    // 6, and an empty one still gets 1.
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
    const pf::UINT copied = pf::GetDlgItemTextA(dialog, item, text.data(), static_cast<int>(text.size()));
    // The count returned leaves out the terminator, so this drops the spare byte.
    text.resize(copied);
    return FCString(text.c_str());
}

// Centres the dialog on its parent, its left edge on a multiple of 8; a
// dialog without a parent stays where it is.
void centreEditDialog(pf::HWND dialog) {
    // For a popup dialog GetParent returns the owner window.
    const pf::HWND parent = pf::GetParent(dialog);
    pf::RECT outer{};
    pf::RECT own{};
    if (parent == nullptr || !pf::GetWindowRect(parent, &outer) || !pf::GetWindowRect(dialog, &own)) return;
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    // Adding 4 before the low three bits are cleared rounds to the nearest multiple instead of
    // down. With a parent at 100 that is 800 wide and a dialog 300 wide, 250 + 100 + 4 = 354
    // becomes 352.
    const int x = (((outer.right - outer.left) - width) / 2 + outer.left + 4) & ~7;
    const int y = outer.top + ((outer.bottom - outer.top) - height) / 2;
    pf::MoveWindow(dialog, x, y, width, height, pf::FALSE);
}

// The package arrives as lParam of WM_INITDIALOG and the result goes back through its target on
// OK. A result of 1 marks a message as handled; 0 leaves it to the system's dialog handling.
pf::INT_PTR editStringProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        editStringDialog = dialog;
        // WM_COMMAND does not bring the package along, so the OK branch depends on this pointer.
        editStringPackage = reinterpret_cast<FCScenarioEditStringsPackage*>(lParam);
        const char* title = editStringPackage != nullptr ? editStringPackage->getTitle() : nullptr;
        const char* initial = editStringPackage != nullptr ? editStringPackage->getInitialText() : nullptr;
        pf::SetWindowTextA(dialog, title != nullptr ? title : "");
        pf::SetDlgItemTextA(dialog, kEditStringItem, initial != nullptr ? initial : "");
        centreEditDialog(dialog);
        // Nonzero here lets the system give the keyboard focus to the dialog's first control.
        return 1;
    }
    if (message != pf::WM_COMMAND) return 0;
    switch (pf::LOWORD(wParam)) {
    case pf::IDOK:
        if (editStringPackage != nullptr && editStringPackage->getTarget() != nullptr) {
            // The initial text may be the target's own: it is read before
            // the target changes.
            const FCString edited = editItemText(dialog, kEditStringItem);
            // Emptying the field does not empty the target: with the initial text "abc" and
            // nothing left in the field, the target receives "abc".
            const char* initial = editStringPackage->getInitialText();
            *editStringPackage->getTarget() = edited.isEmpty() ? FCString(initial != nullptr ? initial : "") : edited;
        }
        pf::EndDialog(dialog, pf::IDOK);
        return 1;
    case pf::IDCANCEL:
        pf::EndDialog(dialog, pf::IDCANCEL);
        return 1;
    default:
        return 0;
    }
}

// Works like editStringProc, but reads and writes four registers of the scenario through its
// package.
pf::INT_PTR nameProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        nameDialog = dialog;
        namePackage = reinterpret_cast<FCScenarioRegisterNamePackage*>(lParam);
        // Without a scenario the fields stay as the template has them, and the same test under OK
        // then keeps anything from being written.
        if (namePackage == nullptr || namePackage->getScenario() == nullptr) return 1;
        if (namePackage->getTitle() != nullptr) pf::SetWindowTextA(dialog, namePackage->getTitle());
        FCStrReg& registers = namePackage->getScenario()->getStrReg();
        pf::SetDlgItemTextA(dialog, kNameItemA, registers.item(namePackage->getRegisterA()).getText());
        pf::SetDlgItemTextA(dialog, kNameItemB, registers.item(namePackage->getRegisterB()).getText());
        pf::SetDlgItemTextA(dialog, kNameItemC, registers.item(namePackage->getRegisterC()).getText());
        pf::SetDlgItemTextA(dialog, kNameItemD, registers.item(namePackage->getRegisterD()).getText());
        centreEditDialog(dialog);
        return 1;
    }
    if (message != pf::WM_COMMAND) return 0;
    switch (pf::LOWORD(wParam)) {
    case pf::IDOK:
        if (namePackage != nullptr && namePackage->getScenario() != nullptr) {
            FCScenario& scenario = *namePackage->getScenario();
            // An emptied field is handed on as an empty text, with no fallback as in the text
            // dialog. The temporary string lives until the call ends, so its text pointer holds
            // that long.
            scenario.setStrReg(namePackage->getRegisterA(), editItemText(dialog, kNameItemA).getText());
            scenario.setStrReg(namePackage->getRegisterB(), editItemText(dialog, kNameItemB).getText());
            scenario.setStrReg(namePackage->getRegisterC(), editItemText(dialog, kNameItemC).getText());
            scenario.setStrReg(namePackage->getRegisterD(), editItemText(dialog, kNameItemD).getText());
        }
        pf::EndDialog(dialog, pf::IDOK);
        return 1;
    case pf::IDCANCEL:
        pf::EndDialog(dialog, pf::IDCANCEL);
        return 1;
    default:
        return 0;
    }
}

}  // namespace

// Returns once the dialog is closed, which is why the package can live on the stack. The outcome
// shows only in the target, which Cancel leaves as it was.
void FCScenario::editString(FCString* target, const char* initialText, const char* title) {
    FCScenarioEditStringsPackage package;
    package.setTarget(target);
    package.setInitialText(initialText);
    package.setTitle(title);
    HostServices::runModalDialog(kEditStringDialog, hostWindowOf(*this), editStringProc,
                                 reinterpret_cast<pf::LPARAM>(&package));
    // The package ends with this frame, so the pointers to it and to the closed dialog are dropped
    // first.
    editStringDialog = nullptr;
    editStringPackage = nullptr;
}

// The parameters come in the order C, A, D, B, while the package takes A, B, C, D. A call with 3,
// 1, 4, 2 therefore edits register 1 as A, 2 as B, 3 as C and 4 as D.
void FCScenario::editNameRegisters(int registerC, int registerA, int registerD, int registerB) {
    FCScenarioRegisterNamePackage package;
    package.set(this, registerA, registerB, registerC, registerD);
    HostServices::runModalDialog(kNameDialog, hostWindowOf(*this), nameProc, reinterpret_cast<pf::LPARAM>(&package));
    nameDialog = nullptr;
    namePackage = nullptr;
}
