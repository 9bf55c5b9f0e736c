// FCDialog: a modal dialog made from a template of the language resource
// module. It is run with a dialog procedure and a user record: the
// procedure gets kInitDialog with the record, then kCommand with the id
// of each button pressed (in the low word of wParam), and ends the dialog
// with endDialog; doModal returns the id given there.
//
// The dialogs made with an owner run headless (FCDialogBase): the person
// at the screen is stood in for by a hook that is called once the dialog is
// initialised and may read and change its items and press its buttons
// (postCommand). When there is none, or its presses do not end the dialog,
// the dialog is closed as by its close box: IDCANCEL.
//
// The dialogs made with a code page are real dialogs of the language
// resource module (setResourceModule), run by the platform's dialog manager
// with a Win32 dialog procedure; their items are addressed through the
// dialog window, can be anchored to the dialog's edges, and the dialog can
// be centred on its parent (FCDialogBase).
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "foundation/FCString.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/RichEdit.h"
#include "platform/kernel/Types.h"
#include "widgets/FCDialogBase.h"

class FCDialog : public FCDialogBase {
public:
    // The messages a procedure gets (WM_INITDIALOG, WM_COMMAND).
    static constexpr pf::UINT kInitDialog = 0x0110;
    static constexpr pf::UINT kCommand = 0x0111;

    using Procedure = pf::LRESULT (*)(FCDialog& dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);
    using Person = std::function<void(FCDialog& dialog)>;

    // Installs the stand-in for the person at the screen; returns the one
    // that was there (empty: none).
    static Person setPerson(Person person);

    // The language resource module whose bundle holds the templates of the
    // real dialogs (null: the program's own); returns the one there.
    static pf::HMODULE setResourceModule(pf::HMODULE module);
    static pf::HMODULE getResourceModule();

    FCDialog(int templateId, pf::HWND owner);
    // A real dialog whose texts are in the code page.
    FCDialog(int templateId, int codePage);
    ~FCDialog() override;

    // Runs the real dialog over the parent: the procedure gets the
    // parameter with WM_INITDIALOG. The EndDialog result; -1 when the
    // template is missing.
    pf::INT_PTR doModal(pf::HWND parent, pf::DLGPROC procedure, void* parameter);

    using FCDialogBase::getItemText;
    using FCDialogBase::setItemText;
    // The text of an item of a dialog window.
    static void setItemText(pf::HWND dialog, int item, const char* text, int flag);
    static FCString getItemText(pf::HWND dialog, int item);

    // The character format of a rich-edit item, for all its text.
    void setItemCharFormat(int item, const pf::CHARFORMATA& format);
    int getCodePage() const { return codePage_; }

    // Runs the dialog until the procedure ends it.
    pf::LRESULT doModal(Procedure procedure, pf::LPARAM user);
    // Closes the dialog; doModal returns the result.
    void endDialog(pf::LRESULT result);

    pf::HWND getOwner() const { return owner_; }
    pf::LPARAM getUserParameter() const { return userParameter_; }

    // Check boxes and radio buttons, kept while the window exists.
    void checkItem(int item, bool checked);
    bool isItemChecked(int item) const;
    // Checks the item and clears the others from first to last.
    void checkRadioButton(int first, int last, int item);

protected:
    // A command goes to the procedure; unhandled, IDOK and IDCANCEL end the
    // dialog with their ids.
    void onCommand(int id) override;

private:
    pf::HWND owner_;
    int codePage_ = 0;
    Procedure run_ = nullptr;
    pf::LRESULT result_ = pf::IDCANCEL;
    bool ended_ = false;
    std::map<int, bool> checks_;
};
