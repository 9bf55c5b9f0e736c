#include "widgets/UxInfoDialog.h"

#include "platform/controls/Dialog.h"
#include "widgets/DialogItemText.h"
#include "widgets/FCDialog.h"

namespace {

struct InfoParam {
    UxInfoDialog* owner;
    const char* title;
    const char* message;
    int infoId;
    bool decorate;
};

pf::INT_PTR infoProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        pf::SetWindowLongPtrA(dialog, pf::DWLP_USER, lParam);
        const InfoParam& param = *reinterpret_cast<InfoParam*>(lParam);
        pf::SetWindowTextA(dialog, param.title);
        if (param.owner->getMessageItem() >= 0)
            setDialogItemText(dialog, param.owner->getMessageItem(), param.message, param.decorate);
        return 1;
    }
    if (message != pf::WM_COMMAND) return 0;
    const int id = pf::LOWORD(wParam);
    auto* param = reinterpret_cast<InfoParam*>(pf::GetWindowLongPtrA(dialog, pf::DWLP_USER));
    if (id == pf::IDOK || id == pf::IDYES || id == pf::IDNO) {
        const int check = param->owner->getCheckItem();
        if (check >= 0 && pf::IsDlgButtonChecked(dialog, check) == 1) param->owner->setSuppressed(param->infoId, true);
        pf::EndDialog(dialog, id);
        return 1;
    }
    if (id == pf::IDCANCEL) {
        pf::EndDialog(dialog, pf::IDCANCEL);
        return 1;
    }
    return 0;
}

}  // namespace

void UxInfoDialog::create(pf::DWORD bitCount, int messageItem, int checkItem) {
    bits_.create(bitCount);
    messageItem_ = messageItem;
    checkItem_ = checkItem;
}

bool UxInfoDialog::isSuppressed(int infoId) const {
    return bits_.get(static_cast<pf::DWORD>(infoId)) != 0;
}

void UxInfoDialog::setSuppressed(int infoId, bool suppressed) {
    if (suppressed)
        bits_.set(static_cast<pf::DWORD>(infoId));
    else
        bits_.reset(static_cast<pf::DWORD>(infoId));
}

void UxInfoDialog::loadBits(const FCString& text) {
    bits_.fromString(text);
}

void UxInfoDialog::saveBits(FCString& text) const {
    bits_.toString(text);
}

int UxInfoDialog::show(pf::HWND parent, int templateId, int infoId, const char* message, const char* title,
                       bool decorate) {
    if (isSuppressed(infoId)) return 0;
    InfoParam param{this, title != nullptr ? title : "", message != nullptr ? message : "", infoId, decorate};
    FCDialog dialog(templateId, 0);
    return static_cast<int>(dialog.doModal(parent, &infoProc, &param));
}
