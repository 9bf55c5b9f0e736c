#include "widgets/UxListViewRowCursor.h"

#include "widgets/UxListViewControl.h"

void UxListViewRowCursor::reset(bool forward) { index = forward || !list ? -1 : list->getItemCount(); }

bool UxListViewRowCursor::next() {
    if (!list || index + 1 >= list->getItemCount()) return false;
    ++index;
    return true;
}

bool UxListViewRowCursor::previous() {
    if (!list || index < 1) return false;
    --index;
    return true;
}

bool UxListViewRowCursor::isChecked() const { return list && list->isChecked(index); }

bool UxListViewRowCursor::getText(FCString& out, int column) const {
    return list && list->getCellText(index, column, out);
}

bool UxListViewRowCursor::getInt(int& out, int column) const {
    FCString cell;
    if (!getText(cell, column)) return false;
    out = cell.toInt();
    return true;
}

bool UxListViewRowCursor::getUInt(pf::ULONG& out, int column) const {
    FCString cell;
    if (!getText(cell, column)) return false;
    out = cell.toULong();
    return true;
}

const FCString& UxListViewRowCursor::text(int column) {
    if (!getText(buffer, column)) buffer = "";
    return buffer;
}
