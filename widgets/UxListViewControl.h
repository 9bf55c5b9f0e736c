// UxListViewControl: the wrapper of a dialog's report list view. Each row
// carries its cells (UxLVCRow, one UxLVCDATA a column) as its item value:
// per-cell colours, image, kind and user value; custom draw paints text
// cells in their colours and progress cells itself. Columns come from
// arrays of UxLVColumn; dropped files and mouse-wheel turns outside the
// list can be taken too. Without an attached control every operation does
// nothing and answers 0, -1 or false.
#pragma once

#include <map>
#include <memory>

#include "foundation/FCString.h"
#include "platform/controls/ListView.h"
#include "platform/kernel/Types.h"
#include "platform/windows/DragDrop.h"
#include "widgets/FCImageList.h"
#include "widgets/UxHeaderControl.h"
#include "widgets/UxLVCDATA.h"
#include "widgets/UxLVColumn.h"
#include "widgets/UxViewControl.h"

class UxListViewControl : public UxViewControl {
public:
    // Option bits.
    static constexpr pf::DWORD kForwardWheel = 1u << 0;  // a wheel turn outside goes to the parent
    static constexpr pf::DWORD kCheckDropped = 1u << 1;  // rows added by a drop are checked
    // Selected rows are drawn over their own background: the tint with the
    // focus, and without.
    static constexpr pf::COLORREF kFocusTint = 0xD000F0;
    static constexpr pf::COLORREF kSelectionTint = 0xD8A060;
    static constexpr pf::COLORREF kFocusText = 0x800000;
    static constexpr pf::COLORREF kProgressFace = 0xE0E0E0;
    // The first size of the buffer cell texts are read into.
    static constexpr int kTextBufferSize = 512;

    UxListViewControl();
    // Destroys the image lists and puts the control's procedures back; the
    // rows are the owner's to reset while the window exists (what is left
    // is freed here, never read again).
    ~UxListViewControl() override;

    // The base attach, full-row selection, and the header.
    void attach(pf::HWND dialog, int item) override;
    void attach(pf::HWND parent, pf::HWND control) override;
    pf::LRESULT windowProc(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) override;

    // ---- Styles ----
    void addExStyle(pf::DWORD bits);
    void removeExStyle(pf::DWORD bits);
    void enableCheckBoxes() { addExStyle(pf::LVS_EX_CHECKBOXES); }
    void disableCheckBoxes() { removeExStyle(pf::LVS_EX_CHECKBOXES); }
    void enableGridLines() { addExStyle(pf::LVS_EX_GRIDLINES); }
    void disableGridLines() { removeExStyle(pf::LVS_EX_GRIDLINES); }
    // The answer to WM_GETDLGCODE; 0 leaves it to the control.
    void setDlgCode(int code) { dialogCode_ = code; }

    // ---- Image lists (LVSIL_NORMAL, LVSIL_SMALL, LVSIL_STATE) ----
    bool loadImageList(int bitmapId, int imageWidth, pf::COLORREF mask, int grow, int which);
    bool loadNormalImageList(int bitmapId, int imageWidth, pf::COLORREF mask, int grow);
    bool loadSmallImageList(int bitmapId, int imageWidth, pf::COLORREF mask, int grow);
    bool loadStateImageList(int bitmapId, int imageWidth, pf::COLORREF mask, int grow);
    FCImageList& getImageList(int which) { return images_[which >= 0 && which < 3 ? which : 0]; }
    UxHeaderControl& getHeader() { return header_; }

    // ---- Columns ----
    // Inserts the definitions from `start` up to the first negative width;
    // the number inserted.
    int insertColumns(const UxLVColumn* definitions, int start = 0);
    // Inserts one column; every row gets a default cell in its place. The
    // index, -1 on failure.
    int insertColumn(int index, const pf::LVCOLUMNA& column);
    // -1 fits the contents, -2 the header.
    bool setColumnWidth(int column, int width);
    // 0 without a control, -1 without a header.
    int getColumnCount() const;

    // ---- Cells ----
    // A text cell: column 0 inserts a new row at the position and returns
    // its index (-1 on failure); another column writes that cell of an
    // existing row (1, or 0 on failure). -1 colours keep the defaults.
    int setCellText(int item, int column, const char* text, pf::LONG textColour = -1, pf::LONG backColour = -1,
                    int image = -1, int userData = 0);
    int setCellInt(int item, int column, int value, pf::LONG textColour = -1, pf::LONG backColour = -1,
                   int image = -1, int userData = 0);
    int setCellUInt(int item, int column, pf::ULONG value, pf::LONG textColour = -1, pf::LONG backColour = -1,
                    int image = -1, int userData = 0);
    // Makes an existing cell a text cell: null keeps the control's text;
    // -1 colours keep the current ones; image -2 removes it, >= 0 sets it.
    bool changeCellText(int item, int column, const char* text, pf::LONG textColour = -1, pf::LONG backColour = -1,
                        int image = -1);
    bool changeCellInt(int item, int column, int value, pf::LONG textColour = -1, pf::LONG backColour = -1,
                       int image = -1);
    bool changeCellUInt(int item, int column, pf::ULONG value, pf::LONG textColour = -1, pf::LONG backColour = -1,
                        int image = -1);
    // False, the output unchanged, outside the rows and columns.
    bool getCellText(int item, int column, FCString& out) const;
    // The text read as a number ("0x" and "0b" work); 0 when unreadable.
    int getCellInt(int item, int column) const;
    pf::ULONG getCellUInt(int item, int column) const;
    // The row's cell of that column; the first cell for a column outside
    // the columns; null when the row has no cells of ours or is shorter.
    UxLVCDATA* getCell(int item, int column) const;
    bool isValidCell(int item, int column) const;
    // Writes a cell record (see setCellText for the results).
    int insertOrSetCell(int item, int column, const UxLVCDATA& cell);
    // Writes a cell record into an existing row, column 0 included.
    bool updateCell(int item, int column, const UxLVCDATA& cell);

    bool setProgressCell(int item, int column, bool showText, const char* format, const char* zeroText);
    int getProgress(int item, int column) const;
    // Adds to the progress, kept in 0-100; the new value.
    int addProgress(int item, int column, int delta);
    bool toTextCell(int item, int column, const char* text, int image);
    // -1: the window colour.
    void setRowBackground(int item, pf::LONG colour);
    // A negative column redraws the row.
    void redrawCell(int item, int column);
    bool getCellRect(pf::RECT& out, int item, int column, int code) const;

    bool deleteItem(int item);
    // Every row (and its cells), every column and the image lists.
    void reset();

    // ---- Selection and scrolling ----
    int getItemCount() const;
    int getTopIndex() const;
    // -1 when none; start -1 searches from the first row.
    int getNextSelected(int start = -1) const;
    void selectItem(int item);
    void selectAndFocus(int item);
    void ensureVisible(int item, bool partial);
    int showPageFrom(int row);
    int findItem(const char* text, int start, bool prefix) const;
    // The first row from `startRow` whose cell equals the text or reads as
    // the value; -1 when none.
    int findRowByText(const char* text, int startRow, int column) const;
    int findRowByInt(int value, int startRow, int column) const;
    int findRowByUInt(pf::ULONG value, int startRow, int column) const;

    // ---- Check boxes (state image 1 unchecked, 2 checked) ----
    bool isChecked(int item) const;
    void setChecked(int item, bool on);
    void uncheck(int item) { setChecked(item, false); }
    void checkAll();
    void uncheckAll();
    void checkOnly(int item);
    // Unchecks the rows of the list (ended by -1), then checks the item.
    void checkExcluding(int item, const int* rows);

    // ---- LVN_ITEMCHANGED ----
    static bool isSelectionChange(const pf::NMLISTVIEW& change);
    static bool isNewlySelected(const pf::NMLISTVIEW& change);
    static bool isCheckChange(const pf::NMLISTVIEW& change);

    // ---- Drawing ----
    // The answer to this list's NM_CUSTOMDRAW, for DWLP_MSGRESULT.
    pf::LRESULT customDraw(pf::NMLVCUSTOMDRAW& draw);
    // Each byte (tint * 59 + base * 196) / 255.
    static pf::COLORREF blendColour(pf::COLORREF base, pf::COLORREF tint);
    // The text a progress cell shows: its zero text while at 0 (when it has
    // one), else its format (or "%d%%") with the progress.
    static FCString progressText(const UxLVCDATA& cell);
    void drawProgress(int item, int column, pf::HDC dc, pf::COLORREF textColour, pf::COLORREF backColour,
                      const pf::RECT& bounds, const UxLVCDATA& cell) const;

    // ---- Dropped files and the wheel ----
    void onDropFiles(pf::HDROP drop);
    void setDropColumn(int column, bool checkNewRows);
    void clearDropColumn();
    bool isDropEnabled() const { return dropColumn_ >= 0; }
    int getDropColumn() const { return dropColumn_; }
    void forwardMessage(pf::UINT message);
    void stopForwarding(pf::UINT message);
    pf::DWORD getOptions() const { return options_; }

private:
    // The row's cells when they are ours.
    UxLVCRow* rowOf(int item) const;
    UxLVCRow* adopt(std::unique_ptr<UxLVCRow> row);
    void release(UxLVCRow* row);
    // The LVITEM of a cell; false when the cell cannot be written.
    bool buildItem(pf::LVITEMA& out, int item, int column, const UxLVCDATA& cell) const;
    int writeNewRow(int item, const UxLVCDATA& cell);
    bool sendCell(int item, int column, const UxLVCDATA& cell, UxLVCDATA& stored);
    void afterAttach();

    UxHeaderControl header_;
    FCImageList images_[3];
    int dialogCode_ = 0;
    pf::COLORREF shadowColour_;
    pf::COLORREF highlightColour_;
    pf::COLORREF windowColour_;
    int dropColumn_ = -1;
    pf::DWORD options_ = 0;
    // Every row array given to the control, so that only ours are read.
    std::map<const UxLVCRow*, std::unique_ptr<UxLVCRow>> rows_;
};
