/*
 * Drives a report-style list view with window messages and checks both its answers and what it
 * tells its parent. The fixture's parent window records notification codes, item state changes and
 * custom draw stages in three vectors. Tests clear a vector just before the step they examine, so
 * its contents belong to that step. Small helpers build the rows and columns and read cells back
 * through the same messages. Mouse and key input is sent straight to the list as messages.
 */
#include "platform/controls/ListView.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/windows/Keyboard.h"
#include "platform/windows/Painting.h"
#include "platform/testing/TestWindow.h"

namespace {

using platform::testing::TestWindow;

// One LVN_ITEMCHANGED as the parent received it: the row and its whole state before and after, so
// bits that stayed the same show up in both values.
struct Change {
    int item;
    pf::UINT oldState;
    pf::UINT newState;
    bool operator==(const Change& other) const {
        return std::tie(item, oldState, newState) == std::tie(other.item, other.oldState, other.newState);
    }
};

// A parent that records what its list view tells it, and answers custom
// draw as the engine's list wrapper does.
class ListViewTest : public ::testing::Test {
protected:
    // The handler can run as soon as the list exists, and writes to the three vectors. They are
    // declared ahead of parent_ and so are built before it. The list is created in the body, once
    // its parent has a handle.
    ListViewTest()
        : parent_(pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{0, 0, 500, 400}, nullptr,
                  [this](pf::HWND, pf::UINT message, pf::WPARAM, pf::LPARAM lParam) -> std::optional<pf::LRESULT> {
                      if (message != pf::WM_NOTIFY) return std::nullopt;
                      const auto* header = reinterpret_cast<const pf::NMHDR*>(lParam);
                      codes_.push_back(header->code);
                      // For this code lParam points to the larger NMLISTVIEW, which begins with
                      // the NMHDR read above. The cast would be wrong for notifications that carry
                      // another structure.
                      if (header->code == pf::LVN_ITEMCHANGED) {
                          const auto* change = reinterpret_cast<const pf::NMLISTVIEW*>(lParam);
                          changes_.push_back({change->iItem, change->uOldState, change->uNewState});
                      }
                      if (header->code == pf::NM_CUSTOMDRAW) return customDraw(*reinterpret_cast<pf::NMLVCUSTOMDRAW*>(lParam));
                      return std::nullopt;
                  }) {
        // The width of 402 is used again in the column test, where the column widths must add up
        // to it. For a child window the menu argument carries the control id, here 943.
        list_ = pf::CreateWindowExA(0, pf::WC_LISTVIEWA, "", pf::WS_CHILD | pf::WS_VISIBLE | pf::LVS_REPORT, 10, 10, 402,
                                    200, parent_.handle(), reinterpret_cast<pf::HMENU>(std::intptr_t{943}), nullptr,
                                    nullptr);
    }

    pf::LRESULT customDraw(pf::NMLVCUSTOMDRAW& draw) {
        // Recorded before the stage is judged, so stages that get the default answer are seen as
        // well.
        stages_.emplace_back(draw.nmcd.dwDrawStage, static_cast<int>(draw.nmcd.dwItemSpec), draw.iSubItem);
        // The answer decides whether the next level is reported: at the control's prepaint it asks
        // for the rows, and at a row's prepaint for its cells. With the default answer here, the
        // later stages would not come.
        if (draw.nmcd.dwDrawStage == pf::CDDS_PREPAINT || draw.nmcd.dwDrawStage == pf::CDDS_ITEMPREPAINT)
            return pf::CDRF_NOTIFYITEMDRAW;
        if (draw.nmcd.dwDrawStage == (pf::CDDS_ITEMPREPAINT | pf::CDDS_SUBITEM)) {
            draw.clrText = 0x0000C0;
            draw.clrTextBk = 0xE0FFE0;
        }
        return pf::CDRF_DODEFAULT;
    }

    void addColumns() {
        const char* titles[] = {"id", "name", "play"};
        for (int i = 0; i < 3; ++i) {
            pf::LVCOLUMNA column{};
            column.mask = pf::LVCF_TEXT | pf::LVCF_WIDTH | pf::LVCF_SUBITEM;
            column.pszText = const_cast<char*>(titles[i]);
            column.cx = 80;
            // Links the column to the cells with this sub-item number. The link is separate from
            // the column's position, which matters once a column is deleted.
            column.iSubItem = i;
            ASSERT_EQ(pf::SendMessageA(list_, pf::LVM_INSERTCOLUMNA, static_cast<pf::WPARAM>(i),
                                       reinterpret_cast<pf::LPARAM>(&column)),
                      i);
        }
    }
    // Inserts the row with its first cell, then sets the second with another message, as a row can
    // be inserted only as sub-item 0. Returns the index the list gave it, which can differ from
    // the one asked for.
    int addRow(int index, const char* first, const char* second, pf::LPARAM param = 0) {
        pf::LVITEMA item{};
        item.mask = pf::LVIF_TEXT | pf::LVIF_PARAM;
        item.iItem = index;
        item.pszText = const_cast<char*>(first);
        item.lParam = param;
        const auto at = static_cast<int>(pf::SendMessageA(list_, pf::LVM_INSERTITEMA, 0, reinterpret_cast<pf::LPARAM>(&item)));
        item.mask = pf::LVIF_TEXT;
        // Uses the index returned by the insertion: a row asked for at 9 in a list of one row
        // lands at 1.
        item.iItem = at;
        item.iSubItem = 1;
        item.pszText = const_cast<char*>(second);
        pf::SendMessageA(list_, pf::LVM_SETITEMA, 0, reinterpret_cast<pf::LPARAM>(&item));
        return at;
    }
    std::string cell(int row, int subItem, int size = 64) {
        // Filled with x so that text the list did not write would show in the result, whose length
        // is the count returned by the message. A size of 4 leaves room for three characters and
        // the terminator.
        std::vector<char> text(static_cast<std::size_t>(size), 'x');
        pf::LVITEMA item{};
        item.iSubItem = subItem;
        item.pszText = text.data();
        item.cchTextMax = size;
        const auto n = pf::SendMessageA(list_, pf::LVM_GETITEMTEXTA, static_cast<pf::WPARAM>(row),
                                        reinterpret_cast<pf::LPARAM>(&item));
        return std::string(text.data(), static_cast<std::size_t>(n));
    }
    // Only the bits in mask are changed; the others keep their value.
    void setState(int row, pf::UINT state, pf::UINT mask) {
        pf::LVITEMA item{};
        item.state = state;
        item.stateMask = mask;
        pf::SendMessageA(list_, pf::LVM_SETITEMSTATE, static_cast<pf::WPARAM>(row), reinterpret_cast<pf::LPARAM>(&item));
    }

    // Before the parent: it still reports while it is destroyed.
    std::vector<pf::UINT> codes_;
    std::vector<Change> changes_;
    // Draw stage, row and sub-item of each custom draw notification, in the order they came.
    std::vector<std::tuple<pf::DWORD, int, int>> stages_;
    TestWindow parent_;
    pf::HWND list_ = nullptr;
};

TEST_F(ListViewTest, RowsCellsAndTheirTexts) {
    addColumns();
    EXPECT_EQ(pf::SendMessageA(reinterpret_cast<pf::HWND>(pf::SendMessageA(list_, pf::LVM_GETHEADER, 0, 0)),
                               pf::HDM_GETITEMCOUNT, 0, 0),
              3);
    EXPECT_EQ(addRow(0, "1", "first", 11), 0);
    EXPECT_EQ(addRow(9, "2", "second", 22), 1) << "past the end appends";
    // Inserting at 0 moves the other rows down, so the first cells now read 0, 1, 2 and the
    // parameters 33, 11, 22.
    EXPECT_EQ(addRow(0, "0", "zero", 33), 0);
    EXPECT_EQ(pf::SendMessageA(list_, pf::LVM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(cell(1, 1), "first");
    EXPECT_EQ(cell(1, 1, 4), "fir") << "the caller's size";
    EXPECT_EQ(cell(1, 2), "");
    pf::LVITEMA item{};
    item.mask = pf::LVIF_PARAM;
    item.iItem = 2;
    ASSERT_TRUE(pf::SendMessageA(list_, pf::LVM_GETITEMA, 0, reinterpret_cast<pf::LPARAM>(&item)));
    EXPECT_EQ(item.lParam, 22);
    // The search starts after the row given in wParam, so -1 covers the whole list. Parameter 11
    // is found at row 1 and the text 2 at row 2, while a search starting from row 2 has nothing
    // left and gives -1.
    pf::LVFINDINFOA find{pf::LVFI_PARAM, nullptr, 11, {0, 0}, 0};
    EXPECT_EQ(pf::SendMessageA(list_, pf::LVM_FINDITEMA, static_cast<pf::WPARAM>(-1), reinterpret_cast<pf::LPARAM>(&find)), 1);
    find = pf::LVFINDINFOA{pf::LVFI_STRING, "2", 0, {0, 0}, 0};
    EXPECT_EQ(pf::SendMessageA(list_, pf::LVM_FINDITEMA, static_cast<pf::WPARAM>(-1), reinterpret_cast<pf::LPARAM>(&find)), 2);
    EXPECT_EQ(pf::SendMessageA(list_, pf::LVM_FINDITEMA, 2, reinterpret_cast<pf::LPARAM>(&find)), -1);
    EXPECT_TRUE(pf::SendMessageA(list_, pf::LVM_DELETEITEM, 0, 0));
    EXPECT_EQ(cell(0, 1), "first");
    pf::SendMessageA(list_, pf::LVM_DELETEALLITEMS, 0, 0);
    EXPECT_EQ(pf::SendMessageA(list_, pf::LVM_GETITEMCOUNT, 0, 0), 0);
    // One notification from the single deletion and two from clearing the remaining rows.
    EXPECT_EQ(std::count(codes_.begin(), codes_.end(), pf::LVN_DELETEITEM), 3);
    // A row cannot be inserted as a sub-item.
    item = pf::LVITEMA{};
    item.iSubItem = 1;
    EXPECT_EQ(pf::SendMessageA(list_, pf::LVM_INSERTITEMA, 0, reinterpret_cast<pf::LPARAM>(&item)), -1);
}

TEST_F(ListViewTest, ColumnsSizeToTheirContents) {
    addColumns();
    addRow(0, "1", "a rather long device name");
    // Fits column 1 to its longest text, which needs more than 100 pixels.
    pf::SendMessageA(list_, pf::LVM_SETCOLUMNWIDTH, 1, pf::LVSCW_AUTOSIZE);
    const auto fitted = pf::SendMessageA(list_, pf::LVM_GETCOLUMNWIDTH, 1, 0);
    EXPECT_GT(fitted, 100);
    pf::SendMessageA(list_, pf::LVM_SETCOLUMNWIDTH, 2, pf::LVSCW_AUTOSIZE_USEHEADER);
    const auto last = pf::SendMessageA(list_, pf::LVM_GETCOLUMNWIDTH, 2, 0);
    // Column 0 still has its 80 pixels from addColumns, so the last column takes up what the first
    // two leave of 402.
    EXPECT_EQ(80 + fitted + last, 402) << "the last column reaches the right edge";
    // The width is in the low word. The high word is filled with other bits to show that they are
    // ignored.
    pf::SendMessageA(list_, pf::LVM_SETCOLUMNWIDTH, 0, pf::MAKELPARAM(50, 0x7777));
    EXPECT_EQ(pf::SendMessageA(list_, pf::LVM_GETCOLUMNWIDTH, 0, 0), 50) << "a 16-bit width";
    pf::LVCOLUMNA column{};
    char title[8];
    column.mask = pf::LVCF_TEXT | pf::LVCF_WIDTH;
    column.pszText = title;
    column.cchTextMax = sizeof title;
    ASSERT_TRUE(pf::SendMessageA(list_, pf::LVM_GETCOLUMNA, 2, reinterpret_cast<pf::LPARAM>(&column)));
    EXPECT_STREQ(title, "play");
    // Columns move up by one, yet sub-item 1 still gives the same text, since cells are looked up
    // by sub-item number and not by column position.
    EXPECT_TRUE(pf::SendMessageA(list_, pf::LVM_DELETECOLUMN, 0, 0));
    EXPECT_EQ(cell(0, 1), "a rather long device name") << "cells stay with their sub-items";
}

TEST_F(ListViewTest, CheckBoxesReportTheirStateImages) {
    addColumns();
    pf::SendMessageA(list_, pf::LVM_SETEXTENDEDLISTVIEWSTYLE, pf::LVS_EX_CHECKBOXES | pf::LVS_EX_FULLROWSELECT,
                     pf::LVS_EX_CHECKBOXES | pf::LVS_EX_FULLROWSELECT);
    changes_.clear();
    addRow(0, "1", "one");
    addRow(1, "2", "two");
    // The state image index sits in bits 12 and up: image 1, unchecked, is 0x1000, and image 2,
    // checked, is 0x2000.
    EXPECT_EQ(changes_, (std::vector<Change>{{0, 0, 0x1000}, {1, 0, 0x1000}})) << "new rows start unchecked";
    changes_.clear();
    setState(1, pf::INDEXTOSTATEIMAGEMASK(2), pf::LVIS_STATEIMAGEMASK);
    EXPECT_EQ(changes_, (std::vector<Change>{{1, 0x1000, 0x2000}}));
    EXPECT_EQ(pf::SendMessageA(list_, pf::LVM_GETITEMSTATE, 1, pf::LVIS_STATEIMAGEMASK), 0x2000);
    // The user: a click on the box of row 0, Space on the focused row.
    changes_.clear();
    pf::RECT row{};
    // The message reads the kind of rectangle wanted from left and then overwrites it with the
    // result, so this must be set anew before each call.
    row.left = pf::LVIR_BOUNDS;
    pf::SendMessageA(list_, pf::LVM_GETITEMRECT, 0, reinterpret_cast<pf::LPARAM>(&row));
    pf::SendMessageA(list_, pf::WM_LBUTTONDOWN, pf::MK_LBUTTON,
                     pf::MAKELPARAM(static_cast<pf::WORD>(row.left + 8), static_cast<pf::WORD>(row.top + 5)));
    EXPECT_EQ(changes_, (std::vector<Change>{{0, 0x1000, 0x2000}}));
    changes_.clear();
    setState(1, pf::LVIS_FOCUSED, pf::LVIS_FOCUSED);
    pf::SendMessageA(list_, pf::WM_KEYDOWN, pf::VK_SPACE, 0);
    // Two changes are expected: giving the row the focus adds that bit to the checked state, then
    // Space turns 0x2000 back into 0x1000 and leaves the focus bit alone.
    EXPECT_EQ(changes_, (std::vector<Change>{{1, 0x2000, 0x2000 | pf::LVIS_FOCUSED}, {1, 0x2000 | pf::LVIS_FOCUSED,
                                                                                      0x1000 | pf::LVIS_FOCUSED}}));
}

TEST_F(ListViewTest, SelectionNotificationsAndActivation) {
    pf::SetWindowLongPtrA(list_, pf::GWL_STYLE, pf::GetWindowLongPtrA(list_, pf::GWL_STYLE) | pf::LVS_SINGLESEL);
    addColumns();
    addRow(0, "1", "one", 100);
    addRow(1, "2", "two", 200);
    changes_.clear();
    setState(0, pf::LVIS_SELECTED, pf::LVIS_SELECTED);
    setState(1, pf::LVIS_SELECTED | pf::LVIS_FOCUSED, pf::LVIS_SELECTED | pf::LVIS_FOCUSED);
    // Selecting row 1 first takes the selection from row 0, which is reported as a change of its
    // own, so two calls make three entries.
    EXPECT_EQ(changes_, (std::vector<Change>{{0, 0, pf::LVIS_SELECTED},
                                             {0, pf::LVIS_SELECTED, 0},
                                             {1, 0, pf::LVIS_SELECTED | pf::LVIS_FOCUSED}}))
        << "one selected row in a single-selection list";
    EXPECT_EQ(pf::SendMessageA(list_, pf::LVM_GETNEXTITEM, static_cast<pf::WPARAM>(-1), pf::LVNI_SELECTED), 1);
    EXPECT_EQ(pf::SendMessageA(list_, pf::LVM_GETNEXTITEM, 1, pf::LVNI_SELECTED), -1);
    EXPECT_EQ(pf::SendMessageA(list_, pf::LVM_GETSELECTEDCOUNT, 0, 0), 1);
    codes_.clear();
    // Moves the selection from row 1 up to row 0.
    pf::SendMessageA(list_, pf::WM_KEYDOWN, pf::VK_UP, 0);
    EXPECT_EQ(pf::SendMessageA(list_, pf::LVM_GETNEXTITEM, static_cast<pf::WPARAM>(-1), pf::LVNI_SELECTED), 0);
    pf::SendMessageA(list_, pf::WM_KEYDOWN, pf::VK_RETURN, 0);
    pf::RECT row{};
    row.left = pf::LVIR_BOUNDS;
    pf::SendMessageA(list_, pf::LVM_GETITEMRECT, 1, reinterpret_cast<pf::LPARAM>(&row));
    // Column 0 is 80 pixels wide, so 100 pixels from the left edge lies in column 1. The hit test
    // below uses the same point and must give row 1, sub-item 1.
    pf::SendMessageA(list_, pf::WM_LBUTTONDBLCLK, pf::MK_LBUTTON,
                     pf::MAKELPARAM(static_cast<pf::WORD>(row.left + 100), static_cast<pf::WORD>(row.top + 5)));
    EXPECT_NE(std::find(codes_.begin(), codes_.end(), pf::NM_RETURN), codes_.end());
    EXPECT_EQ(codes_.back(), pf::NM_DBLCLK);
    pf::LVHITTESTINFO hit{{row.left + 100, row.top + 5}, 0, 0, 0, 0};
    EXPECT_EQ(pf::SendMessageA(list_, pf::LVM_SUBITEMHITTEST, 0, reinterpret_cast<pf::LPARAM>(&hit)), 1);
    EXPECT_EQ(hit.iSubItem, 1);
}

TEST_F(ListViewTest, CustomDrawGoesThroughItsStagesPerCell) {
    addColumns();
    addRow(0, "1", "one");
    addRow(1, "2", "two");
    // Gets the paint still pending from the setup out of the way, so that its stages are dropped
    // by the clear and one full paint is recorded.
    pf::UpdateWindow(list_);
    stages_.clear();
    pf::InvalidateRect(list_, nullptr, 1);
    pf::UpdateWindow(list_);
    const pf::DWORD item = pf::CDDS_ITEMPREPAINT;
    const pf::DWORD sub = pf::CDDS_ITEMPREPAINT | pf::CDDS_SUBITEM;
    // One stage for the control, then for each row its own stage and three cells: 1 + 2 * 4 = 9.
    EXPECT_EQ(stages_, (std::vector<std::tuple<pf::DWORD, int, int>>{
                           {pf::CDDS_PREPAINT, 0, 0}, {item, 0, 0}, {sub, 0, 0}, {sub, 0, 1}, {sub, 0, 2},
                           {item, 1, 0}, {sub, 1, 0}, {sub, 1, 1}, {sub, 1, 2}}));
    // Nothing is drawn, nor asked, while redrawing is off.
    pf::SendMessageA(list_, pf::WM_SETREDRAW, 0, 0);
    stages_.clear();
    addRow(2, "3", "three");
    pf::UpdateWindow(list_);
    EXPECT_TRUE(stages_.empty());
    pf::SendMessageA(list_, pf::WM_SETREDRAW, 1, 0);
    pf::UpdateWindow(list_);
    // The row added while redrawing was off is now painted with the others: 1 + 3 * 4 = 13. The
    // test itself invalidates nothing here, so turning redrawing on must be enough for
    // UpdateWindow to paint the whole list.
    EXPECT_EQ(stages_.size(), 13u);
}

}  // namespace
