// The settings table shown in and taken back from a two-column list view.
#include "foundation/UxZpw.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls/ListView.h"
#include "platform/testing/TestWindow.h"
#include "widgets/UxListViewControl.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

std::string text(const FCString& s) { return std::string(s.getText(), s.getLength()); }

// The table's entries in its order, as the plain lines of toText show them
// for values without line breaks.
Entries entriesOf(const UxZpw& zpw, const Entries& expected) {
    Entries found;
    for (const auto& [key, value] : expected) {
        FCString out("<missing>");
        zpw.get(out, key.c_str());
        found.emplace_back(key, text(out));
    }
    return found;
}

void expectTable(const UxZpw& zpw, const Entries& expected, const std::string& source) {
    EXPECT_EQ(zpw.getCount(), static_cast<int>(expected.size())) << source;
    EXPECT_EQ(entriesOf(zpw, expected), expected) << source;
}

TEST(UxZpwListView, RowsCarryKeysAndValuesBothWays) {
    platform::testing::TestWindow parent(pf::WS_OVERLAPPEDWINDOW, pf::RECT{0, 0, 400, 300});
    pf::CreateWindowExA(0, pf::WC_LISTVIEWA, "", pf::WS_CHILD | pf::WS_VISIBLE | pf::LVS_REPORT, 0, 0, 320, 200,
                        parent.handle(), reinterpret_cast<pf::HMENU>(std::intptr_t{1000}), nullptr, nullptr);
    UxListViewControl list;
    list.attach(parent.handle(), 1000);
    const UxLVColumn columns[] = {{"key", 100}, {"value", 200}, {}};
    ASSERT_EQ(list.insertColumns(columns), 2);
    list.setCellText(0, 0, "first", -1, -1, -1, 7);

    UxZpw zpw;
    zpw.parse("b = 2\na = 1", true);
    zpw.toListView(list, true);
    ASSERT_EQ(list.getItemCount(), 3);
    FCString cell;
    const char* expected[][2] = {{"first", ""}, {"a", "1"}, {"b", "2"}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 2; ++column) {
            ASSERT_TRUE(list.getCellText(row, column, cell));
            EXPECT_EQ(text(cell), expected[row][column]) << row << "," << column;
        }
    }
    ASSERT_NE(list.getCell(0, 0), nullptr);
    EXPECT_EQ(list.getCell(0, 0)->userData, 7);
    zpw.toListView(list, false);
    ASSERT_EQ(list.getItemCount(), 5);
    list.getCellText(0, 0, cell);
    EXPECT_EQ(text(cell), "a");

    // Rows a, b, first, a, b back into a table: from row 1, rows whose
    // value is "2" skipped, later rows replacing earlier ones.
    list.setCellText(3, 1, "10", -1, -1, -1, 0);
    UxZpw back;
    back.set("old", "x");
    back.fromListView(list, false, 1, "2");
    expectTable(back, {{"a", "10"}, {"first", ""}}, "from the list");
    back.fromListView(list, true, 0, nullptr);
    expectTable(back, {{"a", "10"}, {"b", "2"}, {"first", ""}}, "kept");
}

}  // namespace
