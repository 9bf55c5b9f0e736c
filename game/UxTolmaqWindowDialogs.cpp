// UxTolmaqWindow: the message and question dialogs, the about box and the
// expression-name dialog.
#include <cstring>

#include "foundation/FCMessageTable.h"
#include "game/LaunchSettings.h"
#include "game/UxTolmaqWindow.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Dialog.h"
#include "widgets/DialogItemText.h"
#include "widgets/FCDialog.h"
#include "widgets/UxMessageDialog.h"

namespace {

// The items of the dialogs.
constexpr int kMessageItem = 1001;
constexpr int kNameItem = 1135;
constexpr int kEnterButton = 1136;
constexpr int kEditItem = 1137;
constexpr int kResetButton = 1138;
// The longest expression name, in bytes.
constexpr int kExpressionNameBytes = 8;
// Message texts.
constexpr int kMessageExpression = 59;
// The about box's page of the libraries this program is built on besides
// those with pages of their own.
constexpr const char* kOurLibraries =
    "\nThis program also uses SDL2 (zlib licence), FreeType (FreeType licence), fontconfig, FluidSynth "
    "(LGPL 2.1), FFmpeg (LGPL 2.1), libmpg123 (LGPL 2.1) and libcurl (curl licence); each is used as the "
    "shared library the system provides.";

// Passed by address through doModal as the lParam of WM_INITDIALOG, the one message that reads it.
// It lives on runTextDialog's stack, so nothing may keep the pointer once the dialog has ended.
struct TextRecord {
    const char* title;
    const char* message;
    FCDialog* dialog;
    // The button that Return presses, in place of the template's; 0 keeps it.
    int defaultButton = 0;
};

// Every dialog of the manager window stands centred on its parent, inside
// the monitor's work area.
void centre(FCDialog* dialog, pf::HWND window) {
    dialog->attach(window, 0);
    dialog->centerOnParent(-1, -1, true);
}

// Serves both the message and the question template. A pressed button ends the dialog with its own
// id, and that id travels back through runTextDialog, which is how questionDialog can compare the
// result with IDYES.
pf::INT_PTR textDialogProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        const auto& record = *reinterpret_cast<const TextRecord*>(lParam);
        if (record.title != nullptr && record.title[0] != '\0') pf::SetWindowTextA(dialog, record.title);
        setDialogItemText(dialog, kMessageItem, record.message, true);
        centre(record.dialog, dialog);
        // The new default has to be in place before the focus is moved to the default button
        // below. Returning 0 from WM_INITDIALOG tells the system that the focus is already set; 1
        // lets it choose the first control.
        if (record.defaultButton != 0) pf::SendMessageA(dialog, pf::DM_SETDEFID, record.defaultButton, 0);
        // The buttons have the keys, not the message.
        return record.dialog->focusDefaultButton() ? 0 : 1;
    }
    if (message != pf::WM_COMMAND) return 0;
    const int id = pf::LOWORD(wParam);
    // Other ids leave the dialog open. Escape arrives here as IDCANCEL, which questionDialog
    // counts as No.
    if (id == pf::IDOK || id == pf::IDCANCEL || id == pf::IDYES || id == pf::IDNO) {
        pf::EndDialog(dialog, id);
        return 1;
    }
    return 0;
}

// The name goes both ways: it is shown when the dialog opens and overwritten only when the enter
// button is pressed.
struct ExpressionRecord {
    FCString* name;
    FCDialog* dialog;
};

pf::INT_PTR expressionProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        // WM_COMMAND carries a control handle in lParam, not the record, so the pointer is kept
        // with the dialog for the later messages.
        pf::SetWindowLongPtrA(dialog, pf::DWLP_USER, lParam);
        const auto& record = *reinterpret_cast<const ExpressionRecord*>(lParam);
        pf::SetDlgItemTextA(dialog, kNameItem, record.name->getText());
        setDialogItemText(dialog, kMessageItem, FCMessageTable::get(kMessageExpression, 0).getText(), true);
        pf::SetDlgItemTextA(dialog, kEditItem, "");
        // The limit matches the buffer that reads the field back: 8 bytes of text here, 8 plus the
        // terminating zero there.
        pf::SendDlgItemMessageA(dialog, kEditItem, pf::EM_LIMITTEXT, kExpressionNameBytes, 0);
        centre(record.dialog, dialog);
        return 1;
    }
    if (message != pf::WM_COMMAND) return 0;
    const int id = pf::LOWORD(wParam);
    auto* record = reinterpret_cast<ExpressionRecord*>(pf::GetWindowLongPtrA(dialog, pf::DWLP_USER));
    if (id == kEnterButton) {
        // Nine bytes, zeroed, so the text stays terminated. An empty field is accepted and makes
        // the name empty.
        char typed[kExpressionNameBytes + 1] = {};
        pf::GetDlgItemTextA(dialog, kEditItem, typed, sizeof typed);
        *record->name = typed;
        pf::EndDialog(dialog, 1);
        return 1;
    }
    if (id == kResetButton || id == pf::IDCANCEL) {
        // Both ways out leave the name untouched; the caller tells them apart by the result, 2 for
        // a reset and 0 for a cancel.
        pf::EndDialog(dialog, id == kResetButton ? 2 : 0);
        return 1;
    }
    return 0;
}

// Runs the dialog to its end and returns the id of the button that closed it. A null message
// becomes an empty text, while a null or empty title keeps the caption of the template.
pf::INT_PTR runTextDialog(int templateId, pf::HWND parent, const char* message, const char* title,
                          int defaultButton = 0) {
    FCDialog dialog(templateId, static_cast<int>(FCString::getCodePage()));
    TextRecord record{title, message != nullptr ? message : "", &dialog, defaultButton};
    return dialog.doModal(parent, &textDialogProc, &record);
}

}  // namespace

void UxTolmaqWindow::messageDialog(pf::HWND parent, const char* message, const char* title) {
    runTextDialog(kMessageTemplate, parent != nullptr ? parent : hwnd_, message, title);
}

// Anything but IDYES is false, so closing the dialog with Escape also means No.
bool UxTolmaqWindow::questionDialog(pf::HWND parent, const char* message, const char* title) {
    // The question asks whether to try again what failed: trying again
    // without a change fails as before, so Return answers No.
    return runTextDialog(kQuestionTemplate, parent != nullptr ? parent : hwnd_, message, title, pf::IDNO) ==
           pf::IDYES;
}

void UxTolmaqWindow::showAbout() {
    const LaunchSettings& settings = LaunchSettings::current();
    const bool titled = !settings.aboutTitle.isEmpty();
    UxMessageDialog::DIS_INFO_ record;
    record.parent = hwnd_;
    record.mode = 1;
    record.caption = FCString("about ", titled ? settings.aboutTitle : FCString("Vantrel"));
    // A title "Abc" with version "1.2" gives the line "Abc 1.2". Without a title the version is
    // left out altogether, even if one is set.
    if (titled && !settings.version.isEmpty())
        record.item1002Line = FCString(FCString(settings.aboutTitle, " "), settings.version);
    record.productName = "Vantrel";
    record.linkAddress = settings.aboutUrl;
    FCString main(titled ? settings.aboutTitle : FCString("Vantrel"));
    if (!settings.aboutCopyright.isEmpty()) main = FCString(FCString(main, "\n"), settings.aboutCopyright);
    record.setLibraryCredit(0, titled ? "exe" : "Vantrel", main.getText());
    const char* libraries[] = {"zlib", "libpng", "libjpeg", "ogg", "openSSL", "picojson"};
    // The credits fill slots 0 to 7: the program itself in 0, these six in 1 to 6 and the page of
    // the system's libraries in 7. A name added here must move that last slot along and raise the
    // loop's bound.
    for (int i = 0; i < 6; ++i) record.setLibraryCredit(i + 1, libraries[i], nullptr);
    record.setLibraryCredit(7, "Linux", kOurLibraries);
    record.versionFile = moduleName_;
    UxMessageDialog::infoBox(record);
}

int UxTolmaqWindow::editExpressionName(FCString* name) {
    if (name == nullptr) return 0;
    FCDialog dialog(kExpressionTemplate, static_cast<int>(FCString::getCodePage()));
    ExpressionRecord record{name, &dialog};
    const pf::INT_PTR result = dialog.doModal(hwnd_, &expressionProc, &record);
    // 1 means a new name was stored and 2 that a reset was asked for. Everything else, such as the
    // -1 of a dialog that could not be opened, is reported as 0, the same as a cancel.
    return result == 1 || result == 2 ? static_cast<int>(result) : 0;
}
