#include "widgets/FCFileDialog.h"

#include "foundation/FCPathName.h"
#include "platform/controls/Choosers.h"

FCFileDialog::FCFileDialog(int mode) : save_(mode == kSave) {}

void FCFileDialog::setFilter(const char* filter) {
    // The dialog's own filter text separates its parts by zero bytes.
    filter_ = filter != nullptr ? filter : "";
    for (char& c : filter_)
        if (c == '|' || c == ',') c = '\0';
}

bool FCFileDialog::choose(pf::HWND owner) {
    pf::FileChooserRequest request;
    request.owner = owner;
    request.save = save_;
    request.filter = filter_;
    request.filterIndex = static_cast<pf::DWORD>(filterIndex_);
    request.title = title_;
    request.initialFolder = initialDir_;
    const std::optional<std::string> chosen = pf::chooseFile(request);
    if (!chosen || chosen->empty()) return false;
    path_ = FCString(FCPathName(chosen->c_str()).getPath());
    return true;
}
