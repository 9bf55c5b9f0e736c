// The list-view wrapper on a real list view in a test window: columns from
// definitions, cells kept per row, progress cells, custom draw (judged by
// python3 and, painted, by numpy), check boxes, drops and the wheel; and the
// layout of wrapped controls.
#include "widgets/UxListViewControl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/FCResource.h"
#include "platform/controls/Controls.h"
#include "platform/controls/ListView.h"
#include "platform/system/Resources.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestWindow.h"
#include "platform/testing/WindowPicture.h"
#include "platform/windows/DragDrop.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Painting.h"
#include "widgets/UxListViewRowCursor.h"

namespace {

using platform::testing::TestWindow;

// The id finds the list in attach and picks out its notifications in the parent's procedure.
constexpr int kWrappedListId = 943;

// Returns what the command writes to its standard output, gathered in pieces of up to 255
// characters, or an empty string when the command cannot be started.
std::string listCommandOutput(const std::string& command) {
    std::string out;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char text[256] = {};
        while (std::fgets(text, sizeof text, pipe) != nullptr) out += text;
        pclose(pipe);
    }
    return out;
}

// Prefers the system's interpreter and otherwise leaves the search to PATH.
std::string listPython() { return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

// A parent window with a 402 x 200 list view, answering the list's custom
// draw through the wrapper as a dialog procedure does, and recording the
// stages it was asked and the wheel messages it got.
class ListViewWrapperTest : public ::testing::Test {
protected:
    // The parent's procedure uses list_, stages_ and wheels_, which are declared after parent_ and
    // so are not yet built when the parent window is created. It touches them only for wheel
    // messages and for custom draw of this list, and the list is not created until the
    // constructor's body.
    ListViewWrapperTest()
        : parent_(pf::WS_POPUP | pf::WS_VISIBLE, pf::RECT{100, 100, 560, 360}, nullptr,
                  [this](pf::HWND, pf::UINT message, pf::WPARAM, pf::LPARAM lParam) -> std::optional<pf::LRESULT> {
                      if (message == pf::WM_MOUSEWHEEL) ++wheels_;
                      // An empty optional leaves the message to its usual handling.
                      if (message != pf::WM_NOTIFY) return std::nullopt;
                      const auto* header = reinterpret_cast<const pf::NMHDR*>(lParam);
                      if (header->code != pf::NM_CUSTOMDRAW || header->idFrom != kWrappedListId) return std::nullopt;
                      auto& draw = *reinterpret_cast<pf::NMLVCUSTOMDRAW*>(lParam);
                      // The answer has to go back as the result of WM_NOTIFY, because it tells the
                      // list view which drawing stages to report next and whether to draw the cell
                      // itself.
                      const pf::LRESULT answer = list_.customDraw(draw);
                      stages_.emplace_back(draw.nmcd.dwDrawStage, static_cast<int>(draw.nmcd.dwItemSpec),
                                           draw.iSubItem, answer);
                      return answer;
                  }) {
        control_ = pf::CreateWindowExA(0, pf::WC_LISTVIEWA, "", pf::WS_CHILD | pf::WS_VISIBLE | pf::LVS_REPORT, 10,
                                       10, 402, 200, parent_.handle(),
                                       reinterpret_cast<pf::HMENU>(std::intptr_t{kWrappedListId}), nullptr, nullptr);
        list_.attach(parent_.handle(), kWrappedListId);
    }

    // The empty entry ends the array, since insertColumns is given no count.
    void threeColumns() {
        const UxLVColumn columns[] = {{"id", 40}, {"name", 120}, {"size", 80}, {}};
        ASSERT_EQ(list_.insertColumns(columns), 3);
    }

    int columnWidth(int column) const {
        return static_cast<int>(
            pf::SendMessageA(control_, pf::LVM_GETCOLUMNWIDTH, static_cast<pf::WPARAM>(column), 0));
    }

    std::string text(int row, int column) const {
        FCString out("<none>");
        list_.getCellText(row, column, out);
        return out.getText();
    }

    TestWindow parent_;
    pf::HWND control_ = nullptr;
    UxListViewControl list_;
    std::vector<std::tuple<pf::DWORD, int, int, pf::LRESULT>> stages_;
    int wheels_ = 0;
};

TEST_F(ListViewWrapperTest, AttachSubclassesAndTakesTheHeader) {
    EXPECT_EQ(list_.getWindow(), control_);
    EXPECT_EQ(list_.getItemId(), kWrappedListId);
    EXPECT_TRUE(list_.isSubclassed());
    // While subclassed, the list's messages arrive at dispatchProc first, which is how the wrapper
    // can answer some of them itself.
    EXPECT_EQ(pf::GetWindowLongPtrA(control_, pf::GWLP_WNDPROC),
              reinterpret_cast<pf::LONG_PTR>(&UxViewControl::dispatchProc));
    EXPECT_NE(list_.getHeader().getWindow(), nullptr);
    EXPECT_EQ(list_.getColumnCount(), 0);
    // attach has also switched on the selection of full rows.
    const auto style = pf::SendMessageA(control_, pf::LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
    EXPECT_NE(style & pf::LVS_EX_FULLROWSELECT, 0);

    // The code set here replaces the list's own answer to WM_GETDLGCODE, but only as long as the
    // wrapper's procedure is in place.
    list_.setDlgCode(pf::DLGC_WANTALLKEYS);
    EXPECT_EQ(pf::SendMessageA(control_, pf::WM_GETDLGCODE, 0, 0), pf::DLGC_WANTALLKEYS);
    list_.unsubclass();
    EXPECT_NE(pf::GetWindowLongPtrA(control_, pf::GWLP_WNDPROC),
              reinterpret_cast<pf::LONG_PTR>(&UxViewControl::dispatchProc));
    EXPECT_NE(pf::SendMessageA(control_, pf::WM_GETDLGCODE, 0, 0), pf::DLGC_WANTALLKEYS) << "the list's own answer";

    // A wrapper without a window answers with its "nothing" values and does not fail.
    UxListViewControl unattached;
    EXPECT_EQ(unattached.setCellText(0, 0, "x"), -1);
    EXPECT_EQ(unattached.getItemCount(), 0);
    EXPECT_EQ(unattached.getNextSelected(), -1);
    EXPECT_EQ(unattached.getCell(0, 0), nullptr);
}

// The edge cases of the columns and cells, on one list.
TEST_F(ListViewWrapperTest, ColumnsAndCellsAtTheirEdges) {
    // A write to column 0 is what creates a row, and it returns the row's index. Writes to other
    // columns return 1 or 0.
    EXPECT_EQ(list_.setCellText(0, 0, "early"), -1) << "column 0 before any column";
    EXPECT_EQ(list_.getItemCount(), 0);

    // Percent widths on a list 402 pixels wide: W = 400; the last column
    // takes what is left less 2.
    const UxLVColumn percent[] = {{"a", 25, UxLVColumn::kPercent}, {"b", 25}, {"c", 10, UxLVColumn::kCentred}, {}};
    ASSERT_EQ(list_.insertColumns(percent), 3);
    // 25 percent of 400 is 100. The flag on the first entry holds for the second as well, so it
    // also gets 100. The last column ignores its own 10 and takes 400 - 200 - 2 = 198.
    EXPECT_EQ(std::vector<int>({columnWidth(0), columnWidth(1), columnWidth(2)}), std::vector<int>({100, 100, 198}));
    pf::LVCOLUMNA third{};
    // LVM_GETCOLUMN fills only the fields named in the mask.
    third.mask = pf::LVCF_FMT;
    pf::SendMessageA(control_, pf::LVM_GETCOLUMNA, 2, reinterpret_cast<pf::LPARAM>(&third));
    EXPECT_EQ(third.fmt & pf::LVCFMT_CENTER, pf::LVCFMT_CENTER);
    // A negative width in the first entry means that nothing is inserted, not even the valid "y"
    // after it.
    const UxLVColumn none[] = {{"x", -1}, {"y", 10}, {}};
    EXPECT_EQ(list_.insertColumns(none), 0);
    EXPECT_EQ(list_.insertColumns(nullptr), 0);

    for (int row = 0; row < 3; ++row) {
        // The final argument is the row's user data, so row 1 holds 71, which is checked below.
        ASSERT_EQ(list_.setCellInt(row, 0, row * 10, -1, -1, -1, 70 + row), row);
        EXPECT_EQ(list_.setCellText(row, 1, ("name" + std::to_string(row)).c_str()), 1);
        // 4000000000 is above the largest signed 32-bit value, 2147483647, so passing through int
        // anywhere would show as a negative number.
        EXPECT_EQ(list_.setCellUInt(row, 2, 4000000000u), 1);
    }
    // Outside column 0 a missing row or column gives 0, while a failed write to column 0 gives -1,
    // since 0 is a valid row there.
    EXPECT_EQ(list_.setCellText(9, 1, "no row"), 0);
    EXPECT_EQ(list_.setCellText(0, 3, "no column"), 0);
    EXPECT_EQ(list_.setCellText(-1, 0, "no row"), -1);

    // Past the columns, and before them, the row's first cell.
    UxLVCDATA* first = list_.getCell(1, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->userData, 71);
    // Only a missing row gives null. A column outside the range falls back to the row's first
    // cell, so a non-null result does not prove that the column exists.
    EXPECT_EQ(list_.getCell(1, 3), first);
    EXPECT_EQ(list_.getCell(1, -1), first);
    EXPECT_EQ(list_.getCell(3, 0), nullptr);
    EXPECT_EQ(first->text, nullptr) << "the row keeps no pointer to the writer's text";

    // A column inserted after the rows: every row grows a cell, which is
    // written and read like the others.
    pf::LVCOLUMNA added{};
    added.mask = pf::LVCF_TEXT | pf::LVCF_WIDTH;
    // The field is not const because the same structure also serves for reading; inserting only
    // reads the text.
    added.pszText = const_cast<char*>("new");
    added.cx = 50;
    ASSERT_EQ(list_.insertColumn(3, added), 3);
    for (int row = 0; row < 3; ++row) {
        ASSERT_NE(list_.getCell(row, 3), nullptr);
        // The comparison with column 0 is needed because getCell falls back to that cell for a
        // column the row does not have.
        EXPECT_NE(list_.getCell(row, 3), list_.getCell(row, 0));
        EXPECT_EQ(list_.setCellText(row, 3, "grown", 0x0000FF, 0x00FF00), 1);
        EXPECT_EQ(text(row, 3), "grown");
        EXPECT_EQ(list_.getCell(row, 3)->backColour, 0x00FF00u);
    }

    const std::vector<std::tuple<int, int, std::string>> reads = {
        {0, 0, "0"}, {2, 1, "name2"}, {1, 2, "4000000000"}, {3, 0, "<none>"}, {0, 4, "<none>"}, {-1, 0, "<none>"}};
    for (const auto& [row, column, expected] : reads) EXPECT_EQ(text(row, column), expected) << row << "," << column;
    EXPECT_EQ(list_.getCellUInt(1, 2), 4000000000u);
    EXPECT_EQ(list_.getCellInt(2, 0), 20);
    // Longer than any other text in this test, so a fixed buffer of moderate size would cut it.
    const std::string longText(1500, 'x');
    EXPECT_EQ(list_.changeCellText(0, 1, longText.c_str()), true);
    EXPECT_EQ(text(0, 1), longText) << "read through a buffer that grows";
    // Only the text colour changes here; the null leaves the text as it is.
    EXPECT_TRUE(list_.changeCellText(0, 1, nullptr, 0x123456));
    EXPECT_EQ(text(0, 1), longText) << "null keeps the text";
    EXPECT_EQ(list_.getCell(0, 1)->textColour, 0x123456u);

    // The second argument is the row to start from and the third is the column. Row 3 is past the
    // last row, so the next search finds nothing.
    EXPECT_EQ(list_.findRowByText("name2", 0, 1), 2);
    EXPECT_EQ(list_.findRowByText("name2", 3, 1), -1);
    EXPECT_EQ(list_.findRowByInt(10, 0, 0), 1);
    // The three rows all hold this number in column 2. The answer 1 shows that the starting row
    // itself is searched.
    EXPECT_EQ(list_.findRowByUInt(4000000000u, 1, 2), 1);
    // No cell reads exactly "1"; with true a beginning is enough, so "10" in row 1 matches.
    EXPECT_EQ(list_.findItem("1", 0, true), 1);

    // The rows below move up together with their cells, so what was row 2 is read as row 1
    // afterwards.
    EXPECT_TRUE(list_.deleteItem(1));
    EXPECT_EQ(list_.getItemCount(), 2);
    EXPECT_EQ(text(1, 1), "name2");
    EXPECT_FALSE(list_.deleteItem(5));
    // Takes away the columns as well as the rows.
    list_.reset();
    EXPECT_EQ(list_.getItemCount(), 0);
    EXPECT_EQ(list_.getColumnCount(), 0);
}

TEST_F(ListViewWrapperTest, ProgressCellsStayWithinTheirRangeAndShowTheirText) {
    threeColumns();
    list_.setCellText(0, 0, "file");
    list_.setCellText(0, 1, "");
    // "済" as the zero text.
    ASSERT_TRUE(list_.setProgressCell(0, 1, true, nullptr, "\x8D\xCF"));
    // With a format but no zero text, 0 goes through the format like any other value. The cell
    // above has a zero text, which is shown in place of its percentage.
    ASSERT_TRUE(list_.setProgressCell(0, 2, true, "%d pct", nullptr));
    // The reference is kept across the changes below, so it reads the cell's current progress each
    // time.
    const UxLVCDATA& zero = *list_.getCell(0, 1);
    EXPECT_EQ(zero.kind, UxLVCDATA::kProgress);
    EXPECT_STREQ(UxListViewControl::progressText(zero).getText(), "\x8D\xCF");
    EXPECT_STREQ(UxListViewControl::progressText(*list_.getCell(0, 2)).getText(), "0 pct");

    EXPECT_EQ(list_.addProgress(0, 1, 50), 50);
    // With a null format the text is the number and a percent sign.
    EXPECT_STREQ(UxListViewControl::progressText(zero).getText(), "50%");
    // Start, step and result: 10 - 30 stops at 0, 10 + 200 stops at 100, 60 - 60 lands exactly on
    // 0, and 0 + 101 stops at 100.
    const std::vector<std::tuple<int, int, int>> steps = {{10, -30, 0}, {10, 200, 100}, {60, -60, 0}, {0, 101, 100}};
    for (const auto& [from, delta, expected] : steps) {
        // Since the value stops at 0, adding -100 brings it there from anywhere; the next call
        // then sets the start.
        list_.addProgress(0, 1, -100);
        list_.addProgress(0, 1, from);
        EXPECT_EQ(list_.addProgress(0, 1, delta), expected) << from << " + " << delta;
        EXPECT_EQ(list_.getProgress(0, 1), expected);
    }
    EXPECT_EQ(list_.getProgress(0, 0), 0) << "a text cell has no progress";
    EXPECT_TRUE(list_.toTextCell(0, 1, "done", -1));
    EXPECT_EQ(list_.getCell(0, 1)->kind, UxLVCDATA::kText);
    EXPECT_EQ(text(0, 1), "done");
}

// The selection's colours, as python3 blends them.
TEST_F(ListViewWrapperTest, CustomDrawColoursTextCellsAndMarksTheStages) {
    threeColumns();
    // Row 0 has one cell with both colours and one with only a background; row 1 has one with both
    // and one with none. Cell (1, 2) is a progress cell, which the list must not draw itself.
    list_.setCellText(0, 0, "a", 0x102030, 0x80F0F0);
    list_.setCellText(0, 1, "b", -1, 0x405060);
    list_.setCellText(1, 0, "c", 0x0000C0, 0xE0FFE0);
    list_.setCellText(1, 1, "d");
    list_.setProgressCell(1, 2, false, nullptr, nullptr);
    list_.selectItem(0);

    // Stages recorded by earlier painting are dropped. UpdateWindow then paints at once, so the
    // record is complete when it returns.
    stages_.clear();
    pf::InvalidateRect(control_, nullptr, 0);
    pf::UpdateWindow(control_);
    using Stage = std::tuple<pf::DWORD, int, int, pf::LRESULT>;
    const pf::DWORD sub = pf::CDDS_ITEMPREPAINT | pf::CDDS_SUBITEM;
    // The answer 0x20 asks for the next finer level: at the start of painting for the rows, and at
    // a row for its cells. Text cells answer 0, so the list draws them with the colours filled in,
    // while the progress cell (1, 2) answers that the default drawing is to be skipped.
    const std::vector<Stage> expected = {
        {pf::CDDS_PREPAINT, 0, 0, 0x20},    {pf::CDDS_ITEMPREPAINT, 0, 0, 0x20}, {sub, 0, 0, 0}, {sub, 0, 1, 0},
        {sub, 0, 2, 0},                     {pf::CDDS_ITEMPREPAINT, 1, 0, 0x20}, {sub, 1, 0, 0}, {sub, 1, 1, 0},
        {sub, 1, 2, pf::CDRF_SKIPDEFAULT}};
    EXPECT_EQ(stages_, expected);

    // Asks the wrapper for one cell with a hand-made drawing record, so that the state can differ
    // from what the list holds, and returns the text and background colours it filled in.
    auto drawn = [this](int row, int column, pf::UINT state) {
        pf::NMLVCUSTOMDRAW draw{};
        draw.nmcd.dwDrawStage = pf::CDDS_ITEMPREPAINT | pf::CDDS_SUBITEM;
        draw.nmcd.dwItemSpec = static_cast<pf::DWORD_PTR>(row);
        draw.nmcd.uItemState = state;
        draw.iSubItem = column;
        EXPECT_EQ(list_.customDraw(draw), pf::CDRF_DODEFAULT);
        // If the selected bit stayed set, the list would paint its own highlight over the colours.
        EXPECT_EQ(draw.nmcd.uItemState & pf::CDIS_SELECTED, 0u) << "the list paints no highlight of its own";
        return std::tuple<pf::COLORREF, pf::COLORREF>(draw.clrText, draw.clrTextBk);
    };
    // Each channel is (tint * 59 + base * 196) / 255, rounded down; the weights add up to 255. For
    // white tinted with 0xD000F0 the low byte is (240 * 59 + 255 * 196) / 255 = 251, the middle
    // one 196 and the high one 244, which gives 0xF4C4FB.
    const std::string blend = listCommandOutput(
        listPython() +
        " -c \"b=lambda base,tint: sum(((tint>>s&255)*59+(base>>s&255)*196)//255<<s for s in (0,8,16));"
        "print(b(0x80F0F0,0xD000F0), b(0x405060,0xD8A060), b(0xFFFFFF,0xD000F0))\"");
    unsigned focusBlend = 0;
    unsigned plainBlend = 0;
    unsigned whiteBlend = 0;
    ASSERT_EQ(std::sscanf(blend.c_str(), "%u %u %u", &focusBlend, &plainBlend, &whiteBlend), 3) << blend;
    EXPECT_EQ(UxListViewControl::blendColour(0xFFFFFF, 0xD000F0), whiteBlend);

    using Colours = std::tuple<pf::COLORREF, pf::COLORREF>;
    // A selected cell with the focus is tinted with 0xD000F0 and gets the text colour 0x800000 in
    // place of its own.
    EXPECT_EQ(drawn(0, 0, pf::CDIS_SELECTED | pf::CDIS_FOCUS), Colours(0x800000, focusBlend));
    // Selected without the focus, the tint is 0xD8A060 and the text is black.
    EXPECT_EQ(drawn(0, 1, pf::CDIS_SELECTED), Colours(0, plainBlend));
    EXPECT_EQ(drawn(1, 0, 0), Colours(0x0000C0, 0xE0FFE0)) << "a row not selected in its cell's colours";
    // The background is the bare tint and not a blend with 0xE0FFE0, so the wrapper looks at the
    // list's own selection as well as at the state in the record.
    EXPECT_EQ(drawn(1, 0, pf::CDIS_SELECTED | pf::CDIS_FOCUS), Colours(0x800000, 0xD000F0))
        << "drawn selected while the list has no such row selected";
    // The focus without a selection changes nothing, and a cell without colours gets the system's
    // window colours.
    EXPECT_EQ(drawn(1, 1, pf::CDIS_FOCUS), Colours(pf::GetSysColor(pf::COLOR_WINDOWTEXT), pf::GetSysColor(pf::COLOR_WINDOW)));
}

// A progress cell painted into the window's picture, measured by numpy: the
// frame in the shadow colour and the bar (Rt - X0) * p / 100 wide in the
// highlight colour.
TEST_F(ListViewWrapperTest, APaintedProgressCellHasItsFrameAndBar) {
    threeColumns();
    list_.setCellText(0, 0, "file");
    ASSERT_TRUE(list_.setProgressCell(0, 1, false, nullptr, nullptr));
    list_.addProgress(0, 1, 37);
    pf::RECT cell{};
    ASSERT_TRUE(list_.getCellRect(cell, 0, 1, pf::LVIR_BOUNDS));
    pf::POINT corner{cell.left, cell.top};
    // The picture is of the parent window, so the cell's corner is moved from the list's
    // coordinates to the parent's.
    pf::MapWindowPoints(control_, parent_.handle(), &corner, 1);
    // The frame lies 2 pixels inside the cell at the left, right and bottom and on its edge at the
    // top; the bar begins 2 pixels inside the frame.
    const int left = corner.x + 2;
    const int top = corner.y;
    const int right = corner.x + (cell.right - cell.left) - 2;
    const int bottom = corner.y + (cell.bottom - cell.top) - 2;
    const int barLeft = left + 2;
    // Integer division rounds down. With the corner at x = 50 and the column 120 wide, left is 52,
    // right 168 and barLeft 54, so the bar is 114 * 37 / 100 = 42 pixels wide.
    const int barWidth = (right - barLeft) * 37 / 100;

    platform::testing::TempDrive drive('L');
    // The programs run below know nothing of the drive letter, so they are given host paths.
    const std::string png = drive.hostPath("progress.png");
    const std::string ppm = drive.hostPath("progress.ppm");
    ASSERT_TRUE(platform::testing::writeWindowPng(parent_.handle(), png));
    // A PPM file is a short text header followed by plain RGB bytes, which the script can read
    // without an image library.
    ASSERT_EQ(std::system(("/usr/bin/convert '" + png + "' '" + ppm + "'").c_str()), 0);
    const pf::COLORREF shadow = pf::GetSysColor(pf::COLOR_BTNSHADOW);
    const pf::COLORREF highlight = pf::GetSysColor(pf::COLOR_HIGHLIGHT);
    // A COLORREF holds red in its low byte, so 0x102030 becomes (48,32,16), the channel order of
    // the PPM's pixels.
    auto rgb = [](pf::COLORREF c) {
        return "(" + std::to_string(c & 0xFF) + "," + std::to_string((c >> 8) & 0xFF) + "," +
               std::to_string((c >> 16) & 0xFF) + ")";
    };
    // The script tests the four sides of the frame against the shadow colour, then looks for
    // highlight pixels along the middle row. It prints whether the frame is whole, where the bar
    // begins, how many pixels it has there, and whether the bar is solid from T + 2 down to just
    // above the bottom side.
    const std::string script =
        "import numpy as np\n"
        "d=open('" + ppm + "','rb').read().split(b'\\n',3)\n"
        "w,h=map(int,d[1].split()); p=np.frombuffer(d[3],np.uint8)[:w*h*3].reshape(h,w,3)\n"
        "L,T,R,B=" + std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) + "," +
        std::to_string(bottom) + "\n"
        "s=np.array(" + rgb(shadow) + "); hl=np.array(" + rgb(highlight) + ")\n"
        "frame=all((p[B,L:R+1]==s).all(1)) and all((p[T,L:R]==s).all(1)) and all((p[T:B,L]==s).all(1)) and "
        "all((p[T:B,R]==s).all(1))\n"
        "mid=(T+B)//2; bar=np.nonzero((p[mid]==hl).all(1))[0]\n"
        "print(int(frame), int(bar.min()), len(bar), int(((p[T+2:B,bar.min():bar.max()+1]==hl).all(2)).all()))\n";
    std::FILE* file = std::fopen(drive.hostPath("measure.py").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs(script.c_str(), file);
    // Closing writes out what is still buffered; the interpreter could otherwise read an
    // incomplete script.
    std::fclose(file);
    const std::string measured = listCommandOutput(listPython() + " '" + drive.hostPath("measure.py") + "'");
    // The whole output is compared, its line end included, so a script that fails and prints
    // nothing also fails the test.
    EXPECT_EQ(measured, "1 " + std::to_string(barLeft) + " " + std::to_string(barWidth) + " 1\n") << script;
}

TEST_F(ListViewWrapperTest, CheckBoxesAndTheChangeNotices) {
    threeColumns();
    list_.enableCheckBoxes();
    for (int row = 0; row < 5; ++row) list_.setCellInt(row, 0, row);
    // Reads the boxes with a row cursor: reset(true) places it before the first row, and each next
    // moves it on until no row is left.
    auto checks = [this] {
        std::string out;
        UxListViewRowCursor cursor(&list_);
        cursor.reset(true);
        while (cursor.next()) out += cursor.isChecked() ? '1' : '0';
        return out;
    };
    EXPECT_EQ(checks(), "00000");
    list_.checkAll();
    EXPECT_EQ(checks(), "11111");
    list_.checkOnly(2);
    EXPECT_EQ(checks(), "00100");
    list_.checkAll();
    // The -1 ends the array, and row 9, which does not exist, is passed over.
    const int rows[] = {0, 4, 9, -1};
    // All the boxes were ticked just before, so the zeros at rows 0 and 4 show that the listed
    // rows are unticked and not merely left alone.
    list_.checkExcluding(1, rows);
    EXPECT_EQ(checks(), "01110");
    list_.checkOnly(-1);
    EXPECT_EQ(checks(), "01110") << "nothing for a negative row";
    list_.uncheckAll();
    EXPECT_EQ(checks(), "00000");

    UxListViewRowCursor back(&list_);
    back.reset(false);
    std::string seen;
    while (back.previous()) seen += back.text(0).getText();
    EXPECT_EQ(seen, "43210") << "from after the last row to the first";
    EXPECT_FALSE(back.previous());
    // The failed previous left the cursor on row 0 and not before it, so next goes to row 1.
    EXPECT_TRUE(back.next());
    EXPECT_EQ(back.index, 1);

    struct Notice {
        pf::UINT oldState, newState, changed;
        int subItem;
        bool selection, newlySelected, check;
    };
    // A row counts as newly selected when it ends up both selected and focused without having been
    // so before. That is why gaining the selection alone is a selection change but not a new
    // selection.
    const pf::UINT both = pf::LVIS_SELECTED | pf::LVIS_FOCUSED;
    const Notice notices[] = {
        {0, pf::LVIS_SELECTED, pf::LVIF_STATE, 0, true, false, false},
        {pf::LVIS_SELECTED, both, pf::LVIF_STATE, 0, true, true, false},
        {both, pf::LVIS_FOCUSED, pf::LVIF_STATE, 0, true, false, false},
        {pf::INDEXTOSTATEIMAGEMASK(1), pf::INDEXTOSTATEIMAGEMASK(2), pf::LVIF_STATE, 0, false, false, true},
        {pf::INDEXTOSTATEIMAGEMASK(1), pf::INDEXTOSTATEIMAGEMASK(2), pf::LVIF_TEXT, 0, false, false, false},
        {pf::INDEXTOSTATEIMAGEMASK(1), pf::INDEXTOSTATEIMAGEMASK(2), pf::LVIF_STATE, 1, false, false, false},
    };
    for (const Notice& n : notices) {
        pf::NMLISTVIEW change{};
        change.uOldState = n.oldState;
        change.uNewState = n.newState;
        change.uChanged = n.changed;
        change.iSubItem = n.subItem;
        EXPECT_EQ(UxListViewControl::isSelectionChange(change), n.selection) << n.oldState << "->" << n.newState;
        EXPECT_EQ(UxListViewControl::isNewlySelected(change), n.newlySelected) << n.oldState << "->" << n.newState;
        EXPECT_EQ(UxListViewControl::isCheckChange(change), n.check) << n.oldState << "->" << n.newState;
    }
}

TEST_F(ListViewWrapperTest, DroppedFilesBecomeCheckedRowsAndOutsideWheelsGoToTheParent) {
    threeColumns();
    list_.enableCheckBoxes();
    list_.setCellText(0, 0, "kept");
    // Dropped names go to column 1, and the true ticks the new rows by setting kCheckDropped.
    list_.setDropColumn(1, true);
    EXPECT_EQ(list_.getOptions() & UxListViewControl::kCheckDropped, UxListViewControl::kCheckDropped);
    pf::DragAcceptFiles(control_, pf::TRUE);
    pf::RECT area{};
    pf::GetWindowRect(control_, &area);
    // The drop point is in screen coordinates and lies inside the list.
    pf::routeDrop({"/tmp/a.wav", "/tmp/b.wav", "/tmp/c.wav"}, {area.left + 50, area.top + 80});
    // Handles the messages waiting in the queue before the rows are counted.
    platform::testing::pumpMessages();
    ASSERT_EQ(list_.getItemCount(), 4);
    // The host paths arrive in Windows form, under drive C.
    const char* names[] = {"C:\\tmp\\a.wav", "C:\\tmp\\b.wav", "C:\\tmp\\c.wav"};
    for (int row = 1; row < 4; ++row) {
        // A row has to be created through column 0, so that cell exists but stays empty while the
        // name stands in column 1.
        EXPECT_EQ(text(row, 0), "") << row;
        EXPECT_EQ(text(row, 1), names[row - 1]);
        EXPECT_TRUE(list_.isChecked(row));
    }
    EXPECT_FALSE(list_.isChecked(0));
    list_.clearDropColumn();
    EXPECT_FALSE(list_.isDropEnabled());
    // Clearing the drop column also takes back kCheckDropped.
    EXPECT_EQ(list_.getOptions(), 0u);

    // A turn outside the list goes to the parent once forwarding is on; one
    // inside stays with the list.
    auto turn = [this](pf::LONG x, pf::LONG y) {
        wheels_ = 0;
        // The position is packed with y in the high half and x in the low half; the masks keep a
        // negative coordinate from spilling into the other half.
        const auto at = static_cast<pf::LPARAM>((static_cast<pf::DWORD>(y & 0xFFFF) << 16) | (x & 0xFFFF));
        // The turn is the signed high half of wParam: -120 shifted up gives 0xFF880000.
        pf::SendMessageA(control_, pf::WM_MOUSEWHEEL, static_cast<pf::WPARAM>(static_cast<pf::DWORD>(-120) << 16), at);
        platform::testing::pumpMessages();
        return wheels_;
    };
    EXPECT_EQ(turn(area.right + 5, area.top + 5), 0) << "not forwarding yet";
    list_.forwardMessage(pf::WM_MOUSEWHEEL);
    EXPECT_EQ(turn(area.right + 5, area.top + 5), 1);
    // As usual for a RECT, right is the first column outside, while left and top still belong to
    // the list, as the next turn shows.
    EXPECT_EQ(turn(area.right, area.top + 5), 1) << "the right edge is outside";
    EXPECT_EQ(turn(area.left, area.top), 0);
    list_.stopForwarding(pf::WM_MOUSEWHEEL);
    EXPECT_EQ(turn(area.right + 5, area.top + 5), 0);
}

// Image lists from the resource module's bitmaps, handed to the list; a
// drag of image 0; a reset takes them away.
TEST_F(ListViewWrapperTest, ImageListsComeFromTheResourceModule) {
    // The handle only serves as a key: the bitmap is added, found and removed under the same
    // value.
    auto* module = reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7611});
    // A packed 24-bit DIB of 6 x 2 pixels: three images of 2 x 2.
    std::vector<pf::BYTE> packed(40 + 2 * 20, 0);
    pf::BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = 6;
    header.biHeight = 2;
    header.biPlanes = 1;
    header.biBitCount = 24;
    // A packed bitmap has no file header and begins directly with this one. Each row of 6 pixels
    // takes 18 bytes, padded to 20, so two rows follow as 40 bytes.
    std::memcpy(packed.data(), &header, sizeof header);
    pf::addResource(module, pf::RT_BITMAP, 410, packed);
    // The resource module is shared state, so the earlier one is kept and put back at the end.
    const pf::HMODULE previous = FCResource::getModule();
    FCResource::setModule(module);

    threeColumns();
    EXPECT_FALSE(list_.loadImageList(410, 2, pf::CLR_NONE, 1, 3)) << "no such list";
    EXPECT_FALSE(list_.loadSmallImageList(411, 2, pf::CLR_NONE, 1)) << "no such bitmap";
    // The bitmap is 6 pixels wide and cut into images 2 wide, which gives the three images counted
    // below.
    ASSERT_TRUE(list_.loadSmallImageList(410, 2, pf::CLR_NONE, 1));
    // The reference stays bound to the wrapper's own list, so it can still be asked after the
    // reset.
    FCImageList& small = list_.getImageList(pf::LVSIL_SMALL);
    EXPECT_EQ(reinterpret_cast<pf::HIMAGELIST>(pf::SendMessageA(control_, pf::LVM_GETIMAGELIST, pf::LVSIL_SMALL, 0)),
              small.getHandle());
    EXPECT_EQ(pf::ImageList_GetImageCount(small.getHandle()), 3);
    EXPECT_EQ(small.getIconWidth(), 2);
    EXPECT_EQ(small.getIconHeight(), 2);

    // Image 2 is the last of the three. It has to arrive in the list view's item too, which the
    // message below reads back.
    ASSERT_EQ(list_.setCellText(0, 0, "pictured", -1, -1, 2), 0);
    pf::LVITEMA item{};
    item.mask = pf::LVIF_IMAGE;
    pf::SendMessageA(control_, pf::LVM_GETITEMA, 0, reinterpret_cast<pf::LPARAM>(&item));
    EXPECT_EQ(item.iImage, 2);
    EXPECT_TRUE(list_.changeCellText(0, 0, nullptr, -1, -1, -2));
    EXPECT_EQ(list_.getCell(0, 0)->image, -1) << "-2 takes the image away";

    EXPECT_EQ(list_.getHeader().getItemCount(), 3);
    EXPECT_TRUE(list_.getHeader().isValidItem(2));
    EXPECT_FALSE(list_.getHeader().isValidItem(3));

    FCImageList drag;
    EXPECT_FALSE(drag.beginDrag(1, 1, nullptr)) << "an empty list has nothing to drag";
    ASSERT_TRUE(drag.load(410, 2, pf::CLR_NONE, 1));
    EXPECT_TRUE(drag.beginDrag(1, 1, nullptr));
    // Ending the drag also gives up the image list, so it would have to be loaded again before
    // another drag.
    drag.endDrag();
    EXPECT_EQ(drag.getHandle(), nullptr);

    list_.reset();
    EXPECT_EQ(small.getHandle(), nullptr);
    // The module is switched back before its bitmap is removed, so that FCResource is not left
    // with an emptied one.
    FCResource::setModule(previous);
    pf::removeResources(module);
}

// ---- The layout of a wrapped control ----

struct LayoutCase {
    // One hex digit for each edge: the upper two are the modes of left and top, the lower two
    // those of right and bottom.
    int code;
    // Horizontal and vertical distance in the two low bytes: 0x0408 keeps 4 at the sides and 8 at
    // the top and bottom. The two high bytes hold the gaps to a reference window in the same
    // order.
    pf::DWORD margins;
    // The greatest width in the high half and the greatest height in the low half; 0 sets no
    // limit.
    pf::DWORD limits;
    pf::RECT parentAtAttach;  // client size
    pf::RECT parentNow;
    pf::RECT placed;          // the control in the parent at attach
    pf::RECT expected;
};

// The child's window rectangle is in screen coordinates. Only its corner is converted, and the
// size is added to it again.
pf::RECT childPlace(pf::HWND parent, pf::HWND child) {
    pf::RECT area{};
    pf::GetWindowRect(child, &area);
    pf::POINT corner{area.left, area.top};
    pf::ScreenToClient(parent, &corner);
    return pf::RECT{corner.x, corner.y, corner.x + area.right - area.left, corner.y + area.bottom - area.top};
}

// A static control (its procedure leaves the user data to the wrapper).
pf::HWND staticChild(pf::HWND parent, const pf::RECT& place) {
    return pf::CreateWindowExA(0, pf::WC_STATICA, "", pf::WS_CHILD | pf::WS_VISIBLE, place.left, place.top,
                               place.right - place.left, place.bottom - place.top, parent, nullptr, nullptr, nullptr);
}

// RECT has no comparison of its own. The tests use it inside EXPECT_TRUE because EXPECT_EQ would
// not find an operator that lives in this unnamed namespace.
bool operator==(const pf::RECT& a, const pf::RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(UxViewControlLayout, EdgesFollowTheirModes) {
    // Mode 1 keeps the distance: the right edge was 200 - 110 = 90 from the parent's, so it moves
    // to 240 - 90 = 150. Mode 2 scales: 110 * 400 / 200 = 220. Mode 5 takes the parent's edge less
    // the margin: in a parent 10 wide that is 4 to 6, widened to 4 to 8. Mode 0 leaves the edge
    // even when the parent becomes smaller.
    const LayoutCase cases[] = {
        // Right and bottom keep their distance from the parent's.
        {0x0011, UxViewControl::kDialogMargins, 0, {0, 0, 200, 100}, {0, 0, 240, 130}, {10, 10, 110, 60}, {10, 10, 150, 90}},
        {0x1100, 0, 0, {0, 0, 200, 100}, {0, 0, 240, 130}, {10, 10, 110, 60}, {50, 40, 110, 60}},
        // Proportional, and limited to 50 wide and 30 high.
        {0x2222, 0, 0, {0, 0, 200, 100}, {0, 0, 400, 200}, {10, 10, 110, 60}, {20, 20, 220, 120}},
        {0x2222, 0, (50u << 16) | 30u, {0, 0, 200, 100}, {0, 0, 400, 200}, {10, 10, 110, 60}, {20, 20, 70, 50}},
        // A parent without width or height at attach keeps those edges.
        {0x2222, 0, 0, {0, 0, 0, 0}, {0, 0, 400, 200}, {10, 10, 110, 60}, {10, 10, 110, 60}},
        // The parent's edges less the margins; 2 wide becomes 4.
        {0x5555, 0x00000408, 0, {0, 0, 200, 100}, {0, 0, 10, 100}, {10, 10, 110, 60}, {4, 8, 8, 92}},
        {0x5555, 0x00000404, 0, {0, 0, 200, 100}, {0, 0, 40, 9}, {10, 10, 110, 60}, {4, 4, 36, 8}},
        {0x0000, 0, 0, {0, 0, 200, 100}, {0, 0, 10, 10}, {10, 10, 110, 60}, {10, 10, 110, 60}},
    };
    for (const LayoutCase& c : cases) {
        TestWindow parent(pf::WS_POPUP, pf::RECT{0, 0, c.parentAtAttach.right, c.parentAtAttach.bottom});
        const pf::HWND child = staticChild(parent.handle(), c.placed);
        UxViewControl control;
        // attach remembers the parent's size and the child's place, and layout works from them, so
        // the parent may only be resized afterwards.
        control.attach(parent.handle(), child);
        // A control attached by its handle has no id to report.
        EXPECT_EQ(control.getItemId(), -1);
        pf::SetWindowPos(parent.handle(), nullptr, 0, 0, c.parentNow.right, c.parentNow.bottom,
                         pf::SWP_NOMOVE | pf::SWP_NOZORDER);
        control.layout(c.code, nullptr, c.margins, c.limits);
        const pf::RECT now = childPlace(parent.handle(), child);
        EXPECT_TRUE(now == c.expected) << std::hex << "code " << c.code << std::dec << ": " << now.left << ","
                                       << now.top << "," << now.right << "," << now.bottom;
    }
}

TEST(UxViewControlLayout, AReferenceWindowPlacesModesThreeAndFour) {
    TestWindow parent(pf::WS_POPUP, pf::RECT{0, 0, 300, 200});
    TestWindow reference(pf::WS_CHILD | pf::WS_VISIBLE, pf::RECT{20, 30, 120, 80}, parent.handle());
    const pf::HWND child = staticChild(parent.handle(), pf::RECT{0, 0, 50, 20});
    UxViewControl control;
    control.attach(parent.handle(), child);
    // Mode 3 takes over the edges of the reference window, in the parent's coordinates.
    control.layout(0x3333, reference.handle(), 0, 0);
    EXPECT_TRUE(childPlace(parent.handle(), child) == (pf::RECT{20, 30, 120, 80}));
    // The gaps are 6 and 4: left is 120 + 6 = 126 and top is 80 + 4 = 84. Right and bottom would
    // stay at 50 and 20, which lie before them, so the least size of 4 gives 130 and 88.
    control.layout(0x4400, reference.handle(), 0x06040000, 0);
    EXPECT_TRUE(childPlace(parent.handle(), child) == (pf::RECT{126, 84, 130, 88}))
        << "beside and below by the gaps; right and bottom as at attach, so 4 by 4";
    // Without a reference the edges go back to where they were at attach, not to where the
    // previous layout left them.
    control.layout(0x3333, nullptr, 0, 0);
    EXPECT_TRUE(childPlace(parent.handle(), child) == (pf::RECT{0, 0, 50, 20})) << "no reference: kept";

    pf::RECT inParent{};
    // The reference window has no border, so its client area equals the place it was created at.
    EXPECT_TRUE(control.getClientRectInParent(reference.handle(), inParent));
    EXPECT_TRUE(inParent == (pf::RECT{20, 30, 120, 80}));
    EXPECT_EQ(control.getWidth(), 50);
    EXPECT_EQ(control.getClientHeight(), 20);
}

}  // namespace
