/*
 * Shows information dialogs that the user can switch off one by one, and remembers the answer
 * given then. show returns at once for a suppressed id; otherwise infoDialogProc runs the dialog
 * and, if the check box is ticked, records the id in bits_ and a No in answeredNo_. Both arrays
 * are saved and loaded as text through the same two helpers. coverAnswers keeps answeredNo_ at
 * least as long as bits_, so that an id with a suppression bit has an answer bit too.
 */
#include "widgets/UxInfoDialog.h"

#include <string>

#include "platform/controls/Dialog.h"
#include "widgets/DialogItemText.h"
#include "widgets/FCDialog.h"

namespace {

// The largest byte count a stored array may claim: eight ids a byte, far
// beyond any information id; a larger count is taken for a damaged setting
// and leaves the array as it is.
constexpr long kInfoDialogMostStoredBytes = 4096;

// What the procedure finds in the window's DWLP_USER from WM_INITDIALOG on.
struct UxInfoDialogParam {
    UxInfoDialog* owner;
    FCDialog* dialog;
    const char* title;
    const char* message;
    int infoId;
    bool decorate;
};

void infoDialogBitsToText(const FCBit& bits, FCString& text) {
    // Appended to whatever text already holds, in decimal: two bytes 5 and 0 give 2,5,0.
    text.appendULong(bits.getLength());
    for (pf::DWORD i = 0; i < bits.getLength(); ++i) {
        text.appendChar(',');
        text.appendULong(bits.getData()[i]);
    }
}

// The byte count first: the array is made with eight bits a byte, which
// FCBit's own text form (a bit count first) then fills.
void infoDialogBitsFromText(FCBit& bits, const FCString& text) {
    const std::string stored(text.getText());
    const std::size_t comma = stored.find(',');
    const long bytes = FCString(stored.substr(0, comma).c_str()).toInt();
    if (bytes <= 0 || bytes > kInfoDialogMostStoredBytes) return;
    FCString asBits;
    // 2,5,0 becomes 16,5,0; the comma comes along because substr starts at it. The largest count,
    // 4096, gives 32768 bits.
    asBits.appendLong(static_cast<pf::LONG>(bytes * 8));
    if (comma != std::string::npos) asBits.append(stored.substr(comma).c_str());
    bits.fromString(asBits);
}

pf::INT_PTR infoDialogProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        pf::SetWindowLongPtrA(dialog, pf::DWLP_USER, lParam);
        const UxInfoDialogParam& param = *reinterpret_cast<UxInfoDialogParam*>(lParam);
        // The wrapper has to be attached before centerOnParent is called on it below.
        param.dialog->attach(dialog, lParam);
        pf::SetWindowTextA(dialog, param.title);
        const int item = param.owner->getMessageItem();
        if (item >= 0) {
            if (param.decorate)
                writeDecoratedText(pf::GetDlgItem(dialog, item), param.message, nullptr, nullptr);
            else
                FCDialogBase::setItemTextIn(dialog, 0, item, param.message, 1);
        }
        param.dialog->centerOnParent(-1, -1, true);
        return 1;
    }
    if (message != pf::WM_COMMAND) return 0;
    const int id = pf::LOWORD(wParam);
    auto* param = reinterpret_cast<UxInfoDialogParam*>(pf::GetWindowLongPtrA(dialog, pf::DWLP_USER));
    if (param == nullptr) return 0;
    if (id == pf::IDOK || id == pf::IDYES || id == pf::IDNO) {
        const int check = param->owner->getCheckItem();
        if (check >= 0 && pf::IsDlgButtonChecked(dialog, check) == pf::BST_CHECKED) {
            // Cancel does not come here, so a ticked box is ignored then. OK and Yes clear the No
            // bit, so an earlier No does not outlast a new answer.
            param->owner->setSuppressed(param->infoId, true);
            param->owner->setAnsweredNo(param->infoId, id == pf::IDNO);
        }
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
    answeredNo_.create(bitCount);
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

bool UxInfoDialog::isAnsweredNo(int infoId) const {
    // An id below 0 or past the end counts as not answered No, and the array is not read for it.
    return infoId >= 0 && static_cast<pf::DWORD>(infoId) < answeredNo_.getCount() &&
           answeredNo_.test(static_cast<pf::DWORD>(infoId)) != 0;
}

void UxInfoDialog::setAnsweredNo(int infoId, bool no) {
    // The array may still be shorter than bits_, so it is extended before the bit is written.
    coverAnswers();
    if (no)
        answeredNo_.set(static_cast<pf::DWORD>(infoId));
    else
        answeredNo_.reset(static_cast<pf::DWORD>(infoId));
}

void UxInfoDialog::loadBits(const FCString& text) {
    infoDialogBitsFromText(bits_, text);
    // The text may have given bits_ a new length. As loadAnswers makes the same call, the two can
    // be loaded in either order.
    coverAnswers();
}

void UxInfoDialog::saveBits(FCString& text) const {
    infoDialogBitsToText(bits_, text);
}

void UxInfoDialog::loadAnswers(const FCString& text) {
    infoDialogBitsFromText(answeredNo_, text);
    coverAnswers();
}

void UxInfoDialog::saveAnswers(FCString& text) const {
    infoDialogBitsToText(answeredNo_, text);
}

void UxInfoDialog::coverAnswers() {
    if (answeredNo_.isCreated() && answeredNo_.getCount() >= bits_.getCount()) return;
    // With 64 suppression bits and 32 answers, an array of 64 is made and the set answers are
    // carried over at the same ids. A longer answer array is not shortened.
    FCBit covering(bits_.getCount());
    for (pf::DWORD i = 0; i < answeredNo_.getCount(); ++i) {
        if (answeredNo_.test(i) != 0) covering.setFast(i);
    }
    answeredNo_ = covering;
}

int UxInfoDialog::show(pf::HWND parent, int templateId, int infoId, const char* message, const char* title,
                       bool decorate) {
    // 0 differs from the ids of the buttons, which start at IDOK, 1; the caller can then ask
    // isAnsweredNo for the remembered answer.
    if (isSuppressed(infoId)) return 0;
    FCDialog dialog(templateId, 0);
    UxInfoDialogParam param{this, &dialog, title != nullptr ? title : "", message != nullptr ? message : "", infoId,
                            decorate};
    return static_cast<int>(dialog.doModal(parent, &infoDialogProc, &param));
}
