// UxListViewRowCursor: steps through the rows of a wrapped list view,
// forwards or backwards, reading the current row's cells.
#pragma once

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"

class UxListViewControl;

struct UxListViewRowCursor {
    explicit UxListViewRowCursor(const UxListViewControl* list = nullptr) : list(list) {}

    // Before the first row (forward) or after the last.
    void reset(bool forward);
    bool next();
    bool previous();
    bool isChecked() const;
    bool getText(FCString& out, int column) const;
    bool getInt(int& out, int column) const;
    bool getUInt(pf::ULONG& out, int column) const;
    // The cell's text in the cursor's buffer; empty when unreadable.
    const FCString& text(int column);

    const UxListViewControl* list;
    int index = -1;
    FCString buffer;
};
