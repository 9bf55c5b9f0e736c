// The script dialogs as the system object keeps and asks them: the list
// of definitions, the lookups by id and the forms that map the pressed
// button to the caller's answers. screens/ shows them (showDialog), through
// SystemServices.
#include <algorithm>
#include <string>

#include "platform/system/Debug.h"
#include "system/PelorinSystem.h"
#include "system/SystemServices.h"

namespace {

// What dialog and system_dialog show a definition with: no flags, no
// timeout, fade slot 1.
constexpr int kDialogFlags = 0;
constexpr int kDialogNoTimeout = -1;
constexpr int kDialogFadeSlot = 1;
// "は、登録されていません。": the debugger line of an undefined id.
constexpr char kDialogUndefined[] =
    "\x82\xCD\x81\x41\x93\x6F\x98\x5E\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81\x42";

}  // namespace

PelorinDialogParam* PelorinSystem::findDialog(int id) const {
    for (const auto& dialog : services_.dialogs)
        if (dialog->dialogId() == id) return dialog.get();
    return nullptr;
}

bool PelorinSystem::addDialog(const PelorinDialogParam& dialog) {
    if (!dialog.isValid() || findDialog(dialog.dialogId()) != nullptr) return false;
    services_.dialogs.push_back(std::make_unique<PelorinDialogParam>(dialog));
    return true;
}

int PelorinSystem::dialog(int id, int x, int y, pf::ULONG flags) {
    const PelorinDialogParam* found = findDialog(id);
    if (found == nullptr) {
        const std::string line = "dlgID: " + std::to_string(id) + kDialogUndefined + "\n";
        pf::OutputDebugStringA(line.c_str());
        return -1;
    }
    const int result = userDialog(*found, x, y, kDialogFlags, kDialogNoTimeout, kDialogFadeSlot);
    if ((flags & kDialogNoCancel) == 0 || result <= 0) return result;
    return result == found->yesValue() ? kDialogYes : kDialogNo;
}

int PelorinSystem::system_dialog(int id, int yes, int no, int missing) {
    const PelorinDialogParam* found = findDialog(id);
    if (found == nullptr) return missing;
    const int result = userDialog(*found, kParamNotGiven, kParamNotGiven, kDialogFlags, kDialogNoTimeout,
                                  kDialogFadeSlot);
    return result == found->yesValue() ? yes : no;
}

int PelorinSystem::system_dialog(int id, int r0, int r1, int r2, int missing) {
    const PelorinDialogParam* found = findDialog(id);
    if (found == nullptr) return missing;
    const int result = userDialog(*found, kParamNotGiven, kParamNotGiven, kDialogFlags, kDialogNoTimeout,
                                  kDialogFadeSlot);
    const int answers[PelorinDialogParam::kButtons] = {r0, r1, r2};
    // Only the buttons the dialog has: a cancel (-1) is no button's value.
    for (int i = 0; i < found->buttons(); ++i)
        if (result == found->getValue(i)) return answers[i];
    return missing;
}

int PelorinSystem::userDialog(const PelorinDialogParam& dialog, int x, int y, int flags, int timeout, int fadeSlot) {
    PelorinDialogParam shown = dialog;
    const int dx = x == kParamNotGiven ? 0 : x - dialog.bgX();
    const int dy = y == kParamNotGiven ? 0 : y - dialog.bgY();
    if (dx != 0 || dy != 0) {
        shown.setBg(dialog.bgLayer(), dialog.bgX() + dx, dialog.bgY() + dy, dialog.bgName());
        shown.setSelect(dialog.selLayer(), dialog.selX() + dx, dialog.selY() + dy, dialog.selWidth(),
                        dialog.selHeight(), dialog.selName());
    }
    return SystemServices::runUserDialog(*this, shown, flags, timeout, fadeSlot);
}
