#include "widgets/FCFileDialog.h"

#include "foundation/FCPathName.h"
#include "platform/controls/Choosers.h"

FCFileDialog::FCFileDialog(int mode) : save_(mode == kSave) {}

bool FCFileDialog::choose(pf::HWND owner) {
    pf::FileChooserRequest request;
    request.owner = owner;
    request.save = save_;
    const std::optional<std::string> chosen = pf::chooseFile(request);
    if (!chosen || chosen->empty()) return false;
    path_ = FCString(FCPathName(chosen->c_str()).getPath());
    return true;
}
