// The system object's layouter dialogs: the three-button question
// (template 169) and the area comment (template 184, and 176 for the
// layouter's names and explanations).
#include "foundation/FCString.h"
#include "platform/windows/Window.h"
#include "system/PelorinSystem.h"
#include "widgets/FCDialog.h"

namespace {

constexpr int kCheck01First = 1011;
constexpr int kCheck01Second = 1012;
constexpr int kMemoEdit = 1091;

}  // namespace

// The answer travels as the dialog's result: EndDialog hands back the id of the pressed control,
// so the caller gets IDCANCEL, 1011 or 1012. A command with another id returns 0 and leaves the
// dialog open.
pf::INT_PTR PelorinSystem::Check01Proc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        auto* box = reinterpret_cast<FCDialog*>(lParam);
        box->attach(dialog);
        box->moveToCursor(true, 0, 0);
        return 1;
    }
    if (message != pf::WM_COMMAND) return 0;
    const int id = pf::LOWORD(wParam);
    if (id != pf::IDCANCEL && id != kCheck01First && id != kCheck01Second) return 0;
    pf::EndDialog(dialog, id);
    return 1;
}

// The FCDialog's param points to an FCString that is both the initial text and the place for the
// result, so it must outlive the dialog. IDOK writes the edit's text back; IDCANCEL leaves the
// string as it was.
pf::INT_PTR PelorinSystem::MemoDlgProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        auto* box = reinterpret_cast<FCDialog*>(lParam);
        box->attach(dialog);
        // The layouter's name and explanation dialogs bring their caption.
        if (!box->getText().isEmpty()) pf::SetWindowTextA(dialog, box->getText().getText());
        box->setItemText(kMemoEdit, static_cast<FCString*>(box->getParam())->getText());
        box->centerOnParent(-1, -1, true);
        return 1;
    }
    if (message != pf::WM_COMMAND) return 0;
    const int id = pf::LOWORD(wParam);
    if (id != pf::IDOK && id != pf::IDCANCEL) return 0;
    if (id == pf::IDOK) {
        // In WM_COMMAND lParam no longer carries the FCDialog, so it is found again from the
        // window handle.
        if (FCDialog* box = FCDialog::of(dialog)) *static_cast<FCString*>(box->getParam()) = box->getItemText(kMemoEdit);
    }
    pf::EndDialog(dialog, id);
    return 1;
}
