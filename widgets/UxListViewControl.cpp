#include "widgets/UxListViewControl.h"

#include <algorithm>

#include "platform/controls/ListView.h"
#include "platform/windows/Window.h"

void UxListViewControl::attach(FCDialogBase* /*dialog*/, int item) {
    attached_ = true;
    item_ = item;
}

void UxListViewControl::attach(pf::HWND dialog, int item) {
    UxViewControl::attach(dialog, item);
    attached_ = window_ != nullptr;
    item_ = item;
    if (window_)
        pf::SendMessageA(window_, pf::LVM_SETEXTENDEDLISTVIEWSTYLE, pf::LVS_EX_FULLROWSELECT, pf::LVS_EX_FULLROWSELECT);
}

void UxListViewControl::reset() {
    rows_.clear();
    columns_.clear();
    if (!window_) return;
    pf::SendMessageA(window_, pf::LVM_DELETEALLITEMS, 0, 0);
    while (pf::SendMessageA(window_, pf::LVM_DELETECOLUMN, 0, 0) != 0) {
    }
}

void UxListViewControl::insertColumns(const char* const* titles, const int* widths, int count) {
    for (int i = 0; i < count; ++i) insertColumn(getColumnCount(), titles[i], widths[i]);
}

void UxListViewControl::fitColumns() {
    if (!window_) return;
    for (int column = 0; column < getColumnCount(); ++column)
        pf::SendMessageA(window_, pf::LVM_SETCOLUMNWIDTH, static_cast<pf::WPARAM>(column), pf::LVSCW_AUTOSIZE_USEHEADER);
}

void UxListViewControl::setRedraw(bool on) {
    if (window_) pf::SendMessageA(window_, pf::WM_SETREDRAW, on ? 1 : 0, 0);
}

int UxListViewControl::getNextSelected() const {
    if (!window_) return -1;
    return static_cast<int>(
        pf::SendMessageA(window_, pf::LVM_GETNEXTITEM, static_cast<pf::WPARAM>(-1), pf::LVNI_SELECTED));
}

pf::LRESULT UxListViewControl::customDraw(pf::LPARAM notice) const {
    auto* draw = reinterpret_cast<pf::NMLVCUSTOMDRAW*>(notice);
    if (!draw) return pf::CDRF_DODEFAULT;
    const pf::DWORD stage = draw->nmcd.dwDrawStage;
    if (stage == pf::CDDS_PREPAINT) return pf::CDRF_NOTIFYITEMDRAW;
    if (stage == pf::CDDS_ITEMPREPAINT) return pf::CDRF_NOTIFYSUBITEMDRAW;
    if (stage != (pf::CDDS_ITEMPREPAINT | pf::CDDS_SUBITEM)) return pf::CDRF_DODEFAULT;
    const int row = static_cast<int>(draw->nmcd.dwItemSpec);
    if (!inside(row, draw->iSubItem)) return pf::CDRF_DODEFAULT;
    const Cell& cell = rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(draw->iSubItem)];
    if (cell.textColour != -1) draw->clrText = static_cast<pf::COLORREF>(cell.textColour);
    if (cell.backColour != -1) draw->clrTextBk = static_cast<pf::COLORREF>(cell.backColour);
    return pf::CDRF_NEWFONT;
}

int UxListViewControl::insertColumn(int column, const char* title, int width) {
    if (!attached_) return -1;
    const int at = std::clamp(column, 0, getColumnCount());
    columns_.insert(columns_.begin() + at, Column{FCString(title ? title : ""), width});
    for (Row& row : rows_) row.cells.insert(row.cells.begin() + at, Cell{});
    if (window_) {
        pf::LVCOLUMNA record{};
        record.mask = pf::LVCF_TEXT | pf::LVCF_WIDTH | pf::LVCF_SUBITEM;
        record.cx = width;
        record.pszText = const_cast<char*>(title ? title : "");
        record.iSubItem = at;
        pf::SendMessageA(window_, pf::LVM_INSERTCOLUMNA, static_cast<pf::WPARAM>(at), reinterpret_cast<pf::LPARAM>(&record));
    }
    return at;
}

int UxListViewControl::getItemCount() const { return attached_ ? static_cast<int>(rows_.size()) : 0; }

bool UxListViewControl::inside(int row, int column) const {
    return attached_ && row >= 0 && row < getItemCount() && column >= 0 && column < getColumnCount();
}

bool UxListViewControl::getCellText(int row, int column, FCString& text) const {
    if (!inside(row, column)) return false;
    text = rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)].text;
    return true;
}

int UxListViewControl::setCellText(int row, int column, const char* text, pf::LONG textColour,
                                   pf::LONG backColour, int image, pf::LPARAM itemData) {
    if (!attached_ || column < 0 || column >= getColumnCount()) return -1;
    if (column == 0) {
        row = std::clamp(row, 0, getItemCount());
        Row added;
        added.cells.resize(columns_.size());
        added.data = itemData;
        rows_.insert(rows_.begin() + row, added);
    } else if (!inside(row, column)) {
        return -1;
    }
    Cell& cell = rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)];
    cell.text = FCString(text ? text : "");
    cell.textColour = textColour;
    cell.backColour = backColour;
    cell.image = image;
    if (window_) {
        pf::LVITEMA record{};
        record.mask = pf::LVIF_TEXT;
        record.iItem = row;
        record.iSubItem = column;
        record.pszText = const_cast<char*>(cell.text.getText());
        if (column == 0) {
            record.mask |= pf::LVIF_PARAM;
            record.lParam = itemData;
            pf::SendMessageA(window_, pf::LVM_INSERTITEMA, 0, reinterpret_cast<pf::LPARAM>(&record));
        } else {
            pf::SendMessageA(window_, pf::LVM_SETITEMTEXTA, static_cast<pf::WPARAM>(row),
                             reinterpret_cast<pf::LPARAM>(&record));
        }
    }
    return row;
}

pf::LPARAM UxListViewControl::getItemData(int row) const {
    if (!attached_ || row < 0 || row >= getItemCount()) return 0;
    return rows_[static_cast<std::size_t>(row)].data;
}

bool UxListViewControl::changeCellText(int row, int column, const char* text) {
    if (!inside(row, column)) return false;
    const Cell cell = rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)];
    if (column == 0) {
        rows_[static_cast<std::size_t>(row)].cells[0].text = FCString(text ? text : "");
        if (window_) {
            pf::LVITEMA record{};
            record.mask = pf::LVIF_TEXT;
            record.iItem = row;
            record.pszText = const_cast<char*>(rows_[static_cast<std::size_t>(row)].cells[0].text.getText());
            pf::SendMessageA(window_, pf::LVM_SETITEMTEXTA, static_cast<pf::WPARAM>(row),
                             reinterpret_cast<pf::LPARAM>(&record));
        }
        return true;
    }
    return setCellText(row, column, text, cell.textColour, cell.backColour, cell.image, 0) == row;
}

pf::ULONG UxListViewControl::getCellUInt(int row, int column) const {
    FCString text;
    return getCellText(row, column, text) ? text.toULong() : 0;
}

void UxListViewControl::setGridLines(bool on) {
    if (window_)
        pf::SendMessageA(window_, pf::LVM_SETEXTENDEDLISTVIEWSTYLE, pf::LVS_EX_GRIDLINES, on ? pf::LVS_EX_GRIDLINES : 0);
}

void UxListViewControl::setCheckBoxes(bool on) {
    if (window_)
        pf::SendMessageA(window_, pf::LVM_SETEXTENDEDLISTVIEWSTYLE, pf::LVS_EX_CHECKBOXES,
                         on ? pf::LVS_EX_CHECKBOXES : 0);
}

void UxListViewControl::setCheck(int row, bool checked) {
    if (!window_ || row < 0 || row >= getItemCount()) return;
    pf::LVITEMA record{};
    record.stateMask = pf::LVIS_STATEIMAGEMASK;
    record.state = pf::INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    pf::SendMessageA(window_, pf::LVM_SETITEMSTATE, static_cast<pf::WPARAM>(row), reinterpret_cast<pf::LPARAM>(&record));
}

bool UxListViewControl::getCheck(int row) const {
    if (!window_ || row < 0 || row >= getItemCount()) return false;
    const auto state = static_cast<pf::UINT>(
        pf::SendMessageA(window_, pf::LVM_GETITEMSTATE, static_cast<pf::WPARAM>(row), pf::LVIS_STATEIMAGEMASK));
    return (state >> 12) == 2;
}
