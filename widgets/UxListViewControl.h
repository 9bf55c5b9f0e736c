// UxListViewControl: a list view of a dialog: rows of cells under columns,
// each cell a text with its own colours and image, each row an item value.
// Headless, the list is the table itself.
#pragma once

#include <vector>

#include "foundation/FCString.h"
#include "platform/Types.h"

class FCDialogBase;

class UxListViewControl {
public:
    // The control of a dialog's item; the control has a window from then on.
    void attach(FCDialogBase* dialog, int item);
    bool hasWindow() const { return attached_; }
    int getItem() const { return item_; }

    // Inserts a column at the index (cut to the column count); returns its
    // index, -1 without a window.
    int insertColumn(int column, const char* title, int width);
    int getColumnCount() const { return static_cast<int>(columns_.size()); }

    // The number of rows; 0 without a window.
    int getItemCount() const;
    // The text of one cell; false, the output unchanged, when the row or
    // the column lies outside the list.
    bool getCellText(int row, int column, FCString& text) const;
    // Writes one cell. Column 0 inserts a new row at that position (cut to
    // the row count) and gives it the item value; other columns update the
    // row's cell. -1 keeps the default colour or image. Returns the row, or
    // -1 when there is no window or the row or column lies outside.
    int setCellText(int row, int column, const char* text, pf::LONG textColour, pf::LONG backColour, int image,
                    pf::LPARAM itemData);
    // The row's item value; 0 outside the list.
    pf::LPARAM getItemData(int row) const;

private:
    struct Cell {
        FCString text;
        pf::LONG textColour = -1;
        pf::LONG backColour = -1;
        int image = -1;
    };
    struct Row {
        std::vector<Cell> cells;
        pf::LPARAM data = 0;
    };
    struct Column {
        FCString title;
        int width = 0;
    };

    bool inside(int row, int column) const;

    bool attached_ = false;
    int item_ = 0;
    std::vector<Column> columns_;
    std::vector<Row> rows_;
};
