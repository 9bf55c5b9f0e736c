#include "widgets/UxListViewControl.h"

#include <algorithm>

void UxListViewControl::attach(FCDialogBase* /*dialog*/, int item) {
    attached_ = true;
    item_ = item;
}

int UxListViewControl::insertColumn(int column, const char* title, int width) {
    if (!attached_) return -1;
    const int at = std::clamp(column, 0, getColumnCount());
    columns_.insert(columns_.begin() + at, Column{FCString(title ? title : ""), width});
    for (Row& row : rows_) row.cells.insert(row.cells.begin() + at, Cell{});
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
    return row;
}

pf::LPARAM UxListViewControl::getItemData(int row) const {
    if (!attached_ || row < 0 || row >= getItemCount()) return 0;
    return rows_[static_cast<std::size_t>(row)].data;
}
