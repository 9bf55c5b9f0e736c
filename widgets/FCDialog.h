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
// The dialogs made with a code page (or a template name) are real dialogs
// of the language resource module (setResourceModule), run by the
// platform's dialog manager with a Win32 dialog procedure; their items are
// addressed through the dialog window with the helpers of FCDialogBase.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "foundation/FCString.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/RichEdit.h"
#include "platform/kernel/Types.h"
#include "platform/windows/DragDrop.h"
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
    // A dialog of the language resource module's template (its number or
    // its name, which must outlive the dialog) whose rich-edit items take
    // texts in the code page (0: none).
    FCDialog(int templateId, int codePage);
    FCDialog(const char* templateName, int codePage);
    ~FCDialog() override;

    // Runs the dialog modally: its procedure gets this object with
    // WM_INITDIALOG and calls attach. The code given to EndDialog; -1 when
    // the template is missing, 0 when the parent is not a window.
    virtual pf::INT_PTR doModal();
    // The same with the procedure and parameter (the parent kept).
    virtual pf::INT_PTR doModal(pf::DLGPROC procedure, void* parameter);
    // Runs the dialog over the parent with a procedure that keeps its own
    // record: WM_INITDIALOG brings the parameter itself. Same results.
    virtual pf::INT_PTR doModal(pf::HWND parent, pf::DLGPROC procedure, void* parameter);

    // On WM_INITDIALOG: keeps the window, hands the parameter on to the
    // procedure's side (getParam) and puts this object in the window's
    // DWLP_USER, where `of` finds it.
    void attach(pf::HWND window);
    using FCDialogBase::attach;
    static FCDialog* of(pf::HWND window);
    void* getParam() const { return param_; }
    void setParam(void* value) { param_ = value; }

    using FCDialogBase::getItemText;
    using FCDialogBase::setItemText;
    // The text of an item of a dialog window.
    static void setItemText(pf::HWND dialog, int item, const char* text, int flag);
    static FCString getItemText(pf::HWND dialog, int item);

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

    // ---- Paths into items ----
    // The folder chooser rooted at the drives, titled "フォルダの選択", the
    // item's text selected at first. -1 when cancelled (the item left as it
    // was). Otherwise the folder, with its backslash, becomes the item's
    // text and the result is 0 when flags has neither bit 0 nor bit 1, 1
    // when the folder exists and 2 when it does not; with bit 0 a missing
    // folder is made, 1 when that worked.
    int chooseFolder(int item, int flags);
    // The file chooser (open) with the filter, the title and the initial
    // folder (null: the current one); the chosen path becomes the item's
    // text. False when cancelled.
    bool chooseFileIntoItem(int item, const char* initialFolder, const char* filterSpec, const char* title);
    // A WM_DROPFILES drop on the dialog: its first name, when its extension
    // is the given one (without regard to case; null: any), goes into out
    // if the item under the drop point is in the list (ended by -1), and
    // that item's id is the result. With flags bit 0 a folder goes instead:
    // the folder of a dropped file, or a dropped folder, with its
    // backslash (a name that does not exist goes as it is). 0, out left
    // alone, for another extension or an item not in the list.
    int dropFileIntoItem(FCString& out, pf::HDROP drop, const int* items, const char* extension, int flags);
    // The same, the name going into the item itself.
    int dropFileToItem(pf::HDROP drop, const int* items, const char* extension, int flags);

protected:
    // A command goes to the procedure; unhandled, IDOK and IDCANCEL end the
    // dialog with their ids.
    void onCommand(int id) override;

private:
    pf::HWND owner_ = nullptr;
    void* param_ = nullptr;
    Procedure run_ = nullptr;
    pf::LRESULT result_ = pf::IDCANCEL;
    bool ended_ = false;
    std::map<int, bool> checks_;
};
