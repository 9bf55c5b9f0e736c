// FCDialog: a modal dialog made from a template of the language resource
// module. It is run with a dialog procedure and a user record: the
// procedure gets kInitDialog with the record, then kCommand with the id
// of each button pressed (in the low word of wParam), and ends the dialog
// with endDialog; doModal returns the id given there.
//
// Dialogs are headless for now (FCDialogBase): the person at the screen is
// stood in for by a hook that is called once the dialog is initialised and
// may read and change its items and press its buttons (postCommand). When
// there is none, or its presses do not end the dialog, the dialog is closed
// as by its close box: IDCANCEL.
#pragma once

#include <functional>
#include <map>

#include "platform/Types.h"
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

    FCDialog(int templateId, pf::HWND owner);
    ~FCDialog() override;

    // Runs the dialog until the procedure ends it.
    pf::LRESULT doModal(Procedure procedure, pf::LPARAM user);
    // Closes the dialog; doModal returns the result.
    void endDialog(pf::LRESULT result);

    pf::HWND getWindow() const { return window_; }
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
    Procedure run_ = nullptr;
    pf::LRESULT result_ = pf::IDCANCEL;
    bool ended_ = false;
    std::map<int, bool> checks_;
};
