// UxListViewControl: selection, scrolling, searches and check boxes.
#include <cstring>

#include "widgets/UxListViewControl.h"

namespace {

constexpr pf::UINT kUncheckedImage = 1;
constexpr pf::UINT kCheckedImage = 2;

pf::LPARAM rowsRecord(const void* record) { return reinterpret_cast<pf::LPARAM>(record); }

void setRowsItemState(pf::HWND list, int item, pf::UINT state, pf::UINT mask) {
    pf::LVITEMA record{};
    record.state = state;
    record.stateMask = mask;
    pf::SendMessageA(list, pf::LVM_SETITEMSTATE, static_cast<pf::WPARAM>(item), rowsRecord(&record));
}

}  // namespace

int UxListViewControl::getItemCount() const {
    if (!control_) return 0;
    return static_cast<int>(pf::SendMessageA(control_, pf::LVM_GETITEMCOUNT, 0, 0));
}

int UxListViewControl::getTopIndex() const {
    if (!control_) return 0;
    return static_cast<int>(pf::SendMessageA(control_, pf::LVM_GETTOPINDEX, 0, 0));
}

int UxListViewControl::getNextSelected(int start) const {
    if (!control_) return -1;
    return static_cast<int>(
        pf::SendMessageA(control_, pf::LVM_GETNEXTITEM, static_cast<pf::WPARAM>(start), pf::LVNI_SELECTED));
}

void UxListViewControl::selectItem(int item) {
    if (!control_) return;
    setRowsItemState(control_, item, pf::LVIS_SELECTED, pf::LVIS_SELECTED);
    pf::SendMessageA(control_, pf::LVM_SETSELECTIONMARK, 0, item);
}

void UxListViewControl::selectAndFocus(int item) {
    if (!control_) return;
    pf::SendMessageA(control_, pf::LVM_ENSUREVISIBLE, static_cast<pf::WPARAM>(item), 0);
    setRowsItemState(control_, item, pf::LVIS_SELECTED | pf::LVIS_FOCUSED, pf::LVIS_SELECTED | pf::LVIS_FOCUSED);
    pf::SendMessageA(control_, pf::LVM_SETSELECTIONMARK, 0, item);
}

void UxListViewControl::ensureVisible(int item, bool partial) {
    if (control_) pf::SendMessageA(control_, pf::LVM_ENSUREVISIBLE, static_cast<pf::WPARAM>(item), partial ? 1 : 0);
}

int UxListViewControl::showPageFrom(int row) {
    if (!control_) return -1;
    const int perPage = static_cast<int>(pf::SendMessageA(control_, pf::LVM_GETCOUNTPERPAGE, 0, 0));
    const int last = getItemCount() - 1;
    int target = row + perPage - 1;
    if (target > last) target = last;
    if (target >= 0) ensureVisible(target, false);
    return -1;
}

int UxListViewControl::findItem(const char* text, int start, bool prefix) const {
    if (!control_ || !text) return -1;
    pf::LVFINDINFOA find{};
    find.flags = prefix ? pf::LVFI_PARTIAL | pf::LVFI_STRING : pf::LVFI_STRING;
    find.psz = text;
    return static_cast<int>(
        pf::SendMessageA(control_, pf::LVM_FINDITEMA, static_cast<pf::WPARAM>(start), rowsRecord(&find)));
}

int UxListViewControl::findRowByText(const char* text, int startRow, int column) const {
    if (!control_ || !text) return -1;
    FCString cell;
    for (int row = startRow < 0 ? 0 : startRow; row < getItemCount(); ++row)
        if (getCellText(row, column, cell) && std::strcmp(cell.getText(), text) == 0) return row;
    return -1;
}

int UxListViewControl::findRowByInt(int value, int startRow, int column) const {
    if (!control_) return -1;
    FCString cell;
    for (int row = startRow < 0 ? 0 : startRow; row < getItemCount(); ++row)
        if (getCellText(row, column, cell) && cell.toInt() == value) return row;
    return -1;
}

int UxListViewControl::findRowByUInt(pf::ULONG value, int startRow, int column) const {
    if (!control_) return -1;
    FCString cell;
    for (int row = startRow < 0 ? 0 : startRow; row < getItemCount(); ++row)
        if (getCellText(row, column, cell) && cell.toULong() == value) return row;
    return -1;
}

bool UxListViewControl::isChecked(int item) const {
    if (!control_) return false;
    const auto state = static_cast<pf::UINT>(
        pf::SendMessageA(control_, pf::LVM_GETITEMSTATE, static_cast<pf::WPARAM>(item), pf::LVIS_STATEIMAGEMASK));
    return (state >> 12) != kUncheckedImage;
}

void UxListViewControl::setChecked(int item, bool on) {
    if (!control_ || item < 0 || item >= getItemCount() || isChecked(item) == on) return;
    setRowsItemState(control_, item, pf::INDEXTOSTATEIMAGEMASK(on ? kCheckedImage : kUncheckedImage),
                     pf::LVIS_STATEIMAGEMASK);
}

void UxListViewControl::checkAll() {
    for (int item = 0; item < getItemCount(); ++item) setChecked(item, true);
}

void UxListViewControl::uncheckAll() {
    for (int item = 0; item < getItemCount(); ++item) setChecked(item, false);
}

void UxListViewControl::checkOnly(int item) {
    if (item < 0) return;
    for (int other = 0; other < getItemCount(); ++other)
        if (other != item) setChecked(other, false);
    setChecked(item, true);
}

void UxListViewControl::checkExcluding(int item, const int* rows) {
    if (item < 0) return;
    for (; rows && *rows != -1; ++rows)
        if (*rows >= 0 && *rows < getItemCount()) setChecked(*rows, false);
    setChecked(item, true);
}

bool UxListViewControl::isSelectionChange(const pf::NMLISTVIEW& change) {
    return ((change.uNewState ^ change.uOldState) & (pf::LVIS_SELECTED | pf::LVIS_FOCUSED)) != 0;
}

bool UxListViewControl::isNewlySelected(const pf::NMLISTVIEW& change) {
    constexpr pf::UINT both = pf::LVIS_SELECTED | pf::LVIS_FOCUSED;
    return isSelectionChange(change) && (change.uNewState & both) == both;
}

bool UxListViewControl::isCheckChange(const pf::NMLISTVIEW& change) {
    return change.iSubItem == 0 && (change.uChanged & pf::LVIF_STATE) != 0 &&
           ((change.uNewState ^ change.uOldState) & pf::LVIS_STATEIMAGEMASK) != 0;
}
