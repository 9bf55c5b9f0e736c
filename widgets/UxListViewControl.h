// UxListViewControl: a list view of a dialog: rows of cells under columns,
// each cell a text with its own colours and image, each row an item value.
// The list keeps the table itself; attached to a real dialog's list view it
// also fills that control, selects full rows and answers its custom draw
// with each cell's colours.
#pragma once

#include <vector>

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"
#include "widgets/UxViewControl.h"

class FCDialogBase;

class UxListViewControl : public UxViewControl {
public:
    // The control of a headless dialog's item; the control has a window
    // from then on.
    void attach(FCDialogBase* dialog, int item);
    // The list view `item` of a dialog window, with full-row selection.
    void attach(pf::HWND dialog, int item) override;

    // Every row and column removed.
    void reset();
    // Appends the columns.
    void insertColumns(const char* const* titles, const int* widths, int count);
    // Sizes every column to its contents (and title).
    void fitColumns();
    // Switches the control's drawing off while rows go in, and on again.
    void setRedraw(bool on);
    // The first selected row; -1 when none is (or without a control).
    int getNextSelected() const;
    // The answer to the control's NM_CUSTOMDRAW (lParam): each cell in its
    // colours.
    pf::LRESULT customDraw(pf::LPARAM notice) const;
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
    // A cell's text replaced, its colours and image kept; false outside the
    // list.
    bool changeCellText(int row, int column, const char* text);
    // A cell's text read as an unsigned number (FCString::toULong); 0
    // outside the list.
    pf::ULONG getCellUInt(int row, int column) const;

    // Grid lines between the cells, and a check box in front of each row.
    void setGridLines(bool on);
    void setCheckBoxes(bool on);
    // The check box of a row (with check boxes on); false without a window
    // or outside the list.
    void setCheck(int row, bool checked);
    bool getCheck(int row) const;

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
