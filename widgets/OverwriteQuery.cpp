/*
 * Runs the overwrite question as a modal dialog around one FCContainerQueryCopy. ask passes the
 * record's address to doModal; procedure fills the items from it on kInitDialog and finds it again
 * through getUserParameter for later messages. The record is changed on OK alone, and the closing
 * button's id goes back to the caller through endDialog.
 */
#include "widgets/OverwriteQuery.h"

#include "foundation/FCFileUty.h"
#include "widgets/FCDialog.h"

namespace {

// The flag bits that the three choices and the question stand for.
constexpr pf::DWORD kChoiceBits = 0x00FF0000;

pf::LRESULT procedure(FCDialog& dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    auto* record = reinterpret_cast<FCContainerQueryCopy*>(message == FCDialog::kInitDialog ? lParam
                                                                                        : dialog.getUserParameter());
    if (record == nullptr) return 0;
    if (message == FCDialog::kInitDialog) {
        dialog.setItemText(OverwriteQuery::kDestinationItem, record->destination.getText());
        dialog.setItemText(OverwriteQuery::kSourceItem, record->source.getText());
        // Stays chosen when neither flag below is set; if both are, always replace wins.
        int choice = OverwriteQuery::kOlderItem;
        if (record->flags & FCFileUty::kCopyAlwaysReplace) {
            choice = OverwriteQuery::kAlwaysItem;
        } else if (record->flags & FCFileUty::kCopyNeverReplace) {
            choice = OverwriteQuery::kNeverItem;
        }
        dialog.checkRadioButton(OverwriteQuery::kAlwaysItem, OverwriteQuery::kNeverItem, choice);
        return 1;
    }
    if (message != FCDialog::kCommand) return 0;
    const int id = static_cast<int>(wParam & 0xFFFF);
    if (id == pf::IDOK) {
        // Drops the old choice and question bits, so that a former choice cannot remain beside the
        // new one; flags outside 0x00FF0000 pass through.
        pf::DWORD flags = record->flags & ~kChoiceBits;
        if (dialog.isItemChecked(OverwriteQuery::kAlwaysItem)) flags |= FCFileUty::kCopyAlwaysReplace;
        if (dialog.isItemChecked(OverwriteQuery::kOlderItem)) flags |= FCFileUty::kCopyReplaceOlder;
        if (dialog.isItemChecked(OverwriteQuery::kNeverItem)) flags |= FCFileUty::kCopyNeverReplace;
        // The box is worded the other way round from the flag: ticked leaves kCopyAsk off.
        if (!dialog.isItemChecked(OverwriteQuery::kDoNotAskItem)) flags |= FCFileUty::kCopyAsk;
        record->flags = flags;
        dialog.endDialog(pf::IDOK);
        return 1;
    }
    if (id == pf::IDCANCEL || id == OverwriteQuery::kOtherButton) {
        dialog.endDialog(id);
        return 1;
    }
    return 0;
}

}  // namespace

int OverwriteQuery::ask(FCContainerQueryCopy& record, pf::HWND parent) {
    FCDialog dialog(kTemplate, parent);
    return static_cast<int>(dialog.doModal(procedure, reinterpret_cast<pf::LPARAM>(&record)));
}
